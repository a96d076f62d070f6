/*
 * Drives the presentation on a hand-built hierarchy by stepping time and tapping the screen, then
 * reads back the tiles, the flags and the number of OnFinish calls. GetItemsTest fills the
 * database and wires the component, and its helpers Golds, Shown and RunBatch supply lists,
 * collect visible tiles and step to the point where a batch accepts its closing tap.
 * GetNewItemPageTest puts the page that converts and plays lists on top of the same setup.
 */
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"

#include <gtest/gtest.h>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/presentations/CL_GetNewItemPage.h"

namespace {

using namespace announcetest;
using Master = Qv_GenericGetItemsPrefabMasterController;
using Item = Qv_GenericGetItemsPrefabSingleItemRootController;

// Builds the whole object tree in code, so a reference added to the component has to be wired in
// SetUp too, or the tests run with it empty.
class GetItemsTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    auto weapon = std::make_shared<CB_ActionData>();
    weapon->m_desc->m_id = "_Action_Slash";
    CDatabase::Action().Cache["_Action_Slash"] = weapon;
    auto item = std::make_shared<CItemData>();
    item->m_id = "_Item_Gold";
    // Rarity 4 here and 3 for the herb sit on either side of the limit above which the page marks
    // an item as important.
    item->m_rarity = 4;
    CDatabase::Item().Cache["_Item_Gold"] = item;
    auto herb = std::make_shared<CItemData>();
    herb->m_id = "_Item_Herb";
    herb->m_rarity = 3;
    CDatabase::Item().Cache["_Item_Herb"] = herb;

    engine::GameObject* root = engine::GameObject::CreateUI("GetItems", canvas->transform());
    root->SetActive(false);  // filled before it wakes, as a template is
    m = root->AddComponent<Master>();
    engine::GameObject* all = engine::GameObject::CreateUI("AllRoot", root->transform());
    Full(all);
    m->allRoot = all;
    m->allContentUGUICanvausGroup = all->AddComponent<engine::CanvasGroup>();
    m->titleCanvasGroup = engine::GameObject::CreateUI("Title", all->transform())->AddComponent<engine::CanvasGroup>();
    m->outlines.push_back(engine::GameObject::CreateUI("Outline", all->transform())->AddComponent<engine::Outline>());
    // Created outside the root, so switching the root off does not switch off the camera's own
    // object.
    m->camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    engine::GameObject* darken = engine::GameObject::CreateUI("Darken", all->transform());
    Full(darken);
    m->clickableBGDarken = darken->AddComponent<engine::Image>();
    m->clickableBGDarkenAsButton = darken->AddComponent<CUI_UGUIButton>();
    m->itemsSpawnRoot = engine::GameObject::CreateUI("Spawn", all->transform())->transform();
    engine::GameObject* tpl = engine::GameObject::CreateUI("ItemTemplate", all->transform());
    Item* t = tpl->AddComponent<Item>();
    t->rootCanvasGroup = tpl->AddComponent<engine::CanvasGroup>();
    t->rotateFlareVFXScript = tpl->AddComponent<QvUGUI_RotateFlareVfx>();
    t->rectItemVFXGO = tpl->AddComponent<QvUGUI_RectItemVfxPrefab>();
    for (auto* go : {&t->rainbowStarsGO, &t->whiteScanLineGO, &t->burstParticle})
      *go = engine::GameObject::CreateUI("Effect", tpl->transform());
    t->itemViewPrefab = engine::GameObject::CreateUI("ItemView", tpl->transform())->AddComponent<CItemView>();
    t->weaponViewPrefab = engine::GameObject::CreateUI("WeaponView", tpl->transform())->AddComponent<CB_WeaponView>();
    t->countText = engine::GameObject::CreateUI("Count", tpl->transform())->AddComponent<engine::Text>();
    m->singleItemRendererTemplate = t;
    // Leaves the darkening image as the one graphic under AllRoot that takes raycasts, so a tap
    // reaches its button even where a title or an item lies over it.
    for (engine::Graphic* g : all->GetComponentsInChildren<engine::Graphic>(true))
      if (g != m->clickableBGDarken.Get()) g->raycastTarget(false);
    root->SetActive(true);
  }
  void TearDown() override {
    // The caches are reached through static accessors and outlive the fixture, so entries left
    // here would show up in later tests.
    CDatabase::Action().CleanCache();
    CDatabase::Item().CleanCache();
    AnnouncementFixture::TearDown();
  }
  // All entries are alike: five pieces, neither important nor a weapon.
  static std::vector<Master::SingleItemInfo> Golds(int n) {
    return std::vector<Master::SingleItemInfo>(static_cast<size_t>(n), {"_Item_Gold", 5, false, false, 0});
  }
  // Counts active children of the spawn root. The pointers belong to the current batch and must
  // not be used after a tap brings the next one, which destroys these tiles.
  std::vector<Item*> Shown() const {
    std::vector<Item*> items;
    engine::Transform* root = m->itemsSpawnRoot.Get();
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* go = root->GetChild(i)->gameObject();
      if (go->activeSelf()) items.push_back(go->GetComponent<Item>());
    }
    return items;
  }
  // Steps until the batch is complete and waits for its closing tap (0.2 s after the last item
  // and then 0.3 s).
  void RunBatch(size_t expected) {
    // A failed ASSERT leaves just this helper, not the calling test, so callers that index into
    // Shown() check its size again.
    ASSERT_GE(RunUntil([&] { return Shown().size() == expected; }, 5.0f), 0.0f);
    Run(0.6f);
  }
  Master* m = nullptr;
};

