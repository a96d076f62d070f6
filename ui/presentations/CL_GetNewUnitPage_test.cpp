/*
 * Drives the new-unit page in two settings. The first group adds the page to a fixture's own
 * presentation and checks its contract: which layout is played, callback order, the share texts
 * and screen changes, and how units and items alternate in one acquisition display. The second
 * group creates the page from its template over the sample content and follows three units from
 * reveal to clean-up. Both advance the client with RunUntil, which yields a negative number when
 * its condition is not met in time, and tap when the presentation waits.
 */
#include "ui/presentations/CL_GetNewUnitPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/device/CShareManager.h"
#include "ui/popups/CUI_Utility.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/QvGetCharPrefab_SSRCutinRenderer.h"
#include "ui/presentations/NewUnitTestSupport.h"

namespace announcetest {
namespace {

class NewUnitPageTest : public NewUnitFixture {
 protected:
  void SetUp() override {
    NewUnitFixture::SetUp();
    page = root->AddComponent<CL_GetNewUnitPage>();
    // The page is wired by hand to the fixture's presentation, so these tests can examine m
    // directly while calling the page.
    page->GetNewUnit = m;
    // Two units are owned; the order test also plays one that is not.
    OwnUnit("_Unit_Eryk");
    OwnUnit("_Unit_Bram");
  }
  // Taps through whatever the presentation waits for until `done` holds.
  void TapUntil(const std::function<bool()>& done) {
    // Limited to 20 taps, so a presentation that does not end fails the caller's check instead of
    // hanging the run.
    for (int taps = 0; taps < 20 && !done(); ++taps) {
      // Also stops waiting once done holds, because the end can come without a further tap; the
      // second check then avoids tapping a finished screen.
      if (RunUntil([&] { return WaitingForTap() || done(); }, 15.0f) < 0.0f) break;
      if (!done()) TapScreen();
    }
    // The last tap may still have a closing animation to run. The outcome is not asserted here, so
    // callers check their own condition afterwards.
    RunUntil(done, 5.0f);
  }
  CL_GetNewUnitPage* page = nullptr;
};

TEST_F(NewUnitPageTest, PlayShowsANewUnitOrARankRaise) {
  struct Case {
    int32_t from, to;
    bool newLayout;
    const char* stoneBefore;
  };
  // At the first wait for a tap the stone still shows the rank before the raise, so 1 to 2 expects
  // "I". A new unit uses the other layout and has no numeral.
  const Case cases[] = {{0, 0, true, ""}, {1, 2, false, "I"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    bool called = false;
    // The new unit goes through the two-argument overload and the raise through the one with
    // ranks, so both entry points are exercised.
    if (c.from == 0 && c.to == 0)
      page->Play("_Unit_Bram", [&] { called = true; });
    else
      page->Play("_Unit_Bram", c.from, c.to, [&] { called = true; });
    ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
    EXPECT_EQ(m->modeCache, Master::Mode::Regular);
    EXPECT_EQ(m->newCharGetPathRoot->activeSelf(), c.newLayout);
    EXPECT_EQ(m->rockText->text(), c.stoneBefore);
    TapUntil([&] { return called; });
    EXPECT_TRUE(called);
  }
}

// All three plays are requested before any has ended, so the callbacks have to wait in the queue.
// The unit that is not owned comes last and must still be answered, or the vector would stop at
// two entries.
TEST_F(NewUnitPageTest, UnitsAskedForTogetherEachEndWithTheirOwnCallbackInOrder) {
  std::vector<std::string> ended;
  page->Play("_Unit_Eryk", [&] { ended.push_back("Eryk"); });
  page->Play("_Unit_Bram", 2, 3, [&] { ended.push_back("Bram"); });
  page->Play("_Unit_NotOwned", [&] { ended.push_back("NotOwned"); });
  TapUntil([&] { return ended.size() == 3; });
  EXPECT_EQ(ended, (std::vector<std::string>{"Eryk", "Bram", "NotOwned"}));
}

TEST_F(NewUnitPageTest, APageWithoutItsPresentationCallsBackAtOnce) {
  engine::LogCapture capture;
  page->GetNewUnit.Reset();
  int called = 0;
  page->Play("_Unit_Eryk", [&] { ++called; });
  // Checked without running any frames, since the callback is called inside Play itself. A counter
  // rather than a flag also catches a second call.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "no presentation"), 1u);
}

TEST_F(NewUnitPageTest, ShareDressesTheScreenSharesTheTextsAndRestoresTheScreen) {
  // The two descriptions use the placeholders in different orders, so an argument passed in the
  // wrong position changes the text. "{2} welcomes {1} ({0})" with rank 0, Bram and Kim becomes
  // "Kim welcomes Bram (0)".
  WriteTexts(CLocalizationManager::DefaultLanguage, {{"Unit._Unit_Bram.Name", "Bram"},
                    {"Lobby.Lottery.Share.Title", "My team"},
                    {"Lobby.Lottery.Share.Description", "{2} welcomes {1} ({0})"},
                    {"Lobby.Lottery.Share.DescriptionBreak", "{1} of {2} reached rank {0}"}});
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName("Kim");
  const std::string name = "Bram";
  struct Case {
    int32_t from, to;
    std::string text;
  };
  // A target rank of 0 selects the plain description, and 2 selects the break description with
  // that rank in {0}.
  const Case cases[] = {{0, 0, "Kim welcomes " + name + " (0)"}, {1, 2, name + " of Kim reached rank 2"}};
  CShareManager* share = CGlobalManager::Share();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool called = false;
    page->Play("_Unit_Bram", c.from, c.to, [&] { called = true; });
    ASSERT_GE(RunUntil([&] { return m->shareButton->gameObject()->activeSelf(); }), 0.0f);
    // Shares accumulate over the cases, so each case waits for the list to grow beyond its own
    // starting size.
    const size_t before = share->Shared().size();
    // The screen is changed during the click itself, while the picture is shared later; the
    // dressed state can therefore be checked before any frame runs.
    m->shareButton->onClick.Invoke();
    // Dressed for the picture.
    EXPECT_FALSE(m->shareButton->gameObject()->activeSelf());
    EXPECT_TRUE(m->gameLOGO->enabled());
    EXPECT_TRUE(m->gameCopyRightText->enabled());
    EXPECT_EQ(m->gameCopyRightText->text(), "") << "outside the second publisher's editions";
    EXPECT_TRUE(m->frameGO->activeSelf());
    EXPECT_FALSE(m->dialogGO->gameObject()->activeSelf());
    ASSERT_GE(RunUntil([&] { return share->Shared().size() > before; }, 2.0f), 0.0f);
    EXPECT_EQ(share->Shared().back().Title, "My team");
    EXPECT_EQ(share->Shared().back().Description, c.text);
    // OnShare passes the same string as both description and text.
    EXPECT_EQ(share->Shared().back().Text, c.text);
    // Restored once the picture was taken.
    EXPECT_TRUE(m->shareButton->gameObject()->activeSelf());
    EXPECT_FALSE(m->gameLOGO->enabled());
    EXPECT_FALSE(m->frameGO->activeSelf());
    EXPECT_TRUE(m->dialogGO->gameObject()->activeSelf());
    TapUntil([&] { return called; });
  }
  // A unit the table lacks shares nothing.
  const size_t before = share->Shared().size();
  // Called directly on the static method, with real screen parts, so the missing table row is the
  // reason nothing is shared.
  CL_GetNewUnitPage::OnShare({"_Unit_Nobody", 0, 0, Master::Mode::Regular, m->shareButton, m->frameGO, m->gameLOGO,
                              m->gameCopyRightText, m->dialogGO});
  // Gives a share that was wrongly started time to arrive before the count is compared.
  Run(0.5f);
  EXPECT_EQ(share->Shared().size(), before);
}

// Mixes both pages in one display: item, unit, item. The two items must play as separate lists
// around the unit rather than being gathered into one.
TEST_F(NewUnitPageTest, TheAcquisitionDisplayPlaysAUnitBetweenTheItemsAroundIt) {
  for (const char* id : {"_Item_P", "_Item_Q"}) {
    auto item = std::make_shared<CItemData>();
    item->m_id = id;
    // The rows are needed because the item page drops ids the table lacks; rarity 3 stays below
    // the limit for important items.
    item->m_rarity = 3;
    CDatabase::Item().Cache[id] = item;
  }
  engine::GameObject* itemRoot = engine::GameObject::CreateUI("ItemPage", canvas->transform());
  auto* itemPage = itemRoot->AddComponent<CL_GetNewItemPage>();
  auto* items = itemRoot->AddComponent<Qv_GenericGetItemsPrefabMasterController>();
  // The item page gets its own presentation, separate from the unit's m, so each has its own
  // finish event to listen to.
  itemPage->GetNewItem = items;
  std::vector<std::string> played;
  // Both listeners write to one vector, which records the order across the two presentations. The
  // first item's id identifies the list that has just finished.
  items->OnFinish.Add([&] { played.push_back("items " + items->allDataCache.front().itemID); });
  m->OnFinish.Add([&] { played.push_back("unit " + m->charIDCache); });

  using ItemShow = CUI_Utility::CItemGetDisplay_ItemShow;
  ItemShow p{"_Item_P", ItemShow::EItemType::item, 2};
  ItemShow u{"_Unit_Eryk", ItemShow::EItemType::unit, 1};
  ItemShow q{"_Item_Q", ItemShow::EItemType::item, 1};
  bool ended = false, shown = false;
  ui->ShowItemGetDisplay(std::vector<ItemShow>{p, u, q}, false, [&](bool any) {
    ended = true;
    shown = any;
  });
  TapUntil([&] { return ended; });
  EXPECT_TRUE(shown);
  EXPECT_EQ(played, (std::vector<std::string>{"items _Item_P", "unit _Unit_Eryk", "items _Item_Q"}));
  // The rows were written straight into the shared table cache, so they are removed before another
  // test can see them.
  CDatabase::Item().CleanCache();
}

// The page as the client makes it: the built-in template over the sample game's tables and texts.
class ShippedNewUnitPageTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    UseSampleSounds();
    LoadSampleContent();
    UseSampleTexts();
    OwnUnit("_Unit_Aria");
    OwnUnit("_Unit_Bram");
    OwnUnit("_Unit_Eryk");
  }
  // Unit rows live in a shared cache that outlasts the fixture, so they are dropped before the
  // base class tears down.
  void TearDown() override {
    CDatabase::Unit().CleanCache();
    AnnouncementFixture::TearDown();
  }
  // isRunning is needed as well as the blocker's state: an idle presentation with its blocker
  // inactive would otherwise look as if it were waiting.
  bool WaitingForTap(const Master* m) const { return m->isRunning && !m->blockClickToRealUI->activeSelf(); }
};

