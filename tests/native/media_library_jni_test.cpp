#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "java/java_doubles.h"
#include "native/media_library.h"
#include "native/media_library_android.h"
#include "native/native_plugins.h"
#include "native_fixture.h"
#include "support/png_files.h"

namespace {

using namespace orlimet::Client;
using namespace orlimet::Client::NativePlugin;
using native_test::ShellLine;
using testing_support::JavaDoubles;
using Calls = std::vector<std::string>;
using R = ePickImageFinishReason;

class MediaLibraryAndroidTest : public native_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    UseAndroidWithJava();
    library = NativePlugins::mediaLibrary();
    EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{"PhotoPickerManager.getInstance(Activity currentActivity)"});
    log->Clear();
  }
  // The picker answers the next PickImage with this result, from a Java thread.
  void PickerAnswers(const std::string& imagePath, const std::string& reason) {
    JavaDoubles::ReplyWith("PhotoPickerManager.PickImage", "NativePlugins", "PickImageFinished",
                           R"({"image-path":")" + imagePath + R"(","finish-reason":")" + reason + R"("})");
  }
  void DeliverAnswer() {
    JavaDoubles::AwaitThreads();
    Frames(1);
  }
  std::string File(const std::string& name, int w, int h) {
    return testing_support::WritePng(persistent->str() + "/" + name, w, h, {10, 20, 30, 255});
  }

  platform::engine::Handle<MediaLibrary> library;
  std::vector<std::pair<R, MediaLibrary::Texture>> picks;
  std::vector<std::pair<R, MediaLibrary::PathList>> multi;
  MediaLibrary::PickImageCompletion OnPick() {
    return [this](R r, MediaLibrary::Texture t) { picks.emplace_back(r, std::move(t)); };
  }
  MediaLibrary::PickImagesCompletion OnMulti() {
    return [this](R r, MediaLibrary::PathList p) { multi.emplace_back(r, std::move(p)); };
  }
};

TEST_F(MediaLibraryAndroidTest, PicksGoToTheJavaPickerWithSourceScaleAndCount) {
  ASSERT_TRUE(library.As<MediaLibraryAndroid>());
  library->PickImageFromALBUM(OnPick());
  library->PickImageFromCamera(OnPick());
  library->PickImageFromCameraOrALBUM(OnPick());
  library->PickImage(eImageSource::CAMERA, 0.5f, OnPick());
  library->SetMutiSelectCount(3);
  library->MultiSlectImage(OnMulti());
  library->PickImage(eImageSource::ALBUM, 0.0f, OnPick());  // fails at once, no Java call
  EXPECT_EQ(JavaDoubles::TakeCalls(), (Calls{"PhotoPickerManager.PickImage(int 0, float 1.0, int 6)",
                                             "PhotoPickerManager.PickImage(int 1, float 1.0, int 6)",
                                             "PhotoPickerManager.PickImage(int 2, float 1.0, int 6)",
                                             "PhotoPickerManager.PickImage(int 1, float 0.5, int 6)",
                                             "PhotoPickerManager.PickImage(int 3, float 1.0, int 3)"}));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, R::FAILED);
}

TEST_F(MediaLibraryAndroidTest, ASinglePickHandsOverATextureOfTheFirstPathOnly) {
  const std::string first = File("first.png", 7, 5), second = File("second.png", 2, 2);
  PickerAnswers(first + ";" + second, "pick-image-selected");
  library->PickImageFromALBUM(OnPick());
  DeliverAnswer();
  ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] { return !picks.empty(); }));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, R::SELECTED);
  ASSERT_TRUE(picks[0].second);
  EXPECT_EQ(picks[0].second->width(), 7);
  EXPECT_EQ(picks[0].second->GetPixel(0, 0), (platform::engine::Color32{10, 20, 30, 255}));
  EXPECT_EQ(Lines(), (std::vector<ShellLine>{
                         {'D', "[MediaLibrary] Finishing pick image, Path=" + first + " Reason=SELECTED"}}));
}

TEST_F(MediaLibraryAndroidTest, SinglePickOutcomesOtherThanATexture) {
  const std::string missing = persistent->str() + "/gone.jpg";
  const std::string notImage = persistent->str() + "/notes.txt";
  WriteFile(notImage, "text");
  struct Case {
    std::string path, reason;
    R reported;
    bool loadFails;
  };
  const Case cases[] = {
      {missing, "pick-image-selected", R::FAILED, true},
      {notImage, "pick-image-selected", R::FAILED, true},
      {missing, "pick-image-cancelled", R::CANCELLED, false},
      {missing, "pick-image-failed", R::FAILED, false},
      // No path: even a cancellation arrives as a failure.
      {"", "pick-image-cancelled", R::FAILED, false},
  };
  for (const auto& c : cases) {
    picks.clear();
    log->Clear();
    PickerAnswers(c.path, c.reason);
    library->PickImageFromALBUM(OnPick());
    DeliverAnswer();
    ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] { return !picks.empty(); })) << c.path << " " << c.reason;
    EXPECT_EQ(picks[0].first, c.reported) << c.path << " " << c.reason;
    EXPECT_FALSE(picks[0].second);
    EXPECT_EQ(!log->Containing("[MediaLibrary] Texture download failed, URL=file://" + c.path).empty(), c.loadFails)
        << c.path << " " << c.reason;
  }
}

