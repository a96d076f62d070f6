/*
 * Checks the forge level announcement by playing it on a hand-built object tree and stepping time.
 * The fixture caches three weapon rows and wires up the component's references; each test then
 * plays a record, reads the resulting objects and in most cases closes the play with a tap.
 * Several tests play more than once on the same component, so they also cover what one play leaves
 * behind for the next.
 */
#include "ui/presentations/QvForgeNewLevelUnlockedPrefab.h"

#include <gtest/gtest.h>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;

class ForgeLevelTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // The rows go straight into the shared action cache, with an icon id built from the row id, so
    // a card's id and icon can both be checked against the record.
    for (const char* id : {"_Action_Slash", "_Action_Bash", "_Action_Shot"}) {
      auto row = std::make_shared<CB_ActionData>();
      row->m_desc->m_id = id;
      row->m_desc->m_iconAssetId = std::string("icon") + id;
      row->m_SP = 3;
      CDatabase::Action().Cache[id] = row;
    }
    frame = MakeFrame("ForgeLevel");
    a = frame.root->AddComponent<QvForgeNewLevelUnlockedPrefab>();
    a->abstractBase = frame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    a->mainAnimator = MakeAnimator(content, "Main");
    a->anticipationAnimator = MakeAnimator(content, "Anticipation");
    a->fromLevelText = engine::GameObject::CreateUI("From", content->transform())->AddComponent<engine::Text>();
    a->toLevelText = engine::GameObject::CreateUI("To", content->transform())->AddComponent<engine::Text>();
    a->forgeSlotPlusText = engine::GameObject::CreateUI("SlotPlus", content->transform())->AddComponent<engine::Text>();
    engine::GameObject* block = engine::GameObject::CreateUI("Cards", content->transform());
    a->unlockNewCardRootTransform = dynamic_cast<engine::RectTransform*>(block->transform());
    // A nonzero x shows whether the set-up keeps it when it moves the block vertically.
    a->unlockNewCardRootTransform->anchoredPosition({12.0f, 0.0f});
    a->weaponViewSpawnRoot = engine::GameObject::CreateUI("Spawn", block->transform())->transform();
    engine::GameObject* cardTemplate = engine::GameObject::CreateUI("CardTemplate", content->transform());
    a->weaponViewTemplate = cardTemplate->AddComponent<CB_WeaponView>();
    // The template is inactive, so a card can only be seen if the set-up activates the copy.
    cardTemplate->SetActive(false);
    for (const char* name : {"Sparks", "Glow"})
      a->allParticleSystems.push_back(engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>());
    a->femaleFrameImages.push_back(engine::GameObject::CreateUI("Frame", content->transform())->AddComponent<engine::Image>());
    NoHits(content);
  }
  void TearDown() override {
    // The cache is reached through a static accessor and outlives the fixture, so the rows are
    // removed here to keep them out of later tests.
    CDatabase::Action().CleanCache();
    AnnouncementFixture::TearDown();
  }
  // Reads the cards in child order, which is the order of the ids in the record. Children awaiting
  // destruction still count until the frame ends.
  std::vector<CB_WeaponView*> Cards() const {
    std::vector<CB_WeaponView*> cards;
    engine::Transform* root = a->weaponViewSpawnRoot.Get();
    for (int i = 0; i < root->childCount(); ++i) cards.push_back(root->GetChild(i)->gameObject()->GetComponent<CB_WeaponView>());
    return cards;
  }
  // Ends a play as a user would. Four seconds go past the 3 second wait before taps count, and one
  // more second covers the 0.5 second fade. The assertion is fatal only within this helper; the
  // calling test carries on after it.
  void Close() {
    Run(4.0f);
    TapScreen();
    Run(1.0f);
    ASSERT_FALSE(frame.sequencer->IsRunning());
  }
  Frame frame;
  QvForgeNewLevelUnlockedPrefab* a = nullptr;
};

