/*
 * Pins how C++ type names turn into the names people read in messages. The conversion is driven
 * three ways: from literal demangled strings, from a real typeid, and through the texts of a
 * caught exception and of an empty handle. The small types in orlimet::Client give the last two
 * something to name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/log.h"

using namespace platform::engine;

namespace orlimet::Client {
namespace {
// Sits in an unnamed namespace so that its real type name carries that extra part, which must
// vanish: the text reads Client.BridgeFault.
class BridgeFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
}  // namespace
template <class T>
struct Holder {};
struct Bridge {
  bool IsDestroyed() const { return false; }
  void Call() {}
};
}  // namespace orlimet::Client

namespace {

// What a person reads names a type as the contract does, never by its C++ namespaces.
TEST(TextTypeNameTest, DropsImplementationNamespacesAndKeepsContractOnes) {
  struct Case {
    const char* demangled;
    const char* text;
  } cases[] = {
      {"ShowLog", "ShowLog"},
      {"orlimet::ShowLog", "ShowLog"},
      {"orlimet::Client::NativePlugins", "Client.NativePlugins"},
      {"orlimet::Client::NativePlugin::DeviceAndroid", "Client.NativePlugin.DeviceAndroid"},
      {"orlimet::Skyvault::QiNiuUpLoad", "Skyvault.QiNiuUpLoad"},
      {"platform::script::ScriptError", "ScriptError"},
      {"orlimet::Lancher::UpdateStatus", "Lancher.UpdateStatus"},
      {"orlimet::SingletonTessel<orlimet::ShowLog>", "SingletonTessel<ShowLog>"},
      {"orlimet::Map<std::string, orlimet::Client::NativePlugins*>", "Map<string, Client.NativePlugins*>"},
      {"orlimet::(anonymous namespace)::Probe", "Probe"},
      {"std::runtime_error", "runtime_error"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextTypeName(c.demangled), c.text) << c.demangled;
}

TEST(TextTypeNameTest, ExceptionTextNamesTheThrownTypeByItsContractName) {
  EXPECT_EQ(ExceptionText(orlimet::Client::BridgeFault("no bridge")), "Client.BridgeFault: no bridge");
  EXPECT_EQ(TextTypeName(typeid(orlimet::Client::Holder<orlimet::Client::BridgeFault>)),
            "Client.Holder<Client.BridgeFault>");
  try {
    // The throw comes from the handle's arrow operator, before Call runs; Bridge::Call itself does
    // nothing, so without that throw the next line reports the failure.
    Handle<orlimet::Client::Bridge>()->Call();
    ADD_FAILURE() << "an empty handle was reached through";
  } catch (const MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "The object of type Client.Bridge has been destroyed or was never set.");
  }
}

}  // namespace
