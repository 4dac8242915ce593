#pragma once
// Errors that the upload client raises to its caller.

#include <stdexcept>

namespace orlimet::Skyvault {

// Text that is not what the call reads: Base64 that does not decode, a number that does not
// parse, a URL that is not an absolute URI.
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// An offset, count or date outside what the call can take.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A file that cannot be opened or read.
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orlimet::Skyvault
