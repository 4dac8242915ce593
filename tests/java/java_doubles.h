#pragma once
// The JVM of a test process, with the Java doubles on its class path and JNI checking on,
// and the C++ side of the doubles' recorder (com.orlimet.doubles.Doubles).

#include <memory>
#include <string>
#include <vector>

#include "platform/java/jni_runtime.h"

namespace testing_support {

// The process's JNI runtime, made on first use with -Xcheck:jni; it is also set as the
// current runtime. Every call resets the doubles.
std::shared_ptr<platform::java::JniRuntime> DoublesRuntime();

class JavaDoubles {
 public:
  static void Reset();
  // The calls recorded since the last take, as "Class.method(kind value, ...)".
  static std::vector<std::string> TakeCalls();
  // call is "Class.method". A null answer makes the double give null.
  static void Answer(const std::string& call, const std::string& value);
  static void AnswerNull(const std::string& call);
  static void Fail(const std::string& call, const std::string& message);
  static void ReplyWith(const std::string& call, const std::string& object, const std::string& method,
                        const std::string& argument);
  static void SendFromThread(const std::string& object, const std::string& method, const std::string& argument);
  static void AwaitThreads();
  // The code points Java sees in s, as "U+4F60 U+1F600".
  static std::string CodePoints(const std::string& s);
};

}  // namespace testing_support
