// Pictures by address over a loopback peer: the placeholder first, the picture once it came, a
// copy on disk that a second load reads without the peer, no picture from bytes that are none (a
// damaged copy is fetched again), and only the copies past their age deleted.
#include "engine/ui/WebImageCache.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/ImageConversion.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

// A loopback HTTP server on its own thread, ready to answer when the constructor returns. The two
// registered routes count their requests in hits; another path gets the library's 404 and is not
// counted, so hits tells how many downloads reached a route.
class PicturePeer {
 public:
  PicturePeer() {
    PixelBuffer pixels(48, 16);
    // The red channel rises by 5 a column and ends at 47 * 5 = 235, so it does not overflow its
    // byte.
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 48; ++x) pixels.Set(x, y, Color32{static_cast<uint8_t>(x * 5), 90, 200, 255});
    const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(pixels, true);
    picture.assign(png.begin(), png.end());
    // The handlers run on the server's threads and hold this. So hits is atomic, picture must not
    // change once the server listens, and the peer must stay at its place in memory.
    server.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(picture, "image/png");
    });
    server.Get("/junk.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("<html>not a picture</html>", "text/html");
    });
    // Binding before the thread starts gives the port to this thread, so Url can be built at once.
    // The system picks a free port, which keeps parallel runs from colliding.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PicturePeer() {
    // Stopping makes listen_after_bind return, so the join can end. Without the join, destroying a
    // running std::thread would end the process.
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  httplib::Server server;
  std::string picture;
  int port = 0;
  std::thread thread;
  std::atomic<int> hits{0};
};

// Adds nothing to its base; it is there to have something to start the load's coroutine on.
class ImageLoadRunner : public MonoBehaviour {};

class WebImageCacheTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Set before a load runs, so the copies land in this test's own temporary folder.
    Application::SetPersistentDataPath(dir_.path());
    runner_ = GameObject::Create("Runner")->AddComponent<ImageLoadRunner>();
    image_ = GameObject::CreateUI("Banner")->AddComponent<Image>();
    placeholder_ = std::make_shared<Sprite>(Sprite{"loading", {0, 0, 8, 8}, {0.5f, 0.5f}, nullptr});
  }
  // Runs one load to its end; what it reported.
  std::optional<bool> Load(const std::string& url, bool disk = true) {
    // A copy on disk shows at once; a download shows the placeholder first.
    const bool copied = disk && std::filesystem::exists(WebImageCache::CachePath(url));
    // Empty means that done was not called, which differs from a reported false. The callback
    // shares ownership, so a load that ends after this function gave up still writes to a living
    // object.
    auto result = std::make_shared<std::optional<bool>>();
    runner_->StartCoroutine(WebImageCache::Load(url, Ref<Image>(image_), placeholder_, disk, [result](bool ok) { *result = ok; }));
    // Checked before the first Step, so the placeholder has to be set in the part of the routine
    // that StartCoroutine runs itself.
    if (!copied) EXPECT_EQ(image_->sprite(), placeholder_) << "the placeholder shows at once";
    // The inner value is an optional, so the negation asks whether a result came, not whether it
    // was true: a reported false ends the loop too. With at least 1 ms a turn, a stuck load is
    // given up after five seconds or more.
    for (int i = 0; i < 5000 && !*result; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *result;
  }
  TempDir dir_;
  // Made anew for each test, so hits starts at 0; loads within one test add up.
  PicturePeer peer_;
  ImageLoadRunner* runner_ = nullptr;
  Image* image_ = nullptr;
  std::shared_ptr<const Sprite> placeholder_;
};

