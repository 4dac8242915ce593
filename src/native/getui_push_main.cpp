/*
 * Connects the push SDK to the engine: Start registers this scene object by name, and the SDK's
 * messages then come in through OnMessage, which picks the receiver. A client id is stored in the
 * preferences and a tag is set; a pushed message is decoded in two steps and posted as a local
 * notification. The two notification events are only logged.
 */
#include "native/getui_push_main.h"

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/push/local_notifications.h"
#include "platform/push/push_sdk.h"

namespace orlimet {

using platform::engine::Debug;

// Loading another scene would otherwise destroy this object, and with it the receiver whose name
// Start gives to the SDK.
void GetuiPushMain::Awake() { platform::engine::Object::DontDestroyOnLoad(gameObject()); }

void GetuiPushMain::Start() {
  auto& sdk = platform::push::PushSdk::Current();
  // The name is read once, here; a later rename of the object is not passed on to the SDK.
  sdk.Initialize(gameObject()->name());
  Debug::Log("getui sdk version is : " + sdk.GetVersion());
  Debug::Log(std::string("isPushTurnOn is : ") + (sdk.IsPushTurnedOn() ? "True" : "False"));
}

std::string GetuiPushMain::MaskedClientId(const std::string& clientId) {
  constexpr std::size_t kShown = 4;
  // Ids of up to four characters are masked whole, since showing four would reveal them: "abc"
  // gives "***", while "abcdef12" gives "abcd****". The length is kept.
  if (clientId.size() <= kShown) return std::string(clientId.size(), '*');
  return clientId.substr(0, kShown) + std::string(clientId.size() - kShown, '*');
}

void GetuiPushMain::onReceiveClientId(const std::string& clientId) {
  Debug::Log("GeTuiSdkDidRegisterClient clientId : " + MaskedClientId(clientId));
  platform::push::PushSdk::Current().SetTag("ge,tui");
  // The preference gets the full id; masking applies to the log line alone.
  platform::engine::PlayerPrefs::SetString(kClientIdPreference, clientId);
}

void GetuiPushMain::onReceiveMessage(const std::string& text) {
  Debug::Log("GeTuiSdkDidReceivePayloadData payload JsonData : " + text);
  std::optional<AndroidMsg> message;
  std::optional<PayloadData> payload;
  try {
    message = platform::json::FromJson<AndroidMsg>(text);
    if (!message) throw PushMessageError("the pushed message is null");
    // The payload is a string that itself contains JSON, so it needs a second parse after the
    // envelope's.
    payload = platform::json::FromJson<PayloadData>(message->payload);
    if (!payload) throw PushMessageError("the pushed message's payload is null");
  } catch (const platform::json::JsonError& e) {
    // A JSON error from either parse leaves as PushMessageError, so callers have one type to
    // catch. The two null errors above already have that type and pass by this handler.
    throw PushMessageError(std::string("the pushed message cannot be read: ") + e.what());
  }
  // Only the title and the text come from the message; everything else is fixed here, so
  // a pushed message cannot choose icons, sounds or actions.
  platform::push::LocalNotification notification;
  notification.id = 1;  // a later message replaces the one still shown
  notification.delayMs = 5000;
  // Title and content are optional in the payload and are handed on as they are; a missing one
  // does not stop the post.
  notification.title = payload->title;
  notification.text = payload->content;
  notification.backgroundColor = platform::engine::Color32(255, 68, 68, 255);
  notification.sound = true;
  notification.vibrate = true;
  notification.lights = true;
  notification.bigIcon = "app_icon";
  notification.soundName = std::nullopt;
  notification.channel = "default";
  platform::push::LocalNotifications::Current().Post(notification);
}

void GetuiPushMain::onNotificationMessageArrived(const std::string& text) {
  Debug::Log("qrt,onNotificationMessageArrived : " + text);
}

void GetuiPushMain::onNotificationMessageClicked(const std::string& text) {
  Debug::Log("qrt,onNotificationMessageClicked : " + text);
}

bool GetuiPushMain::AcceptsMessage(std::string_view method) const {
  // Keep this list in step with OnMessage, which silently ignores a name it has no branch for.
  return method == "onReceiveClientId" || method == "onReceiveMessage" || method == "onNotificationMessageArrived" ||
         method == "onNotificationMessageClicked";
}

void GetuiPushMain::OnMessage(std::string_view method, const std::string& argument) {
  if (method == "onReceiveClientId") onReceiveClientId(argument);
  else if (method == "onReceiveMessage") onReceiveMessage(argument);
  else if (method == "onNotificationMessageArrived") onNotificationMessageArrived(argument);
  else if (method == "onNotificationMessageClicked") onNotificationMessageClicked(argument);
}

}  // namespace orlimet
