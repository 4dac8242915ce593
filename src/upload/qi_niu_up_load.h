#pragma once
// The upload client's one entry for the script: uploads one file to a bucket of the cloud
// object store in a single multipart form POST, under a token signed with the caller's keys.
// The keys are used for this call only and are never logged or stored.

#include <functional>
#include <string>

namespace orlimet::Skyvault {

class QiNiuUpLoad {
 public:
  using SuccessAction = std::function<void(const std::string& response)>;
  using FailedAction = std::function<void()>;

  // scope is the bucket; fileName is the object key and the file part's name. callBack gets
  // the store's response text after an upload answered with status 200; failedAction runs
  // when the token does not read back, no upload host can be found, or the upload fails.
  // Either may be empty.
  static void UpLoad(const std::string& accessKey, const std::string& secretKey, const std::string& fileName,
                     const std::string& scope, std::string fileBinaryData, SuccessAction callBack,
                     FailedAction failedAction);

 private:
  // Hands scheme + the first accelerated upload host of the bucket's zone to uploadHost.
  static void UpHost(const std::string& ak, const std::string& bucket, std::function<void(const std::string&)> uploadHost,
                     FailedAction failed);
};

}  // namespace orlimet::Skyvault
