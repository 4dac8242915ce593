#pragma once
// A player with the managers the script host needs (registry, configuration, timers), the
// binding registry registered by name, and helpers that pack a Lua script as a signed,
// encrypted assembly at test time.

#include <memory>
#include <string>

#include "platform/crypto/script_pack.h"
#include "platform/script/script_domain.h"
#include "scripthost/method_manager.h"
#include "support/engine_fixture.h"

namespace scripthost_test {

using Packed = platform::crypto::PackedScript;

// Encrypts with the build's assembly key and IV and signs with the demo signing key.
Packed PackScript(const std::string& lua);

class ScriptHostTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The packaged and the downloaded (current configuration version) places of a file.
  std::string PackagedPath(const std::string& name) const;
  std::string DownloadedPath(const std::string& name) const;
  // Writes Orlimet.bytes and Orlimet.bytes.sig.
  void InstallPackaged(const Packed& p);
  void InstallDownloaded(const Packed& p);

  // Registers a MethodManager, runs Init and returns it (Init errors leave).
  std::shared_ptr<orlimet::MethodManager> InitScript(const std::string& lua);
  // The same with the product's method adapter and its callback shapes, as the start-up does.
  std::shared_ptr<orlimet::MethodManager> InitProductScript(const std::string& lua);
  std::shared_ptr<orlimet::MethodManager> RegisterManager(std::shared_ptr<orlimet::IMethodAdapter> adapter = nullptr);
  platform::script::ScriptValue Global(const std::string& path) const;
};

}  // namespace scripthost_test
