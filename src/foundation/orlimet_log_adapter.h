#pragma once
// The product's adapter: starts the crash-report agent and listens through it, so that the
// console receiver sees every message before the log files do.

#include "foundation/default_log_adapter.h"

namespace orlimet {

class OrlimetLogAdapter : public DefaultLogAdapter {
 public:
  OrlimetLogAdapter() = default;
  ~OrlimetLogAdapter() override;

  void Clear() override;
  void Init() override;

 private:
  int agentCallback_ = 0;
};

}  // namespace orlimet
