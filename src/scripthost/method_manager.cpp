#include "scripthost/method_manager.h"

#include "platform/script/binder.h"

#include <filesystem>

#include "build_settings.h"
#include "config/game_config.h"
#include "foundation/file_utils.h"
#include "foundation/global.h"
#include "foundation/log_utils.h"
#include "foundation/manager_center.h"
#include "foundation/path_utils.h"
#include "foundation/string_utils.h"
#include "foundation/timer_manager.h"
#include "foundation/tools.h"
#include "foundation/type_registry.h"
#include "platform/crypto/aes.h"
#include "platform/crypto/ed25519.h"
#include "platform/crypto/hex.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/script/script_routine.h"
#include "platform/tween/tween_engine.h"
#include "scripthost/base_behaviour.h"
#include "scripthost/client_app.h"
#include "scripthost/client_message_dis_patcher.h"
#include "scripthost/comparer_adapters.h"
#include "scripthost/hot_fix_abs_class_adapter.h"
#include "scripthost/log_kel_redirection.h"
#include "scripthost/native_web_view_adapter.h"
#include "scripthost/net_work_manager.h"

namespace orlimet {

using platform::script::ScriptDomain;
using platform::script::ScriptObject;

namespace {

// Characters of a UTF-8 text (not bytes): the length checks count characters.
std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The bytes of the first n characters.
std::string FirstChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  std::size_t chars = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) break;
      ++chars;
    }
    ++i;
  }
  return std::string(s.substr(0, i));
}

bool KeyAndIvAccepted(const std::optional<std::string>& key, const std::optional<std::string>& iv) {
  if (!key) return false;
  std::size_t keyChars = CharCount(*key);
  if (keyChars != 16 && keyChars != 24 && keyChars != 32) return false;
  return !(iv && !iv->empty() && CharCount(*iv) < 16);
}

std::string Decrypt(std::string_view bytes, const std::string& key, const std::optional<std::string>& iv) {
  std::string ivBytes = (iv && !iv->empty()) ? *iv : FirstChars(key, 16);
  // OpenSSL reads as many key and IV bytes as the cipher wants: the sizes are checked first.
  if (key.size() != 16 && key.size() != 24 && key.size() != 32)
    throw platform::crypto::AesError("the assembly key is not 16, 24 or 32 bytes");
  if (ivBytes.size() != 16) throw platform::crypto::AesError("the initialisation vector is not 16 bytes");
  return platform::crypto::AesCbcDecrypt(bytes, key, ivBytes);
}

}  // namespace

MethodManager::MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string name) {
  methodName = "";
  mNetWorkManager = std::make_shared<NetWorkManager>();
  if (!adapter) adapter = std::make_shared<DefaultMethodAdapter>();
  methodName = std::move(name);
  mMethodAdapter = std::move(adapter);
}

MethodManager::~MethodManager() = default;

std::shared_ptr<MethodManager> MethodManager::Singleton() { return ManagerCenter::Singleton().Get<MethodManager>(); }

MethodManager& MethodManager::Init() {
  if (bInit) return *this;
  // A local owner: the script may clear the domain while it loads.
  MarkScene();
  auto domain = ScriptDomain::Create();
  domain->SetDeadline(launchDeadline_);
  AppDomain_ = domain;
  LoadHotFixAssembly(domain);
  mNetWorkManager->Init(domain, methodName);
  bInit = true;
  return *this;
}

std::shared_ptr<NetWorkManager> MethodManager::GetNetWrokManager() const {
  return AppDomain_ ? mNetWorkManager : nullptr;
}

void MethodManager::LoadHotFixAssembly(const std::shared_ptr<ScriptDomain>& domain) {
  const std::string fileName = StringUtils::LinkText({methodName, Global::strHotFixFileSuffix});
  const std::string path = GetResPath(fileName);
  // Downloaded code runs only when the product's signing key vouches for it: the detached
  // signature is resolved like the assembly and checked before anything is decrypted.
  auto bytes = FileUtils::ReadFileByBytes(path);
  if (!bytes || bytes->empty()) throw ScriptAssemblyError("the script assembly " + fileName + " could not be read");
  // The signature lies beside the assembly it was resolved with: both come from one set.
  auto signature = FileUtils::ReadFileByBytes(path + ".sig");
  if (!signature || signature->empty())
    throw ScriptAssemblyError("the script assembly " + fileName + " has no signature");
  if (!SignedByProduct(*bytes, *signature))
    throw ScriptAssemblyError("the script assembly " + fileName + " is not signed by the product's signing key");
  const std::optional<std::string> key = std::string(build_settings::kAssemblyKey);
  const std::optional<std::string> iv = std::string(build_settings::kAssemblyIv);
  if (!KeyAndIvAccepted(key, iv)) throw ScriptAssemblyError("the assembly key or IV setting has a wrong length");
  std::optional<std::string> stream = Decrypt(*bytes, *key, iv);
  bytes.reset();
  // The chunk is compiled now and run once the domain is wired, so that its class
  // declarations see every binding and adaptor.
  auto chunk = domain->CompileAssembly(*stream, methodName);
  stream.reset();
  InitializeTarvix(domain);
  chunk.Call();
  OnHotFixLoaded(domain);
}

