// The photo of the photo collection page on its own: the pieces a progress count shows, in the
// photo's sequence, the one-time copy of the template's piece into twenty named pieces, the shake
// of only the newly shown piece, the complete stamp's fade and grow, and a faulty sequence.
#include "lobby/events/pages/EventPhotos_Photo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace {

class EventPhotoSlotTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = engine::GameObject::CreateUI("Photo");
    photo = go->AddComponent<EventPhotos_Photo>();
    auto* pieces = engine::GameObject::CreateUI("Pieces", go->transform());
    auto* first = engine::GameObject::CreateUI("Piece", pieces->transform());
    first->AddComponent<engine::Image>();
    first->SetActive(false);
    photo->PhotoList.emplace_back(first->AddComponent<CUI_UGUIAtlasSpriteAssigner>());
    empty = engine::GameObject::CreateUI("Empty", go->transform());
    photo->EmptyGO = engine::Ref<engine::GameObject>(empty);
    auto* stamp = engine::GameObject::CreateUI("Complete", go->transform());
    photo->Complete = engine::Ref<engine::CanvasGroup>(stamp->AddComponent<engine::CanvasGroup>());
    // Pieces appear from the last index down.
    for (int32_t i = 19; i >= 0; --i) photo->IndexSequence.push_back(i);
    StepFrames(1);
  }
  // The indexes of the pieces shown.
  std::vector<int32_t> Shown() const {
    std::vector<int32_t> out;
    for (size_t k = 0; k < photo->PhotoList.size(); ++k)
      if (photo->PhotoList[k] && photo->PhotoList[k]->gameObject()->activeSelf()) out.push_back(static_cast<int32_t>(k));
    return out;
  }
  EventPhotos_Photo* photo = nullptr;
  engine::GameObject* empty = nullptr;
};

TEST_F(EventPhotoSlotTest, ACountShowsThatManyPiecesOfTheSequenceAndTheEmptyLookOnlyAtZero) {
  struct Case {
    int32_t count;
    size_t shown;
    bool empty;
  };
  const Case cases[] = {{0, 0, true}, {3, 3, false}, {25, 20, false}, {-2, 0, false}, {20, 20, false}, {1, 1, false}};
  for (const Case& c : cases) {
    photo->Set(c.count, false);
    const std::vector<int32_t> shown = Shown();
    EXPECT_EQ(shown.size(), c.shown) << c.count;
    EXPECT_EQ(empty->activeSelf(), c.empty) << c.count;
    // The shown pieces are the last ones of the pieces, as the sequence gives them.
    for (int32_t k : shown) EXPECT_GE(k, 20 - static_cast<int32_t>(c.shown)) << c.count;
  }
  // The one template piece became twenty, named "01" to "20".
  ASSERT_EQ(photo->PhotoList.size(), 20u);
  EXPECT_EQ(photo->PhotoList[0]->GetSpriteName(), "01");
  EXPECT_EQ(photo->PhotoList[8]->GetSpriteName(), "09");
  EXPECT_EQ(photo->PhotoList[19]->GetSpriteName(), "20");
}

TEST_F(EventPhotoSlotTest, ThePiecesTakeTheirSpritesFromThePhotosAtlas) {
  photo->Atlas = "evPhoto01_Garden";
  photo->Set(0, false);
  ASSERT_EQ(photo->PhotoList.size(), 20u);
  const std::shared_ptr<CUI_SpriteAtlasCache> cache = photo->PhotoList[0]->AtlasCache;
  ASSERT_NE(cache, nullptr);
  ASSERT_NE(cache->Atlas, nullptr);
  EXPECT_EQ(cache->Atlas->name(), "evPhoto01_Garden");
  for (const auto& piece : photo->PhotoList) EXPECT_EQ(piece->AtlasCache, cache) << "one cache for the photo";

  // Once the atlas holds the sprites, a piece shows the one of its place when it appears.
  for (int32_t k = 1; k <= 20; ++k)
    cache->Atlas->Add(engine::Sprite{(k < 10 ? "0" : "") + std::to_string(k), engine::Rect(0, 0, 200, 150), {0.5f, 0.5f}, nullptr});
  photo->Set(20, false);
  StepFrames(1);
  for (size_t k = 0; k < photo->PhotoList.size(); ++k) {
    engine::Image* image = photo->PhotoList[k]->Target();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr) << k;
    EXPECT_EQ(image->sprite()->name, photo->PhotoList[k]->GetSpriteName());
  }
  EXPECT_EQ(photo->PhotoList[4]->GetSpriteName(), "05");
}

TEST_F(EventPhotoSlotTest, RaisingTheCountShakesOnlyTheNewPieceAndDrawsItOnTop) {
  photo->Set(3, false);
  StepFrames(40);
  photo->Set(4, true);
  CUI_UGUIAtlasSpriteAssigner* fresh = photo->PhotoList[16].Get();
  EXPECT_TRUE(engine::TweenManager::IsTweening(fresh->transform()));
  for (int32_t k : {19, 18, 17}) EXPECT_FALSE(engine::TweenManager::IsTweening(photo->PhotoList[k]->transform())) << k;
  engine::Transform* parent = fresh->transform()->parent();
  EXPECT_EQ(parent->GetChild(parent->childCount() - 1), fresh->transform());
  // Lowering the count hides the pieces beyond it.
  photo->Set(2, false);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{18, 19}));
}

TEST_F(EventPhotoSlotTest, TheStampHidesAtOnceAndFadesAndGrowsInOverAThirdOfASecond) {
  engine::CanvasGroup* stamp = photo->Complete.Get();
  photo->SetComplete(false, true);
  EXPECT_FLOAT_EQ(stamp->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(stamp->transform()->localScale().x, 1.5f);
  photo->SetComplete(true, false);
  StepFrames(5, 0.03f);
  EXPECT_GT(stamp->alpha(), 0.0f);
  EXPECT_LT(stamp->alpha(), 1.0f);
  StepFrames(10, 0.03f);
  EXPECT_FLOAT_EQ(stamp->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(stamp->transform()->localScale().x, 1.0f);
}

TEST_F(EventPhotoSlotTest, SequenceEntriesOutOfRangeOrRepeatedAreSkippedWithALogLine) {
  photo->IndexSequence = {2, 2, 25, -1, 0, 7};
  engine::LogCapture logs;
  photo->Set(4, false);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 2, 7}));
  EXPECT_TRUE(logs.Contains("repeated in IndexSequence is skipped"));
  photo->IndexSequence.clear();
  photo->SetIndex();
  ASSERT_EQ(photo->IndexSequence.size(), 20u);
  EXPECT_EQ(photo->IndexSequence[19], 19);
}

}  // namespace
