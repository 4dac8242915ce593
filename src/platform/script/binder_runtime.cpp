/*
 * Makes host C++ types usable from Lua: it gives each class a metatable and member tables, wraps
 * host objects in Box userdata, and turns script calls into host calls. A member lookup ends in a
 * closure over an overload set, whose entry point picks an overload by argument count and runs it
 * where C++ exceptions can be caught; the text of a failure is then raised as a Lua error from a
 * frame with no destructors. DomainCore, found from a lua_State through its extra space, holds the
 * state shared by all of this: registry refs, the class lists and the box cache. SetupState has to
 * run before binding starts, since the tables and metatables that binding uses are made there.
 * Script objects go the other way through adaptors, which the script side holds only weakly.
 */
#include "platform/script/binder.h"
#include "platform/script/domain_internal.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <new>
#include <optional>
#include <system_error>
#include <typeinfo>
#include <variant>

#include "platform/engine/log.h"

// The C functions in this file that Lua calls directly raise Lua errors themselves; they keep
// no C++ object with a destructor alive at the point where they can raise. Everything that can
// throw C++ exceptions runs in a *Impl function that catches them and hands back the message.

namespace platform::script {

namespace detail {

namespace {

char kBoxMarker;  // its address marks the metatables of the binder's userdata
// Carries an error text from an Impl function, after its C++ frames are gone, to the thunk that
// raises it. lua_error may leave by longjmp, which would skip the destructor of a local string.
thread_local std::string tlsError;

// Slots are numbered for the whole process, not per domain, so a domain's bySlot vector can have
// null gaps for types it has not met.
std::atomic<int> gNextSlot{0};

}  // namespace

int NextTypeSlot() { return gNextSlot++; }

namespace {

// A C++ type's name as the script would know it, from its demangled name: namespaces dropped,
// smart pointers, handles and optionals read as what they hold, lists as "T[]", strings as
// "string", dictionaries as "Dictionary<K, V>", callables as "function".
class ReadableName {
 public:
  // Keeps only a view, so the demangled buffer must outlive this object.
  explicit ReadableName(std::string_view text) : s_(text) {}
  // Recursive descent over one shared cursor: each template argument is read by a nested call that
  // stops at ',' or '>' and leaves that character to its caller. For
  // "std::vector<std::shared_ptr<Foo> >" the innermost call gives "Foo", the shared_ptr level
  // passes it on unchanged, and the vector level makes it "Foo[]".
  std::string Type() {
    std::vector<std::string> parts;  // the qualified name's components
    std::string part;
    std::vector<std::string> args;
    bool isFunction = false;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ':' && i_ + 1 < s_.size() && s_[i_ + 1] == ':') {
        parts.push_back(Trim(part));
        part.clear();
        i_ += 2;
      } else if (c == '(' && part.find_first_not_of(' ') == std::string::npos) {
        size_t close = s_.find(')', i_);  // "(anonymous namespace)"
        // With no closing parenthesis the rest of the text is taken, and the cursor ends exactly
        // at the end of the text.
        if (close == std::string_view::npos) close = s_.size() - 1;
        part += s_.substr(i_, close + 1 - i_);
        i_ = close + 1;
      } else if (c == '(') {
        isFunction = true;  // a signature: "void (int)"
        Skip('(', ')');
      } else if (c == '<') {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '>') {
          args.push_back(Type());
          if (i_ < s_.size() && s_[i_] == ',') ++i_;
        }
        ++i_;
      } else if (c == ',' || c == '>' || c == ')') {
        // Not consumed here: the loop that reads the template arguments in the calling level steps
        // over the ',' or '>'.
        break;
      } else {
        // Text after a closing '>' lands here too, so "vector<int> const&" collects "vector
        // const&", which Trim then cuts to "vector".
        part += c;
        ++i_;
      }
    }
    parts.push_back(Trim(part));
    if (isFunction) return "function";
    return Render(parts, args);
  }

 private:
  // Pointer and reference marks are stripped both before and after the trailing qualifiers,
  // because either can hide the other: "const Foo* const" becomes "Foo* const", then "Foo*", then
  // "Foo".
  static std::string Trim(std::string t) {
    for (std::string_view q : {"const ", "volatile "})
      if (t.rfind(q, 0) == 0) t.erase(0, q.size());
    while (!t.empty() && (t.back() == ' ' || t.back() == '*' || t.back() == '&')) t.pop_back();
    for (std::string_view q : {" const", " volatile"})
      if (t.size() > q.size() && t.compare(t.size() - q.size(), q.size(), q) == 0) t.erase(t.size() - q.size());
    while (!t.empty() && (t.back() == ' ' || t.back() == '*' || t.back() == '&')) t.pop_back();
    // The demangler writes ", " between arguments, so a later argument starts with a space.
    size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b);
  }
  // Moves past a balanced group, nested ones included, and stops just after its closing character;
  // unbalanced text moves the cursor to the end.
  void Skip(char open, char close) {
    int depth = 0;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == open) ++depth;
      else if (s_[i_] == close && --depth == 0) {
        ++i_;
        return;
      }
    }
  }
  static std::string Primitive(const std::string& n) {
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"int", "int"},         {"unsigned int", "uint"},         {"unsigned", "uint"},
        {"long", "long"},       {"long long", "long"},            {"unsigned long", "ulong"},
        {"unsigned long long", "ulong"}, {"short", "short"},      {"unsigned short", "ushort"},
        {"bool", "bool"},       {"float", "float"},               {"double", "double"},
        {"char", "char"},       {"unsigned char", "byte"},        {"signed char", "sbyte"},
        {"void", "void"}};
    auto it = kNames.find(n);
    return it == kNames.end() ? std::string() : it->second;
  }
  // Library types are recognised by the last name component alone, so a class called "vector" or
  // "Handle" in any namespace is rendered the same way.
  static std::string Render(const std::vector<std::string>& parts, const std::vector<std::string>& args) {
    const std::string& last = parts.back();
    // Built-in names count only when unqualified and without arguments; anything else goes on to
    // the class rules.
    if (parts.size() == 1 && args.empty())
      if (std::string p = Primitive(last); !p.empty()) return p;
    // An argument that could not be read shows as "object" rather than failing.
    auto arg = [&](size_t k) { return k < args.size() ? args[k] : std::string("object"); };
    if (last == "shared_ptr" || last == "weak_ptr" || last == "unique_ptr" || last == "Handle" ||
        last == "optional" || last == "reference_wrapper" || last == "atomic")
      return arg(0);
    // Only the first argument is shown, which drops allocators, comparators and lengths:
    // "std::array<int, 4ul>" reads "int[]".
    if (last == "vector" || last == "list" || last == "deque" || last == "set" || last == "unordered_set" ||
        last == "span" || last == "array" || last == "VarArgs")
      return arg(0) + "[]";
    if (last == "basic_string" || last == "basic_string_view") return "string";
    if (last == "map" || last == "unordered_map") return "Dictionary<" + arg(0) + ", " + arg(1) + ">";
    if (last == "function" || last == "UIAction") return "function";
    // The " or " between the alternatives is also what KindList splits on when it merges several
    // expected kinds.
    if (last == "variant") {
      std::string out;
      for (size_t k = 0; k < args.size(); ++k) out += (k ? " or " : "") + args[k];
      return out;
    }
    // Namespaces are C++'s own; nested classes (capitalised) are part of the name.
    std::string name;
    // For example "platform::engine::Outer::Inner" gives "Outer.Inner". An "(anonymous namespace)"
    // component starts with '(' and is dropped by the same test.
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
      const std::string& c = parts[k];
      if (c.empty() || !std::isupper(static_cast<unsigned char>(c[0]))) continue;
      name += c + ".";
    }
    name += last;
    if (!args.empty()) {
      name += "<";
      for (size_t k = 0; k < args.size(); ++k) name += (k ? ", " : "") + args[k];
      name += ">";
    }
    return name;
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

