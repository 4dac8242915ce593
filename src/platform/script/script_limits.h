#pragma once
// Bounds that hold whatever the script does: deadlines for running script code (the run's,
// for every domain, and each domain's own) and a cap on the memory each domain's interpreter
// may hold for it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace platform::script {

// The memory a domain's interpreter may hold while script code runs; an allocation past it
// fails the script with "not enough memory" as a script error. Generous: a script that
// reaches it is running away.
inline constexpr std::size_t kDefaultScriptMemoryLimit = std::size_t{1} << 30;

// How many interpreter instructions run between two looks at the deadline.
inline constexpr int kDeadlineCheckInstructions = 10000;

// How long script code may go on past a deadline that it cannot be stopped at (a finaliser,
// where the interpreter runs no hooks; host code that never returns) before the process is
// ended by the hard stop.
inline constexpr std::chrono::milliseconds kHardStopGrace{3000};

// The exit status of a process ended by the hard stop: the one a bound that ends a run has.
inline constexpr int kHardStopExitStatus = 1;

// The run's deadline, for every domain (existing ones too). After it, script code that is
// still running fails with a script error, and so does every later call into the script.
// nullopt removes it. Setting it clears ScriptDeadlineReached.
void SetScriptDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
// Script code has been stopped by the run's deadline (not by a domain's own one).
bool ScriptDeadlineReached();

// The last resort: once script code has gone on kHardStopGrace past a deadline without
// returning, stop() runs on the watchdog's thread and the process then ends with
// kHardStopExitStatus (also when no stop is set, or when it returns). stop() should say why
// and may end the process itself; it must not enter the script. An empty function removes it.
void SetScriptHardStop(std::function<void()> stop);

}  // namespace platform::script
