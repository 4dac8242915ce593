/*
 * Checks how NativePlugins finds, adds and replaces its device bridge on one persistent host
 * object, and how calls into Java fail when no Java runtime is present. The first tests follow the
 * life of the host and its component. The later ones read the logged lines of the static-call
 * agent, whose failures give a default value instead of an exception.
 */
#include <gtest/gtest.h>

#include "native/device.h"
#include "native/device_android.h"
#include "native/native_plugins.h"
#include "native/vesta_player.h"
#include "native_fixture.h"
#include "platform/engine/application.h"

namespace {

using namespace orlimet::Client;
using native_test::ShellLine;
using platform::engine::GameObject;
using platform::engine::Object;

using NativePluginsTest = native_test::NativeTest;

TEST_F(NativePluginsTest, DeviceIsAddedOnceToThePersistentHost) {
  auto first = NativePlugins::device();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first.SameAs(NativePlugins::device()));
  auto host = GameObject::Find("NativePlugins");
  ASSERT_TRUE(host);
  EXPECT_TRUE(first->gameObject().Lock() == host.Lock());
  EXPECT_TRUE(host->keptAcrossLoads());
  // The second device() call found the component and did not add another.
  EXPECT_EQ(host->GetComponents<NativePlugin::Device>().size(), 1u);
}

TEST_F(NativePluginsTest, OffAndroidTheBaseClassIsAddedEvenWithTheSubclassRegistered) {
  auto device = NativePlugins::device();
  ASSERT_TRUE(device);
  EXPECT_FALSE(device.As<NativePlugin::DeviceAndroid>());
  EXPECT_EQ(device->TypeName(), "Client.NativePlugin.Device");
}

TEST_F(NativePluginsTest, ADestroyedBridgeIsAddedAnew) {
  auto first = NativePlugins::device();
  // The destruction takes effect at once, so the next device() call already meets a dead handle
  // and has to add a new component.
  Object::DestroyImmediate(first);
  auto second = NativePlugins::device();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second.SameAs(first));
}

TEST_F(NativePluginsTest, AnExistingComponentOfTheTypeIsKept) {
  auto host = NativePlugins::Singleton();
  // Placed on the host before device() is ever called, which must then adopt this one.
  auto placed = host->gameObject()->AddComponent<NativePlugin::Device>();
  EXPECT_TRUE(NativePlugins::device().SameAs(platform::engine::Handle<NativePlugin::Device>(placed)));
}

TEST_F(NativePluginsTest, AfterTheHostIsDestroyedThereIsNoBridgeAndUsingOneRaises) {
  auto device = NativePlugins::device();
  Object::DestroyImmediate(NativePlugins::Singleton()->gameObject());
  // Drops earlier lines, so the count of two below belongs to the two device() calls alone.
  log->Clear();
  // Asking again does not bring the host back: each call logs the message and returns an empty
  // handle.
  EXPECT_FALSE(NativePlugins::device());
  EXPECT_FALSE(NativePlugins::device());
  EXPECT_EQ(log->Containing("[SingletonPattern] Client.NativePlugins instance is already destroyed.").size(), 2u);
  EXPECT_THROW(NativePlugins::device()->GetChannel(), platform::engine::MissingReferenceError);
  // A handle taken while the host was alive raises the same error, as its component went with the
  // host.
  EXPECT_THROW(device->GetChannel(), platform::engine::MissingReferenceError);
}

// ---- The static-call agent without Java

class TestAgent : public Android::JavaClassStaticAgent<TestAgent> {
 public:
  std::string mJavaClassName() const override { return "com.example.Missing"; }
};

TEST_F(NativePluginsTest, AgentFailuresAreLoggedAndGiveTheDefault) {
  EXPECT_TRUE(TestAgent::Singleton().CallStatic<platform::java::JavaObject>("getInstance").IsNull());
  auto lines = Lines();
  // A failed call that returns a value logs three lines: the class, the method, then the
  // exception.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (ShellLine{'E', "Could not get class com.example.Missing"}));
  EXPECT_EQ(lines[1], (ShellLine{'E', "Could not call class method getInstance of class com.example.Missing"}));
  EXPECT_EQ(lines[2].level, 'F');

  log->Clear();
  // The form without a result logs no line for the method, so only the class and the exception
  // remain.
  TestAgent::Singleton().CallStatic("ShowMessagePopup", "t", "m", "ok");
  lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (ShellLine{'E', "Could not get class com.example.Missing"}));
  EXPECT_EQ(lines[1].level, 'F');

  log->Clear();
  EXPECT_TRUE(TestAgent::Singleton().GetStatic<platform::java::JavaObject>("currentActivity").IsNull());
  lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], (ShellLine{'E', "Could not get class field currentActivity of class com.example.Missing"}));
  EXPECT_TRUE(&TestAgent::Singleton() == &TestAgent::Singleton());
}

// On Android without a Java runtime the subclass is added, its Java instance is missing, and
// its Java calls raise a named error rather than crash.
TEST_F(NativePluginsTest, AndroidWithoutJavaLeavesTheDeviceWithoutItsInstance) {
  // Set before device() is called, so that the Android subclass is the one added.
  platform::engine::Application::Settings().platform = platform::engine::RuntimePlatform::Android;
  auto device = NativePlugins::device();
  ASSERT_TRUE(device.As<NativePlugin::DeviceAndroid>());
  auto lines = Lines();
  // Two failed lookups of three lines each: the player class first, then the device class. Index 4
  // is thus the middle line of the second group, the one naming the method.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, std::string("Could not get class ") + orlimet::build_settings::kPlayerJavaClass);
  EXPECT_EQ(lines[4].text, "Could not call class method getInstance of class com.quorvel.common.device.Platform");
  EXPECT_THROW(device->GetChannel(), platform::java::JavaNullReference);
  EXPECT_EQ(device->GetTotalMemory(), "8192MB");  // not a Java call
}

}  // namespace
