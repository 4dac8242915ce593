/*
 * Runs the file helpers on real folders: a persistent one for local files and a packaged one for
 * bundled content, both held by the engine fixture. Tests plant files with WriteFile, call
 * FileUtils, and mostly check the disk through plain streams rather than through the helpers
 * themselves. How a call fails is part of its contract here: some give null or empty text, some
 * throw, and malformed XML gives null plus an Exception line in the recorded log.
 */
#include "foundation/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using orlimet::FileUtils;
using platform::engine::LogType;

class FileUtilsTest : public testing_support::EngineTest {
 protected:
  fs::path local(const std::string& name) const { return persistent->path() / name; }
  // Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string,
  // so tests of absence use fs::exists instead.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Picks out the Exception lines of the recorded log, in order, so that lines of other types do
  // not disturb the counts.
  std::vector<testing_support::LoggedLine> Exceptions() const {
    std::vector<testing_support::LoggedLine> out;
    for (const auto& l : log->lines())
      if (l.type == LogType::Exception) out.push_back(l);
    return out;
  }
};

TEST_F(FileUtilsTest, ByteReadsTellEmptyFromMissing) {
  WriteFile(local("empty.bin"), "");
  // The explicit length keeps the embedded zero byte; a plain C string would end at "a".
  WriteFile(local("data.bin"), std::string("a\0b", 3));
  WriteFile(packaged->path() / "N" / "Android" / "pack.bytes", "packed");
  WriteFile(packaged->path() / "N" / "Android" / "empty.bytes", "");
  WriteFile(persistent->path() / "secret.txt", "s");
  // A want of nullopt means a null result, which is distinct from an empty string. The name with
  // ".." steps climbs out of the packaged root towards the secret.txt planted above and must give
  // null, just as a missing file does.
  struct {
    std::string name;
    std::optional<std::string> want;
  } cases[] = {
      {local("empty.bin").string(), std::string()},        // an empty local file is an empty stream
      {local("data.bin").string(), std::string("a\0b", 3)},
      {local("missing.bin").string(), std::nullopt},
      {"N/Android/pack.bytes", std::string("packed")},      // packaged, by relative name
      {packaged->str() + "/N/Android/pack.bytes", std::string("packed")},
      {"N/Android/empty.bytes", std::nullopt},              // an empty packaged file gives null
      {"N/../../" + persistent->path().filename().string() + "/secret.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUtils::ReadFileByBytes(c.name), c.want) << c.name;
  // The same relative name gave "packed" above; the local variant does not fall back to packaged
  // content.
  EXPECT_EQ(FileUtils::ReadFileByBytesFromLocal("N/Android/pack.bytes"), std::nullopt);
  EXPECT_EQ(FileUtils::ReadFileByBytesFromLocal(local("data.bin").string()), std::string("a\0b", 3));
}

TEST_F(FileUtilsTest, ReadAllTextDecodesByByteOrderMark) {
  using namespace std::string_literals;
  // The s suffix keeps zero bytes inside the literals. FF FE 00 00 starts with the two-byte UTF-16
  // mark, so the four-byte mark has to be matched first or "h" would come out with stray zero
  // characters. Without a mark the bytes are taken as UTF-8, and an invalid byte becomes U+FFFD.
  struct {
    std::string bytes, want;
  } cases[] = {
      {"plain \xE4\xBD\xA0", "plain \xE4\xBD\xA0"},
      {"\xEF\xBB\xBFmarked", "marked"},
      {"\xFF\xFEh\0i\0"s, "hi"},
      {"\xFE\xFF\0h\0i"s, "hi"},
      {"\xFF\xFE\0\0h\0\0\0"s, "h"},
      {"\0\0\xFE\xFF\0\0\0h"s, "h"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
  };
  int i = 0;
  for (const auto& c : cases) {
    fs::path p = local("t" + std::to_string(i++) + ".txt");
    WriteFile(p, c.bytes);
    EXPECT_EQ(FileUtils::ReadAllText(p.string()), c.want) << p;
  }
  EXPECT_EQ(FileUtils::ReadAllText(local("missing.txt").string()), "");
}

TEST_F(FileUtilsTest, XmlTreeFromFileAndBytes) {
  WriteFile(local("a.xml"), "<?xml version=\"1.0\"?><root v=\"1\" w=\"&amp;\">hi<item id=\"x\">one</item><item/></root>");
  auto tree = FileUtils::ReadXMLFile(local("a.xml").string());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->tag, "root");
  EXPECT_EQ(tree->Attribute("v"), "1");
  EXPECT_EQ(tree->Attribute("w"), "&");
  // An absent attribute is null, so callers can tell it from one that is present but empty.
  EXPECT_EQ(tree->Attribute("none"), std::nullopt);
  EXPECT_EQ(tree->text, "hi");
  ASSERT_EQ(tree->children.size(), 2u);
  EXPECT_EQ(tree->children[0].Attribute("id"), "x");
  EXPECT_EQ(tree->children[0].text, "one");

  std::string xml = "<a><b/></a>";
  std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
  // Wrapping the bytes in a span selects the overload that parses memory instead of opening a
  // path.
  auto fromBytes = FileUtils::ReadXMLFile(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->children.at(0).tag, "b");
  EXPECT_TRUE(Exceptions().empty());
}

TEST_F(FileUtilsTest, XmlFailuresGiveNullAndEmptyIsNotAFailure) {
  WriteFile(local("empty.xml"), "");
  EXPECT_EQ(FileUtils::ReadXMLFile(local("empty.xml").string()), std::nullopt);
  EXPECT_EQ(FileUtils::ReadXMLFile(local("missing.xml").string()), std::nullopt);
  EXPECT_EQ(FileUtils::ReadXMLFile(std::span<const std::uint8_t>()), std::nullopt);
  // Empty and missing input count as "no document", so they must not leave an Exception line.
  EXPECT_TRUE(Exceptions().empty());

  // One case each for crossed tags, a second root element and text without any element.
  for (std::string bad : {"<a><b></a>", "<a/><b/>", "just text"}) {
    // Clearing in each round makes the counts below belong to this input alone: one line after the
    // file read, two after the byte read.
    log->Clear();
    WriteFile(local("bad.xml"), bad);
    EXPECT_EQ(FileUtils::ReadXMLFile(local("bad.xml").string()), std::nullopt) << bad;
    auto lines = Exceptions();
    ASSERT_EQ(lines.size(), 1u) << bad;
    // The logged text holds the path followed by a space, so the log tells which file was
    // malformed.
    EXPECT_NE(lines[0].condition.find(local("bad.xml").string() + " "), std::string::npos) << lines[0].condition;
    std::vector<std::uint8_t> bytes(bad.begin(), bad.end());
    EXPECT_EQ(FileUtils::ReadXMLFile(std::span<const std::uint8_t>(bytes)), std::nullopt);
    EXPECT_EQ(Exceptions().size(), 2u);
  }
}

TEST_F(FileUtilsTest, WritesReplaceWholeAndLeaveNoTempFiles) {
  // Neither deep nor er exists yet, so the first write has to create the parent folders.
  fs::path p = local("deep/er/file.txt");
  FileUtils::WriteAllText(p.string(), "first, longer text");
  // Three bytes replace eighteen; any tail of the longer text left behind would show in the read
  // below.
  FileUtils::WriteAllText(p.string(), "\xE4\xBD\xA0");
  EXPECT_EQ(Read(p), "\xE4\xBD\xA0");  // UTF-8, no byte-order mark
  FileUtils::WriteAllBytes(p.string(), std::string("\0\1", 2));
  EXPECT_EQ(Read(p), std::string("\0\1", 2));
  // Null content means no write at all: an existing file keeps its bytes, and below no new file is
  // created.
  FileUtils::WriteAllBytes(p.string(), std::nullopt);
  EXPECT_EQ(Read(p), std::string("\0\1", 2));
  FileUtils::WriteAllBytes(local("none.bin").string(), std::nullopt);
  EXPECT_FALSE(fs::exists(local("none.bin")));
  // Only file.txt may remain in the folder; a leftover temporary file would raise the count to 2.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(p.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, AFailedWriteLeavesWhatWasThere) {
  // A folder stands where the file should go: the write fails and the folder is untouched.
  WriteFile(local("target/inside.txt"), "kept");
  EXPECT_ANY_THROW(FileUtils::WriteAllText(local("target").string(), "text"));
  EXPECT_EQ(Read(local("target/inside.txt")), "kept");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(persistent->path())) ++entries;
  // The target folder is the sole entry, so the failed write has also removed any temporary file
  // it made beside it.
  EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, FolderFileNamesSkipMetaFiles) {
  fs::path dir = local("names");
  // The names are planted out of order and must come back sorted. Only the exact .meta extension
  // is dropped, so a.metadata stays, while the subfolder sub.d is left out.
  for (auto name : {"b.txt", "a.meta", "a.metadata", "c"}) WriteFile(dir / name, "x");
  fs::create_directories(dir / "sub.d");
  EXPECT_EQ(FileUtils::GetDirFileNames(dir.string()), (std::vector<std::string>{"a.metadata", "b.txt", "c"}));
  EXPECT_EQ(FileUtils::GetDirFileNames(local("missing").string()), std::nullopt);
}

TEST_F(FileUtilsTest, CopyMoveDelete) {
  WriteFile(local("src.txt"), "payload");
  WriteFile(local("out/dst.txt"), "old");
  // The destination already holds "old": a copy overwrites it, and the next copy creates the
  // missing folders new/dir.
  FileUtils::Copy(local("src.txt").string(), local("out/dst.txt").string());
  EXPECT_EQ(Read(local("out/dst.txt")), "payload");
  FileUtils::Copy(local("src.txt").string(), local("new/dir/copy.txt").string());
  EXPECT_EQ(Read(local("new/dir/copy.txt")), "payload");
  EXPECT_THROW(FileUtils::Copy(local("missing").string(), local("x").string()), fs::filesystem_error);

  FileUtils::FileMove(local("src.txt").string(), local("moved/m.txt").string());
  EXPECT_FALSE(fs::exists(local("src.txt")));
  EXPECT_EQ(Read(local("moved/m.txt")), "payload");
  FileUtils::FileMove(local("src.txt").string(), local("again.txt").string());  // source gone: nothing
  EXPECT_FALSE(fs::exists(local("again.txt")));
  // Moving a file onto itself must not lose it.
  EXPECT_ANY_THROW(FileUtils::FileMove(local("moved/m.txt").string(), local("moved/m.txt").string()));
  EXPECT_EQ(Read(local("moved/m.txt")), "payload");

  FileUtils::FileDelete(local("moved/m.txt").string());
  EXPECT_FALSE(fs::exists(local("moved/m.txt")));
  // Deleting a file that is already gone does nothing, so callers need no existence check first.
  FileUtils::FileDelete(local("moved/m.txt").string());
  FileUtils::FileDelete(local("moved").string());  // a folder is not a file
  EXPECT_TRUE(fs::exists(local("moved")));
}

TEST_F(FileUtilsTest, FileDigestAndStreamCopy) {
  WriteFile(local("abc.txt"), "abc");
  // The digest is written as uppercase hex, which matters to any caller that compares it as text.
  EXPECT_EQ(FileUtils::GenMd5Str(local("abc.txt").string()), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_THROW(FileUtils::GenMd5Str(local("missing").string()), fs::filesystem_error);
  EXPECT_THROW(FileUtils::GenMd5Str(persistent->str()), fs::filesystem_error);

  // With 64-byte blocks, 10007 bytes make 156 full blocks and a last one of 23, so a partial read
  // at the end is covered. The single z in the middle exposes blocks that are repeated or out of
  // order.
  std::string data(10007, 'q');
  data[5000] = 'z';
  std::istringstream in(data);
  std::ostringstream out;
  FileUtils::InternalCopyTo(in, out, 64);
  EXPECT_EQ(out.str(), data);
  std::istringstream again(data);
  // A buffer of zero bytes could never make progress, so it is refused with an exception.
  EXPECT_THROW(FileUtils::InternalCopyTo(again, out, 0), std::invalid_argument);
}

}  // namespace
