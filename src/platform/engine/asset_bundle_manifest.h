#pragma once
// The engine's bundle manifest: the bundles of a build and what each depends on.

#include <map>
#include <string>
#include <vector>

namespace platform::engine {

class AssetBundleManifest {
 public:
  void AddBundle(std::string name, std::vector<std::string> dependencies = {}) {
    if (!dependencies_.count(name)) names_.push_back(name);
    dependencies_[std::move(name)] = std::move(dependencies);
  }
  const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const {
    auto it = dependencies_.find(bundle);
    return it == dependencies_.end() ? std::vector<std::string>{} : it->second;
  }

 private:
  std::vector<std::string> names_;
  std::map<std::string, std::vector<std::string>> dependencies_;
};

}  // namespace platform::engine
