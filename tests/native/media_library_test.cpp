/*
 * Drives the image picking and saving bridge that NativePlugins::mediaLibrary() returns, with
 * completions that append to an Outcomes record. A pick or save first hands over its completion;
 * the result then arrives as text through PickImageFinished or SaveImageToGalleryFinished, called
 * directly or by a player message. Except for the last test, which switches the platform to
 * Android before it first asks for the library, everything runs on the portable class. Log lines
 * are compared as well, since some failures show only there.
 */
#include <gtest/gtest.h>

#include "foundation/string_utils.h"
#include "native/device.h"
#include "native/media_library.h"
#include "native/media_library_android.h"
#include "native/native_plugins.h"
#include "native_fixture.h"
#include "platform/engine/application.h"
#include "platform/java/java_value.h"
#include "support/png_files.h"

namespace {

using namespace orlimet::Client;
using namespace orlimet::Client::NativePlugin;
using native_test::ShellLine;
using LineList = std::vector<ShellLine>;

// What the completions received, in order.
struct Outcomes {
  // Each entry is one run of a completion, so the sizes tell how often a completion ran as well as
  // what it received.
  std::vector<std::pair<ePickImageFinishReason, MediaLibrary::Texture>> picks;
  std::vector<std::pair<ePickImageFinishReason, MediaLibrary::PathList>> multi;
  std::vector<bool> saves;
  // The returned function captures this, so the Outcomes object must stay in place until the last
  // completion that can still run has run.
  MediaLibrary::PickImageCompletion Pick() {
    return [this](ePickImageFinishReason r, MediaLibrary::Texture t) { picks.emplace_back(r, std::move(t)); };
  }
  MediaLibrary::PickImagesCompletion Multi() {
    return [this](ePickImageFinishReason r, MediaLibrary::PathList p) { multi.emplace_back(r, std::move(p)); };
  }
  MediaLibrary::SaveImageToGalleryCompletion Save() {
    return [this](bool ok) { saves.push_back(ok); };
  }
};

using MediaLibraryTest = native_test::NativeTest;

TEST_F(MediaLibraryTest, OffAndroidThePortableLibraryJoinsTheDeviceOnTheHost) {
  auto device = NativePlugins::device();
  auto library = NativePlugins::mediaLibrary();
  ASSERT_TRUE(library);
  EXPECT_EQ(library->TypeName(), "Client.NativePlugin.MediaLibrary");
  EXPECT_TRUE(library.SameAs(NativePlugins::mediaLibrary()));
  // Both bridges must sit on one game object, because messages from Java are addressed to that
  // object by name.
  EXPECT_TRUE(library->gameObject().Lock() == device->gameObject().Lock());
}

TEST_F(MediaLibraryTest, TheFallbacksAnswerWithoutAPicker) {
  auto library = NativePlugins::mediaLibrary();
  Outcomes out;
  EXPECT_FALSE(library->IsCameraSupported());
  library->SetAllowsImageEditing(true);
  library->SetPopoverPoint({3, 4});
  // The three portable pickers accept the completion and return: none runs it and none logs, so
  // the camera question above accounts for the only line.
  library->PickImageFromALBUM(out.Pick());
  library->PickImageFromCamera(out.Pick());
  library->MultiSlectImage(out.Multi());
  EXPECT_TRUE(out.picks.empty());
  EXPECT_TRUE(out.multi.empty());
  EXPECT_EQ(Lines(), (LineList{{'D', "[MediaLibrary] IsCameraSupported=False"}}));
}

TEST_F(MediaLibraryTest, AScaleFactorNotAboveZeroFailsThePickAtOnce) {
  auto library = NativePlugins::mediaLibrary();
  // Zero is the boundary and must already be refused; -1 covers the range below it.
  for (float scale : {0.0f, -1.0f}) {
    Outcomes out;
    library->PickImage(eImageSource::CAMERA, scale, out.Pick());
    // No frame runs in between, so a size of one shows the completion was called inside PickImage
    // itself.
    ASSERT_EQ(out.picks.size(), 1u) << scale;
    EXPECT_EQ(out.picks[0].first, ePickImageFinishReason::FAILED);
    EXPECT_FALSE(out.picks[0].second);
  }
  // The log spans both rounds while Outcomes is new in each, hence two equal lines. Path= is
  // followed by nothing because no path was ever known.
  EXPECT_EQ(Lines(), (LineList{{'D', "[MediaLibrary] Finishing pick image, Path= Reason=FAILED"},
                            {'D', "[MediaLibrary] Finishing pick image, Path= Reason=FAILED"}}));
}

TEST_F(MediaLibraryTest, ThePortableLibraryReadsNoPathsSoEveryResultFails) {
  auto library = NativePlugins::mediaLibrary();
  Outcomes out;
  library->PickImageFromALBUM(out.Pick());
  // This ends the pending album pick. The message names a path and a selection, yet the portable
  // class takes no path from it, so the completion gets FAILED.
  library->PickImageFinished(R"({"image-path":"/p/a.jpg","finish-reason":"pick-image-selected"})");
  library->MultiSlectImage(out.Multi());
  // Goes to the multi-image completion, since the earlier pick is already finished. A cancelled
  // result also turns into FAILED here, not CANCELLED.
  library->PickImageFinished(R"({"image-path":"/p/a.jpg","finish-reason":"pick-image-cancelled"})");
  ASSERT_EQ(out.picks.size(), 1u);
  EXPECT_EQ(out.picks[0].first, ePickImageFinishReason::FAILED);
  ASSERT_EQ(out.multi.size(), 1u);
  EXPECT_EQ(out.multi[0].first, ePickImageFinishReason::FAILED);
  EXPECT_FALSE(out.multi[0].second);
}

TEST_F(MediaLibraryTest, JavaMessagesReachTheLibraryInALaterFrameAndBadResultsRunNoCompletion) {
  auto library = NativePlugins::mediaLibrary();
  Outcomes out;
  library->PickImageFromALBUM(out.Pick());
  // The first text is no JSON, the next two are valid JSON but not objects, and the last is empty.
  for (const char* bad : {"not json", "[1,2]", "\"text\"", ""}) {
    player->SendMessage("NativePlugins", "PickImageFinished", bad);
    Frames(1);
    // The pick has to stay pending after every bad message; otherwise the valid one further down
    // would have no completion to run.
    EXPECT_TRUE(out.picks.empty()) << bad;
  }
  // One error line per bad message, four in all. How they divide between the two error kinds is
  // left open.
  EXPECT_EQ(log->Containing("PickImageResultError").size() + log->Containing("JsonError").size(), 4u);
  player->SendMessage("NativePlugins", "PickImageFinished", "{}");
  player->SendMessage("NativePlugins", "pickImageFinished", "{}");  // not a receiver: dropped
  // SendMessage only queues, so nothing may have arrived before the next frame.
  EXPECT_TRUE(out.picks.empty());
  Frames(1);
  // Exactly one: the object without a path ended the pick, and the message with the wrong first
  // letter added nothing.
  EXPECT_EQ(out.picks.size(), 1u);
}

TEST_F(MediaLibraryTest, SavingReportsOnlyAMissingImageOrTheDevicesAnswer) {
  auto library = NativePlugins::mediaLibrary();
  Outcomes out;
  // A default ByteArray counts as no image, unlike the three bytes below, and is answered with
  // false before the call returns.
  library->SaveImageToGallery(MediaLibrary::ByteArray{}, out.Save());
  EXPECT_EQ(out.saves, std::vector<bool>{false});
  library->SaveImageToGallery(MediaLibrary::ByteArray{{1, 2, 3}}, out.Save());
  EXPECT_EQ(out.saves, std::vector<bool>{false});  // stored, nothing more
  EXPECT_EQ(Lines(), (LineList{{'D', "[MediaLibrary] Saving image to album failed, texture data is null"},
                            {'D', "[MediaLibrary] Saving image to gallery finished, Success=False"}}));

  // The device's answer is read without regard to case. The completion is not dropped after a
  // result: three answers in a row all reach it, taking saves from one entry to four.
  for (const auto& [text, value] : std::vector<std::pair<std::string, bool>>{{"true", true}, {"FALSE", false}, {"True", true}})
    library->SaveImageToGalleryFinished(text);
  EXPECT_EQ(out.saves, (std::vector<bool>{false, true, false, true}));
  // The text is parsed before the completion runs, so a bad answer throws and leaves saves at
  // four. Even "1" is not taken as true.
  for (const char* bad : {"yes", "", "1"}) EXPECT_THROW(library->SaveImageToGalleryFinished(bad), orlimet::FormatError) << bad;
  EXPECT_EQ(out.saves.size(), 4u);
}

TEST_F(MediaLibraryTest, SavingFromAnAddressLoadsTheImageFirst) {
  auto library = NativePlugins::mediaLibrary();
  Outcomes out;
  const std::string png = testing_support::WritePng(persistent->str() + "/shot.png", 4, 4, {1, 2, 3, 255});
  library->SaveImageToGallery("file://" + png, out.Save());
  const std::string missing = "file://" + persistent->str() + "/none.png";
  library->SaveImageToGallery(missing, out.Save());
  // Loading takes a number of frames not known here, so wait for the first answer instead of
  // counting.
  ASSERT_TRUE(testing_support::RunFramesUntil(*player, [&] { return !out.saves.empty(); }));
  // Two more frames give a wrongly reported success for the good image time to show up as a second
  // entry.
  Frames(2);
  // The loaded image is handed on as bytes (nothing is reported); the missing one fails.
  EXPECT_EQ(out.saves, std::vector<bool>{false});
  auto lines = Lines();
  // Counted over all lines, because the order in which the two loads finish is not fixed.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ShellLine{'E', "[MediaLibrary] Texture download failed, URL=" + missing}),
            1);
  EXPECT_EQ(lines.back(), (ShellLine{'D', "[MediaLibrary] Saving image to gallery finished, Success=False"}));
}

