#pragma once
// What the parts of the script runtime share among their .cpp files: the state's setup, its
// allocator and deadline hook, and a few stack helpers. Not for binding code.

#include <chrono>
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
extern std::optional<std::chrono::steady_clock::time_point> gDeadline;
extern bool gDeadlineReached;
void DeadlineHook(lua_State* L, lua_Debug* ar);
// Opens the libraries, installs the sandbox and the class model (run in a protected call).
int SetupState(lua_State* L);
ClassInfo* NewClassInfo(lua_State* L, int slot, const std::type_info* type);
void NameClass(lua_State* L, ClassInfo* info, std::string_view fullName);
// The host class at the root of the class chain of the script class table at the top, or null;
// pops that table.
ClassInfo* HostBaseOfTop(lua_State* L);

}  // namespace platform::script::detail
