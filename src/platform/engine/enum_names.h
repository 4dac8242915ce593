#pragma once
// One table of names for an enum: the text that logs and messages show and the names that the
// script's enum table holds come from the same list.

#include <cstddef>
#include <string_view>

namespace platform::engine {

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};

// The name of value in table, or fallback when the table does not list it.
template <class E, std::size_t N>
constexpr std::string_view NameOf(const EnumName<E> (&table)[N], E value, std::string_view fallback) {
  for (const auto& entry : table)
    if (entry.value == value) return entry.name;
  return fallback;
}

}  // namespace platform::engine