TEST_F(WebImageCacheTest, ThePictureComesOnceAndIsThenReadFromItsCopyOnDisk) {
  const std::string url = peer_.Url("/pic.png");
  ASSERT_EQ(Load(url), std::optional<bool>(true));
  ASSERT_TRUE(image_->sprite() && image_->sprite()->texture);
  EXPECT_EQ(image_->sprite()->texture->width(), 48);
  EXPECT_EQ(image_->sprite()->rect.height, 16.0f);
  EXPECT_EQ(peer_.hits.load(), 1);
  const std::string copy = WebImageCache::CachePath(url);
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(std::filesystem::path(copy).parent_path().string(), WebImageCache::CacheFolder());
  // Index 16 means that sixteen lowercase hex digits come first and another character follows. A
  // name of hex digits alone would give npos and fail.
  EXPECT_EQ(std::filesystem::path(copy).filename().string().find_first_not_of("0123456789abcdef"), 16u)
      << "the copy is named by a digest, not by the address";

  ASSERT_EQ(Load(url), std::optional<bool>(true));
  EXPECT_EQ(peer_.hits.load(), 1) << "the second load reads the copy";
  EXPECT_EQ(image_->sprite()->texture->width(), 48);

  // A damaged copy is dropped and the picture fetched again.
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << "torn";
  // The torn file still exists, so Load skips its placeholder check here; the rise of hits from 1
  // to 2 shows the new download.
  ASSERT_EQ(Load(url), std::optional<bool>(true));
  EXPECT_EQ(peer_.hits.load(), 2);
  // Without the disk cache the picture is fetched each time and no copy is touched.
  std::filesystem::remove(copy);
  // The copy was removed just before, so a file found afterwards could only come from this load.
  ASSERT_EQ(Load(url, false), std::optional<bool>(true));
  EXPECT_EQ(peer_.hits.load(), 3);
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(WebImageCacheTest, AnAddressThatGivesNoPictureLeavesThePlaceholder) {
  const struct {
    const char* what;
    std::string url;
  } cases[] = {
      {"a page instead of a picture", peer_.Url("/junk.png")},
      {"a missing picture", peer_.Url("/none.png")},
      {"an address the engine does not send to", "ftp://example.com/x.png"},
  };
  // The cases fail at different points: a successful answer whose bytes are no PNG, a 404, and a
  // scheme that is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.url), std::optional<bool>(false)) << c.what;
    EXPECT_EQ(image_->sprite(), placeholder_) << c.what;
    // Bytes that failed must not be kept, or a later load would start from them.
    EXPECT_FALSE(std::filesystem::exists(WebImageCache::CachePath(c.url))) << c.what;
  }
}

TEST_F(WebImageCacheTest, OnlyCopiesPastTheirAgeAreDeleted) {
  const std::string old = WebImageCache::CachePath("https://a/old.png");
  const std::string fresh = WebImageCache::CachePath("https://a/new.png");
  std::filesystem::create_directories(WebImageCache::CacheFolder());
  std::ofstream(old) << "x";
  std::ofstream(fresh) << "y";
  // Eight days is one day past the default expiry of seven, while the other file was written just
  // now. The one-letter contents show that deletion goes by age and does not need a readable
  // picture.
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  EXPECT_EQ(WebImageCache::DeleteOutdated(), 1);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  std::filesystem::remove_all(WebImageCache::CacheFolder());
  EXPECT_EQ(WebImageCache::DeleteOutdated(), 0) << "no folder, nothing to do";
}

// Clearing takes every copy, fresh ones too, and only the cache's own files: the next load of a
// cleared picture downloads it again.
TEST_F(WebImageCacheTest, ClearingDeletesEveryCopySoThePictureIsDownloadedAgain) {
  const std::string url = peer_.Url("/pic.png");
  ASSERT_EQ(Load(url), std::optional<bool>(true));
  const std::string old = WebImageCache::CachePath("https://a/old.png");
  std::ofstream(old) << "x";
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  // Lies in the parent of the cache folder, to catch a clearing that reaches too far.
  const std::filesystem::path beside = std::filesystem::path(WebImageCache::CacheFolder()).parent_path() / "keep.txt";
  std::ofstream(beside) << "z";
  // The two are the fresh copy the load wrote and the eight-day-old file planted above.
  EXPECT_EQ(WebImageCache::ClearAll(), 2);
  EXPECT_FALSE(std::filesystem::exists(WebImageCache::CachePath(url)));
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(beside)) << "nothing outside the cache's folder";
  ASSERT_EQ(Load(url), std::optional<bool>(true));
  // One request came before the clearing and one after it; a surviving copy would have left the
  // count at 1.
  EXPECT_EQ(peer_.hits.load(), 2) << "a cleared picture comes from the server again";
  std::filesystem::remove_all(WebImageCache::CacheFolder());
  EXPECT_EQ(WebImageCache::ClearAll(), 0) << "no folder, nothing to do";
}

}  // namespace
}  // namespace engine
