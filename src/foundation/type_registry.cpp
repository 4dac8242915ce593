#include "foundation/type_registry.h"

#include "platform/engine/log.h"

namespace orlimet {

std::string SimpleTypeName(std::string_view fullName) {
  // The last "::" outside template arguments starts the simple name.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < fullName.size(); ++i) {
    char c = fullName[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return std::string(fullName.substr(start));
}

std::string SimpleTypeName(const std::type_info& type) {
  return SimpleTypeName(platform::engine::DemangledTypeName(type));
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Store(ClassInfo info) {
  std::lock_guard lock(mutex_);
  std::string name = info.fullName;
  classes_.insert_or_assign(std::move(name), std::move(info));
}

void TypeRegistry::RegisterStaticProperty(std::string typeName, std::string propertyName,
                                          StaticTextGetter getter) {
  std::lock_guard lock(mutex_);
  properties_.insert_or_assign({std::move(typeName), std::move(propertyName)}, std::move(getter));
}

std::optional<TypeRegistry::ClassInfo> TypeRegistry::FindClass(std::string_view fullName) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(fullName);
  if (it == classes_.end()) return std::nullopt;
  return it->second;
}

TypeRegistry::StaticTextGetter TypeRegistry::FindStaticProperty(std::string_view typeName,
                                                                std::string_view propertyName) const {
  std::lock_guard lock(mutex_);
  auto it = properties_.find({std::string(typeName), std::string(propertyName)});
  return it == properties_.end() ? StaticTextGetter{} : it->second;
}

}  // namespace orlimet
