#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "support/engine_fixture.h"
#include "platform/engine/file_io.h"
#include "platform/engine/packaged_files.h"
#include "platform/engine/prefs.h"

using namespace platform::engine;
using testing_support::EngineTest;

class FilesTest : public EngineTest {};

TEST_F(FilesTest, PreferencesSurviveAReloadAndLeaveNoTempFile) {
  PlayerPrefs::SetString("mobile", "13800000000");
  PlayerPrefs::SetInt("count", 7);
  EXPECT_EQ(PlayerPrefs::GetString("mobile"), "13800000000");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("mobile", 5), 5);  // stored as a string, not an int
  // Move away and back: the store is read again from its file.
  Application::Settings().persistentDataPath = packaged->str();
  EXPECT_FALSE(PlayerPrefs::HasKey("mobile"));
  Application::Settings().persistentDataPath = persistent->str();
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 7);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(persistent->path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(FilesTest, PackagedReaderServesOnlyItsOwnFolder) {
  WriteFile(packaged->path() / "Orlimet/Config/game.json", "{}");
  WriteFile(persistent->path() / "secret.txt", "no");
  EXPECT_EQ(PackagedFiles::Read("Orlimet/Config/game.json").value_or(""), "{}");
  EXPECT_EQ(PackagedFiles::Read(packaged->str() + "/Orlimet/Config/game.json").value_or(""), "{}");
  for (std::string bad : {std::string("../") + persistent->path().filename().string() + "/secret.txt",
                          persistent->str() + "/secret.txt", std::string("file:///etc/passwd"),
                          std::string("Orlimet/../../x"), std::string(""), std::string("Orlimet/missing")})
    EXPECT_FALSE(PackagedFiles::Read(bad)) << bad;
}

TEST(SafeRelativeName, Table) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.txt", true},     {"dir/a.txt", true}, {"", false},       {"/abs", false},   {"..", false},
      {"a/../b", false},   {"./a", false},      {"a//b", false},   {"a\\b", false},   {"c:/x", false},
      {"http://x/y", false}, {"a/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFile) {
  auto path = persistent->str() + "/sub/file.bin";
  WriteFileAtomically(path, "first");
  WriteFileAtomically(path, "second");
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "second");
  EXPECT_FALSE(ReadWholeFile(persistent->str() + "/nope"));
}

namespace {
extern "C" void IgnoreAlarm(int) {}
}  // namespace

// A pipe smaller than the data, read slowly, while a timer interrupts both ends without
// SA_RESTART: writes come back short or with EINTR, reads with EINTR, and every byte must
// still arrive once and in order.
TEST(FileLoops, InterruptedAndShortTransfersLoseNoByte) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  struct sigaction action {}, previous {};
  action.sa_handler = IgnoreAlarm;
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  itimerval every{{0, 200}, {0, 200}}, off{};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);

  std::string data(4 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251);
  std::string received;
  std::thread reader([&] {
    char buffer[1000];
    for (;;) {
      const ssize_t n = ReadRetrying(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  const bool written = WriteAll(fds[1], data);
  ::close(fds[1]);
  reader.join();
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(fds[0]);
  EXPECT_TRUE(written);
  EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST_F(FilesTest, WriteAllPlacesBytesAtAnOffsetAndReportsAFailedWrite) {
  const auto path = persistent->str() + "/staging.bin";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, "head"));
  EXPECT_TRUE(WriteAll(fd, "tail", 8));
  EXPECT_TRUE(WriteAll(fd, "more"));  // the file position is where the plain write left it
  ::close(fd);
  EXPECT_EQ(ReadWholeFile(path).value_or(""), std::string("headmore") + "tail");

  const int readOnly = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  errno = 0;
  EXPECT_FALSE(WriteAll(readOnly, "x"));
  EXPECT_EQ(errno, EBADF);
  ::close(readOnly);
}
