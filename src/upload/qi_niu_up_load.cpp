#include "upload/qi_niu_up_load.h"

#include <exception>
#include <memory>
#include <utility>

#include "foundation/log_utils.h"
#include "foundation/string_utils.h"
#include "scripthost/net_work_manager.h"
#include "upload/auth.h"
#include "upload/mac.h"
#include "upload/put_policy.h"
#include "upload/up_token.h"
#include "upload/zone_helper.h"

namespace orlimet::Skyvault {

namespace {

constexpr const char* kPlainUtf8 = "text/plain; charset=utf-8";

// What an upload keeps until its request completes; shared, so the file is not copied with
// each callback.
struct Upload {
  std::string fileName;
  std::string token;
  std::string bytes;
  QiNiuUpLoad::SuccessAction callBack;
  QiNiuUpLoad::FailedAction failedAction;

  void Fail() const {
    if (failedAction) failedAction();
  }
};

void Send(const std::shared_ptr<const Upload>& up, const std::string& url) {
  try {
    auto req = NetWorkManager::CreateMessage(NetWorkManager::HTTPMethods::Post, url, up->callBack,
                                             NetWorkManager::FailedAction(up->failedAction));
    req->AddHeader("Authorization", up->token);
    req->SetFormUsage(platform::http::HTTPFormUsage::Multipart);
    req->AddField("key", up->fileName, kPlainUtf8);
    req->AddField("token", up->token, kPlainUtf8);
    req->AddBinaryData("file", up->bytes, up->fileName, "application/octet-stream");
    req->Send();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    up->Fail();
  }
}

}  // namespace

void QiNiuUpLoad::UpLoad(const std::string& accessKey, const std::string& secretKey, const std::string& fileName,
                         const std::string& scope, std::string fileBinaryData, SuccessAction callBack,
                         FailedAction failedAction) {
  std::string token;
  {
    const Mac mac(accessKey, secretKey);
    PutPolicy policy;
    policy.scope = StringUtils::LinkText({scope, ":", fileName});
    policy.SetExpires(3600);
    token = Auth::CreateUploadToken(mac, policy.ToJsonString());
  }
  const auto ak = UpToken::GetAccessKeyFromUpToken(token);
  const auto bucket = UpToken::GetBucketFromUpToken(token);
  if (!ak || !bucket) {
    if (failedAction) failedAction();
    return;
  }
  auto up = std::make_shared<const Upload>(
      Upload{fileName, std::move(token), std::move(fileBinaryData), std::move(callBack), std::move(failedAction)});
  UpHost(
      *ak, *bucket, [up](const std::string& url) { Send(up, url); }, [up] { up->Fail(); });
}

void QiNiuUpLoad::UpHost(const std::string& ak, const std::string& bucket,
                         std::function<void(const std::string&)> uploadHost, FailedAction failed) {
  ZoneHelper::QueryZone(
      ak, bucket,
      [uploadHost = std::move(uploadHost), failed](const Zone& zone) {
        if (!zone.CdnUpHosts || zone.CdnUpHosts->empty()) {
          LogUtils::LogError("QiNiuUpLoad Error! The bucket's zone has no accelerated upload host.");
          if (failed) failed();
          return;
        }
        if (uploadHost) uploadHost(StringUtils::LinkText({"https://", zone.CdnUpHosts->front()}));
      },
      failed);
}

}  // namespace orlimet::Skyvault
