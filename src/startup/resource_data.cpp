#include "startup/resource_data.h"

#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/path_utils.h"
#include "platform/json/json.h"
#include "scripthost/method_manager.h"

namespace orlimet {

void ResourceData::Load(const std::string&) {
  resourceDatas_.reset();
  try {
    const std::string text = FileUtils::ReadAllText(MethodManager::GetResPath(Global::strVersion));
    resourceDatas_ = platform::json::FromJson<std::vector<ResInfo>>(text);
  } catch (const std::exception&) {
    // Empty, cut short or not a list: no list, as for the JSON text null.
    resourceDatas_.reset();
  }
  if (!resourceDatas_) LogUtils::Log("Load version file error!");
}

void ResourceData::Update(const ResInfo& resinfo) {
  if (!resourceDatas_) resourceDatas_.emplace();
  bool found = false;
  for (auto& entry : *resourceDatas_) {
    if (entry.name == resinfo.name) {
      entry.md5 = resinfo.md5;
      entry.size = resinfo.size;
      found = true;
      break;
    }
  }
  if (!found) resourceDatas_->push_back(resinfo);
  Save();
}

void ResourceData::Save() {
  FileUtils::WriteAllText(PathUtils::CombinePath(MethodManager::ResourcePath(), Global::strVersion),
                          platform::json::ToJson(*resourceDatas_));
}

}  // namespace orlimet