TEST_F(MediaLibraryAndroidTest, AMultiSelectDeliversFileUrlsOfTheFirstNonEmptyPathsUpToTheCount) {
  struct Case {
    int count;
    std::string paths, reason;
    R reported;
    MediaLibrary::PathList urls;
  };
  const Case cases[] = {
      {3, "/p/1.jpg;/p/2.jpg;;/p/3.jpg;/p/4.jpg;/p/5.jpg", "pick-image-selected", R::SELECTED,
       std::vector<std::string>{"file:///p/1.jpg", "file:///p/2.jpg", "file:///p/3.jpg"}},
      {6, "/p/a.jpg;;/p/b.jpg", "pick-image-selected", R::SELECTED,
       std::vector<std::string>{"file:///p/a.jpg", "file:///p/b.jpg"}},
      {6, "content://media/7;/p/c.png", "pick-image-selected", R::SELECTED,
       std::vector<std::string>{"content://media/7", "file:///p/c.png"}},
      {6, ";;", "pick-image-selected", R::SELECTED, std::vector<std::string>{}},
      {6, "/p/a.jpg", "pick-image-cancelled", R::CANCELLED, std::nullopt},
      {6, "", "pick-image-cancelled", R::FAILED, std::nullopt},
  };
  for (const auto& c : cases) {
    multi.clear();
    library->SetMutiSelectCount(c.count);
    PickerAnswers(c.paths, c.reason);
    library->MultiSlectImage(OnMulti());
    DeliverAnswer();
    ASSERT_EQ(multi.size(), 1u) << c.paths;
    EXPECT_EQ(multi[0].first, c.reported) << c.paths;
    EXPECT_EQ(multi[0].second, c.urls) << c.paths;
  }
  EXPECT_TRUE(picks.empty());
}

TEST_F(MediaLibraryAndroidTest, AResultIsDeliveredByTheModeOfTheLatestRequest) {
  const std::string file = File("one.png", 3, 3);
  library->MultiSlectImage(OnMulti());
  library->PickImageFromALBUM(OnPick());
  player->SendMessage("NativePlugins", "PickImageFinished",
                      R"({"image-path":")" + file + R"(","finish-reason":"pick-image-selected"})");
  Frames(1);
  ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] { return !picks.empty(); }));
  EXPECT_EQ(picks[0].first, R::SELECTED);
  EXPECT_TRUE(multi.empty());
  // Once the library is gone, a load that is still running reports nothing. The load closes
  // the file it read once it has ended, so a report, if any, would come in the frame after that.
  const std::string second = File("two.png", 3, 3);
  const int closes = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(closes, 0);
  ASSERT_GE(::inotify_add_watch(closes, second.c_str(), IN_CLOSE_NOWRITE), 0);
  PickerAnswers(second, "pick-image-selected");
  library->PickImageFromALBUM(OnPick());
  DeliverAnswer();
  platform::engine::Object::DestroyImmediate(library);
  pollfd closed = {closes, POLLIN, 0};
  EXPECT_EQ(::poll(&closed, 1, 15000), 1);
  ::close(closes);
  Frames(2);
  EXPECT_EQ(picks.size(), 1u);
}

TEST_F(MediaLibraryAndroidTest, CameraSupportAndTheIosOnlySettings) {
  JavaDoubles::Answer("PhotoPickerManager.isCameraSupported", "true");
  EXPECT_TRUE(library->IsCameraSupported());
  library->SetAllowsImageEditing(true);
  library->SetPopoverPoint({1, 2});
  EXPECT_EQ(JavaDoubles::TakeCalls(), Calls{"PhotoPickerManager.isCameraSupported()"});
  EXPECT_EQ(Lines(), (std::vector<ShellLine>{{'D', "[MediaLibrary] IsCameraSupported=True"},
                                             {'D', "iOS only!"},
                                             {'D', "iOS only!"}}));
}

TEST_F(MediaLibraryAndroidTest, WithoutAPickerInstanceThePickIsStoredAndTheJavaCallRaises) {
  platform::engine::Object::DestroyImmediate(library);
  JavaDoubles::AnswerNull("PhotoPickerManager.getInstance");
  library = NativePlugins::mediaLibrary();
  EXPECT_THROW(library->PickImageFromALBUM(OnPick()), platform::java::JavaNullReference);
  player->SendMessage("NativePlugins", "PickImageFinished", R"({"image-path":"","finish-reason":"pick-image-failed"})");
  Frames(1);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first, R::FAILED);
}

}  // namespace
