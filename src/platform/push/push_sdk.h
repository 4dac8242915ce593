#pragma once
// The push service's SDK, as the app reaches it through the SDK's binding. Once initialised
// with the name of a scene object, the SDK sends its events to that object as messages with
// one string: "onReceiveClientId", "onReceiveMessage", "onNotificationMessageArrived" and
// "onNotificationMessageClicked". Where the SDK takes its service credentials from is the
// SDK's business.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::push {

class PushSdk {
 public:
  virtual ~PushSdk() = default;
  virtual void Initialize(const std::string& receiverObjectName) = 0;
  virtual std::string GetVersion() = 0;
  virtual bool IsPushTurnedOn() = 0;
  // Sets the device's tags from a comma-separated text; false when the SDK refuses them.
  virtual bool SetTag(const std::string& tags) = 0;

  // The SDK of this process: a DesktopPushSdk unless another one was set.
  static PushSdk& Current();
  static std::shared_ptr<PushSdk> CurrentShared();
  // Null sets a fresh DesktopPushSdk.
  static void SetCurrent(std::shared_ptr<PushSdk> sdk);
};

// The SDK on a machine without the push service (the desktop player): push is off, and
// whoever plays the service's part (the player, a test) sends its events with SendEvent.
class DesktopPushSdk final : public PushSdk {
 public:
  static constexpr const char* kVersion = "desktop-1.0";

  void Initialize(const std::string& receiverObjectName) override;
  std::string GetVersion() override { return kVersion; }
  bool IsPushTurnedOn() override;
  // Keeps the tags; refused (false) before Initialize, as there is no registration yet.
  bool SetTag(const std::string& tags) override;

  void SetPushTurnedOn(bool on);
  // The object named at initialisation, or nullopt before it.
  std::optional<std::string> receiver() const;
  // Every tag text set, in order.
  std::vector<std::string> tags() const;
  // Sends an event to the receiver as the service would: a message delivered to that scene
  // object in a later frame. Dropped before Initialize. Any thread may call it.
  void SendEvent(const std::string& method, const std::string& text);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> receiver_;
  std::vector<std::string> tags_;
  bool pushTurnedOn_ = false;
};

}  // namespace platform::push
