#include <gtest/gtest.h>

#include "platform/java/java_runtime.h"
#include "platform/java/null_runtime.h"

namespace {

using namespace platform::java;

TEST(NullRuntime, IsTheDefaultAndFindsNoClass) {
  JavaRuntime::SetCurrent(nullptr);
  EXPECT_FALSE(JavaRuntime::Current().available());
  EXPECT_TRUE(JavaRuntime::Current().FindClass("java.lang.String").IsNull());
  EXPECT_THROW(JavaRuntime::Current().CreateProxy("java.lang.Runnable", MakeInvocationHandler([](auto&, auto&) {
                                                     return JavaValue{};
                                                   })),
               JavaCallError);
}

TEST(NullRuntime, EmptyHandlesRaiseNamedErrors) {
  JavaObject none;
  JavaClass noClass;
  EXPECT_THROW(none.Call<int>("GetMute"), JavaNullReference);
  EXPECT_THROW(noClass.CallStatic("getInstance"), JavaNullReference);
  EXPECT_THROW(noClass.GetStatic<JavaObject>("currentActivity"), JavaNullReference);
  EXPECT_THROW(RunOnUiThread(none, [] {}), JavaNullReference);
}

// A text must never become a boolean on its way into a variant, and each number keeps its width.
TEST(JavaValues, EachCppTypeHasOneJavaKind) {
  EXPECT_TRUE(std::holds_alternative<std::string>(ToJava("text")));
  EXPECT_TRUE(std::holds_alternative<std::string>(ToJava(std::string_view("text"))));
  EXPECT_TRUE(std::holds_alternative<float>(ToJava(1.0f)));
  EXPECT_TRUE(std::holds_alternative<double>(ToJava(1.0)));
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(ToJava(3)));
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(ToJava(std::int64_t{3})));
  EXPECT_TRUE(std::holds_alternative<JavaNull>(ToJava(nullptr)));
  EXPECT_TRUE(std::holds_alternative<JavaNull>(ToJava(std::optional<std::string>())));
}

TEST(JavaValues, NullResultsReadAsEmptyOrNullopt) {
  EXPECT_EQ(FromJava<std::string>(JavaValue{}), "");
  EXPECT_EQ(FromJava<std::optional<std::string>>(JavaValue{}), std::nullopt);
  EXPECT_TRUE(FromJava<JavaObject>(JavaValue{}).IsNull());
  EXPECT_THROW(FromJava<int>(JavaValue{}), JavaCallError);
  EXPECT_THROW(FromJava<int>(ToJava(1.5f)), JavaCallError);
}

}  // namespace