// Answers the common types from a fixed list and demangles the rest. A type that cannot be
// demangled reads as "object", so this always has something to show in a message.
std::string TypeDisplayName(const std::type_info& type) {
  if (type == typeid(std::string) || type == typeid(std::string_view) || type == typeid(const char*)) return "string";
  if (type == typeid(int)) return "int";
  if (type == typeid(unsigned)) return "uint";
  if (type == typeid(long) || type == typeid(long long)) return "long";
  if (type == typeid(unsigned long) || type == typeid(unsigned long long)) return "ulong";
  if (type == typeid(short)) return "short";
  if (type == typeid(unsigned short)) return "ushort";
  if (type == typeid(bool)) return "bool";
  if (type == typeid(float)) return "float";
  if (type == typeid(double)) return "double";
  if (type == typeid(void)) return "void";
  if (type == typeid(ScriptValue)) return "object";
  if (type == typeid(ScriptObject)) return "script object";
  if (type == typeid(std::vector<std::uint8_t>)) return "byte[]";
  if (type == typeid(std::vector<std::string>)) return "string[]";
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  if (status != 0 || !demangled) return "object";
  return ReadableName(demangled.get()).Type();
}

const char* LuaTypeName(lua_State* L, int idx) { return lua_typename(L, lua_type(L, idx)); }

// Works for coroutines as well as the main thread: Lua starts the extra space of a new thread as a
// copy of the main thread's. The pointer must therefore be stored there before anything here runs.
DomainCore& CoreOf(lua_State* L) { return **static_cast<DomainCore**>(lua_getextraspace(L)); }

// ---- references ----

RefHolder::RefHolder(std::shared_ptr<DomainCore> core, int ref, int luaType)
    : core_(std::move(core)), raw_(core_.get()), state_(&raw_->L), ref_(ref), luaType_(luaType) {}

// Once L is null the registry is gone and there is nothing to release. Off the main thread the
// release is queued; the task holds the core by shared_ptr so that it outlives this holder, and
// looks at L again because the state may close before the task runs.
RefHolder::~RefHolder() {
  if (!raw_->L || ref_ == LUA_NOREF || ref_ == LUA_REFNIL) return;
  if (raw_->OnMainThread()) {
    luaL_unref(raw_->L, LUA_REGISTRYINDEX, ref_);
  } else {
    // The registry is touched on the main thread only.
    platform::dispatch::MainThreadDispatcher::Instance().Enqueue([core = core_, ref = ref_] {
      if (core->L) luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
    });
  }
}

namespace {
// Stands in for a core that is already gone: closed, so every use reads as released.
std::shared_ptr<DomainCore> DeadCore() {
  // Made once and never deleted, with a deleter that does nothing, so a RefHolder destroyed late
  // in the process still points at a valid core.
  static DomainCore* dead = new DomainCore();
  return std::shared_ptr<DomainCore>(dead, [](DomainCore*) {});
}
}  // namespace

// Leaves the stack as it was: the pushed copy is taken off by luaL_ref. A nil gets LUA_REFNIL,
// which is negative like LUA_NOREF, and PushRef turns both back into nil.
Ref MakeRef(lua_State* L, int idx) {
  int type = lua_type(L, idx);
  DomainCore& core = CoreOf(L);
  auto shared = core.self.lock();
  // The core's own weak pointer no longer locks, so no registry slot is taken; the holder still
  // remembers the value's Lua type.
  if (!shared) return std::make_shared<RefHolder>(DeadCore(), LUA_NOREF, type);
  lua_pushvalue(L, idx);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<RefHolder>(std::move(shared), ref, type);
}

// Pushes exactly one value in every case, so callers can count on the stack height.
void PushRef(lua_State* L, const Ref& ref) {
  if (!ref || ref->ref() < 0) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref->ref());
}

// ---- boxes ----

Box* ToBox(lua_State* L, int idx) {
  // Full userdata only. Overload sets and host functions are full userdata too, but their
  // metatables lack the marker, so they also come back as null.
  if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  void* p = lua_touserdata(L, idx);
  if (!lua_getmetatable(L, idx)) return nullptr;
  // A raw read with an address as the key: no metamethod can run, and no string key can collide
  // with it.
  lua_rawgetp(L, -1, &kBoxMarker);
  bool ours = lua_toboolean(L, -1);
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(p) : nullptr;
}

// Null means released or destroyed. The result carries no ownership: for the Weak and Engine
// kinds, something else must keep the object alive while the pointer is in use.
void* LivePtr(const Box& box) {
  switch (box.kind) {
    case Box::Kind::Shared: return box.ptr;
    case Box::Kind::Weak: return box.weak.expired() ? nullptr : box.ptr;
    case Box::Kind::Engine: {
      auto o = box.engine.lock();
      return (!o || o->IsDestroyed()) ? nullptr : box.ptr;
    }
  }
  return nullptr;
}

// Depth-first search up the base links. nullopt means the classes are unrelated, while an engaged
// null means they are related but there is no object. With multiple inheritance the address can
// change at each step, so the pointer goes through each link's upcast instead of being reused.
std::optional<void*> CastTo(const ClassInfo* cls, void* p, int targetSlot) {
  if (!cls) return std::nullopt;
  if (cls->slot == targetSlot) return p;
  // The first path that reaches the target wins, and upcast is never called with null.
  for (const auto& link : cls->bases)
    if (auto r = CastTo(link.base, p ? link.upcast(p) : nullptr, targetSlot)) return r;
  return std::nullopt;
}

namespace {

// Tells whether two boxes hold the same object through the same ownership. owner_before false both
// ways means one control block, a test that still works after the object has expired; the pointers
// are compared as well because one owner can stand for several sub-objects.
bool SameObject(const Box& a, const Box& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Box::Kind::Engine:
      return !a.engine.owner_before(b.engine) && !b.engine.owner_before(a.engine) && a.ptr == b.ptr;
    case Box::Kind::Shared: return a.owner == b.owner && a.ptr == b.ptr;
    case Box::Kind::Weak: return !a.weak.owner_before(b.weak) && !b.weak.owner_before(a.weak) && a.ptr == b.ptr;
  }
  return false;
}

// Another finaliser may still reach a finalised userdata: it is left holding nothing, and reads
// as a destroyed object.
int BoxGc(lua_State* L) {
  if (Box* b = static_cast<Box*>(lua_touserdata(L, 1))) {
    b->ptr = nullptr;
    // LivePtr returns the pointer of a Shared box as it is, so with the pointer cleared this kind
    // reads as null without touching the weak handles.
    b->kind = Box::Kind::Shared;
    b->owner.reset();
    b->weak.reset();
    b->engine.reset();
  }
  return 0;
}

// Compares what the boxes point at, not the boxes. When the classes differ, one pointer is cast to
// the other's class first: a Derived object and its second base can sit at different addresses and
// still be one object. Unrelated classes and values that are not boxes compare unequal.
int BoxEq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  bool eq = false;
  if (a && b) {
    void* pa = LivePtr(*a);
    void* pb = LivePtr(*b);
    if (!pa || !pb) {
      eq = !pa && !pb;  // two destroyed objects are both null
    } else if (a->cls == b->cls) {
      eq = pa == pb;
    } else if (auto up = CastTo(a->cls, pa, b->cls->slot)) {
      eq = *up == pb;
    } else if (auto up2 = CastTo(b->cls, pb, a->cls->slot)) {
      eq = *up2 == pa;
    }
  }
  lua_pushboolean(L, eq);
  return 1;
}

