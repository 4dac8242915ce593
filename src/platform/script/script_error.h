#pragma once
// Errors of the script interpreter. Every error that leaves a call into the script is a
// ScriptError; the others are raised by host code that the script reaches (bad arguments,
// null objects, refused conversions) and turn into script errors on the way out.

#include <stdexcept>
#include <string>

#include "platform/engine/silent_failure.h"

namespace platform::script {

// A script error that left a protected call: the script's message and its traceback.
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(std::string message, std::string traceback = {})
      : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
        message_(std::move(message)),
        traceback_(std::move(traceback)) {}
  const std::string& message() const { return message_; }
  const std::string& traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

// A call into a domain that has been released. Whatever the script left behind (timers,
// listeners, completions) fails with it; the engine's guard drops it without a line.
class DomainReleasedError : public ScriptError, public platform::engine::SilentFailure {
 public:
  DomainReleasedError() : ScriptError("the script domain has been released") {}
};

// A script value of the wrong kind where host code needs one kind exactly.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A null (nil, destroyed or released) object where host code needs one.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A registration that the interpreter does not support.
class NotSupportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A script function handed over as a callback whose shape has no registered adapter, or whose
// target type has no convertor.
class DelegateAdapterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arguments from the script that a bound function cannot take. One raised while an argument is
// read names the stack slot it was read from and what is wrong with it ("string expected, got
// number"); the binder numbers the argument as the script wrote the call.
class ArgumentError : public std::runtime_error {
 public:
  explicit ArgumentError(const std::string& message) : std::runtime_error(message), text_(message) {}
  ArgumentError(int stackIndex, std::string problem)
      : std::runtime_error(problem), stackIndex_(stackIndex), problem_(std::move(problem)) {
    Compose();
  }
  // The stack slot of the argument, or 0 for an error not tied to one.
  int stackIndex() const { return stackIndex_; }
  // What is wrong, with the position inside the argument where it was found.
  std::string Problem() const { return position_.empty() ? problem_ : "at " + position_ + ": " + problem_; }
  // The value read was at position ("[3]", "[\"key\"]") inside the argument at stackIndex.
  void Within(int stackIndex, const std::string& position) {
    if (!stackIndex_ && problem_.empty()) return;  // a plain message: no position to add
    stackIndex_ = stackIndex;
    position_ = position + position_;
    Compose();
  }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  void Compose() { text_ = "bad argument #" + std::to_string(stackIndex_) + " (" + Problem() + ")"; }
  int stackIndex_ = 0;
  std::string problem_;
  std::string position_;
  std::string text_;
};

// A binding that cannot stand: a second overload of a member with the same parameter count,
// which would be lost without a word. Raised while the bindings are made, at start-up.
class BindingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace platform::script
