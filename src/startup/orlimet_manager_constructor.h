#pragma once
// The product's start-up constructor, found by name ("Orlimet" + "ManagerConstructor"):
// creates and registers the managers in the order their constructors need.

#include <memory>
#include <string>

#include "foundation/i_manager_constructor.h"
#include "foundation/type_registry.h"

namespace orlimet {

class OrlimetManagerConstructor : public IManagerConstructor {
 public:
  void Init(const std::string& methodName, bool editor) override;

  // Makes the class findable by name through its non-public constructor.
  static void Register(TypeRegistry& registry);

 private:
  OrlimetManagerConstructor() = default;
};

}  // namespace orlimet
