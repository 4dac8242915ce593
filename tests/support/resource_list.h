#pragma once
// The hot-fix resource list that a test's version server hands out for a set of files.

#include <string>
#include <vector>

namespace testing_support {

struct ResourceFile {
  std::string name, content;
};

// [{"name":..,"md5":..,"size":..}, ...] with each file's digest and byte count.
std::string ResourceListJson(const std::vector<ResourceFile>& files);

}  // namespace testing_support