void MethodManager::InitializeTarvix(const std::shared_ptr<ScriptDomain>& domain) {
  KelRedirection(domain);
  auto info = TypeRegistry::Instance().FindClass(kBindingRegistryName);
  std::shared_ptr<IBindingRegistry> registry;
  if (info && info->construct) registry = TypeRegistry::As<IBindingRegistry>(*info, info->construct());
  if (!registry)
    throw InvalidOperationError("the generated binding registry " + std::string(kBindingRegistryName) +
                                " is not registered");
  registry->Initialize(domain);
  mMethodAdapter->DelegaterRegister(domain.get());
  CrossBindingAdaptorRegister(domain);
}

void MethodManager::KelRedirection(const std::shared_ptr<ScriptDomain>& domain) {
  // The JSON mapper has no redirections of its own in this interpreter: the script's records
  // are plain tables, which the bound mapper reads and writes directly.
  LogRedirection::LogKelRedirection(*domain);
}

void MethodManager::CrossBindingAdaptorRegister(const std::shared_ptr<ScriptDomain>& domain) {
  HotFixAbsClassAdapter::Register(*domain);
  platform::script::RegisterRoutineAdaptor(*domain);
  EqualityComparerAdapter<ScriptObject>::Register(*domain);
  IComparerAdapter<ScriptObject>::Register(*domain);
  IComparableAdapter<ScriptObject>::Register(*domain);
  NativeWebViewAdapter::Register(*domain);
  mMethodAdapter->CrossBindingAdaptorRegister(domain.get());
}

void MethodManager::OnHotFixLoaded(const std::shared_ptr<ScriptDomain>& domain) {
  domain->debugService().StartDebugService(56000);
  LogUtils::Log("Appdomain Loaded!");
}

platform::engine::RoutineHandle MethodManager::DoCoroutine(const platform::script::ScriptCoroutine& routine) {
  auto host = SingletonTessel<ClientApp>::Singleton().Lock();
  if (!host || !routine) return {};
  auto handle = host->StartCoroutine(platform::script::MakeScriptRoutine(routine));
  std::erase_if(mScriptRoutines, [](const auto& e) { return !e.second.Running(); });
  if (handle.Running()) mScriptRoutines.emplace(routine.Identity(), handle);
  return handle;
}

platform::engine::RoutineHandle MethodManager::DoCoroutine(std::string_view routineName) {
  // The entry host has no routines of its own to start by name.
  platform::engine::Debug::LogError("Coroutine '" + std::string(routineName) + "' couldn't be started!");
  return {};
}

void MethodManager::StopCoroutine(const platform::script::ScriptCoroutine& routine) {
  auto host = SingletonTessel<ClientApp>::Singleton().Lock();
  if (!host || !routine) return;
  auto [begin, end] = mScriptRoutines.equal_range(routine.Identity());
  for (auto it = begin; it != end; ++it) host->StopCoroutine(it->second);
  mScriptRoutines.erase(begin, end);
}

void MethodManager::StopCoroutine(const platform::engine::RoutineHandle& routine) {
  auto host = SingletonTessel<ClientApp>::Singleton().Lock();
  if (host) host->StopCoroutine(routine);
}

void MethodManager::StopCoroutine(std::string_view) {}

void MethodManager::Clear() {
  // Gone for everyone from here on (no host can make a new script object), but still open
  // for the hosts' last calls.
  auto released = std::move(AppDomain_);
  AppDomain_.reset();
  if (released) {
    released->debugService().StopDebugService();
    ShutDownHosts(true);
  }
  mNetWorkManager->Clear();
  methodName = "";
  if (auto* player = platform::engine::Player::Current())
    for (const auto& [co, routine] : mScriptRoutines) player->StopRoutine(routine);
  mScriptRoutines.clear();
  // The state closes with its last owner (at once, or when the running script call returns).
  released.reset();
}

// The component hosts, then the entry host, forward their destruction while the domain is
// still there; a failing one does not keep the others from theirs.
void MethodManager::ShutDownHosts(bool forwardDestroy) {
  auto* player = platform::engine::Player::Current();
  if (!player) return;
  for (const auto& host : player->scene().FindObjectsOfType<BaseBehaviour>(true))
    platform::engine::Guarded([&] { host->ShutDownScript(forwardDestroy); });
  for (const auto& host : player->scene().FindObjectsOfType<ClientApp>(true))
    platform::engine::Guarded([&] { host->ShutDownScript(forwardDestroy); });
}

