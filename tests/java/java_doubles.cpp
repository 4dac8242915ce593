#include "java/java_doubles.h"

#include <gtest/gtest.h>

namespace testing_support {

using platform::java::JavaClass;
using platform::java::JavaRuntime;
using platform::java::JniRuntime;

namespace {
JavaClass Recorder() {
  JavaClass c = JavaRuntime::Current().FindClass("com.orlimet.doubles.Doubles");
  if (!c) throw std::runtime_error("the Java doubles are not on the class path");
  return c;
}
}  // namespace

std::shared_ptr<JniRuntime> DoublesRuntime() {
  JniRuntime::Options options;
  options.classPath = {ORLIMET_JAVA_DOUBLES_JAR};
  options.vmOptions = {"-Xcheck:jni"};
  auto runtime = JniRuntime::Embedded(options);
  JavaRuntime::SetCurrent(runtime);
  JavaDoubles::Reset();
  return runtime;
}

void JavaDoubles::Reset() { Recorder().CallStatic("reset"); }

std::vector<std::string> JavaDoubles::TakeCalls() {
  return Recorder().CallStatic<platform::java::JavaStringArray>("takeCalls");
}

void JavaDoubles::Answer(const std::string& call, const std::string& value) {
  Recorder().CallStatic("answer", call, value);
}

void JavaDoubles::AnswerNull(const std::string& call) { Recorder().CallStatic("answer", call, nullptr); }

void JavaDoubles::Fail(const std::string& call, const std::string& message) {
  Recorder().CallStatic("fail", call, message);
}

void JavaDoubles::ReplyWith(const std::string& call, const std::string& object, const std::string& method,
                            const std::string& argument) {
  Recorder().CallStatic("replyWith", call, object, method, argument);
}

void JavaDoubles::SendFromThread(const std::string& object, const std::string& method, const std::string& argument) {
  Recorder().CallStatic("sendFromThread", object, method, argument);
}

void JavaDoubles::AwaitThreads() { Recorder().CallStatic("awaitThreads"); }

std::string JavaDoubles::CodePoints(const std::string& s) {
  return Recorder().CallStatic<std::string>("codePoints", s);
}

}  // namespace testing_support
