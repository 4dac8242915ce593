#pragma once
// The product's start-up constructor, found by name and run once by ManagerCenter::Init.

#include <string>

namespace orlimet {

class IManagerConstructor {
 public:
  virtual ~IManagerConstructor() = default;
  virtual void Init(const std::string& methodName, bool editor) = 0;
};

}  // namespace orlimet
