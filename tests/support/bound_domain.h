#pragma once
// A test of a subsystem's bindings: a script domain with those bindings and the product's
// callback shapes, made as the script host makes it (bindings first, then the method
// adapter), and dropped before the base fixture's TearDown. Mixed into a fixture:
//   using MyTest = testing_support::BoundDomainTest<SomeFixture, &orlimet::BindSomething>;

#include <memory>
#include <string>

#include "platform/script/script_domain.h"
#include "scripthost/orlimet_method_adapter.h"

namespace testing_support {

template <class Base, void (*Bind)(platform::script::ScriptDomain&)>
class BoundDomainTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    domain = platform::script::ScriptDomain::Create();
    Bind(*domain);
    orlimet::OrlimetMethodAdapter().DelegaterRegister(domain.get());
  }
  void TearDown() override {
    domain.reset();
    Base::TearDown();
  }
  // What the code returns, as text.
  std::string Run(const std::string& code) { return domain->Execute(code).ToText(); }

  std::shared_ptr<platform::script::ScriptDomain> domain;
};

}  // namespace testing_support
