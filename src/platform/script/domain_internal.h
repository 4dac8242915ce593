#pragma once
// What the parts of the script runtime share among their .cpp files: the state's setup, its
// allocator and deadline hook, and a few stack helpers. Not for binding code.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/script/binder.h"

namespace platform::script::detail {

// The text of the value at idx ("" for a value that is not a string or a number).
std::string StringAt(lua_State* L, int idx);
int AtPanic(lua_State* L);
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);

// ---- deadlines ----
inline constexpr std::int64_t kNoDeadline = INT64_MAX;  // steady-clock nanoseconds
inline constexpr const char* kDeadlineMessage = "the script did not return before the run's deadline";

// What the deadline's watchdog knows of one domain. The domain's thread writes the deadline
// and the flags; the watchdog reads them, and reads the core's call counters under m while
// core is set (it is cleared as the state closes, after its last finaliser).
struct DomainWatch {
  std::atomic<std::int64_t> own{kNoDeadline};
  std::atomic<bool> reached{false};  // stopped by its own deadline or the run's
  std::mutex m;
  DomainCore* core = nullptr;
  // The watchdog's own: the call it has seen running since the deadline passed.
  bool watching = false;
  std::uint32_t seenEntries = 0;
  std::chrono::steady_clock::time_point stuckSince;
};

// Whether a deadline that applies to L's domain has passed (and records that it stopped the
// domain). Cheap when no deadline is set.
bool DeadlinePassed(lua_State* L);
// Looks at the deadline every few thousand instructions; once it has passed, raises at every
// instruction, so a pcall in the script cannot keep it running.
void DeadlineHook(lua_State* L, lua_Debug* ar);
// Gives a new state its hook and its watch (run in a protected call, before anything else is
// made in the state, so that the watch is released after the state's last finaliser).
int WatchState(lua_State* L);
// Tells the watchdog of the domain once the state is set up.
void StartWatching(const std::shared_ptr<DomainWatch>& watch);
void DeadlinesChanged();
// Replaces the string library's repetition and pattern matching with versions that keep to
// the memory cap and the deadline (run in a protected call).
int BoundStringLibrary(lua_State* L);
// Opens the libraries, installs the sandbox and the class model (run in a protected call).
int SetupState(lua_State* L);
ClassInfo* NewClassInfo(lua_State* L, int slot, const std::type_info* type);
void NameClass(lua_State* L, ClassInfo* info, std::string_view fullName);
// The host class at the root of the class chain of the script class table at the top, or null;
// pops that table.
ClassInfo* HostBaseOfTop(lua_State* L);

}  // namespace platform::script::detail
