#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "build_settings.h"
#include "platform/crypto/aes.h"
#include "script_host_fixture.h"

namespace {

using namespace orlimet;
using scripthost_test::PackScript;
using scripthost_test::ScriptHostTest;

class MethodManagerTest : public ScriptHostTest {};

const char kPlain[] = "return 'plain text of the assembly'";

TEST_F(MethodManagerTest, AesDecryptChecksKeyAndIvAndDecrypts) {
  const std::string key = build_settings::kAssemblyKey;  // 32 characters
  const std::string iv = build_settings::kAssemblyIv;    // 16 characters
  const std::string file = (persistent->path() / "a.bytes").string();
  const std::string keyIvFile = (persistent->path() / "k.bytes").string();
  WriteFile(file, platform::crypto::AesCbcEncrypt(kPlain, key, iv));
  WriteFile(keyIvFile, platform::crypto::AesCbcEncrypt(kPlain, key, key.substr(0, 16)));
  const std::string empty = (persistent->path() / "empty.bytes").string();
  WriteFile(empty, "");
  const std::string ragged = (persistent->path() / "ragged.bytes").string();
  WriteFile(ragged, std::string(20, 'x'));
  const std::string missing = (persistent->path() / "missing.bytes").string();

  enum Outcome { Plain, Null, Error };
  struct Case {
    const char* what;
    std::string path;
    std::optional<std::string> key, iv;
    Outcome outcome;
  } cases[] = {
      {"right key and IV", file, key, iv, Plain},
      {"empty IV uses the key's first 16 characters", keyIvFile, key, "", Plain},
      {"null key", file, std::nullopt, iv, Null},
      {"key of 20 characters", file, key.substr(0, 20), iv, Null},
      {"IV of 15 characters", file, key, iv.substr(0, 15), Null},
      {"IV of 17 characters", file, key, iv + "x", Error},
      {"wrong key", file, std::string(32, 'k'), iv, Error},
      {"key of 32 characters, not all ASCII", file, std::string(31, 'k') + "\xC3\xA9", iv, Error},
      {"missing file", missing, key, iv, Null},
      {"empty file", empty, key, iv, Null},
      {"not whole blocks", ragged, key, iv, Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.outcome == Error) {
      EXPECT_THROW(MethodManager::AesDecrypt(c.path, c.key, c.iv), platform::crypto::AesError);
      continue;
    }
    auto out = MethodManager::AesDecrypt(c.path, c.key, c.iv);
    if (c.outcome == Null) EXPECT_FALSE(out.has_value());
    else EXPECT_EQ(out.value_or(""), kPlain);
  }
}

TEST_F(MethodManagerTest, ResolverPrefersTheDownloadedCopyOfTheCurrentVersion) {
  RegisterManager();
  EXPECT_EQ(MethodManager::ResourcePath(), (persistent->path() / "archive" / "Orlimet" / "1.2").string());
  // Nowhere: the packaged path, unchecked.
  EXPECT_EQ(MethodManager::GetResPath("resourceinfo"), PackagedPath("resourceinfo"));
  // Another version's folder is never used.
  WriteFile(persistent->path() / "archive" / "Orlimet" / "1.1" / "resourceinfo", "old");
  EXPECT_EQ(MethodManager::GetResPath("resourceinfo"), PackagedPath("resourceinfo"));
  WriteFile(DownloadedPath("resourceinfo"), "new");
  EXPECT_EQ(MethodManager::GetResPath("resourceinfo"), DownloadedPath("resourceinfo"));
}

TEST_F(MethodManagerTest, DownloadedAssemblyWinsOverThePackagedOne) {
  InstallPackaged(PackScript("which = 'packaged'"));
  InstallDownloaded(PackScript("which = 'downloaded'"));
  auto mm = RegisterManager();
  mm->Init();
  EXPECT_EQ(Global("which").AsString(), "downloaded");
}

TEST_F(MethodManagerTest, InitRunsOnceAndClearReleasesTheDomain) {
  auto mm = RegisterManager();
  EXPECT_FALSE(mm->GetNetWrokManager());
  // The script keeps the manager, which owns the domain: Clear must still free it.
  InstallPackaged(PackScript("loads = (loads or 0) + 1 kept = MethodManager.Singleton"));
  mm->Init();
  auto domain = mm->AppDomain();
  ASSERT_TRUE(domain);
  EXPECT_TRUE(mm->GetNetWrokManager());
  mm->Init();
  EXPECT_EQ(mm->AppDomain(), domain);
  EXPECT_EQ(Global("loads").AsInteger(), 1);
  std::weak_ptr<platform::script::ScriptDomain> weak = domain;
  domain.reset();
  mm->Clear();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(mm->AppDomain());
  EXPECT_EQ(mm->GetMethodName(), "");
  EXPECT_FALSE(mm->GetNetWrokManager());
  mm->Init();  // bInit stays set: nothing is loaded again
  EXPECT_FALSE(mm->AppDomain());
}

TEST_F(MethodManagerTest, RefusedAssembliesFailTheLoad) {
  auto good = PackScript("loaded = true");
  auto other = PackScript("loaded = 'other'");
  auto tampered = good;
  tampered.bytes[tampered.bytes.size() / 2] ^= 0x01;
  struct Case {
    const char* what;
    std::optional<scripthost_test::Packed> packaged;
    std::optional<scripthost_test::Packed> downloaded;
  } cases[] = {
      {"no assembly anywhere", std::nullopt, std::nullopt},
      {"a tampered assembly", tampered, std::nullopt},
      {"another assembly's signature", scripthost_test::Packed{good.bytes, other.signature}, std::nullopt},
      {"no signature", scripthost_test::Packed{good.bytes, ""}, std::nullopt},
      {"a downloaded assembly without its own signature", good,
       scripthost_test::Packed{other.bytes, ""}},
      {"not a script", PackScript("this is not Lua"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(packaged->path() / "Orlimet" / "Android");
    std::filesystem::remove_all(persistent->path() / "archive");
    if (c.packaged) InstallPackaged(*c.packaged);
    if (c.downloaded) {
      WriteFile(DownloadedPath("Orlimet.bytes"), c.downloaded->bytes);
      if (!c.downloaded->signature.empty()) WriteFile(DownloadedPath("Orlimet.bytes.sig"), c.downloaded->signature);
    }
    log->Clear();
    auto mm = RegisterManager();
    EXPECT_ANY_THROW(mm->Init());
    EXPECT_FALSE(mm->IsInitialized());
    ASSERT_TRUE(mm->AppDomain());  // the new domain stays
    EXPECT_TRUE(mm->GetNetWrokManager());
    EXPECT_TRUE(mm->AppDomain()->Global("loaded").IsNil());
    EXPECT_TRUE(log->Containing("Appdomain Loaded!").empty());
  }
}

TEST_F(MethodManagerTest, ScriptMayClearTheDomainWhileItLoads) {
  auto mm = RegisterManager();
  InstallPackaged(PackScript("MethodManager.Singleton:Clear() local t = {} for i = 1, 100 do t[i] = i end done = #t"));
  mm->Init();
  EXPECT_TRUE(mm->IsInitialized());
  EXPECT_FALSE(mm->AppDomain());
}

}  // namespace