int BoxToString(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) {
    lua_pushstring(L, "userdata");
    return 1;
  }
  if (!LivePtr(*b)) lua_pushstring(L, "null");
  else lua_pushstring(L, b->cls->displayName.c_str());
  return 1;
}

// Gives a key that is not a string by its type name. lua_tostring would return null for a table
// and would convert a number on the stack in place.
const char* KeyText(lua_State* L, int idx) {
  return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : luaL_typename(L, idx);
}

// obj.key: a property, then a method (own or inherited).
int InstanceIndex(lua_State* L) {
  // Upvalue 1 is the getters table and upvalue 2 the methods table, so a property hides a method
  // of the same name, even when the property is the inherited one.
  lua_pushvalue(L, 2);
  // Not a raw read: AddBase links these tables by __index, and that link is how inherited members
  // are found.
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL) return 1;
  Box* b = ToBox(L, 1);
  return luaL_error(L, "'%s' is not a member of %s", KeyText(L, 2), b ? b->cls->displayName.c_str() : "?");
}

// Looks only among the setters, upvalue 1, inherited ones included, and calls the one found with
// the object and the value. Any other key raises, so a script cannot attach fields of its own to a
// host object.
int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
  }
  Box* b = ToBox(L, 1);
  return luaL_error(L, "'%s' of %s cannot be set", KeyText(L, 2), b ? b->cls->displayName.c_str() : "?");
}

// Class.key: a static property, then a method (to call with an explicit object).
int ClassIndex(lua_State* L) {
  // Lua comes here only for keys missing from the class table itself; static functions and
  // constants are stored there directly and never reach this.
  lua_pushvalue(L, 2);
  // Static properties are read raw and are not inherited, while the method lookup below follows
  // the links to the base.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_call(L, 0, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL) return 1;
  return luaL_error(L, "'%s' is not a member of %s", KeyText(L, 2), lua_tostring(L, lua_upvalueindex(3)));
}

// Reached only for keys the class table does not hold. Without a static setter of that name the
// assignment raises, so plain assignment adds nothing new to a host class.
int ClassNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
  }
  return luaL_error(L, "'%s' of %s cannot be set", KeyText(L, 2), lua_tostring(L, lua_upvalueindex(2)));
}

// Class(args) is Class.new(args).
int ClassCall(lua_State* L) {
  // Looked up raw, so a class without its own constructor does not borrow its base's.
  lua_pushstring(L, "new");
  if (lua_rawget(L, 1) != LUA_TFUNCTION) return luaL_error(L, "%s has no constructor", lua_tostring(L, lua_upvalueindex(1)));
  // Puts the constructor where the class was. For Class(a, b) the stack goes from [Class, a, b,
  // new] to [new, a, b], which leaves two arguments to call with; afterwards only the results
  // remain, so the stack height is their count.
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// ---- overload sets ----

struct OverloadSet {
  // One member name of one class with all its overloads. It lives inside a Lua userdata that is
  // upvalue 1 of the member's closure, and core.overloadSets points to it as well. display, such
  // as "Class.Member", starts each error message; isMethod says that the first stack slot is the
  // object and not a counted argument.
  std::string display;
  bool isMethod = false;
  bool isSetter = false;
  std::vector<Overload> entries;
};

// Lua frees the userdata's memory without running the C++ destructor, so the heap storage must be
// given back here. Swapping with empty values does that; clear() would keep the capacity.
int OverloadSetGc(lua_State* L) {
  if (auto* s = static_cast<OverloadSet*>(lua_touserdata(L, 1))) {
    std::vector<Overload>().swap(s->entries);  // a finaliser calling it later finds no overload
    std::string().swap(s->display);
  }
  return 0;
}

// A message of the C++ library itself ("stoi", "vector::_M_range_check: ...") says nothing to
// the script and names the library: such a text gives way to the kind's own words.
bool LibraryMessage(std::string_view m) {
  static constexpr std::string_view kLibraryFunctions[] = {"stoi", "stol", "stoll", "stoul", "stoull", "stof",
                                                           "stod", "stold", "bitset", "bad array new length"};
  for (auto f : kLibraryFunctions)
    if (m == f) return true;
  // Empty text counts as a library message too, so that the kind's own words appear instead of a
  // bare colon.
  return m.empty() || m.find("::") != std::string_view::npos || m.find("_M_") != std::string_view::npos;
}

std::string Without(std::string m, std::string_view prefix, std::string_view suffix) {
  if (m.rfind(prefix, 0) == 0) m.erase(0, prefix.size());
  if (m.size() >= suffix.size() && m.compare(m.size() - suffix.size(), suffix.size(), suffix) == 0)
    m.erase(m.size() - suffix.size());
  return m;
}

// The kind and text of an exception in the script's terms. The host's own errors keep their
// names (ArgumentError, NullReferenceError, JsonError, ...); those of the C++ library are named
// for what they mean to the script, and no library name or C++ type reaches the text.
std::string ScriptTermsText(const std::exception& e) {
  const std::type_info& t = typeid(e);
  std::string m = e.what();
  auto kind = [&](const char* name, const char* fallback) {
    return std::string(name) + ": " + (LibraryMessage(m) ? std::string(fallback) : m);
  };
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "OutOfMemoryError: not enough memory";
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e)) return "IOError: " + Without(m, "filesystem error: ", "");
  if (t == typeid(std::ios_base::failure)) return kind("IOError", "a stream could not be read or written");
  if (dynamic_cast<const std::ios_base::failure*>(&e))
    return "IOError: " + Without(m, "", ": iostream error");
  if (t == typeid(std::system_error)) return kind("IOError", "a system call failed");
  if (t == typeid(std::invalid_argument)) return kind("ArgumentError", "an argument is not valid");
  if (t == typeid(std::out_of_range) || t == typeid(std::length_error))
    return kind("ArgumentOutOfRangeError", "a value is out of range");
  if (t == typeid(std::domain_error) || t == typeid(std::range_error) || t == typeid(std::overflow_error) ||
      t == typeid(std::underflow_error))
    return kind("ArithmeticError", "a number is out of range");
  if (t == typeid(std::logic_error)) return kind("InvalidOperationError", "the operation is not valid");
  if (t == typeid(std::runtime_error)) return kind("Error", "the operation failed");
  if (dynamic_cast<const std::bad_optional_access*>(&e) || dynamic_cast<const std::bad_variant_access*>(&e) ||
      dynamic_cast<const std::bad_function_call*>(&e) || dynamic_cast<const std::bad_weak_ptr*>(&e))
    return "NullReferenceError: a value that is needed is missing";
  if (dynamic_cast<const std::bad_cast*>(&e)) return "InvalidCastError: a value is not of the kind needed";
  // typeid of a reference to a polymorphic object gives its dynamic type, so this is the name of
  // the class that was thrown.
  std::string name = TypeDisplayName(t);
  // A type of another library (lower-case names, as the C++ library's): its kind is unknown.
  if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])) || name.find('<') != std::string::npos)
    return kind("Error", "the operation failed");
  return name + ": " + m;
}

// The argument error's text with the argument numbered as the script wrote the call: for a
// call with ':' the object is not counted (Lua's own rule), and a bad object reads so.
std::string ArgumentText(lua_State* L, const ArgumentError& e, bool isSetter) {
  int idx = e.stackIndex();
  // Index 0 carries no position, so the exception's own text is used.
  if (idx == 0) return e.what();
  // The index does not fall within this call's arguments, so no argument number is given.
  if (idx < 0 || idx > lua_gettop(L)) return "bad value (" + e.Problem() + ")";
  if (isSetter) return idx == 1 ? "bad self (" + e.Problem() + ")" : "bad value (" + e.Problem() + ")";
  lua_Debug ar;
  int shown = idx;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.namewhat && std::string_view(ar.namewhat) == "method") {
    if (--shown == 0) return std::string("calling '") + (ar.name ? ar.name : "?") + "' on bad self (" + e.Problem() + ")";
  }
  return "bad argument #" + std::to_string(shown) + " (" + e.Problem() + ")";
}

