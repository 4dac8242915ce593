#pragma once
// The registered manager that owns the script domain: it resolves, verifies, decrypts and
// loads the script assembly, wires the domain up (redirections, bindings, callback shapes,
// cross-binding adaptors), and serves routines on the entry host and the shut-down steps.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

#include "foundation/i_manager.h"
#include "platform/engine/routine.h"
#include "platform/script/script_domain.h"
#include "scripthost/i_method_adapter.h"

namespace orlimet {

class NetWorkManager;

// The script assembly cannot be loaded: missing, unreadable, not signed by the product's
// signing key, or not a script. The text never holds the key, the IV or the signature.
class ScriptAssemblyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The generated binding registry: registers the shell's members that the script uses. Found by
// its fixed name in the TypeRegistry when the script loads.
class IBindingRegistry {
 public:
  virtual ~IBindingRegistry() = default;
  virtual void Initialize(const std::shared_ptr<platform::script::ScriptDomain>& appDomain) = 0;
};

class MethodManager : public IManager, public std::enable_shared_from_this<MethodManager> {
 public:
  // The script holds the manager weakly: the manager owns the domain.
  static constexpr bool kScriptHeldWeakly = true;
  // The fixed full name of the generated binding registry in the TypeRegistry.
  static constexpr std::string_view kBindingRegistryName = "Orlimet.ScriptHost.Generated.BindingRegistry";

  // A null adapter is replaced by a new DefaultMethodAdapter. Nothing is loaded.
  MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string methodName);
  ~MethodManager() override;

  static std::shared_ptr<MethodManager> Singleton();

  // Loads and wires the script assembly once. Errors of the load leave it (ScriptAssemblyError,
  // platform::crypto::AesError, platform::script::ScriptError); a later call starts over.
  MethodManager& Init();

  const std::shared_ptr<platform::script::ScriptDomain>& AppDomain() const { return AppDomain_; }
  const std::string& GetMethodName() const { return methodName; }
  // The HTTP request facade while a domain exists, else null (the name is spelled so).
  std::shared_ptr<NetWorkManager> GetNetWrokManager() const;
  bool IsInitialized() const { return bInit; }

  // Routines on the entry host object (created when there is none).
  platform::engine::RoutineHandle DoCoroutine(const platform::script::ScriptCoroutine& routine);
  platform::engine::RoutineHandle DoCoroutine(std::string_view routineName);
  void StopCoroutine(const platform::script::ScriptCoroutine& routine);
  void StopCoroutine(const platform::engine::RoutineHandle& routine);
  void StopCoroutine(std::string_view routineName);

  // Releases the domain: the hosts forward OnDestory to their script objects and then nothing
  // more, the debugging service stops, the HTTP proxy is reset, the script's routines stop, the
  // domain and the product code name are dropped. Init does not load again afterwards.
  void Clear();
  void ClearAppDomain() { AppDomain_.reset(); }
  // Releases a domain whose launch failed, whole, so that Init loads afresh: its hosts let
  // go of their script objects without a last call, the state closes, and what it left in
  // the shell goes with it (its routines, timers, HTTP completions, tweens, message
  // listeners, and the scene objects and components made since Init). Nothing of it runs
  // afterwards. Not from inside a call into the script.
  void AbandonDomain();
  // Script code of the domains made from now on (and of the current one) that runs past
  // deadline fails with a script error; nullopt lifts it.
  void SetLaunchDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Shut-down for the script: Clear, cancel every tween, destroy the dispatcher's and the entry
  // host's scene objects.
  void OnExitMethod();

  // The downloaded copy under the current configuration version's folder when it exists, else
  // the packaged path (unchecked).
  static std::string GetResPath(std::string_view name);
  // Persistent folder / "archive" / product code name / configuration version.
  static std::string ResourcePath();
  // A detached signature of the assembly bytes made with the product's signing key.
  static bool SignedByProduct(std::string_view assembly, std::string_view signature);

  // The assembly bytes decrypted with AES-CBC and PKCS7, or nullopt for a key of a length
  // other than 16, 24 or 32 characters, a non-empty IV shorter than 16 characters, or a file
  // that gives nothing. An empty IV stands for the key's first 16 characters. Key or IV bytes
  // of a size the cipher cannot take, a ciphertext that is not whole blocks, or bad padding
  // raise platform::crypto::AesError.
  static std::optional<std::string> AesDecrypt(std::string_view inFile, const std::optional<std::string>& key,
                                               const std::optional<std::string>& iv);

  void UnInit() override {}

 private:
  void LoadHotFixAssembly(const std::shared_ptr<platform::script::ScriptDomain>& domain);
  void InitializeTarvix(const std::shared_ptr<platform::script::ScriptDomain>& domain);
  void KelRedirection(const std::shared_ptr<platform::script::ScriptDomain>& domain);
  void CrossBindingAdaptorRegister(const std::shared_ptr<platform::script::ScriptDomain>& domain);
  void OnHotFixLoaded(const std::shared_ptr<platform::script::ScriptDomain>& domain);
  void ShutDownHosts(bool forwardDestroy);
  void MarkScene();
  void SweepScene();

  std::shared_ptr<platform::script::ScriptDomain> AppDomain_;
  bool bInit = false;
  std::string methodName;
  std::shared_ptr<NetWorkManager> mNetWorkManager;
  std::shared_ptr<IMethodAdapter> mMethodAdapter;
  // Routines started from script coroutines, to stop them by the coroutine.
  std::multimap<const void*, platform::engine::RoutineHandle> mScriptRoutines;
  std::optional<std::chrono::steady_clock::time_point> launchDeadline_;
  // The scene objects and components that were there when the domain was made.
  std::unordered_set<std::int64_t> sceneBefore_;
};

}  // namespace orlimet