void MethodManager::SetLaunchDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  launchDeadline_ = deadline;
  if (AppDomain_) AppDomain_->SetDeadline(deadline);
}

void MethodManager::MarkScene() {
  sceneBefore_.clear();
  auto* player = platform::engine::Player::Current();
  if (!player) return;
  for (const auto& object : player->scene().objects()) sceneBefore_.insert(object->GetInstanceID());
  for (const auto& component : player->scene().components()) sceneBefore_.insert(component->GetInstanceID());
}

// What the domain made in the scene goes at once, so that none of it gets another callback.
// Objects kept across loads are the shell's own process-wide services (made on first use),
// except the entry host, which goes with its entry.
void MethodManager::SweepScene() {
  auto* player = platform::engine::Player::Current();
  if (!player) return;
  using platform::engine::GameObject;
  using platform::engine::Handle;
  using platform::engine::Object;
  std::vector<Handle<Object>> doomed;
  for (const auto& host : player->scene().FindObjectsOfType<ClientApp>(true))
    if (auto h = host.Lock()) doomed.emplace_back(h->gameObject().Lock());
  for (const auto& object : player->scene().objects())
    if (!object->IsDestroyed() && !sceneBefore_.count(object->GetInstanceID()) && !object->keptAcrossLoads())
      doomed.emplace_back(object);
  for (const auto& component : player->scene().components()) {
    if (component->IsDestroyed() || sceneBefore_.count(component->GetInstanceID())) continue;
    auto object = component->gameObject().Lock();
    if (object && !object->keptAcrossLoads()) doomed.emplace_back(component);
  }
  for (const auto& h : doomed)
    platform::engine::Guarded([&] { if (h) Object::DestroyImmediate(h); });
}

void MethodManager::AbandonDomain() {
  auto released = std::move(AppDomain_);
  AppDomain_.reset();
  bInit = false;
  launchDeadline_.reset();
  ShutDownHosts(false);
  if (auto dispatcher = ClientMessageDisPatcher::Singleton.Lock()) dispatcher->ClientCallBackAction().Clear();
  // Its finalisers, which run as the state closes, reach nothing of the shell either.
  if (released) released->CloseToHost();
  released.reset();
  if (auto* player = platform::engine::Player::Current())
    for (const auto& [co, routine] : mScriptRoutines) player->StopRoutine(routine);
  mScriptRoutines.clear();
  TimerManager::Clear();
  NetWorkManager::DropRequests();
  platform::tween::TweenEngine::CancelAll();
  SweepScene();
  if (auto dispatcher = ClientMessageDisPatcher::Singleton.Lock()) dispatcher->ClientCallBackAction().Clear();
  sceneBefore_.clear();
}

void MethodManager::OnExitMethod() {
  Clear();
  platform::tween::TweenEngine::CancelAll();
  if (auto dispatcher = ClientMessageDisPatcher::Singleton.Lock())
    platform::engine::Object::Destroy(dispatcher->gameObject());
  if (auto host = SingletonTessel<ClientApp>::Singleton().Lock()) platform::engine::Object::Destroy(host->gameObject());
}

bool MethodManager::SignedByProduct(std::string_view assembly, std::string_view signature) {
  auto publicKey = platform::crypto::HexDecode(build_settings::kScriptSigningPublicKeyHex);
  return publicKey && platform::crypto::Ed25519Verify(assembly, signature, *publicKey);
}

std::string MethodManager::ResourcePath() {
  auto mm = Singleton();
  auto config = GameConfig::Singleton();
  return PathUtils::CombinePath({PathUtils::ArchivePath(), mm ? std::string_view(mm->methodName) : std::string_view(),
                                 config ? config->LocalVersion() : std::string()});
}

std::string MethodManager::GetResPath(std::string_view name) {
  std::string candidate = PathUtils::CombinePath({ResourcePath(), name});
  std::error_code ec;
  if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  auto mm = Singleton();
  return PathUtils::CombinePath({PathUtils::StreamingAssetsWWWPath(),
                                 mm ? std::string_view(mm->methodName) : std::string_view(),
                                 Tools::GetPlatformDefines(), name});
}

std::optional<std::string> MethodManager::AesDecrypt(std::string_view inFile, const std::optional<std::string>& key,
                                                     const std::optional<std::string>& iv) {
  if (!KeyAndIvAccepted(key, iv)) return std::nullopt;  // refused before the file is read
  auto bytes = FileUtils::ReadFileByBytes(inFile);
  if (!bytes || bytes->empty()) return std::nullopt;
  return Decrypt(*bytes, *key, iv);
}

}  // namespace orlimet