// Keeps the text of the exception being handled, after prefix, for the thunk to raise.
void KeepCurrentError(lua_State* L, const std::string& prefix, bool isSetter = false) {
  try {
    throw;
  } catch (const ArgumentError& e) {
    tlsError = prefix + ": ArgumentError: " + ArgumentText(L, e, isSetter);
  } catch (const std::exception& e) {
    tlsError = prefix + ": " + ScriptTermsText(e);
  } catch (...) {
    tlsError = prefix + ": the operation failed";
  }
}

// Raises the message that a failing *Impl function left in tlsError. The Impl has returned, so
// no C++ frame with a destructor is crossed.
template <int (*Impl)(lua_State*) noexcept>
int RaisingThunk(lua_State* L) {
  // Impl must be noexcept and return either its number of results or a negative value after
  // filling tlsError. The two checks come first, so a closed or overdue domain does not enter host
  // code at all.
  if (CoreOf(L).hostClosed) [[unlikely]]
    return luaL_error(L, "the script domain is closed to the host");
  // A slow host call in a loop would run many times between two looks of the hook.
  if (DeadlinePassed(L)) [[unlikely]]
    return luaL_error(L, "%s", kDeadlineMessage);
  int r = Impl(L);
  if (r < 0) {
    // Copies the text into Lua by length, so embedded zeros survive and tlsError is free for the
    // next failure.
    lua_pushlstring(L, tlsError.data(), tlsError.size());
    return lua_error(L);
  }
  return r;
}

// Counts the host functions that the script is running (for PushTraceback), keeps the thread
// that called the innermost one, and lifts the memory cap while host code runs.
struct HostCallScope {
  DomainCore& core;
  lua_State* outerThread;
  // Declared after core because its initialiser uses it. As a member it also ends after the
  // destructor's body, so the adaptors dropped there are released while this scope still stands.
  ScriptRunScope hostCode{core, false};
  // Saves the previous calling thread, because host and script calls can nest and each level has
  // to put back the one before it.
  explicit HostCallScope(lua_State* L) : core(CoreOf(L)), outerThread(core.callingThread) {
    ++core.hostCallDepth;
    core.callingThread = L;
  }
  ~HostCallScope() {
    core.callingThread = outerThread;
    // Only the outermost host call lets the adaptors go. Script objects hold their adaptors
    // weakly, so callAdaptors is what keeps them alive for the length of the call.
    if (--core.hostCallDepth > 0) return;
    auto done = std::move(core.callAdaptors);  // released after the list is empty again
    core.callAdaptors.clear();
  }
};

// Picks the first entry whose fixed arity equals the argument count, and only then the first
// variadic one whose minimum is met. For obj:F(1, 2) the stack holds 3 values and n is 2, so a
// fixed F of two parameters beats a variadic F that needs at least one. Failures end as -1 with
// the text in tlsError.
int OverloadImpl(lua_State* L) noexcept {
  auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  HostCallScope hostCall(L);
  try {
    int nargs = lua_gettop(L);
    // A method called with nothing at all gives -1 here, which matches no entry; the message shows
    // it as 0.
    int n = set->isMethod ? nargs - 1 : nargs;
    const Overload* chosen = nullptr;
    for (const auto& o : set->entries)
      if (!o.variadic && o.arity == n) {
        chosen = &o;
        break;
      }
    if (!chosen)
      for (const auto& o : set->entries)
        if (o.variadic && n >= o.arity) {
          chosen = &o;
          break;
        }
    if (!chosen) {
      tlsError = set->display + ": no overload takes " + std::to_string(n < 0 ? 0 : n) + " argument" +
                 (n == 1 ? "" : "s");
      return -1;
    }
    // Tested after the overload is chosen, so a call with a wrong argument count on a null object
    // reports the count.
    if (set->isMethod && lua_isnoneornil(L, 1)) throw NullReferenceError("called on a null object");
    if (chosen->redirection) {
      Redirection handler = chosen->redirection;  // the set may change under the handler
      // Arguments start at slot 2 for a method, after the object, and at slot 1 otherwise.
      CallContext ctx(L, set->isMethod ? 2 : 1, n);
      handler(ctx);
      return 0;
    }
    // A method's callable takes the object first, so its parameters start at the object.
    std::shared_ptr<void> fn = chosen->fn;
    return chosen->call(L, fn.get(), 1);
  } catch (...) {
    KeepCurrentError(L, set->display, set->isSetter);
  }
  return -1;
}

constexpr lua_CFunction OverloadThunk = RaisingThunk<OverloadImpl>;

// ---- host functions handed to the script ----

struct HostFn {
  // A C++ callable handed to Lua. call knows how to read the arguments for fn, and typeSlot
  // records the callable's type so that HostFunctionOf can give fn back when the script returns
  // the function to the host.
  std::shared_ptr<void> fn;
  int (*call)(lua_State*, void*);
  int typeSlot;
};

// Only drops the callable. A later call still finds the userdata with a null fn, and HostFnImpl
// reports that as a released callback.
int HostFnGc(lua_State* L) {
  if (auto* h = static_cast<HostFn*>(lua_touserdata(L, 1))) h->fn.reset();
  return 0;
}

int HostFnImpl(lua_State* L) noexcept {
  auto* h = static_cast<HostFn*>(lua_touserdata(L, lua_upvalueindex(1)));
  HostCallScope hostCall(L);
  try {
    // Holds the callable for the whole call, even if the finaliser resets h->fn meanwhile.
    std::shared_ptr<void> keep = h->fn;
    if (!keep) throw NullReferenceError("the callback has been released");
    return h->call(L, keep.get());
  } catch (...) {
    KeepCurrentError(L, "callback");
  }
  return -1;
}

// The address of this thunk is also the mark by which HostFunctionOf recognises a host callable.
constexpr lua_CFunction HostFnThunk = RaisingThunk<HostFnImpl>;

}  // namespace

// ---- protected calls ----

// Message handler: the error's message and the traceback where it was raised.
int Traceback(lua_State* L) {
  // An error value may be of any type; it is first made a string, which may run a __tostring of
  // the script's. The result is a table of {message, traceback}, the shape ErrorFromTop unpacks.
  if (lua_type(L, 1) != LUA_TSTRING) {
    luaL_tolstring(L, 1, nullptr);
    lua_replace(L, 1);
  }
  lua_createtable(L, 2, 0);
  lua_pushvalue(L, 1);
  lua_rawseti(L, -2, 1);
  // Level 1 leaves this handler itself out of the traceback.
  luaL_traceback(L, L, nullptr, 1);
  lua_rawseti(L, -2, 2);
  return 1;
}