TEST_F(MediaLibraryTest, FileUrlsOfPickedPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/p/a.jpg", "file:///p/a.jpg"},
      {"relative/b.png", "file://relative/b.png"},
      {"content://media/1", "content://media/1"},
      {"file:///x.png", "file:///x.png"},
      {"", "file://"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(MediaLibrary::FileUrlOf(path), url) << path;
}

// The Android reading of a pick result; on Android without Java the subclass is added all the
// same, and reading a result needs no Java call.
TEST_F(MediaLibraryTest, TheAndroidLibraryReadsPathsAndTheFinishReason) {
  // Must come before the first mediaLibrary() call, since the platform decides which class is
  // added to the host.
  platform::engine::Application::Settings().platform = platform::engine::RuntimePlatform::Android;
  auto library = NativePlugins::mediaLibrary();
  ASSERT_TRUE(library.As<MediaLibraryAndroid>());
  EXPECT_THROW(library->IsCameraSupported(), platform::java::JavaNullReference);
  using R = ePickImageFinishReason;
  struct Case {
    const char* json;
    std::vector<std::string> paths;
    R reason;
  };
  // Paths are split at each semicolon and empty pieces are kept: "/p/a.jpg;;/p/b.jpg" gives three
  // entries with an empty one in the middle, and ";" alone gives two empty ones.
  const Case cases[] = {
      {R"({"image-path":"/p/a.jpg","finish-reason":"pick-image-selected"})", {"/p/a.jpg"}, R::SELECTED},
      {R"({"image-path":"/p/a.jpg;;/p/b.jpg","finish-reason":"pick-image-selected"})", {"/p/a.jpg", "", "/p/b.jpg"}, R::SELECTED},
      {R"({"image-path":";","finish-reason":"pick-image-cancelled"})", {"", ""}, R::CANCELLED},
      {R"({"image-path":"/p/a.jpg","finish-reason":"pick-image-failed"})", {"/p/a.jpg"}, R::FAILED},
      // No path: the reason is not read.
      {R"({"image-path":"","finish-reason":"pick-image-cancelled"})", {}, R::FAILED},
      {R"({"finish-reason":"pick-image-selected"})", {}, R::FAILED},
      {R"({"image-path":null,"finish-reason":"whatever"})", {}, R::FAILED},
  };
  for (const auto& c : cases) {
    // Both outputs start with wrong values, so a row without a path passes only if the parser
    // clears the list and sets FAILED itself.
    std::vector<std::string> paths{"left over"};
    R reason = R::SELECTED;
    library->ParsePickImageFinishedData(platform::json::Parse(c.json), paths, reason);
    EXPECT_EQ(paths, c.paths) << c.json;
    EXPECT_EQ(reason, c.reason) << c.json;
  }
  // Once a path is present the reason is required: a missing, unknown or non-text reason raises,
  // and so does a path given as an array. Compare the null path above, where even "whatever" is
  // accepted.
  for (const char* bad : {R"({"image-path":"/p/a.jpg"})", R"({"image-path":"/p/a.jpg","finish-reason":"selected"})",
                          R"({"image-path":"/p/a.jpg","finish-reason":1})", R"({"image-path":["/p/a.jpg"]})"}) {
    std::vector<std::string> paths;
    R reason = R::SELECTED;
    EXPECT_THROW(library->ParsePickImageFinishedData(platform::json::Parse(bad), paths, reason), PickImageResultError)
        << bad;
  }
}

}  // namespace
