/*
 * Holds the process-wide notification facility in one mutex-guarded slot and implements the
 * desktop facility, which records posts in memory without waiting for their delay.
 */
#include "platform/push/local_notifications.h"

#include <algorithm>

namespace platform::push {

namespace {

std::mutex gMutex;

std::shared_ptr<LocalNotifications>& Slot() {
  static std::shared_ptr<LocalNotifications> notifications = std::make_shared<DesktopNotifications>();
  return notifications;
}

}  // namespace

LocalNotifications& LocalNotifications::Current() { return *CurrentShared(); }

std::shared_ptr<LocalNotifications> LocalNotifications::CurrentShared() {
  std::lock_guard lock(gMutex);
  return Slot();
}

void LocalNotifications::SetCurrent(std::shared_ptr<LocalNotifications> notifications) {
  // Replacing null here keeps the slot non-null, which Current() relies on when it dereferences
  // the pointer.
  if (!notifications) notifications = std::make_shared<DesktopNotifications>();
  std::lock_guard lock(gMutex);
  Slot() = std::move(notifications);
}

void DesktopNotifications::Post(const LocalNotification& notification) {
  std::lock_guard lock(mutex_);
  posts_.push_back(notification);
  // Posting ids 1, 2, 1 leaves two entries in shown_, the newer 1 still in first place, while
  // posts_ holds all three.
  auto same = std::find_if(shown_.begin(), shown_.end(), [&](const auto& n) { return n.id == notification.id; });
  if (same != shown_.end()) *same = notification;
  else shown_.push_back(notification);
}

std::vector<LocalNotification> DesktopNotifications::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<LocalNotification> DesktopNotifications::Posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

}  // namespace platform::push
