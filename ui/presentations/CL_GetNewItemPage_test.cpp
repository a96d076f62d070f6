#include "ui/presentations/CL_GetNewItemPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/CAssetPackage.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;
using Item = Qv_GenericGetItemsPrefabSingleItemRootController;

// The page as the client makes it: the built-in template over the sample game's tables.
class ShippedNewItemPageTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    UseSampleSounds();
    LoadSampleContent();
  }
  void TearDown() override {
    CDatabase::Item().CleanCache();
    AnnouncementFixture::TearDown();
  }
};

TEST_F(ShippedNewItemPageTest, TheShippedTemplateShowsEachKnownItemWithItsCountAndATapEndsIt) {
  engine::LogCapture capture;
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewItemPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  CL_GetNewItemPage* page = CL_GetNewItemPage::Instance();
  ASSERT_NE(page, nullptr);
  Qv_GenericGetItemsPrefabMasterController* m = page->GetNewItem.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->allRoot->activeSelf()) << "hidden until a list plays";
  EXPECT_FALSE(m->singleItemRendererTemplate->gameObject()->activeSelf());

  // The items' icons, which the client takes from the sample's bundles, here from the resources.
  for (const char* icon : {"icon_raw_iron", "_Item_Blueprint_Aria"})
    WriteAsset(CAssetPackage::ToDataAsset(icon, engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
  bool called = false;
  // An id the item table lacks is left out; the blueprint (rarity 4) is an important item.
  page->Play(std::vector<CL_GetNewItemPage::ItemData>{{"_Item_Iron", 3}, {"_Item_NoSuchItem", 1}, {"_Item_Blueprint_Aria", 1}},
             [&] { called = true; });
  engine::Transform* spawned = m->itemsSpawnRoot.Get();
  ASSERT_NE(spawned, nullptr);
  ASSERT_GE(RunUntil([&] { return spawned->childCount() == 2; }, 3.0f), 0.0f);
  // Each tile comes in once its icon is there.
  ASSERT_GE(RunUntil(
                [&] {
                  for (int i = 0; i < spawned->childCount(); ++i) {
                    const CItemView* view = spawned->GetChild(i)->gameObject()->GetComponent<Item>()->itemViewPrefab.Get();
                    if (view && view->Loader() && !view->Loader()->IsFinish()) return false;
                  }
                  return true;
                },
                10.0f),
            0.0f);
  Run(1.0f);
  EXPECT_TRUE(m->allRoot->activeSelf());
  EXPECT_FLOAT_EQ(m->titleCanvasGroup->alpha(), 1.0f);
  struct Expected {
    const char* count;
    bool important;
  };
  const Expected expected[] = {{"3", false}, {"1", true}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Item* item = spawned->GetChild(i)->gameObject()->GetComponent<Item>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->gameObject()->activeInHierarchy());
    EXPECT_NE(item->countText.Get(), m->singleItemRendererTemplate->countText.Get()) << "the copy's own parts";
    EXPECT_EQ(item->countText->text(), expected[i].count);
    EXPECT_TRUE(item->itemViewPrefab->gameObject()->activeSelf());
    EXPECT_EQ(item->rainbowStarsGO->activeSelf(), expected[i].important);
    EXPECT_EQ(item->rotateFlareVFXScript->Gold(), expected[i].important);
    EXPECT_FLOAT_EQ(item->rootCanvasGroup->alpha(), 1.0f);
  }
  EXPECT_LT(spawned->GetChild(0)->localPosition().x, spawned->GetChild(1)->localPosition().x) << "one centred row";
  EXPECT_TRUE(PlayedSince("sfx_items_page_start", 0)) << "the template's sounds";
  EXPECT_TRUE(PlayedSince("sfx_items_each", 0));
  EXPECT_FALSE(called);
  TapScreen();
  ASSERT_GE(RunUntil([&] { return called; }, 2.0f), 0.0f);
  EXPECT_FALSE(m->allRoot->activeSelf());
  EXPECT_EQ(spawned->childCount(), 0) << "the list's items are cleaned up";
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << Errors(capture);
}