TEST_F(GetItemsTest, ItemsStandInOneOrTwoCentredRows) {
  struct Case {
    int total;
    std::vector<engine::Vector2> at;
  };
  // Seven items show the split: (7 + 1) / 2 = 4 stand above, and index 4 is the first of three
  // below, at -125 * 2 = -250.
  const Case cases[] = {
      {3, {{-250, 0}, {0, 0}, {250, 0}}},
      {7, {{-375, 120}, {-125, 120}, {125, 120}, {375, 120}, {-250, -120}, {0, -120}, {250, -120}}},
      {10, {{-500, 120}, {-250, 120}, {0, 120}, {250, 120}, {500, 120},
            {-500, -120}, {-250, -120}, {0, -120}, {250, -120}, {500, -120}}},
      {1, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    for (int i = 0; i < c.total; ++i) {
      const engine::Vector3 p = Master::GetItemLocalPos(i, c.total);
      EXPECT_FLOAT_EQ(p.x, c.at[static_cast<size_t>(i)].x) << i;
      EXPECT_FLOAT_EQ(p.y, c.at[static_cast<size_t>(i)].y) << i;
      EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
  }
}

// Covers a full batch, a remainder of one and the closing of both.
TEST_F(GetItemsTest, ElevenItemsMakeABatchOfTenThenOneInTheMiddleEachClosedByATap) {
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow(Golds(11));
  RunBatch(10);
  std::vector<Item*> first = Shown();
  ASSERT_EQ(first.size(), 10u);
  // Index 4 is the last of five in the upper row: 250 * 4 - 125 * 4 = 500.
  EXPECT_FLOAT_EQ(first[4]->transform()->localPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(first[9]->transform()->localPosition().y, -120.0f);
  TapScreen();
  RunBatch(1);
  std::vector<Item*> second = Shown();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FLOAT_EQ(second[0]->transform()->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(second[0]->transform()->localPosition().y, 0.0f);
  // Well past the 0.3 s pause, to show that the presentation does not close by itself.
  Run(1.0f);
  EXPECT_EQ(finished, 0) << "the last batch waits for a tap too";
  TapScreen();
  ASSERT_GE(RunUntil([&] { return finished > 0; }, 1.0f), 0.0f);
  EXPECT_FALSE(m->isRunning);
  EXPECT_FALSE(m->allRoot->activeSelf());
  // The darkening must be transparent again, since the next run fades it in from whatever colour
  // it finds.
  EXPECT_EQ(m->clickableBGDarken->color().a, 0.0f);
  // Keeps stepping after the end to catch a second OnFinish.
  Run(0.5f);
  EXPECT_EQ(finished, 1);
}

// Uses three taps with different effects: the first hurries, the second falls into the pause where
// nothing listens, the third closes.
TEST_F(GetItemsTest, ATapHurriesTheBatchButDoesNotSkipIt) {
  m->PlayNow(Golds(10));
  // Stops early in the batch so that eight items are still to come.
  ASSERT_GE(RunUntil([&] { return Shown().size() == 2; }, 2.0f), 0.0f);
  TapScreen();
  // With the flag set the wait between items no longer yields, so the remaining eight are created
  // in one resume of the coroutine.
  EXPECT_EQ(Shown().size(), 10u) << "the rest of the batch came at once";
  // Neither that tap nor taps during the next 0.3 s close the batch.
  Step(kDt);
  TapScreen();
  Run(0.5f);
  EXPECT_TRUE(m->isRunning);
  EXPECT_EQ(Shown().size(), 10u);
  TapScreen();
  // Longer than the 0.25 s fade that stands between the closing tap and the end of the run.
  Run(0.5f);
  EXPECT_FALSE(m->isRunning);
}

TEST_F(GetItemsTest, ItemsAppearOneEveryFifthOfASecond) {
  m->PlayNow(Golds(4));
  ASSERT_GE(RunUntil([&] { return Shown().size() == 1; }, 1.0f), 0.0f);
  const float second = RunUntil([&] { return Shown().size() == 2; }, 1.0f);
  // The wait is counted in whole frames, so it may miss 0.2 s by one step; the small extra absorbs
  // rounding.
  EXPECT_NEAR(second, 0.2f, kDt + 1e-3f);
  TapScreen();
}

// Zero items make zero batches, leaving the 0.25 s darkening and the 0.25 s fade-out, 0.5 s
// together. The upper limit grants three more frames for the steps between them.
TEST_F(GetItemsTest, AnEmptyListComesAndGoesWithoutATap) {
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow({});
  const float t = RunUntil([&] { return finished > 0; }, 2.0f);
  EXPECT_GE(t, 0.5f - kDt);
  EXPECT_LE(t, 0.5f + 3 * kDt);
}

TEST_F(GetItemsTest, ImportantItemsBurstNormalOnesGlowAndWeaponsShowTheirCard) {
  // One entry for each kind of tile: important, ordinary, and a weapon of quality 3.
  m->PlayNow({{"_Item_Gold", 3, true, false, 0}, {"_Item_Gold", 7, false, false, 0}, {"_Action_Slash", 2, false, true, 3}});
  RunBatch(3);
  std::vector<Item*> items = Shown();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0]->rainbowStarsGO->activeSelf());
  EXPECT_TRUE(items[0]->burstParticle->activeSelf());
  EXPECT_TRUE(items[0]->rotateFlareVFXScript->Gold());
  // The burst and the glow exclude each other: an important tile sets its glow up but does not
  // play it, an ordinary one plays it once.
  EXPECT_EQ(items[0]->rectItemVFXGO->PlayCount(), 0);
  EXPECT_FALSE(items[1]->rainbowStarsGO->activeSelf());
  EXPECT_FALSE(items[1]->rotateFlareVFXScript->Gold());
  EXPECT_EQ(items[1]->rectItemVFXGO->PlayCount(), 1);
  EXPECT_EQ(items[1]->countText->text(), "7");
  EXPECT_TRUE(items[1]->itemViewPrefab->gameObject()->activeSelf());
  EXPECT_EQ(items[1]->itemViewPrefab->Text(), "7");
  EXPECT_FALSE(items[1]->itemViewPrefab->showDropPanelIfAvailable);
  EXPECT_FALSE(items[1]->itemViewPrefab->HasOwnCanvas());
  ASSERT_NE(items[1]->itemViewPrefab->Item(), nullptr);
  // Play switches both views off and then on just the one that fits, so each tile is checked for
  // the view it must not show.
  EXPECT_FALSE(items[1]->weaponViewPrefab->gameObject()->activeSelf());
  EXPECT_TRUE(items[2]->weaponViewPrefab->gameObject()->activeSelf());
  EXPECT_FALSE(items[2]->itemViewPrefab->gameObject()->activeSelf());
  EXPECT_EQ(items[2]->weaponViewPrefab->ActionId(), "_Action_Slash");
  EXPECT_EQ(items[2]->weaponViewPrefab->ShownQuality(), EWeaponQuality::GREAT);
  EXPECT_EQ(items[2]->countText->text(), "2");
  // The card starts at scale zero and grows for 0.4 s, which is over within the 0.6 s that
  // RunBatch adds.
  EXPECT_NEAR(items[2]->weaponViewPrefab->transform()->localScale().x, 1.0f, 1e-4f) << "scaled back in";
  TapScreen();
  Run(0.5f);
}

// Both lists are asked for before any step, so the second finds isRunning already set.
TEST_F(GetItemsTest, AListAskedForDuringARunFollowsItWithItsOwnFinish) {
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow(Golds(2));
  m->PlayNow(Golds(3));
  // The list being played is not counted, only the one behind it.
  EXPECT_EQ(m->QueuedRuns(), 1u);
  RunBatch(2);
  TapScreen();
  ASSERT_GE(RunUntil([&] { return finished == 1; }, 1.0f), 0.0f);
  // EndRun begins the next list in the same call that fired OnFinish, so there is no idle frame to
  // observe between the two.
  EXPECT_TRUE(m->isRunning) << "the queued list starts";
  RunBatch(3);
  EXPECT_EQ(Shown().size(), 3u);
  TapScreen();
  ASSERT_GE(RunUntil([&] { return finished == 2; }, 1.0f), 0.0f);
  EXPECT_FALSE(m->isRunning);
}

TEST_F(GetItemsTest, ARunCutOffByItsPageGoingAwayAnswersEveryCallerAndFadesItsBlur) {
  // The blur state checked below needs a renderer, which this rig provides.
  QvCameraPauseBlurRenderer* blur = graphics_testing::PauseBlurRig::Make().renderer;
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow(Golds(2));
  m->PlayNow(Golds(3));
  RunBatch(2);
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
  m->gameObject()->SetActive(false);  // the page holding it closes mid-run
  // Checked without a step in between: OnDisable calls the subscribers directly while the object
  // is being switched off.
  EXPECT_EQ(finished, 2) << "the cut run and the queued one";
  EXPECT_FALSE(m->isRunning);
  EXPECT_TRUE(graphics_testing::AskedToRestore(blur));
  // Gives the 0.25 s blur fade time to finish.
  Run(1.0f);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
  m->gameObject()->SetActive(true);
  // Switching the object on again must not bring back the cut run or the queued one.
  EXPECT_EQ(finished, 2);
}

// The new-item page plays its lists on this presentation.
class GetNewItemPageTest : public GetItemsTest {
 protected:
  void SetUp() override {
    GetItemsTest::SetUp();
    page = m->gameObject()->AddComponent<CL_GetNewItemPage>();
    // The page plays on the same component that the base fixture drives, so RunBatch and Shown
    // work for its lists as well.
    page->GetNewItem = m;
  }
  CL_GetNewItemPage* page = nullptr;
};

// The middle entry has no database row and drops out, so the herb moves from input position 2 to
// output position 1.
TEST_F(GetNewItemPageTest, KnownItemsAreShownImportantAboveRarityThreeAndUnknownOnesLeftOut) {
  const auto list = CL_GetNewItemPage::Convert({{"_Item_Gold", 3}, {"_Item_Nowhere", 9}, {"_Item_Herb", 2}});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].itemID, "_Item_Gold");
  EXPECT_EQ(list[0].itemCount, 3);
  EXPECT_TRUE(list[0].isImportantItem);
  EXPECT_FALSE(list[0].itemIsWeapon);
  EXPECT_EQ(list[1].itemID, "_Item_Herb");
  EXPECT_FALSE(list[1].isImportantItem);
}

// Both plays end through the same OnFinish event, so the test makes sure that the first end does
// not set off the second callback.
TEST_F(GetNewItemPageTest, OverlappingPlaysEachCallBackOnceInOrder) {
  std::vector<int> ends;
  page->Play(std::vector<CL_GetNewItemPage::ItemData>{{"_Item_Gold", 1}}, [&] { ends.push_back(1); });
  page->Play(std::vector<CL_GetNewItemPage::ItemData>{{"_Item_Nowhere", 1}}, [&] { ends.push_back(2); });
  RunBatch(1);
  TapScreen();
  // The second list holds nothing known: it comes and goes without a tap.
  ASSERT_GE(RunUntil([&] { return ends.size() == 2; }, 2.0f), 0.0f);
  // Compares the order as well as the count.
  EXPECT_EQ(ends, (std::vector<int>{1, 2}));
  // A callback still attached after its own run would add a third entry during this second.
  Run(1.0f);
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
