// Sharing through the providers and the device's share sheet, and the review prompt.
#include "services/device/CShareManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/CGlobalManager.h"
#include "core/device/CScreenshotCapture.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/native/NativeShare.h"
#include "services/device/CReviewManager.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class ShareTest : public popuptest::PopupFixture {
 protected:
  CShareManager* Share() { return CGlobalManager::Share(); }
  const engine::NativeShare& LastSheet() { return engine::NativeShare::Opened().back(); }
};

// A link share puts the link, not the text, into the sheet; a text share attaches nothing; the
// description travels in the request but the sheet does not show it; every request carries the
// default share type (99) as its channel.
TEST_F(ShareTest, LinksAndTextsReachTheShareSheetAsTheirTypeSays) {
  ASSERT_NE(Share(), nullptr);
  ASSERT_EQ(Share()->availableShareProviders.count(ShareProvider::Default), 1u);
  Share()->ShareLink("https://example.invalid/invite", "Join", "Come along", "only logged");
  ASSERT_EQ(engine::NativeShare::Opened().size(), 1u);
  EXPECT_EQ(LastSheet().Text(), "https://example.invalid/invite");
  EXPECT_EQ(LastSheet().Title(), "Join");
  EXPECT_EQ(LastSheet().Subject(), "Join");
  EXPECT_TRUE(LastSheet().Files().empty());
  ASSERT_EQ(Share()->Shared().size(), 1u);
  EXPECT_EQ(Share()->Shared().back().Type, "TYPE_LINK");
  EXPECT_EQ(Share()->Shared().back().Description, "Come along");
  EXPECT_EQ(Share()->Shared().back().ChannelId, 99);

  Share()->DefaultShareType(7);
  Share()->ShareText("Title", "Description", "Hello there");
  EXPECT_EQ(LastSheet().Text(), "Hello there");
  EXPECT_TRUE(LastSheet().Files().empty());
  EXPECT_EQ(Share()->Shared().back().Type, "TYPE_TEXT_ONLY");
  EXPECT_EQ(Share()->Shared().back().ChannelId, 7);

  // A video share attaches its file; a provider that never initialised shares nothing.
  ShareData video;
  video.Type = ShareData::TYPE_VIDEO;
  video.VideoFilePath = "/tmp/clip.mp4";
  Share()->Share(video);
  ASSERT_EQ(LastSheet().Files().size(), 1u);
  EXPECT_EQ(LastSheet().Files()[0].path, "/tmp/clip.mp4");
  const size_t opened = engine::NativeShare::Opened().size();
  Share()->Share(video, ShareProvider::Brevane);
  Share()->DefaultShareProvider(ShareProvider::BrevaneNative);
  Share()->Share(video);
  EXPECT_EQ(engine::NativeShare::Opened().size(), opened);
}

// A screenshot share waits three frames, takes the picture, runs the caller's completion and
// attaches the picture; a picture that cannot be taken runs the completion too, shares nothing
// and logs the failure.
TEST_F(ShareTest, AScreenshotIsTakenAndSharedOrItsFailureReported) {
  bool completed = false;
  engine::Coroutine task = Share()->ShareScreenshot("My team", "desc", "text", [&] { completed = true; });
  for (int i = 0; i < 400 && !task.IsDone(); ++i) Step();
  ASSERT_TRUE(task.IsDone());
  EXPECT_TRUE(completed);
  ASSERT_EQ(engine::NativeShare::Opened().size(), 1u);
  ASSERT_EQ(LastSheet().Files().size(), 1u);
  EXPECT_EQ(LastSheet().Files()[0].path, CScreenshotCapture::Instance().SavedPath());
  EXPECT_TRUE(std::filesystem::is_regular_file(LastSheet().Files()[0].path));
  EXPECT_EQ(Share()->Shared().back().Type, "TYPE_IMAGE");
  EXPECT_EQ(Share()->Shared().back().ImageThumbFilePath, CScreenshotCapture::Instance().ThumbnailSavedPath());

  // A data folder that cannot hold the picture.
  const std::string saved = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(saved + "/missing/folder");
  engine::LogCapture log;
  completed = false;
  task = Share()->ShareScreenshot("My team", "desc", "text", [&] { completed = true; });
  for (int i = 0; i < 800 && !task.IsDone(); ++i) Step();
  engine::Application::SetPersistentDataPath(saved);
  ASSERT_TRUE(task.IsDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(engine::NativeShare::Opened().size(), 1u) << "nothing shared";
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed get saved screenshot! Stop sharing"), 1u);
}

// The review prompt asks the platform for nothing and ends in the step it starts.
TEST_F(ShareTest, TheReviewPromptEndsAtOnce) {
  CReviewManager* review = CGlobalManager::Review();
  ASSERT_NE(review, nullptr);
  engine::IEnumerator prompt = review->PromptForReview();
  EXPECT_FALSE(prompt.MoveNext());
}

}  // namespace