// A C function of its own so that SafeToString can run it under lua_pcall, as a __tostring
// metamethod may raise.
int ToStringHelper(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

// Keeps embedded zeros. A value that is neither string nor number gives an empty string, and a
// number is turned into a string on the stack in place.
std::string StringAt(lua_State* L, int idx) {
  size_t n = 0;
  const char* s = lua_tolstring(L, idx, &n);
  return s ? std::string(s, n) : std::string();
}

// Reads the error without removing it; the caller resets the stack. A table comes from Traceback.
// Lua does not run the message handler for a memory error, so a plain string, with no traceback,
// can arrive as well.
ScriptError ErrorFromTop(lua_State* L, int status) {
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_rawgeti(L, -1, 1);
    std::string msg = lua_type(L, -1) == LUA_TSTRING ? StringAt(L, -1) : "(error object is not a string)";
    lua_pop(L, 1);
    lua_rawgeti(L, -1, 2);
    std::string tb = lua_type(L, -1) == LUA_TSTRING ? StringAt(L, -1) : "";
    lua_pop(L, 1);
    return ScriptError(std::move(msg), std::move(tb));
  }
  if (lua_type(L, -1) == LUA_TSTRING) return ScriptError(StringAt(L, -1));
  if (status == LUA_ERRMEM) return ScriptError("not enough memory");
  return ScriptError("error in the script's error handling");
}

[[noreturn]] void Panic(const char* msg) {
  std::fprintf(stderr, "unprotected error in the script interpreter: %s\n", msg ? msg : "?");
  std::abort();
}

// Needs no return statement because Panic never comes back.
int AtPanic(lua_State* L) { Panic(lua_tostring(L, -1)); }

// The interpreter's allocator: counts what the state holds and refuses to grow past the
// domain's limit while script code runs. Shrinking never fails.
void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* core = static_cast<DomainCore*>(ud);
  // When ptr is null, Lua uses osize to say what kind of object it is creating, not a size, so the
  // old size counts as 0.
  size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    core->allocated -= old;
    return nullptr;
  }
  // Only the growth is tested. With 900 bytes held and a limit of 1000, growing a block from 100
  // to 250 asks for 150 more and is refused, while growing it to 200 just fits. Returning null
  // makes Lua report a memory error.
  if (nsize > old && core->limited && core->allocated + (nsize - old) > core->memoryLimit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  // A failed realloc leaves the old block valid, so the count must not change either.
  if (!p) return nullptr;
  core->allocated = core->allocated - old + nsize;
  return p;
}

// Creates a table at a dotted path of globals (intermediate tables as needed) and leaves it on
// the stack; an existing table there is reused. Raises a Lua error for a non-table in the way.
int PlaceAt(lua_State* L) {
  // (path, value or nil)
  size_t n = 0;
  // The argument stays at stack index 1 throughout, which keeps this pointer valid.
  const char* path = luaL_checklstring(L, 1, &n);
  bool hasValue = !lua_isnoneornil(L, 2);
  lua_pushglobaltable(L);
  const char* start = path;
  const char* end = path + n;
  while (true) {
    const char* dot = start;
    while (dot < end && *dot != '.') ++dot;
    // Catches an empty component wherever it stands: "", ".A", "A..B" and "A." all fail here.
    if (dot == start) return luaL_error(L, "'%s' is not a valid full name", path);
    lua_pushlstring(L, start, static_cast<size_t>(dot - start));  // key
    bool last = dot == end;
    // With a value, the final name must be entirely free: even an existing table there is an
    // error. Without one, an existing table is reused by the general steps below.
    if (last && hasValue) {
      lua_pushvalue(L, -1);
      if (lua_rawget(L, -3) != LUA_TNIL) return luaL_error(L, "the name '%s' is already in use", path);
      lua_pop(L, 1);
      lua_pushvalue(L, 2);
      lua_rawset(L, -3);
      lua_pushvalue(L, 2);
      return 1;
    }
    // The key is copied because the raw read uses one up and creating a table needs it again.
    lua_pushvalue(L, -1);
    int t = lua_rawget(L, -3);
    if (t == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -2);
      lua_pushvalue(L, -2);
      lua_rawset(L, -5);  // parent[key] = new
    } else if (t != LUA_TTABLE) {
      return luaL_error(L, "the name '%s' is already in use", path);
    }
    // These two removals leave only the child table, so each turn of the loop starts with the
    // current table on top. For "Game.UI" that is the globals, then Game, then UI.
    lua_remove(L, -2);  // key
    lua_remove(L, -2);  // parent
    if (last) return 1;
    start = dot + 1;
  }
}

// The hostClasses table is keyed by the class tables themselves, so the answer depends on identity
// and not on a name the script could copy.
int IsHostClass(lua_State* L) {
  DomainCore& core = CoreOf(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, 1);
  lua_pushboolean(L, lua_rawget(L, -2) != LUA_TNIL);
  return 1;
}

// The class model and the sandbox. Arguments: the class registry, isHostClass, placeAt.
const char kPrelude[] = R"LUA(
local classes, isHostClass, placeAt = ...
local rawload, select, setmetatable, rawget, type, error = load, select, setmetatable, rawget, type, error

-- Text chunks only: a precompiled chunk would bypass every check of the loader.
load = function(chunk, chunkname, mode, ...)
  if select('#', ...) > 0 then return rawload(chunk, chunkname, "t", ...) end
  return rawload(chunk, chunkname, "t")
end
dofile, loadfile = nil, nil

local function newObject(cls, ...)
  local o = setmetatable({}, cls)
  local ctor = cls.ctor
  if ctor then ctor(o, ...) end
  return o
end

function class(fullName, base)
  if type(fullName) ~= "string" or fullName == "" then
    error("class: the first argument is the class's full name", 2)
  end
  if classes[fullName] ~= nil then error("class '" .. fullName .. "' is already declared", 2) end
  local cls = {}
  cls.__index = cls
  cls.__name = fullName
  cls.__tostring = function(o)
    local f = o.ToString
    if f then return f(o) end
    return fullName
  end
  if base ~= nil then
    if type(base) ~= "table" then error("class '" .. fullName .. "': the base is not a class", 2) end
    local baseName = rawget(base, "__name")
    if baseName ~= nil and classes[baseName] == base then
      cls.super = base
      setmetatable(cls, { __index = base })
    elseif isHostClass(base) then
      cls.__host = base
    else
      error("class '" .. fullName .. "': the base is neither a script class nor a host class", 2)
    end
  end
  cls.new = function(...) return newObject(cls, ...) end
  placeAt(fullName, cls)
  classes[fullName] = cls
  return cls
end
)LUA";

