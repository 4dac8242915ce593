/*
 * Holds the process-wide push SDK in one mutex-guarded slot and implements the desktop one, which
 * keeps its state in memory. Initialize must come first: until a receiver is named, tags are
 * refused and events dropped.
 */
#include "platform/push/push_sdk.h"

#include "platform/engine/player.h"

namespace platform::push {

namespace {

std::mutex gMutex;

std::shared_ptr<PushSdk>& Slot() {
  static std::shared_ptr<PushSdk> sdk = std::make_shared<DesktopPushSdk>();
  return sdk;
}

}  // namespace

PushSdk& PushSdk::Current() { return *CurrentShared(); }

std::shared_ptr<PushSdk> PushSdk::CurrentShared() {
  std::lock_guard lock(gMutex);
  return Slot();
}

void PushSdk::SetCurrent(std::shared_ptr<PushSdk> sdk) {
  if (!sdk) sdk = std::make_shared<DesktopPushSdk>();
  std::lock_guard lock(gMutex);
  Slot() = std::move(sdk);
}

void DesktopPushSdk::Initialize(const std::string& receiverObjectName) {
  std::lock_guard lock(mutex_);
  // A second call replaces the receiver; tags already kept stay.
  receiver_ = receiverObjectName;
}

bool DesktopPushSdk::IsPushTurnedOn() {
  std::lock_guard lock(mutex_);
  return pushTurnedOn_;
}

bool DesktopPushSdk::SetTag(const std::string& tags) {
  std::lock_guard lock(mutex_);
  if (!receiver_) return false;
  tags_.push_back(tags);
  return true;
}

void DesktopPushSdk::SetPushTurnedOn(bool on) {
  std::lock_guard lock(mutex_);
  pushTurnedOn_ = on;
}

std::optional<std::string> DesktopPushSdk::receiver() const {
  std::lock_guard lock(mutex_);
  return receiver_;
}

std::vector<std::string> DesktopPushSdk::tags() const {
  std::lock_guard lock(mutex_);
  return tags_;
}

void DesktopPushSdk::SendEvent(const std::string& method, const std::string& text) {
  // receiver() locks and releases mutex_ itself: holding that non-recursive mutex here would
  // deadlock, and the copy lets SendMessage run without the lock.
  std::optional<std::string> receiver = this->receiver();
  if (!receiver) return;
  // With no current player the event is dropped, not queued.
  if (auto* player = engine::Player::Current()) player->SendMessage(*receiver, method, text);
}

}  // namespace platform::push
