#pragma once
// The device's local notifications: a notification posted now is shown after its delay.
// Titles and texts are shown as plain text, never read as markup, so a text that came from
// outside cannot change how the notification looks or what it does.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/color32.h"

namespace platform::push {

struct NotificationAction {
  std::string identifier;
  std::string title;
  bool operator==(const NotificationAction&) const = default;
};

struct LocalNotification {
  int id = 0;
  std::int64_t delayMs = 0;
  std::optional<std::string> title;  // nullopt: no text
  std::optional<std::string> text;
  engine::Color32 backgroundColor;
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string bigIcon;
  std::optional<std::string> soundName;  // nullopt: the default sound
  std::string channel;
  std::vector<NotificationAction> actions;
  bool operator==(const LocalNotification&) const = default;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  // A notification posted with the id of one still shown or pending replaces it.
  virtual void Post(const LocalNotification& notification) = 0;

  // The facility of this process: a DesktopNotifications unless another one was set.
  static LocalNotifications& Current();
  static std::shared_ptr<LocalNotifications> CurrentShared();
  // Null sets a fresh DesktopNotifications.
  static void SetCurrent(std::shared_ptr<LocalNotifications> notifications);
};

// The facility of a machine without a notification shade: it keeps what a device would show.
class DesktopNotifications final : public LocalNotifications {
 public:
  void Post(const LocalNotification& notification) override;
  // The notifications kept, one per id, in the order their ids were first posted.
  std::vector<LocalNotification> Shown() const;
  // Every post, in order.
  std::vector<LocalNotification> Posts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<LocalNotification> shown_;
  std::vector<LocalNotification> posts_;
};

}  // namespace platform::push