int NewTableRef(lua_State* L) {
  lua_newtable(L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// A table whose keys ("k") or values ("v") are weak.
int NewWeakTableRef(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The metatable of a kind of host userdata: its finaliser, out of the script's reach.
int NewHostMetatableRef(lua_State* L, lua_CFunction gc) {
  lua_newtable(L);
  lua_pushcfunction(L, gc);
  lua_setfield(L, -2, "__gc");
  // With __metatable set, getmetatable gives the script this string and setmetatable refuses the
  // value.
  lua_pushstring(L, "host object");
  lua_setfield(L, -2, "__metatable");
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Raises Lua errors, so it has to run in a protected call. The registry tables come before the
// prelude, which is handed the class registry and whose class function relies on IsHostClass and
// so on hostClassesRef.
int SetupState(lua_State* L) {
  DomainCore& core = CoreOf(L);
  // The io, os, package and debug libraries are not opened here; what the base library adds for
  // loading files is removed by the prelude.
  const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},       {LUA_COLIBNAME, luaopen_coroutine},
                           {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
                           {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const auto& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  core.classesRef = NewTableRef(L);
  // Maps a script object to the box of its adaptor. The keys are weak, so an entry does not keep
  // the script object alive.
  core.hostOfRef = NewWeakTableRef(L, "k");
  // Maps an object's address to its box. The values are weak, so the cache alone never keeps a box
  // alive.
  core.cacheRef = NewWeakTableRef(L, "v");
  core.hostClassesRef = NewTableRef(L);
  core.overloadMetaRef = NewHostMetatableRef(L, OverloadSetGc);
  core.hostFnMetaRef = NewHostMetatableRef(L, HostFnGc);
  lua_pushcfunction(L, Traceback);
  core.tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, ToStringHelper);
  core.toStringRef = luaL_ref(L, LUA_REGISTRYINDEX);

  // The length leaves out the terminating zero of the array, and "t" accepts source text only.
  if (luaL_loadbufferx(L, kPrelude, sizeof(kPrelude) - 1, "=prelude", "t") != LUA_OK) return lua_error(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.classesRef);
  lua_pushcfunction(L, IsHostClass);
  lua_pushcfunction(L, PlaceAt);
  // The three arguments arrive in the order in which the prelude unpacks its "...".
  lua_call(L, 3, 0);
  return 0;
}

// Creates a table at path (reusing a table there) and returns its registry ref; logic_error
// when the path is not a usable name.
int TableAtPath(lua_State* L, std::string_view path) {
  // PlaceAt reports by Lua error, so it runs under lua_pcall and the failure becomes a C++
  // exception. The message is copied before it is popped, and the stack height is the same either
  // way.
  lua_pushcfunction(L, PlaceAt);
  lua_pushlstring(L, path.data(), path.size());
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    std::string why = StringAt(L, -1);
    lua_pop(L, 1);
    throw std::logic_error("cannot bind '" + std::string(path) + "': " + why);
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// A negative slot becomes a very large size_t and fails the bounds test, so a class without a slot
// gives null.
ClassInfo* ClassInSlot(const DomainCore& core, int slot) {
  return static_cast<size_t>(slot) < core.bySlot.size() ? core.bySlot[static_cast<size_t>(slot)] : nullptr;
}

void PutInSlot(DomainCore& core, int slot, ClassInfo* info) {
  if (core.bySlot.size() <= static_cast<size_t>(slot)) core.bySlot.resize(static_cast<size_t>(slot) + 1, nullptr);
  core.bySlot[static_cast<size_t>(slot)] = info;
}

// Makes the class with no script-visible name; NameClass adds that later. A null type and a
// negative slot are accepted, and such a class is then left out of the type and slot indexes.
ClassInfo* NewClassInfo(lua_State* L, int slot, const std::type_info* type) {
  DomainCore& core = CoreOf(L);
  auto info = std::make_unique<ClassInfo>();
  info->slot = slot;
  info->type = type;
  info->displayName = type ? TypeDisplayName(*type) : "?";
  info->methodsRef = NewTableRef(L);
  info->gettersRef = NewTableRef(L);
  info->settersRef = NewTableRef(L);
  lua_newtable(L);  // the instance metatable
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &kBoxMarker);
  // The push order sets the upvalue numbers that InstanceIndex relies on: getters first, methods
  // second.
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->gettersRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->methodsRef);
  lua_pushcclosure(L, InstanceIndex, 2);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->settersRef);
  lua_pushcclosure(L, InstanceNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, BoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BoxEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, BoxToString);
  lua_setfield(L, -2, "__tostring");
  // getmetatable from the script sees this, not the table: its __gc must stay out of reach.
  lua_pushstring(L, "host object");
  lua_setfield(L, -2, "__metatable");
  info->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  ClassInfo* raw = info.get();
  // core.classes owns the info. The slot and type indexes, the name map and the boxes hold plain
  // pointers to it.
  core.classes.push_back(std::move(info));
  if (slot >= 0) PutInSlot(core, slot, raw);
  if (type) core.byType[std::type_index(*type)] = raw;
  return raw;
}

// Gives a class its script-visible table at fullName.
void NameClass(lua_State* L, ClassInfo* info, std::string_view fullName) {
  DomainCore& core = CoreOf(L);
  // Done first because it can throw: a refused path then leaves info unchanged.
  int ref = TableAtPath(L, fullName);
  info->scriptName = std::string(fullName);
  info->displayName = info->scriptName;
  info->classTableRef = ref;
  info->staticGettersRef = NewTableRef(L);
  info->staticSettersRef = NewTableRef(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_newtable(L);  // the class table's metatable
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticGettersRef);
  // The same methods table that instances use, which is why Class.Method(obj, ...) works.
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->methodsRef);
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassIndex, 3);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, info->staticSettersRef);
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushstring(L, info->scriptName.c_str());
  lua_pushcclosure(L, ClassCall, 1);
  lua_setfield(L, -2, "__call");
  lua_pushstring(L, info->scriptName.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushstring(L, "host class");
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  // Records the class table with its info as light userdata. IsHostClass tests for this entry, and
  // ClassInfoOfHostTable reads the pointer back from it.
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, info);
  lua_rawset(L, -3);
  lua_pop(L, 2);
  core.byName[info->scriptName] = info;
}

// Gives null for a table that is not a host class, because lua_touserdata returns null for the nil
// found there. The index is made absolute first, as the pushes below would shift a relative one.
ClassInfo* ClassInfoOfHostTable(lua_State* L, int idx) {
  DomainCore& core = CoreOf(L);
  idx = lua_absindex(L, idx);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostClassesRef);
  lua_pushvalue(L, idx);
  lua_rawget(L, -2);
  auto* info = static_cast<ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return info;
}

// The host class at the root of the class chain of the script class table at the top, or null;
// pops that table.
ClassInfo* HostBaseOfTop(lua_State* L) {
  const int top = lua_gettop(L);
  ClassInfo* info = nullptr;
  // For a script class B derived from A, itself derived from a host class, the first turn finds no
  // __host in B and moves to B.super, and the second finds it in A. The reads are raw, so B does
  // not seem to have A's fields. The bound on depth ends the walk if the script has tied super
  // into a loop.
  for (int depth = 0; depth < 256 && lua_type(L, -1) == LUA_TTABLE; ++depth) {
    lua_pushstring(L, "__host");
    if (lua_rawget(L, -2) == LUA_TTABLE) {
      info = ClassInfoOfHostTable(L, -1);
      break;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "super");
    lua_rawget(L, -2);
    lua_remove(L, -2);
  }
  // Drops whatever the walk left behind, along with the table that was passed in.
  lua_settop(L, top - 1);
  return info;
}

// While the state closes, a finaliser of the script may still reach host objects; but a
// userdata made now is never finalised (the interpreter finalises only what existed when the
// close began), so what it would hold would never be let go. Such a finaliser reads nil.
bool Closing(lua_State* L) { return CoreOf(L).L == nullptr; }

void PushNewBox(lua_State* L, Box&& box) {
  if (Closing(L)) {
    lua_pushnil(L);
    return;
  }
  void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
  // The userdata exists before the box is moved into it, so an allocation error leaves the
  // caller's box whole. The metatable follows at once, because until it is set nothing would
  // finalise the box.
  Box* b = new (mem) Box(std::move(box));
  lua_rawgeti(L, LUA_REGISTRYINDEX, b->cls->metatableRef);
  lua_setmetatable(L, -2);
}


// A type met before it is bound gets an unnamed class here, which BindClass can name later.
ClassInfo* ClassForSlot(lua_State* L, int slot, const std::type_info& type) {
  if (ClassInfo* info = ClassInSlot(CoreOf(L), slot)) return info;
  return NewClassInfo(L, slot, &type);
}

ClassInfo* ClassForDynamicType(lua_State* L, const std::type_info& type) {
  DomainCore& core = CoreOf(L);
  auto it = core.byType.find(std::type_index(type));
  return it == core.byType.end() ? nullptr : it->second;
}