// Each unit is followed through three stages: the reveal at the first wait, the result panel at
// the second, and the hidden, emptied screen after the callback. One page plays all three units,
// so leftovers from one run would disturb the next.
TEST_F(ShippedNewUnitPageTest, TheShippedTemplateRevealsTheUnitWithItsRibbonAndResultAndEndsWithTheCallback) {
  engine::LogCapture capture;
  // The page is made by a coroutine, so Instance is read only after the task is done.
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewUnitPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
  ASSERT_NE(page, nullptr);
  Master* m = page->GetNewUnit.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->allRoot->activeSelf()) << "hidden until a unit plays";

  struct Case {
    const char* unit;
    int32_t from, to, rarity;
    const char* stoneAfter;  // the rank stone's numeral at the result; empty for a new unit
    const char* revealSound;
    const char* pattern;  // the texture behind the unit; empty for none
  };
  // Covers rarities 3, 4 and 5, with the rank raise on the rarity 4 unit. Its 1 to 2 raise should
  // leave "II" on the stone, while the new units leave no numeral.
  const Case cases[] = {{"_Unit_Eryk", 0, 0, 3, "", "sfx_unit_open_3star", ""},
                        {"_Unit_Bram", 1, 2, 4, "II", "sfx_unit_open_4star", "unit_pattern_sr"},
                        {"_Unit_Aria", 0, 0, 5, "", "sfx_unit_open_5star", "unit_pattern_ssr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const bool isNew = c.from == 0 && c.to == 0;
    // Played sounds pile up over the cases; searching from this index keeps an earlier unit's
    // sound from satisfying a later check.
    const size_t effectsBefore = CGlobalManager::AudioManager()->PlayedEffects().size();
    auto row = CDatabase::Unit().GetData(c.unit);
    ASSERT_TRUE(row);
    bool called = false;
    page->Play(c.unit, c.from, c.to, [&] { called = true; });
    // The first wait for a tap comes once the rarity ribbon is stamped on.
    ASSERT_GE(RunUntil([&] { return WaitingForTap(m); }), 0.0f);
    EXPECT_TRUE(m->allRoot->activeSelf());
    EXPECT_TRUE(m->camera->enabled());
    Ribbon* ribbon = m->ribbonPlayer.Get();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->R3_Ribbon->activeSelf(), c.rarity == 3);
    EXPECT_EQ(ribbon->R4_Ribbon->activeSelf(), c.rarity == 4);
    EXPECT_EQ(ribbon->R5_Ribbon->activeSelf(), c.rarity == 5);
    EXPECT_EQ(ribbon->newUnitNoticeGO->activeSelf(), isNew);
    ASSERT_EQ(ribbon->StarDisplays.size(), 5u) << "the ribbon's five star displays come from the template";
    // Without this, a count of 0 would let the loop pass with five unlit stars.
    EXPECT_GT(ribbon->starCount, 0);
    for (size_t i = 0; i < ribbon->StarDisplays.size(); ++i) {
      // With a starCount of 3, displays 0 to 2 show the star and its light, and displays 3 and 4
      // show the empty star.
      const bool lit = static_cast<int32_t>(i) < ribbon->starCount;
      EXPECT_EQ(ribbon->StarDisplays[i].Star->activeSelf(), lit) << i;
      EXPECT_EQ(ribbon->StarDisplays[i].Light->activeSelf(), lit) << i;
      EXPECT_EQ(ribbon->StarDisplays[i].StarEmpty->activeSelf(), !lit) << i;
      // A lit star's light is a soft glow, not a pale square behind it.
      auto* light = ribbon->StarDisplays[i].Light->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
      ASSERT_TRUE(light) << i;
      EXPECT_EQ(light->SelectedSpriteName, "fx_Glow_Soft") << i;
    }
    // The ribbon of the unit's rarity is a drawn banner, not a plain block of colour.
    engine::GameObject* shownRibbon = c.rarity == 3 ? ribbon->R3_Ribbon.Get() : c.rarity == 4 ? ribbon->R4_Ribbon.Get() : ribbon->R5_Ribbon.Get();
    ASSERT_TRUE(shownRibbon);
    auto* ribbonPicture = shownRibbon->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    ASSERT_TRUE(ribbonPicture);
    EXPECT_EQ(ribbonPicture->SelectedSpriteName, "UI_GetUnit_RarityRibbon_" + std::to_string(c.rarity));
    EXPECT_EQ(m->threeStarRotateBGFlare->activeSelf(), c.rarity == 3);
    EXPECT_EQ(m->fiveStarRotateBGFlare->activeSelf(), c.rarity == 5);
    // The rarity's glow behind the unit is a soft light, not a pale square.
    for (engine::GameObject* glow : {m->threeStarRotateBGFlare.Get(), m->fourStarRotateBGFlare.Get(), m->fiveStarRotateBGFlare.Get()}) {
      ASSERT_TRUE(glow);
      auto* light = glow->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
      EXPECT_TRUE(light && light->SelectedSpriteName == "fx_Glow_Soft") << glow->name();
    }
    EXPECT_EQ(m->newCharGetPathRoot->activeSelf(), isNew);
    EXPECT_EQ(m->upgradePathRoot->activeSelf(), !isNew);
    EXPECT_TRUE(m->charRealImageRenderer->enabled());
    // The sounds and the pattern the template names, from the sample content.
    EXPECT_TRUE(PlayedSince("sfx_unit_anticipation", effectsBefore));
    EXPECT_TRUE(PlayedSince(c.revealSound, effectsBefore));
    // Compared for equality, so the cut-in sound must be heard for rarity 5 and must be absent for
    // the other two.
    EXPECT_EQ(PlayedSince("sfx_unit_cutin_5star", effectsBefore), c.rarity == 5);
    // The rarity 3 case names no pattern, so there is no texture to examine.
    if (*c.pattern) {
      ASSERT_TRUE(m->patternRawImage->texture());
      EXPECT_EQ(m->patternRawImage->texture()->name(), c.pattern);
      // A drawn pattern, lit in its middle, not one flat colour over the whole screen.
      const engine::Texture2D& pattern = *m->patternRawImage->texture();
      const engine::Color middle = pattern.GetPixel(pattern.width() / 2, pattern.height() / 2);
      const engine::Color corner = pattern.GetPixel(0, 0);
      // The margin applies to the sum of the three channels: a corner of 0.2 in each sums to 0.6,
      // so the middle has to sum to more than 0.9.
      EXPECT_GT(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b + 0.3f) << c.pattern << " is a flat block";
    }
    // A rank raise shows its plate, its stone and the stone's effects as drawn pictures, never as
    // plain blocks of colour.
    if (!isNew) {
      // Pairs each part with the sprite it should name. Both outcome plates are checked, although
      // a single raise has only one outcome, because the assigner can be read whether or not its
      // part is shown.
      const struct {
        engine::Component* part;
        const char* sprite;
      } pictures[] = {{m->canUpgradeText.Get(), "UI_GetUnit_RankUp"}, {m->cannotUpgradeText.Get(), "UI_GetUnit_RankStays"},
                      {m->rockRoot.Get(), "UI_GetUnit_RankStone"}, {m->glowRockImage.Get(), "fx_Glow_Soft"},
                      {m->rockExtraCircleImage.Get(), "fx_Ring_Burst"}, {m->rockFlareImage.Get(), "fx_Rays_Rank"}};
      for (const auto& p : pictures) {
        ASSERT_TRUE(p.part) << p.sprite;
        auto* assigner = p.part->gameObject()->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
        ASSERT_TRUE(assigner) << p.part->gameObject()->name() << " names no picture";
        EXPECT_EQ(assigner->SelectedSpriteName, p.sprite) << p.part->gameObject()->name();
        ASSERT_TRUE(p.part->gameObject()->GetComponent<engine::Image>()) << p.sprite;
        // The picture is one the common atlas's bundle holds: a drawn image or an atlas piece.
        bool held = false;
        // Naming a sprite does not prove that it exists, so the bundle's folders are searched too.
        // Either form counts: UI_GetUnit_RankUp may be held as UI_GetUnit_RankUp.sprite.png or as
        // UI_GetUnit_RankUp.sprite.yaml.
        for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(CLIENT_CONTENT_DIR) + "/bundles/atlas_common"))
          held = held || f.path().filename() == std::string(p.sprite) + ".sprite.png" ||
                 f.path().filename() == std::string(p.sprite) + ".sprite.yaml";
        EXPECT_TRUE(held) << p.sprite << " is not among the sample's pictures";
      }
    }
    if (c.rarity == 5) {
      // The cut-in came first, tinted by the unit's own placement data.
      QvGetCharPrefab_SSRCutinRenderer* cutin = m->extraSSRCutinAnimPlayer.Get();
      ASSERT_NE(cutin, nullptr);
      ASSERT_TRUE(cutin->BGImage);
      // The colours are floats, so they are compared with a small tolerance.
      EXPECT_NEAR(cutin->BGImage->color().r, 0.35f, 1e-4f);
      EXPECT_NEAR(cutin->BGImage->color().b, 0.2f, 1e-4f);
    }
    EXPECT_TRUE(m->dialogGO->gameObject()->activeInHierarchy()) << "the unit speaks";
    EXPECT_EQ(m->dialogGO->Name->text(), CLocalizationManager::GetString({"Unit", c.unit, "Name"}));
    EXPECT_TRUE(m->shareButton->gameObject()->activeInHierarchy());
    TapScreen();

    // The result panel: name, title and the row of five stars.
    ASSERT_GE(RunUntil([&] { return WaitingForTap(m); }), 0.0f);
    // Asserted before the list is indexed, since reading element 0 of an empty list would be
    // undefined.
    ASSERT_EQ(m->charNameText.size(), 1u);
    EXPECT_EQ(m->charNameText[0]->text(), row->m_name());
    EXPECT_FALSE(row->m_name().empty());
    EXPECT_TRUE(m->charNameText[0]->gameObject()->activeInHierarchy());
    EXPECT_EQ(m->charTitleText[0]->text(), row->m_title());
    // Five stars are spawned whatever the unit's own count; how many of them are lit is compared
    // with the ribbon further down.
    EXPECT_EQ(m->starPrefabSpawnRoot[0]->childCount(), 5);
    // The numeral has now changed to the rank after the raise, unlike at the first wait, where the
    // old rank is still shown.
    EXPECT_EQ(m->rockText->text(), c.stoneAfter);
    EXPECT_EQ(m->charUpgradeRock->activeInHierarchy(), !isNew);
    // Lets the fade and the stone's movement finish; the opacity and the numeral's scale are only
    // meaningful once they have settled.
    Run(3.0f);
    EXPECT_FLOAT_EQ(m->resultInfoRegion->alpha(), 1.0f);
    // Once the raise has settled, the stone's new numeral reads large on the stone, not as a
    // small mark in its middle.
    if (!isNew) {
      auto* stone = dynamic_cast<engine::RectTransform*>(m->rockRoot->transform());
      ASSERT_TRUE(stone);
      // The drawn height is the font size times the text's own vertical scale. On a stone 100 high
      // at least 40 is needed, so size 30 at scale 1.5 gives 45 and passes.
      const float drawn = m->rockText->fontSize() * m->rockText->transform()->localScale().y;
      EXPECT_GE(drawn, 0.4f * stone->rect().height) << "the numeral \"" << m->rockText->text() << "\" is drawn at " << drawn
                                                     << " on a stone " << stone->rect().height << " high";
    }
    size_t lit = 0;
    for (int i = 0; i < m->starPrefabSpawnRoot[0]->childCount(); ++i)
      if (Star* star = m->starPrefabSpawnRoot[0]->GetChild(i)->gameObject()->GetComponent<Star>(); star && star->IsLit()) ++lit;
    // The ribbon and the result panel show the same star count in separate widgets, so they must
    // agree.
    EXPECT_EQ(static_cast<int32_t>(lit), ribbon->starCount);
    EXPECT_GT(lit, 0u);

    // The number of taps left after the result is not fixed here; the loop taps at each wait, at
    // most five times, and gives up if no wait comes within ten seconds.
    for (int taps = 0; taps < 5 && !called; ++taps) {
      if (RunUntil([&] { return WaitingForTap(m) || called; }, 10.0f) < 0.0f) break;
      if (!called) TapScreen();
    }
    ASSERT_GE(RunUntil([&] { return called; }, 5.0f), 0.0f);
    // The callback must come with the screen already put away, as these checks run without a
    // further wait.
    EXPECT_FALSE(m->allRoot->activeSelf());
    EXPECT_FALSE(m->camera->enabled());
    // Stars left behind would be added to the next unit's row, which is expected to hold exactly
    // five.
    EXPECT_EQ(m->starPrefabSpawnRoot[0]->childCount(), 0) << "the run's stars are cleaned up";
  }
  // The top rarity's cut-in found its unit's placement among the built-in assets.
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << Errors(capture);
  // The capture has been open since before the page was created, so these counts cover template
  // loading and all three plays.
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "No cut-in data"), 0u);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "could not be found"), 0u);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "is not in the content"), 0u) << "every sound the template names loads";
}

}  // namespace
}  // namespace announcetest
