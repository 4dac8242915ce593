#include "bindings/bind_upload.h"

#include <string>

#include "platform/script/binder.h"
#include "upload/qi_niu_up_load.h"

namespace orlimet {

void BindUpload(platform::script::ScriptDomain& d) {
  using Skyvault::QiNiuUpLoad;
  // A nil key, name, scope or file is refused with a script error before anything is sent.
  d.Class<QiNiuUpLoad>("Skyvault.QiNiuUpLoad")
      .StaticFunction("UpLoad", &QiNiuUpLoad::UpLoad);
}

}  // namespace orlimet