// Handles four states: the type is known and named (binding it again under the same name changes
// nothing, another name throws), known but unnamed, unknown with its name reserved, or new
// altogether. Names and slots are both checked before anything is changed.
ClassInfo* BindClass(lua_State* L, int slot, const std::type_info& type, std::string_view fullName,
                     void* (*fromEngineObject)(platform::engine::Object*)) {
  DomainCore& core = CoreOf(L);
  ClassInfo* info = ClassInSlot(core, slot);
  auto named = core.byName.find(std::string(fullName));
  if (info) {
    if (!info->scriptName.empty()) {
      if (info->scriptName != fullName)
        throw std::logic_error("the type " + TypeDisplayName(type) + " is already bound as '" + info->scriptName + "'");
    } else {
      if (named != core.byName.end()) throw std::logic_error("the name '" + std::string(fullName) + "' is already bound");
      NameClass(L, info, fullName);
    }
  } else if (named != core.byName.end()) {
    // Takes over the reserved info instead of making a new one, so the member tables and overloads
    // already registered under the name stay in use.
    info = named->second;
    if (info->slot >= 0 && info->slot != slot)
      throw std::logic_error("the name '" + std::string(fullName) + "' is already bound to another type");
    // A name reserved by a redirection before its class was bound.
    info->slot = slot;
    info->type = &type;
    PutInSlot(core, slot, info);
    core.byType[std::type_index(type)] = info;
  } else {
    info = NewClassInfo(L, slot, &type);
    NameClass(L, info, fullName);
  }
  // A null argument leaves a conversion set by an earlier call in place.
  if (fromEngineObject) info->fromEngineObject = fromEngineObject;
  return info;
}

// Every base takes part in CastTo, but only the first one supplies members to the script. Adding
// the same base twice does nothing.
void AddBase(lua_State* L, ClassInfo* cls, ClassInfo* base, void* (*upcast)(void*)) {
  for (const auto& b : cls->bases)
    if (b.base == base) return;
  bool first = cls->bases.empty();
  cls->bases.push_back({base, upcast});
  if (!first) return;  // the script reaches the members of the first base
  int pairs[][2] = {{cls->methodsRef, base->methodsRef},
                    {cls->gettersRef, base->gettersRef},
                    {cls->settersRef, base->settersRef}};
  // Links each table to the base's own table instead of copying its entries, so members bound to
  // the base later are found as well.
  for (auto& p : pairs) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, p[0]);
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, p[1]);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
}

void SetConstant(lua_State* L, ClassInfo* cls, std::string_view name, int valueIdx) {
  valueIdx = lua_absindex(L, valueIdx);
  if (cls->classTableRef == LUA_NOREF) {
    // The value is popped on this path too, so the stack ends the same whether or not this throws.
    lua_settop(L, valueIdx - 1);
    throw std::logic_error("a constant needs a bound class");
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTableRef);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, valueIdx);
  // A raw write, because a plain assignment would go to ClassNewIndex and be refused.
  lua_rawset(L, -3);
  lua_settop(L, valueIdx - 1);
}

void BindEnum(lua_State* L, std::string_view fullName, const std::vector<std::pair<std::string, long long>>& values) {
  int ref = TableAtPath(L, fullName);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  for (const auto& [name, value] : values) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_setfield(L, -2, name.c_str());
  }
  lua_pop(L, 1);
  // The ref was only a way to reach the table, which stays alive through the globals. When a name
  // appears twice in values, the later one stands.
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

// Returns false when an entry of the same shape already exists and one of the two is a
// redirection; the new one is then dropped. The first overload of a name creates the set and its
// closure, and later ones only join the list.
bool AddOverload(lua_State* L, ClassInfo* cls, MemberKind kind, std::string_view name, Overload overload) {
  DomainCore& core = CoreOf(L);
  auto key = std::make_tuple(cls, static_cast<int>(kind), std::string(name));
  auto it = core.overloadSets.find(key);
  if (it != core.overloadSets.end()) {
    auto* set = static_cast<OverloadSet*>(it->second);
    // Arity and variadic must both match to conflict: a fixed overload of two parameters and a
    // variadic one that needs at least two can stand side by side.
    for (const auto& o : set->entries)
      if (o.arity == overload.arity && o.variadic == overload.variadic) {
        // A redirection, registered first, wins over the binding; any other second overload of
        // one parameter count would be lost without a word.
        if (o.redirection || overload.redirection) return false;
        throw BindingError(set->display + " is bound twice with " + std::to_string(overload.arity) +
                           (overload.variadic ? " or more" : "") + " parameter" + (overload.arity == 1 ? "" : "s"));
      }
    set->entries.push_back(std::move(overload));
    return true;
  }
  int tableRef = LUA_NOREF;
  bool isMethod = false;
  switch (kind) {
    case MemberKind::Static: tableRef = cls->classTableRef; break;
    case MemberKind::StaticGetter: tableRef = cls->staticGettersRef; break;
    case MemberKind::StaticSetter: tableRef = cls->staticSettersRef; break;
    case MemberKind::Method: tableRef = cls->methodsRef; isMethod = true; break;
    case MemberKind::Getter: tableRef = cls->gettersRef; isMethod = true; break;
    case MemberKind::Setter: tableRef = cls->settersRef; isMethod = true; break;
  }
  // The static tables exist only once NameClass has run, so an unnamed class ends up here.
  if (tableRef == LUA_NOREF) throw std::logic_error("static members need a bound class: " + std::string(name));
  void* mem = lua_newuserdatauv(L, sizeof(OverloadSet), 0);
  auto* set = new (mem) OverloadSet();
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.overloadMetaRef);
  // The set gets its finaliser while still empty, so if filling it throws, the collector still
  // frees what it holds.
  lua_setmetatable(L, -2);
  set->display = (cls->scriptName.empty() ? cls->displayName : cls->scriptName) + "." + std::string(name);
  set->isMethod = isMethod;
  set->isSetter = kind == MemberKind::Setter || kind == MemberKind::StaticSetter;
  set->entries.push_back(std::move(overload));
  // Takes the userdata off the stack and makes it upvalue 1, where OverloadImpl looks for it.
  lua_pushcclosure(L, OverloadThunk, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushvalue(L, -3);
  lua_rawset(L, -3);
  lua_pop(L, 2);
  core.overloadSets.emplace(std::move(key), set);
  return true;
}

// Reuses the cached box so that the script sees one userdata for one object. An address alone
// proves nothing: a base or first member can share it, and freed memory can be used again, so
// class, ownership and liveness are checked too. A mismatch makes a new box that takes over the
// cache entry.
void PushBox(lua_State* L, Box&& box) {
  DomainCore& core = CoreOf(L);
  // Read before the box is moved from below.
  void* key = box.ptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.cacheRef);
  lua_rawgetp(L, -1, key);
  if (Box* cached = ToBox(L, -1)) {
    if (cached->cls == box.cls && SameObject(*cached, box) && LivePtr(*cached)) {
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  PushNewBox(L, std::move(box));
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, key);
  lua_remove(L, -2);
}

// Never lets a Lua error out of the conversion: a failing __tostring becomes text in the result.
// The stack height is unchanged on each path.
std::string SafeToString(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL:
    case LUA_TNONE: return "null";
    case LUA_TSTRING: return StringAt(L, idx);
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) ? "true" : "false";
    default: break;
  }
  idx = lua_absindex(L, idx);
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).toStringRef);
  lua_pushvalue(L, idx);
  int status;
  {
    ScriptRunScope run(CoreOf(L), true);  // a __tostring of the script's runs here
    status = lua_pcall(L, 1, 1, 0);
  }
  if (status != LUA_OK) {
    // An error value that is neither string nor number leaves the part after the colon empty.
    std::string msg = "(tostring failed: " + StringAt(L, -1) + ")";
    lua_pop(L, 1);
    return msg;
  }
  std::string s = StringAt(L, -1);
  lua_pop(L, 1);
  return s;
}

