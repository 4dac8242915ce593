#include "bindings/bind_upload.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/script/binder.h"
#include "upload/qi_niu_up_load.h"

namespace orlimet {

void BindUpload(platform::script::ScriptDomain& d) {
  using Skyvault::QiNiuUpLoad;
  // A nil key, name, scope or file is refused with a script error before anything is sent.
  d.Class<QiNiuUpLoad>("Skyvault.QiNiuUpLoad")
      .StaticFunction("UpLoad", [](const std::string& accessKey, const std::string& secretKey,
                                   const std::string& fileName, const std::string& scope, std::string fileBinaryData,
                                   std::function<void(const std::string&)> callBack,
                                   std::function<void()> failedAction) {
        QiNiuUpLoad::UpLoad(accessKey, secretKey, fileName, scope, std::move(fileBinaryData), std::move(callBack),
                            std::move(failedAction));
      });
}

}  // namespace orlimet
