#pragma once
// Messages from Java to a named scene object.

#include <string>

namespace platform::java {

// Queues the message for the current player; it reaches, in a later frame on the main thread,
// the components of that object that accept the method. Any thread may call this. Without a
// player the message is dropped.
void PostJavaMessage(std::string objectName, std::string method, std::string argument);

}  // namespace platform::java
