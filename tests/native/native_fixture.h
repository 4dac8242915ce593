#pragma once
// A fresh player with the bridge host forgotten, the bridge types registered and debug lines
// on; shell lines read back without their tag and time.

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace native_test {

struct ShellLine {
  char level;  // 'D', 'W', 'E' or 'F'
  std::string text;
  bool operator==(const ShellLine&) const = default;
};

// The facade's lines among the recorded ones, in order.
std::vector<ShellLine> ShellLines(const testing_support::LogRecorder& log);

class NativeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the running platform Android with the JNI runtime and the Java doubles.
  void UseAndroidWithJava();
  std::vector<ShellLine> Lines() const { return ShellLines(*log); }
};

// The same on Android with the JNI runtime and the Java doubles.
class NativeAndroidTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
  }
};

}  // namespace native_test

std::ostream& operator<<(std::ostream& os, const native_test::ShellLine& line);
