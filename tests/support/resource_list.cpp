/*
 * Builds the JSON array by plain concatenation, so names must need no escaping (no quotes or
 * backslashes); no files give "[]".
 */
#include "support/resource_list.h"

#include "platform/crypto/md5.h"

namespace testing_support {

std::string ResourceListJson(const std::vector<ResourceFile>& files) {
  std::string out = "[";
  for (const auto& f : files) {
    if (out.size() > 1) out += ",";
    out += R"({"name":")" + f.name + R"(","md5":")" + platform::crypto::Md5Hex(f.content, true) + R"(","size":)" +
           std::to_string(f.content.size()) + "}";
  }
  return out + "]";
}

}  // namespace testing_support
