#pragma once
// The key pair of one upload. It lives only for the call that uses it: nothing stores,
// logs or prints it.

#include <string>
#include <utility>

namespace orlimet::Skyvault {

class Mac {
 public:
  Mac(std::string accessKey, std::string secretKey)
      : AccessKey(std::move(accessKey)), SecretKey(std::move(secretKey)) {}

  std::string AccessKey;
  std::string SecretKey;
};

}  // namespace orlimet::Skyvault
