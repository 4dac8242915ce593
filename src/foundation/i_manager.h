#pragma once
// Every manager kept in the registry.

namespace orlimet {

class IManager {
 public:
  virtual ~IManager() = default;
  // Every manager leaves it empty and nothing calls it.
  virtual void UnInit() = 0;
};

}  // namespace orlimet