void ThrowArgument(lua_State* L, int idx, std::string_view expected) {
  std::string got = LuaTypeName(L, idx);
  if (Box* b = ToBox(L, idx)) got = b->cls->displayName;
  throw ArgumentError(idx, std::string(expected) + " expected, got " + got);
}

std::string ClassNameFor(lua_State* L, int slot, const std::type_info& type) {
  const ClassInfo* info = ClassInSlot(CoreOf(L), slot);
  return info ? info->displayName : TypeDisplayName(type);
}

// Splits each entry at " or ", drops duplicates and joins the rest in order of first appearance:
// "int or string", "string" and "function" become "int, string or function".
std::string KindList(std::initializer_list<std::string> kinds) {
  std::vector<std::string> names;
  for (const auto& k : kinds) {
    size_t start = 0;
    while (true) {
      size_t at = k.find(" or ", start);
      std::string one = k.substr(start, at == std::string::npos ? std::string::npos : at - start);
      if (std::find(names.begin(), names.end(), one) == names.end()) names.push_back(one);
      if (at == std::string::npos) break;
      start = at + 4;
    }
  }
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return out;
}

void ThrowArgumentFor(lua_State* L, int idx, int slot, const std::type_info& type) {
  std::string name = ClassNameFor(L, slot, type);
  std::string got = LuaTypeName(L, idx);
  if (Box* b = ToBox(L, idx)) got = b->cls->displayName;
  else if (lua_type(L, idx) == LUA_TTABLE) got = "a table that is not a " + name + " object";
  throw ArgumentError(idx, name + " expected, got " + got);
}

// Returns the C++ object that stands for a script object, as targetSlot's class, or null when
// there is none. An adaptor that is still alive is reused, so host code sees one identity per
// script object; otherwise one is made by the factory registered for the host class at the root of
// the object's chain.
std::shared_ptr<void> AdaptorOf(lua_State* L, int idx, int targetSlot) {
  DomainCore& core = CoreOf(L);
  idx = lua_absindex(L, idx);
  // The returns below leave different numbers of values on the stack and rely on this guard.
  TopGuard guard(L);
  if (lua_type(L, idx) != LUA_TTABLE) return nullptr;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostOfRef);
  int hostOf = lua_gettop(L);
  lua_pushvalue(L, idx);
  lua_rawget(L, hostOf);
  if (Box* b = ToBox(L, -1)) {
    if (auto live = b->weak.lock()) {
      auto cast = CastTo(b->cls, b->ptr, targetSlot);
      // Shares ownership with the adaptor while pointing at the cast address, so holding the
      // result keeps the whole adaptor alive.
      return cast ? std::shared_ptr<void>(live, *cast) : nullptr;
    }
  }
  lua_pop(L, 1);
  // The host base at the root of the object's class chain.
  if (!lua_getmetatable(L, idx)) return nullptr;
  // The metatable of a script object is its class table, because the prelude creates objects with
  // setmetatable({}, cls).
  ClassInfo* hostBase = HostBaseOfTop(L);
  if (!hostBase) return nullptr;
  const CrossBindingAdaptor* reg = nullptr;
  for (const auto& a : core.adaptors)
    if (a.baseSlot == hostBase->slot) {
      reg = &a;
      break;
    }
  if (!reg) return nullptr;
  auto owner = core.owner.lock();
  std::shared_ptr<void> adaptor = reg->factory(owner, ScriptObject(MakeRef(L, idx)));
  if (!adaptor) return nullptr;
  Box box;
  box.cls = hostBase;
  // CastTo later starts from hostBase with this pointer, so the factory must return the address of
  // the hostBase part of its object.
  box.ptr = adaptor.get();
  // Weak on purpose: the adaptor gets a registry reference to the script object, so a strong link
  // back would form a ring that the collector cannot break.
  box.kind = Box::Kind::Weak;
  box.weak = adaptor;
  lua_pushvalue(L, idx);
  PushNewBox(L, std::move(box));
  lua_rawset(L, hostOf);
  // Keeps the new adaptor alive until the outermost host call ends. Host code that needs it longer
  // has to hold the shared_ptr.
  if (core.hostCallDepth > 0) core.callAdaptors.push_back(adaptor);
  auto cast = CastTo(hostBase, adaptor.get(), targetSlot);
  return cast ? std::shared_ptr<void>(adaptor, *cast) : nullptr;
}

// Gives a box with only the ownership filled in, for an object that lives inside another one. The
// caller must set cls and ptr before pushing it, as PushNewBox reads cls.
Box LifetimeOf(lua_State* L, int idx) {
  Box* b = ToBox(L, idx);
  if (!b && lua_type(L, idx) == LUA_TTABLE) {
    // A script object: its adaptor, which the object holds weakly.
    DomainCore& core = CoreOf(L);
    idx = lua_absindex(L, idx);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.hostOfRef);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    b = ToBox(L, -1);
    lua_pop(L, 2);  // the adaptor's userdata stays in the table while the object lives
  }
  if (!b) throw NotSupportedError("an object returned by reference needs an owner the script holds");
  Box lifetime;
  lifetime.kind = b->kind;
  lifetime.owner = b->owner;
  lifetime.weak = b->weak;
  lifetime.engine = b->engine;
  return lifetime;
}

void PushAdaptorInstance(lua_State* L, const void* adaptorObject) {
  // A static_cast from void* adjusts nothing, so the argument must be the address of the
  // CrossBindingAdaptorObject part itself.
  ScriptObject o = static_cast<const CrossBindingAdaptorObject*>(adaptorObject)->GetInstance();
  if (!o || !o.ref()->core()->L) {
    lua_pushnil(L);
    return;
  }
  PushRef(L, o.ref());
}

void PushHostFunction(lua_State* L, std::shared_ptr<void> fn, int (*call)(lua_State*, void*), int typeSlot) {
  // Same rule as for boxes: a userdata made while the state closes would never be finalised, and
  // fn would never be released.
  if (Closing(L)) {
    lua_pushnil(L);
    return;
  }
  void* mem = lua_newuserdatauv(L, sizeof(HostFn), 0);
  new (mem) HostFn{std::move(fn), call, typeSlot};
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).hostFnMetaRef);
  lua_setmetatable(L, -2);
  // The script gets a real function, not a callable userdata, so type() answers "function".
  lua_pushcclosure(L, HostFnThunk, 1);
}

// Unwraps a function made by PushHostFunction, so a callable that went through the script comes
// back as itself. Null means any other value, or a callable of another C++ type. The pointer is
// borrowed from the userdata.
void* HostFunctionOf(lua_State* L, int idx, int typeSlot) {
  if (lua_tocfunction(L, idx) != HostFnThunk) return nullptr;
  if (!lua_getupvalue(L, idx, 1)) return nullptr;
  auto* h = static_cast<HostFn*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return (h && h->typeSlot == typeSlot) ? h->fn.get() : nullptr;
}

// The returned absolute index serves as the message handler of lua_pcall; ThrowCallError takes the
// same index to remove the handler again.
int PushTracebackSlow(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).tracebackRef);
  return lua_gettop(L);
}

void ThrowCallError(lua_State* L, int handlerIdx, int status) {
  // The error value sits where the function was.
  int base = lua_gettop(L) - 1;
  // Copies the texts before the stack is cut, since the collector may free the strings after that.
  ScriptError err = ErrorFromTop(L, status);
  // Removes the error value and the handler, if there is one. With the handler at 5 and the error
  // at 6 the top becomes 4; with no handler and the error at 6 it becomes 5.
  lua_settop(L, handlerIdx ? handlerIdx - 1 : base);
  throw err;
}

}  // namespace detail

}  // namespace platform::script
