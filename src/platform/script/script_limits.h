#pragma once
// Bounds that hold whatever the script does: a process-wide deadline for running script code
// and a cap on the memory each domain's interpreter may hold for it.

#include <chrono>
#include <cstddef>
#include <optional>

namespace platform::script {

// The memory a domain's interpreter may hold while script code runs; an allocation past it
// fails the script with "not enough memory" as a script error. Generous: a script that
// reaches it is running away.
inline constexpr std::size_t kDefaultScriptMemoryLimit = std::size_t{1} << 30;

// How many interpreter instructions run between two looks at the deadline.
inline constexpr int kDeadlineCheckInstructions = 10000;

// After the deadline, script code that is still running fails with a script error, and so
// does every later call into the script. Applies to domains created after it is set; nullopt
// removes it. Main thread only.
void SetScriptDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
// Script code has been stopped by the deadline.
bool ScriptDeadlineReached();

}  // namespace platform::script
