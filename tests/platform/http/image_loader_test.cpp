#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/http/image_loader.h"
#include "support/http_fixture.h"
#include "support/png_files.h"

namespace {

using platform::engine::Color32;
using platform::http::ImageLoader;
using testing_support::HttpReply;
using testing_support::PngOf;

class ImageLoaderTest : public testing_support::HttpTest<> {
 protected:
  std::shared_ptr<ImageLoader> LoadToEnd(const std::string& url) {
    auto load = ImageLoader::Load(url);
    EXPECT_TRUE(testing_support::RunFramesUntil(*player, [&] { return load->IsDone(); })) << url;
    return load;
  }
};

TEST_F(ImageLoaderTest, LocalFilesAndHttpAnswersBecomeTextures) {
  const std::string png = PngOf(5, 3, Color32(9, 8, 7, 255));
  WriteFile(persistent->path() / "photo one.png", png);
  server.Route("/img.png", HttpReply{200, "", {{"Content-Type", "image/png"}}, png});
  for (const std::string url : {"file://" + persistent->str() + "/photo one.png", "FILE://" + persistent->str() + "/photo one.png",
                                server.Url("/img.png")}) {
    auto load = LoadToEnd(url);
    ASSERT_FALSE(load->error()) << url << ": " << *load->error();
    ASSERT_TRUE(load->texture()) << url;
    EXPECT_EQ(load->texture()->width(), 5);
    EXPECT_EQ(load->texture()->height(), 3);
    EXPECT_EQ(load->texture()->GetPixel(0, 0), Color32(9, 8, 7, 255));
  }
}

TEST_F(ImageLoaderTest, EveryFailureEndsTheLoadWithAReasonAndNoTexture) {
  WriteFile(persistent->path() / "notes.txt", "not an image");
  std::filesystem::create_directories(persistent->path() / "folder");
  const std::string fifo = persistent->str() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  server.Route("/missing.png", HttpReply{404, "", {}, "not found"});
  server.Route("/page.png", HttpReply{200, "", {{"Content-Type", "text/html"}}, "<html></html>"});
  struct Case {
    std::string url;
    std::string reason;
  };
  const Case cases[] = {
      {"file://" + persistent->str() + "/absent.png", "no such file"},
      {"file://" + persistent->str() + "/folder", "not a regular file"},
      // A pipe would never end: it is not read at all.
      {"file://" + fifo, "not a regular file"},
      {"file://" + persistent->str() + "/notes.txt", "not a PNG or JPEG"},
      {"file://relative/a.png", "absolute path"},
      {"file://", "absolute path"},
      {"content://media/external/images/1", "not an http, https or file address"},
      {"/p/a.png", "not an http, https or file address"},
      {"", "not an http, https or file address"},
      {server.Url("/missing.png"), "HTTP status 404"},
      {server.Url("/page.png"), "not a PNG or JPEG"},
      {"http://", "cannot be requested"},
  };
  for (const auto& c : cases) {
    auto load = LoadToEnd(c.url);
    ASSERT_TRUE(load->error()) << c.url;
    EXPECT_NE(load->error()->find(c.reason), std::string::npos) << c.url << ": " << *load->error();
    EXPECT_FALSE(load->texture()) << c.url;
  }
}

}  // namespace
