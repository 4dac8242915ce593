/*
 * Forwards the three texts by move to the current player, which is looked up afresh on each call.
 */
#include "platform/java/java_messages.h"

#include "platform/engine/player.h"

namespace platform::java {

void PostJavaMessage(std::string objectName, std::string method, std::string argument) {
  if (auto* player = engine::Player::Current())
    player->SendMessage(std::move(objectName), std::move(method), std::move(argument));
}

}  // namespace platform::java
