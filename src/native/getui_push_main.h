#pragma once
// The push receiver: registers its own scene object with the push SDK, keeps the device's
// push client id, tags the device, and turns each pushed message into a local notification.
// Nothing in the shell adds it; it is placed on a scene object (or added by the script).
// Its lines go straight to the engine's log as debug messages.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build_settings.h"
#include "platform/engine/object.h"
#include "platform/json/json.h"

namespace orlimet {

// The envelope of a pushed message.
struct AndroidMsg {
  std::string type;
  std::string taskId;
  std::string msgId;
  std::string payload;  // JSON text of a PayloadData
  ORLIMET_JSON_FIELDS(AndroidMsg, type, taskId, msgId, payload)
};

// The content of a pushed message.
struct PayloadData {
  int msgType = 0;
  std::optional<std::string> title;
  std::optional<std::string> content;
  ORLIMET_JSON_FIELDS(PayloadData, msgType, title, content)
};

// A pushed message that does not map onto AndroidMsg, or whose payload does not map onto
// PayloadData: no notification is posted.
class PushMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GetuiPushMain : public platform::engine::Component {
 public:
  // The push service's application credentials (build settings); nothing reads them here,
  // the SDK takes its own.
  static constexpr std::string_view kAppId = build_settings::kGetuiAppId;
  static constexpr std::string_view kAppKey = build_settings::kGetuiAppKey;
  static constexpr std::string_view kAppSecret = build_settings::kGetuiAppSecret;

  // The preference that holds the latest push client id.
  static constexpr const char* kClientIdPreference = "GETUICID";

  bool tokenSent = false;

  void Awake() override;
  void Start() override;

  // Receivers of the SDK's messages.
  void onReceiveClientId(const std::string& clientId);
  void onReceiveMessage(const std::string& text);
  void onNotificationMessageArrived(const std::string& text);
  void onNotificationMessageClicked(const std::string& text);

  bool AcceptsMessage(std::string_view method) const override;
  void OnMessage(std::string_view method, const std::string& argument) override;
  std::string TypeName() const override { return "GetuiPushMain"; }

  // The client id as the log shows it: a device's push id is a token and stays out of logs,
  // all but its first four characters.
  static std::string MaskedClientId(const std::string& clientId);
};

}  // namespace orlimet