// A weapon got is shown with the shipped template's weapon card, named after its action.
TEST_F(ShippedNewItemPageTest, AWeaponGotShowsItsCardInsteadOfAnItemIcon) {
  engine::LogCapture capture;
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewItemPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  Qv_GenericGetItemsPrefabMasterController* m = CL_GetNewItemPage::Instance()->GetNewItem.Get();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->singleItemRendererTemplate->weaponViewPrefab.Get(), nullptr) << "the template carries a weapon card";
  m->PlayNow({{"_Action_Slash", 1, false, true, 3}});
  engine::Transform* spawned = m->itemsSpawnRoot.Get();
  ASSERT_GE(RunUntil([&] { return spawned->childCount() == 1; }, 3.0f), 0.0f);
  Run(1.0f);
  Item* item = spawned->GetChild(0)->gameObject()->GetComponent<Item>();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->weaponViewPrefab->gameObject()->activeSelf());
  EXPECT_FALSE(item->itemViewPrefab->gameObject()->activeSelf());
  EXPECT_NE(item->weaponViewPrefab.Get(), m->singleItemRendererTemplate->weaponViewPrefab.Get()) << "the copy's own card";
  EXPECT_EQ(item->weaponViewPrefab->ActionId(), "_Action_Slash");
  EXPECT_EQ(item->weaponViewPrefab->WeaponNameText->text(), CDatabase::Action().GetData("_Action_Slash")->m_name());
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << Errors(capture);
}

// A list asked for after the page's presentation went or was replaced plays on the new one: the
// callers still waiting on the old one are answered then, and the new list's own caller hears its
// own finish, not one behind.
TEST_F(ShippedNewItemPageTest, CallersOfAPresentationThatWentOrWasReplacedAreAnsweredBeforeTheNextList) {
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewItemPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  CL_GetNewItemPage* page = CL_GetNewItemPage::Instance();
  ASSERT_NE(page, nullptr);
  WriteAsset(CAssetPackage::ToDataAsset("icon_raw_iron", engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
  for (const bool went : {false, true}) {
    SCOPED_TRACE(went ? "the presentation went" : "the presentation was replaced");
    Qv_GenericGetItemsPrefabMasterController* first = page->GetNewItem.Get();
    ASSERT_NE(first, nullptr);
    // Another copy of the presentation, made while it is idle, that takes the first one's place
    // (the copy's own page is dropped: one page answers the callers).
    auto* second = engine::Object::Instantiate(first, first->transform()->parent());
    engine::Object::DestroyImmediate(second->gameObject()->GetComponent<CL_GetNewItemPage>());
    page->SetAsMainInstance();
    bool firstCalled = false, secondCalled = false;
    page->Play(std::vector<CL_GetNewItemPage::ItemData>{{"_Item_Iron", 3}}, [&] { firstCalled = true; });
    Run(0.5f);
    ASSERT_FALSE(firstCalled) << "the first list still plays";
    page->GetNewItem = second;
    if (went) {
      engine::Object::Destroy(first->allRoot.Get());
      engine::Object::Destroy(first);
      Run(0.1f);
    }
    page->Play(std::vector<CL_GetNewItemPage::ItemData>{{"_Item_Iron", 2}}, [&] { secondCalled = true; });
    EXPECT_TRUE(firstCalled) << "the first caller hears no finish from the new presentation";
    EXPECT_FALSE(secondCalled);
    ASSERT_GE(RunUntil([&] { return second->itemsSpawnRoot->childCount() == 1; }, 3.0f), 0.0f);
    // Taps until both lists are closed (the first one's, still shown when it was only replaced,
    // may take the first tap).
    for (int tap = 0; tap < 4 && !secondCalled; ++tap) {
      Run(3.0f);
      TapScreen();
      RunUntil([&] { return secondCalled; }, 2.0f);
    }
    EXPECT_TRUE(secondCalled) << "the second caller waits for ever";
    if (!went) {
      engine::Object::Destroy(first->allRoot.Get());
      engine::Object::Destroy(first);
    }
    Run(0.1f);
  }
}

}  // namespace