TEST_F(ForgeLevelTest, CardsStandInACentredRowAndOnlyTheLastPlaysCardsStay) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<float> xs;
  };
  // The three-card case comes first, so the shorter rows after it would show any card left over.
  // Expected positions follow 250 * i - 125 * (count - 1).
  const Case cases[] = {
      {{"_Action_Slash", "_Action_Bash", "_Action_Shot"}, {-250, 0, 250}},
      {{"_Action_Bash"}, {0}},
      {{"_Action_Slash", "_Action_Shot"}, {-125, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.size());
    a->PlayNow({5, false, c.ids, false});
    Step(kDt);  // the cards of the earlier play go at the end of the frame
    std::vector<CB_WeaponView*> cards = Cards();
    ASSERT_EQ(cards.size(), c.ids.size());
    for (size_t i = 0; i < cards.size(); ++i) {
      EXPECT_FLOAT_EQ(cards[i]->transform()->localPosition().x, c.xs[i]);
      EXPECT_FLOAT_EQ(cards[i]->transform()->localPosition().y, 0.0f);
      EXPECT_TRUE(cards[i]->gameObject()->activeSelf());
      EXPECT_EQ(cards[i]->ActionId(), c.ids[i]);
      EXPECT_EQ(cards[i]->IconAssetId(), "icon" + c.ids[i]);
      EXPECT_EQ(cards[i]->ShownQuality(), EWeaponQuality::NONE);
      EXPECT_FALSE(cards[i]->IsWeaponQualityShown());
      // A damage value is set so that the number stays hidden because it was switched off, not for
      // want of a value.
      cards[i]->Damage = 40;
      EXPECT_FALSE(cards[i]->IsDamageNumberShown());
    }
    EXPECT_TRUE(a->unlockNewCardRootTransform->gameObject()->activeSelf());
    Close();
  }
}

TEST_F(ForgeLevelTest, LevelsSlotMarkBlockHeightAndCompanionFrames) {
  struct Case {
    int32_t level;
    bool slot;
    bool tamsel;
    std::vector<std::string> ids;
    const char* from;
    const char* to;
    float y;
  };
  // The cases differ in every input: the second, with no ids, must hide the card block and undo
  // the slot mark and frames the first switched on.
  const Case cases[] = {
      {5, true, true, {"_Action_Slash"}, "4", "5", -392.0f},
      {2, false, false, {}, "1", "2", -350.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    a->PlayNow({c.level, c.slot, c.ids, c.tamsel});
    // No step is needed before reading: with no play running, the set-up finishes within PlayNow.
    EXPECT_EQ(a->fromLevelText->text(), c.from);
    EXPECT_EQ(a->toLevelText->text(), c.to);
    EXPECT_EQ(a->forgeSlotPlusText->enabled(), c.slot);
    EXPECT_FLOAT_EQ(a->unlockNewCardRootTransform->anchoredPosition().y, c.y);
    EXPECT_FLOAT_EQ(a->unlockNewCardRootTransform->anchoredPosition().x, 12.0f);
    EXPECT_EQ(a->unlockNewCardRootTransform->gameObject()->activeSelf(), !c.ids.empty());
    EXPECT_EQ(a->femaleFrameImages[0]->gameObject()->activeSelf(), c.tamsel);
    for (auto& ps : a->allParticleSystems) EXPECT_FALSE(ps->gameObject()->activeSelf());
    Close();
  }
}

// An id without a row must not break the row of cards: the error is logged once, the second card
// keeps its place and the play still finishes.
TEST_F(ForgeLevelTest, AMissingWeaponRowIsLoggedAndTheCardStillStands) {
  engine::LogCapture capture;
  a->PlayNow({3, false, {"_Action_Slash", "_Action_Missing"}, false});
  EXPECT_EQ(capture.Count(engine::LogType::Error, "ad == null, GeneralSet("), 1u);
  std::vector<CB_WeaponView*> cards = Cards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[1]->ActionId(), "");
  // The second of two cards stands at 250 * 1 - 125 * 1 = 125.
  EXPECT_FLOAT_EQ(cards[1]->transform()->localPosition().x, 125.0f);
  int finished = 0;
  // The handler is added while the play is already running and must still be called at its end.
  a->OnAllFinished.Add([&] { ++finished; });
  Close();
  EXPECT_EQ(finished, 1) << "the play ends as usual";
}

TEST_F(ForgeLevelTest, ParticlesShowWhileUpAndTheEarliestCloseIsThreeSeconds) {
  a->PlayNow({4, false, {"_Action_Bash"}, false});
  ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  // This passes the 1 second anticipation, after which the particles and the main animator are
  // switched on.
  Run(1.2f);
  for (auto& ps : a->allParticleSystems) EXPECT_TRUE(ps->gameObject()->activeSelf());
  EXPECT_TRUE(a->mainAnimator->enabled());
  // Together with the 1.2 seconds above this makes 3.2, just past the point where a tap is
  // accepted.
  Run(2.0f);
  TapScreen();
  // The particles go with the tap itself, not after the fade.
  for (auto& ps : a->allParticleSystems) EXPECT_FALSE(ps->gameObject()->activeSelf());
  Run(1.0f);
  // A second play measures the earliest close from a fresh start, once the first has had time to
  // fade.
  a->PlayNow({4, false, {"_Action_Bash"}, false});
  ExpectEarliestClose(frame, a->OnAllFinished, 3.0f);
}

}  // namespace
