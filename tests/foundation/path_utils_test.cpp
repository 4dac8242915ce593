#include "foundation/path_utils.h"

#include "foundation/device_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using orlimet::PathUtils;

TEST(PathUtilsCombine, JoiningRules) {
  struct {
    std::vector<std::string> parts;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"a"}, "a/"},
      {{"a/"}, "a/"},
      {{""}, "/"},
      {{"/data/p", "temp"}, "/data/p/temp"},
      {{"x", "", "y"}, "x//y"},
      {{"x/", "/y/"}, "x/y/"},
      {{"a/", "b/", "c"}, "a/b/c"},
      {{"a", "b", "c/"}, "a/b/c/"},
      {{"a", "//b"}, "a//b"},        // one "/" goes at each place
      {{"a", "b//", "c"}, "a/b//c"},
      {{"a\\b", "c\\d\\", "e"}, "a/b/c/d/e"},
      {{"http://host", "/dir/", "/f.txt"}, "http://host/dir/f.txt"},
      {{"", "a"}, "/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathUtils::CombinePath(c.parts), c.want) << testing::PrintToString(c.parts);
  }
  EXPECT_EQ(PathUtils::CombinePath("x/", std::string("/y/")), "x/y/");
  EXPECT_EQ(PathUtils::CombinePath({"a", "b"}), "a/b");
}

TEST(PathUtilsNames, FileNameFromUrl) {
  struct {
    std::string url;
    bool suffix;
    std::string want;
  } cases[] = {
      {"", true, ""},
      {"http://h/a/b.txt", true, "b.txt"},
      {"http://h/a/b.txt", false, "b"},
      {"a\\b\\c.tar.gz", false, "c.tar"},
      {"http://h/dir/", true, ""},
      {"noext", false, "noext"},
      {"name.txt", true, "name.txt"},
      {"name.txt", false, "name"},  // no separator: the extension is cut the same way
      {"dir/.hidden", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUtils::GetFileNameFormURL(c.url, c.suffix), c.want) << c.url;
}

TEST(PathUtilsNames, SafeRelativeNames) {
  struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"a/b.txt", true}, {"", false},        {"/etc/passwd", false}, {"../x", false}, {"a/../x", false},
      {"./a", false},    {"a//b", false},    {"a\\b", true},         {"c:x", false},  {"http://h/x", false},
      {"..\\x", false},  {"\\x", false},     {"a\\\\b", false},      {"C:\\x", false}, {"ui/a:b.txt", true},
      {"ab:c", true},     {"a:b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUtils::IsSafeRelativeName(c.name), c.safe) << c.name;
}

class PathUtilsFolders : public testing_support::EngineTest {
 protected:
  fs::path root() const { return persistent->path(); }
  void Touch(const fs::path& p, const std::string& content = "x") { WriteFile(p, content); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PathUtilsFolders, RootsFollowTheEngineFolders) {
  std::string p = persistent->str(), s = packaged->str();
  EXPECT_EQ(PathUtils::PersistentDataPath(), p);
  EXPECT_EQ(PathUtils::TempPath(), p + "/temp");
  EXPECT_EQ(PathUtils::ArchivePath(), p + "/archive");
  EXPECT_EQ(PathUtils::StreamingAssetsWWWPath(), s + "/");
  EXPECT_EQ(PathUtils::MethodLibraryPath(), s + "/RuntimeLibrary");
  EXPECT_EQ(PathUtils::ResBasePath(), "Assets/ResBase");
  platform::engine::Application::Settings().persistentDataPath = "/elsewhere";
  EXPECT_EQ(PathUtils::TempPath(), "/elsewhere/temp");
}

TEST_F(PathUtilsFolders, SharedPlacesOnTheDevice) {
  using orlimet::DeviceLayout;
  std::string p = persistent->str(), s = packaged->str();
  EXPECT_EQ(DeviceLayout::ArchiveVersionPath("Orlimet", "1.2"), p + "/archive/Orlimet/1.2");
  EXPECT_EQ(DeviceLayout::LogPath(), p + "/log");
  EXPECT_EQ(DeviceLayout::HttpCachePath(), p + "/HTTPCache");
  EXPECT_EQ(DeviceLayout::SerialNumberPath(), p + "/serial_number");
  EXPECT_EQ(DeviceLayout::PackagedConfigPath("Orlimet"), s + "/Orlimet/Config/game.json");
  EXPECT_EQ(DeviceLayout::PackagedPlatformPath("Orlimet"), s + "/Orlimet/Android");
}

TEST_F(PathUtilsFolders, CreateMakesAllParentsEitherWay) {
  for (bool recursive : {true, false}) {
    fs::path dir = root() / (recursive ? "r" : "n") / "b" / "c";
    PathUtils::DirectoryCreate(dir.string(), recursive);
    EXPECT_TRUE(PathUtils::IsDirectory(dir.string()));
    PathUtils::DirectoryCreate(dir.string(), recursive);  // existing: nothing happens
  }
  Touch(root() / "file");
  EXPECT_THROW(PathUtils::DirectoryCreate((root() / "file").string()), fs::filesystem_error);
  EXPECT_FALSE(PathUtils::IsDirectory((root() / "file").string()));
}

TEST_F(PathUtilsFolders, DeleteRemovesTheTreeButNeverFollowsLinks) {
  fs::path dir = root() / "tree";
  Touch(dir / "a.txt");
  Touch(dir / "sub" / "b.txt");
  Touch(dir / "ro.txt");
  fs::permissions(dir / "ro.txt", fs::perms::owner_read, fs::perm_options::replace);
  fs::path outside = root() / "outside";
  Touch(outside / "keep.txt");
  fs::create_directory_symlink(outside, dir / "sub" / "link");
  fs::create_symlink(outside / "keep.txt", dir / "filelink");

  PathUtils::DirectoryDelete(dir.string());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(Read(outside / "keep.txt"), "x");

  PathUtils::DirectoryDelete((root() / "missing").string());  // left alone
}

TEST_F(PathUtilsFolders, DeleteWithoutRecursionFailsOnASubfolder) {
  fs::path dir = root() / "tree";
  Touch(dir / "a.txt");
  fs::create_directories(dir / "sub");
  EXPECT_THROW(PathUtils::DirectoryDelete(dir.string(), false), fs::filesystem_error);
  EXPECT_TRUE(fs::exists(dir / "sub"));
  fs::remove(dir / "sub");
  PathUtils::DirectoryDelete(dir.string(), false);
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(PathUtilsFolders, CopyReplacesFilesAndCopiesSubfolders) {
  fs::path src = root() / "src", dst = root() / "dst";
  Touch(src / "a.txt", "new");
  Touch(src / "sub" / "deep" / "b.txt", "b");
  Touch(dst / "a.txt", "old");
  Touch(dst / "other.txt", "kept");
  PathUtils::DirectoryCopy(src.string(), dst.string());
  EXPECT_EQ(Read(dst / "a.txt"), "new");
  EXPECT_EQ(Read(dst / "sub" / "deep" / "b.txt"), "b");
  EXPECT_EQ(Read(dst / "other.txt"), "kept");
  EXPECT_EQ(Read(src / "a.txt"), "new");

  PathUtils::DirectoryCopy((root() / "missing").string(), (root() / "made").string());
  EXPECT_FALSE(fs::exists(root() / "made"));
}

TEST_F(PathUtilsFolders, CopyKeepsLinksAsLinks) {
  fs::path src = root() / "src", dst = root() / "dst", outside = root() / "outside";
  Touch(outside / "big.txt", "outside");
  Touch(src / "a.txt");
  fs::create_directory_symlink(outside, src / "dirlink");
  PathUtils::DirectoryCopy(src.string(), dst.string());
  EXPECT_TRUE(fs::is_symlink(dst / "dirlink"));
  EXPECT_EQ(fs::read_symlink(dst / "dirlink"), outside);
}

TEST_F(PathUtilsFolders, CopyOrMoveIntoItselfIsRefused) {
  fs::path src = root() / "src";
  Touch(src / "a.txt");
  for (fs::path dst : {src / "sub" / "copy", src, src / "." / "x"}) {
    EXPECT_THROW(PathUtils::DirectoryCopy(src.string(), dst.string()), fs::filesystem_error) << dst;
    EXPECT_THROW(PathUtils::DirectoryMove(src.string(), dst.string()), fs::filesystem_error) << dst;
  }
  EXPECT_FALSE(fs::exists(src / "sub"));
  EXPECT_EQ(Read(src / "a.txt"), "x");
  // A sibling whose name merely starts with the source's is no subfolder.
  PathUtils::DirectoryCopy(src.string(), (root() / "src2").string());
  EXPECT_EQ(Read(root() / "src2" / "a.txt"), "x");
}

TEST_F(PathUtilsFolders, MoveCopiesThenDeletesTheSource) {
  fs::path src = root() / "src", dst = root() / "dst";
  Touch(src / "sub" / "a.txt", "a");
  PathUtils::DirectoryMove(src.string(), dst.string());
  EXPECT_FALSE(fs::exists(src));
  EXPECT_EQ(Read(dst / "sub" / "a.txt"), "a");
}

TEST_F(PathUtilsFolders, ListingFilesFirstThenSubfoldersDepthFirst) {
  fs::path dir = root() / "list";
  Touch(dir / "b.txt");
  Touch(dir / "a.txt");
  Touch(dir / "c.log");
  Touch(dir / "x" / "deep" / "d.txt");
  Touch(dir / "x" / "e.txt");
  Touch(dir / "y" / "f.txt");
  Touch(root() / "outside" / "g.txt");
  fs::create_directory_symlink(root() / "outside", dir / "z");
  std::string d = fs::absolute(dir).string();
  using V = std::vector<std::string>;
  struct {
    std::string pattern;
    bool recursive;
    V want;
  } cases[] = {
      {"*.txt", true, {d + "/a.txt", d + "/b.txt", d + "/x/e.txt", d + "/x/deep/d.txt", d + "/y/f.txt"}},
      {"*.txt", false, {d + "/a.txt", d + "/b.txt"}},
      {"", false, {d + "/a.txt", d + "/b.txt", d + "/c.log"}},
      {"?.log", true, {d + "/c.log"}},
      {"a*", true, {d + "/a.txt"}},
      {"*.tx", true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathUtils::GetFilesInDirectory(dir.string(), c.pattern, c.recursive), c.want) << c.pattern;
  EXPECT_EQ(PathUtils::GetFilesInDirectory((root() / "missing").string(), "*"), V{});
  EXPECT_EQ(PathUtils::GetMultiFilesInDirectory(dir.string(), {"a.*", "*.txt"}, false),
            (V{d + "/a.txt", d + "/a.txt", d + "/b.txt"}));
  EXPECT_EQ(PathUtils::GetFilesInDirectory(fs::directory_entry(dir), "*.log"), V{d + "/c.log"});
}

TEST_F(PathUtilsFolders, DeleteFilesByPattern) {
  fs::path dir = root() / "del";
  Touch(dir / "a.log");
  Touch(dir / "a.txt");
  Touch(dir / "sub" / "b.log");
  PathUtils::DeleteFilesInDirectory(dir.string(), " ");
  EXPECT_TRUE(fs::exists(dir / "a.log"));
  PathUtils::DeleteFilesInDirectory(dir.string(), "*.log", false);
  EXPECT_FALSE(fs::exists(dir / "a.log"));
  EXPECT_TRUE(fs::exists(dir / "sub" / "b.log"));
  PathUtils::DeleteFilesInDirectory(dir.string(), "*.log");
  EXPECT_FALSE(fs::exists(dir / "sub" / "b.log"));
  EXPECT_TRUE(fs::exists(dir / "a.txt"));
  PathUtils::DeleteFilesInDirectory((root() / "missing").string(), "*");
}

TEST_F(PathUtilsFolders, RelativePaths) {
  fs::path x = fs::absolute(root() / "x");
  fs::create_directories(x / "y" / "z");
  Touch(x / "y" / "g.txt");
  std::string y = (x / "y").string();
  struct {
    std::string from, to, want;
  } cases[] = {
      {y, y + "/z/f.txt", "z/f.txt"},
      {y, y + "/f.txt", "../y/f.txt"},
      {y + "/g.txt", y + "/z/f.txt", "z/f.txt"},  // from a file: its folder
      {y, y + "/z", "z"},
      {y + "/z", y + "/g.txt", "../../y/g.txt"},
      {y, (x / "other" / "f.txt").string(), "../other/f.txt"},
      {"", y, ""},
      {y, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUtils::MakeRelativePath(c.from, c.to), c.want) << c.from << " -> " << c.to;
}

}  // namespace
