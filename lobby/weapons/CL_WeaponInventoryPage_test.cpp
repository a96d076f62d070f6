// The weapon inventory's detail on the sample content's template against the local server: a card
// opens the detail of its weapon with the strip of the player's copies by quality, a copy of the
// strip replaces the detail in the history, a free copy is disintegrated without a warning and the
// detail then shows the copy that is left, a copy in a team asks first and NO sends nothing, and
// disintegrating the last copy goes back to the list; the field guide opens an obtained weapon only.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/object/RectTransform.h"
#include "engine/render/RendererBounds.h"
#include "battle/units/CB_Weapon.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "ui/views/CWeaponDescription.h"
#include "engine/render/Renderer.h"
#include "engine/app/Screen.h"
#include "engine/ui/EventSystem.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeItem.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CWeaponViewConditionVFXLayerController.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_CostBox.h"
#include "server/game/UnitStore.h"
#include "net/CGameServer_WeaponInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

// Runs the client against the local server with a temporary directory as its resource root. SetUp
// logs in and builds the lobby but opens no page, so page and list stay null until OpenInventory
// has run; the field guide tests leave them null and find their page themselves. A fatal assertion
// inside a helper leaves only that helper, and the test that called it goes on with its next line.
class WeaponInventoryDetailTest : public playertest::LocalServerFixture {
 protected:
  // The order matters. The resource root and the templates must stand before the base set-up and
  // the lobby build, which come after them. The player is logged in before the database loads what
  // entering the game needs, and the lobby is built last.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    // The one-component stubs are written first and the four content templates after them, so a
    // stub of the same id cannot replace a content template.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_WeaponInventoryPage");
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_WarehousePage");
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage_WeaponFilter::kTemplateId);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
    // The running test's own name is what the player logs in with, so tests of different names do
    // not share one login name.
    const std::string pid = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An empty id has to stop here, because std::stoll throws on an empty string instead of giving
    // a number.
    ASSERT_FALSE(pid.empty());
    pid_ = std::stoll(pid);
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    // Build returns before the lobby can be used, so the test steps until it reports ready and
    // then gives it two more frames.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
  }
  // Goes to the inventory by its address and polls until the page has loaded, is active, has its
  // weapons and the shared list shows. Each poll reads page and list again, so the pointers left
  // in the fixture are those of the poll that succeeded. Call it before Press without a component,
  // Listed or OpenCard.
  void OpenInventory() {
    CUI_URL::Go("Lobby/WeaponInventory", nullptr);
    ASSERT_TRUE(Until([&] {
      page = dynamic_cast<CL_WeaponInventoryPage*>(lobby->getPage("WeaponInventory"));
      list = CL_WeaponInventoryPage::WeaponSelect();
      return page && !lobby->IsLoading("WeaponInventory") && page->gameObject()->activeInHierarchy() && list && list->IsShowing() &&
             !page->Weapons().empty();
    }));
  }
  // The base part goes down first, while the resource root is still in place. Then the cache and
  // the root are reset, because both are static and would carry this test's assets into the next
  // one.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // Writes the smallest template a page can load from: a name and one component. For the id
  // "Lobby_XPage" and the type "X" the text is "name: Lobby_XPage", "components:" and "  - type:
  // X", encoded as a single text part of the asset.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded as soon as the method returns. Binary mode keeps the encoded bytes from
    // newline translation.
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Steps the client until the condition holds, with a limit of thirty seconds. The condition runs
  // many times, so a lambda may assign its captures on each call, as the searches for a page do.
  // The result must be asserted, since running out of time only returns false.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(30)); }
  template <class Box>
  Box* TopBox() {
    // Only the last item of the overlay counts. The cast gives null for a box of another type, and
    // that is how the tests tell a cost box from the message box that follows it.
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  // Boxes take presses once they have shown.
  void Settle() { StepSeconds(0.4); }
  // Waits for the cost box, lets it settle and presses one of its two buttons. The frames after
  // the press let the next step begin, be it a request or a warning box.
  void AnswerCostBox(bool yes) {
    ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
    Settle();
    // The box is looked up again after settling, so the press goes to the box on top at that
    // moment and not to a pointer kept from the poll.
    CUI_CostBox* box = TopBox<CUI_CostBox>();
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }
  // Clicks the button found at the path below the given component, or below the inventory page if
  // none is given; without a component, page must already be set. The button has to sit on the
  // object the path names, since its parents and children are not searched.
  void Press(const std::string& path, engine::Component* on = nullptr) {
    engine::Transform* t = (on ? on->transform() : page->transform())->Find(path);
    ASSERT_NE(t, nullptr) << path;
    t->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
    StepFrames(2);
  }
  // Static, so that lambdas without a capture can call it, as the search for the bolt's entry
  // does.
  static std::string IdOf(const CWeaponSelectPage::WeaponData& w) { return w.ActionData->m_desc->m_id; }
  // Gives out a reference, so a test that compares the list before and after a filter keeps its
  // size and not the container.
  const std::vector<CWeaponSelectPage::WeaponData>& Listed() const { return list->GetCurrentDisplayingWeaponData(); }
  // The shared list's card of the weapon in the quality, tapped on its page.
  void OpenCard(const std::string& actionId, EWeaponQuality quality) {
    ASSERT_NE(list, nullptr);
    const auto& shown = Listed();
    // Weapon and quality must both match. While copies are stacked, a weapon has one entry that
    // carries the quality of its best copy, so asking for a lesser quality finds no card.
    for (size_t i = 0; i < shown.size(); ++i)
      if (IdOf(shown[i]) == actionId && shown[i].Quality == quality) {
        // The index runs over the whole listing, while cards exist for the current page only, so
        // the page is turned before the card is fetched. With eight cards to a page, entry 10
        // would be card 2 of page 1, both counted from zero.
        list->SetPageNumber(static_cast<int32_t>(i) / CWeaponSelectPage::PAGE_ITEM_COUNT);
        CWeaponSelectPage_WeaponItem* card = list->GetListItem(static_cast<int32_t>(i) % CWeaponSelectPage::PAGE_ITEM_COUNT);
        ASSERT_NE(card, nullptr);
        engine::PointerEventData e;
        card->OnPointerClick(e);
        StepFrames(2);
        return;
      }
    // Reached only when no entry matched, as a match returns from inside the loop.
    FAIL() << "no card of " << actionId;
  }
  // One click moves the button to its next state, so a second call on a two-state filter button
  // takes the first one back. The filter test relies on this to drop the wand filter again.
  void Toggle(const engine::Ref<CUI_MultistateButton>& button) {
    ASSERT_TRUE(button);
    engine::PointerEventData e;
    button->OnPointerClick(e);
    StepFrames(1);
  }
  // Counts the disintegrate requests that reached the local server, whatever the answer to them
  // was. An unchanged count after NO therefore shows that nothing was sent, which the inventory
  // alone could not prove.
  size_t Disintegrations() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserWeaponInventory/API_disintegrate";
    return n;
  }
  // Asks the client's own inventory and not the server's tables, so it turns false only after the
  // client has taken in the server's answer. That is why tests poll it with Until.
  static bool Owns(const char* invId) {
    return CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByInvId(invId, false) != nullptr;
  }
  // The player's id as a number, for the tests that add weapons straight into the server's
  // database.
  int64_t pid_ = 0;
  std::string CurrentUrl() const { return CLobbyManager::History()->CurrentUrl().url; }

  // Holds the encoded templates and bundle assets of one test. As a member it outlives TearDown,
  // which moves the resource root away from it first.
  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  // Neither page nor list is owned. OpenInventory sets both, and they are null in the tests that
  // open the field guide.
  CL_WeaponInventoryPage* page = nullptr;
  CWeaponSelectPage* list = nullptr;
};

// Follows one visit through the opened card, the strip of copies, the press on another copy, the
// way back and the search. The sword suits it because its two copies differ both in quality and in
// being used by a team.
TEST_F(WeaponInventoryDetailTest, ACardOpensItsWeaponWithTheCopiesByQualityAndACopyReplacesTheDetail) {
  OpenInventory();
  EXPECT_EQ(page->ClickWeaponSound.id, "sfx_weapon_click") << "the template gives the click its sound";
  // The starting kit holds two copies of the sword: "1" (normal, in the first unit's deck) and "4" (good).
  OpenCard("_Action_Slash", EWeaponQuality::GOOD);
  ASSERT_TRUE(page->DetailShown());
  EXPECT_NE(CurrentUrl().find("WeaponInventory/WeaponDetail"), std::string::npos) << CurrentUrl();
  ASSERT_TRUE(page->ShownWeapon());
  // The sword's single card stands for both copies and opens the better one, so copy "4" is shown
  // and not copy "1".
  EXPECT_EQ(page->ShownWeapon()->InvId, "4");
  const auto& strip = page->Alternatives();
  ASSERT_EQ(strip.size(), 2u);
  // The strip runs from the best quality down: entry 0 is the good copy "4" that is being shown,
  // entry 1 the normal copy "1". The flags for the shown copy and for use in a team are separate,
  // and here each of them falls on a different entry.
  EXPECT_EQ(strip[0].weaponData.Quality, EWeaponQuality::GOOD);
  EXPECT_TRUE(strip[0].currentWeapon);
  EXPECT_FALSE(strip[0].usedInTeam);
  EXPECT_EQ(strip[1].weaponData.InvId, "1");
  EXPECT_FALSE(strip[1].currentWeapon);
  EXPECT_TRUE(strip[1].usedInTeam) << "the first unit carries it";
  // The strip is the page's scroll view of the copies: an item per entry, from the template's model.
  ASSERT_TRUE(page->AlternativeDeck);
  CL_WeaponInventoryPage_AlternativeDeck* deck = page->AlternativeDeck.Get();
  ASSERT_EQ(deck->SlotCount(), 2);
  ASSERT_TRUE(deck->ScrollView);
  EXPECT_TRUE(deck->ScrollView->gameObject()->activeInHierarchy());
  // Gives null when the deck has no view item at that index, so the checks below fail cleanly
  // instead of reading through a null item.
  auto entry = [deck](int32_t i) {
    CL_WeaponInventoryPage_AlternativeItem* item = deck->TryGetViewItem(i);
    return item ? item->gameObject() : nullptr;
  };
  ASSERT_NE(entry(0), nullptr);
  ASSERT_NE(entry(1), nullptr);
  // The amount counts the copies of this entry's quality and not the weapon's total. One good and
  // one normal sword give "x1" here, while the text beside the strip says two.
  EXPECT_EQ(WeaponPageRows::TextOf(entry(0), "Amount"), "x1");
  EXPECT_EQ(WeaponPageRows::TextOf(entry(0), "Quality"), "Good");
  // The rectangles are compared in canvas space, which places both entries by where they appear
  // and not by their offsets within their parents.
  EXPECT_LT(engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(entry(0)->transform())).x,
            engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(entry(1)->transform())).x)
      << "the entries stand side by side, best first";
  EXPECT_EQ(WeaponPageRows::TextOf(page->gameObject(), "Detail/TotalAltAmount"), "Copies held: 2");

  // Each entry shows its copy's card; only the shown copy's card glows, cyan at nine tenths.
  struct Glow {
    size_t row;
    bool lit;
  } glows[] = {{0, true}, {1, false}};
  for (const Glow& g : glows) {
    SCOPED_TRACE(g.row);
    auto* item = entry(static_cast<int32_t>(g.row))->GetComponent<CL_WeaponInventoryPage_AlternativeItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->WeaponView && item->WeaponView->HighLight);
    EXPECT_EQ(item->WeaponView->ActionId(), "_Action_Slash");
    EXPECT_EQ(item->WeaponView->HighLight->ShouldRender(), g.lit);
    if (g.lit) {
      EXPECT_EQ(item->WeaponView->HighLight->Color(), (engine::Color{0.5f, 1.0f, 1.0f, 1.0f}));
      EXPECT_FLOAT_EQ(item->WeaponView->HighLight->Scale(), 0.9f);
    }
  }
  // Held, the card grows to 1.2 in half a second; let go, it shrinks back.
  auto* held = entry(1)->GetComponent<CL_WeaponInventoryPage_AlternativeItem>();
  // Press and release are called directly, so the card can be held for as long as the clock is
  // stepped. A simulated click would let go at once and never show the growth.
  held->Button->CallOnDown();
  StepSeconds(0.25);
  // Half way through the half second, the scale only has to lie strictly between 1.0 and 1.2, so
  // the check does not depend on the easing curve. The next step brings the hold to 0.55 s, just
  // past the end.
  EXPECT_GT(held->WeaponViewTrs->localScale().x, 1.0f);
  EXPECT_LT(held->WeaponViewTrs->localScale().x, 1.2f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(held->WeaponViewTrs->localScale().x, 1.2f);
  held->Button->CallOnUp();
  StepSeconds(0.55);
  EXPECT_FLOAT_EQ(held->WeaponViewTrs->localScale().x, 1.0f);

  // Taken before the press on the other copy. If that press added an address instead of replacing
  // the current one, the depth would grow by one and a single step back would land on copy "4"
  // with the detail still open.
  const size_t depth = CLobbyManager::History()->Urls.size();
  entry(1)->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(page->ShownWeapon()->InvId, "1");
  EXPECT_EQ(CLobbyManager::History()->Urls.size(), depth) << "one detail in the history at a time";
  lobby->UrlBack();
  StepFrames(2);
  EXPECT_FALSE(page->DetailShown());
  EXPECT_EQ(CurrentUrl().find("WeaponDetail"), std::string::npos) << CurrentUrl();

  // The shared list's search input narrows the cards; the return shows the list again.
  EXPECT_TRUE(list->IsShowing());
  auto* input = list->transform()->Find("SearchInput")->gameObject()->GetComponent<engine::InputField>();
  ASSERT_NE(input, nullptr);
  // The size is kept before typing. The checks after each change of the text step no frame, so the
  // list has to filter within the call that sets the text.
  const size_t all = Listed().size();
  input->text("zzz-no-weapon");
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(list->transform()->Find("NoResult")->gameObject()->activeSelf());
  input->text("");
  EXPECT_EQ(Listed().size(), all);
}

// Checks what the detail changes outside itself while it is open: the graphics manager's flag, the
// global filtering, the canvas order and the block's depth. Each is read before, during and after,
// so a value that was not put back would show.
TEST_F(WeaponInventoryDetailTest, TheDetailFadesOverTheListWithItsCardAndPutsTheGraphicsSettingsBack) {
  using AF = engine::QualitySettings::AnisotropicFiltering;
  // The manager is created by the test, before the page opens, so that the detail has a flag to
  // set.
  auto* graphics = engine::GameObject::Create("CharGraphics")->AddComponent<Qv_CharGraphicsManager>();
  // Starts from a value other than the ForceEnable of the detail, so both the change and the way
  // back can be seen. The field guide's test starts from Enable instead; together they show that
  // the earlier value returns and not a fixed one.
  engine::QualitySettings::anisotropicFiltering(AF::Disable);
  OpenInventory();
  // The template raises the detail's own canvas over the shared list.
  ASSERT_EQ(page->canvasToElevate.size(), 1u);
  engine::Canvas* canvas = page->canvasToElevate[0].Get();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->gameObject(), page->transform()->Find("Detail")->gameObject());
  // The canvas sorts by itself even at rest, but at order 0. Opening the detail only raises the
  // order to 1, and closing it takes the order back to 0.
  EXPECT_TRUE(canvas->overrideSorting());
  EXPECT_EQ(canvas->sortingOrder(), 0);
  engine::Transform* block = page->transform()->Find("Block");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::Disable) << "a list visit leaves the filtering as it was";

  OpenCard("_Action_Slash", EWeaponQuality::GOOD);
  ASSERT_TRUE(page->DetailShown());
  // Gives the fade time to finish. The alpha is compared with exactly 1, so a shorter wait could
  // read a value still on its way.
  StepSeconds(0.5);
  engine::GameObject* detail = page->transform()->Find("Detail")->gameObject();
  EXPECT_TRUE(detail->activeInHierarchy());
  EXPECT_FLOAT_EQ(detail->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f) << "faded in";
  // The block stands at a depth of -100 while the detail is open and at 100 once the list is back.
  // Both ends are checked, because the sign is what tells the two states apart.
  EXPECT_FLOAT_EQ(block->localPosition().z, -100.0f);
  EXPECT_TRUE(graphics->forceUse2PassZPrePassTransparent);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::ForceEnable);
  EXPECT_EQ(canvas->sortingOrder(), 1);
  // The description card is the weapon's: its name, text and the classes that wield it.
  auto* card = page->transform()->Find("Detail/Description")->gameObject()->GetComponent<CWeaponDescription>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->ActionId(), "_Action_Slash");
  EXPECT_EQ(card->Quality(), EWeaponQuality::GOOD);
  auto row = CDatabase::Action().GetData("_Action_Slash");
  EXPECT_EQ(WeaponPageRows::TextOf(page->gameObject(), "Detail/Description/Text"), row->m_description());
  // Takes the first class from the weapon's own table row, so the check follows the sample data
  // and does not name a class of its own.
  const std::string cls = row->m_desc->m_unitClass.front().str();
  EXPECT_TRUE(page->transform()->Find(("Detail/Description/Classes/" + cls).c_str())->gameObject()->activeSelf()) << cls;

  // Back: the detail fades out, and the settings and the list's stand are put back.
  lobby->UrlBack();
  // Two frames after the step back the settings must already be restored, although the detail is
  // still fading out. The restoring therefore must not wait for the end of the fade.
  StepFrames(2);
  EXPECT_FALSE(page->DetailShown());
  EXPECT_FLOAT_EQ(block->localPosition().z, 100.0f);
  EXPECT_FALSE(graphics->forceUse2PassZPrePassTransparent);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::Disable);
  EXPECT_EQ(canvas->sortingOrder(), 0);
  StepSeconds(0.5);
  // Reads the object's own flag, so the detail itself has to be switched off; a hidden parent
  // would not satisfy the check.
  EXPECT_FALSE(detail->activeSelf()) << "gone once faded out";
}

// Uses up the player's two swords one after the other. Every attempt starts with the cost box; the
// copy in a team adds a message box after it, and only a yes to both sends the request.
TEST_F(WeaponInventoryDetailTest, AFreeCopyGoesAtOnceACopyInATeamAsksFirstAndTheLastCopyReturnsToTheList) {
  OpenInventory();
  OpenCard("_Action_Slash", EWeaponQuality::GOOD);
  ASSERT_EQ(page->ShownWeapon()->InvId, "4");
  Press("Detail/DisintegrateBtn");
  AnswerCostBox(true);
  // Two waits in this order: first the client's inventory loses copy "4", then the page moves on
  // to copy "1". Reading the shown weapon straight after the first wait could still find the old
  // copy.
  ASSERT_TRUE(Until([&] { return !Owns("4"); }));
  ASSERT_TRUE(Until([&] { return page->ShownWeapon() && page->ShownWeapon()->InvId == "1"; })) << "the copy left shows";
  EXPECT_TRUE(page->DetailShown());
  EXPECT_EQ(Disintegrations(), 1u);

  // The copy left is in a team: the warning names it, and NO sends nothing.
  Press("Detail/DisintegrateBtn");
  // Yes in the cost box is not the last word for this copy. The message box comes after it, so the
  // NO below answers the warning and not the cost.
  AnswerCostBox(true);
  ASSERT_TRUE(Until([&] { return TopBox<CUI_MessageBox>() != nullptr; }));
  CUI_MessageBox* warning = TopBox<CUI_MessageBox>();
  ASSERT_TRUE(warning->Message);
  EXPECT_NE(warning->Message->text().find("Team"), std::string::npos) << warning->Message->text();
  Settle();
  warning->No->SimulateClickOnce();
  // A few frames pass before the count, so that a request sent by mistake would have time to reach
  // the server and be counted.
  StepFrames(5);
  EXPECT_EQ(Disintegrations(), 1u);
  EXPECT_TRUE(Owns("1"));

  // The refused attempt leaves the detail open on the same copy, so the whole sequence starts
  // again from the button, cost box included.
  Press("Detail/DisintegrateBtn");
  AnswerCostBox(true);
  ASSERT_TRUE(Until([&] { return TopBox<CUI_MessageBox>() != nullptr; }));
  Settle();
  TopBox<CUI_MessageBox>()->Yes->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return !Owns("1"); }));
  // With no copy left to move on to, the detail has to close by itself. The address is checked as
  // well, since a hidden detail whose address stayed in the history would open again on the way
  // back.
  ASSERT_TRUE(Until([&] { return !page->DetailShown(); })) << "no sword is left";
  EXPECT_EQ(CurrentUrl().find("WeaponDetail"), std::string::npos) << CurrentUrl();
}

// Walks the guide from its cards to a detail, back to the list and on to the search. It works on
// the guide's own list and cards, and the fixture's page and list are not used.
TEST_F(WeaponInventoryDetailTest, TheFieldGuideOpensAnObtainedWeaponOnlyAndBackShowsTheList) {
  CUI_URL::Go("Lobby/Warehouse/FieldGuide/WeaponFieldGuide", nullptr);
  CL_WeaponFieldGuidePage* guide = nullptr;
  ASSERT_TRUE(Until([&] {
    // The search finds nothing until the page has been created, so guide is set back to null for
    // such polls and the condition fails before anything is read through it.
    const auto found = engine::GameObject::FindObjectsOfType<CL_WeaponFieldGuidePage>();
    guide = found.empty() ? nullptr : found.front();
    return guide && guide->gameObject()->activeInHierarchy() && !guide->List()->GetCurrentDisplayingWeaponData().empty();
  }));
  const auto& entries = guide->List()->GetCurrentDisplayingWeaponData();
  // Finds the first card whose weapon is obtained, or is not. Entries and cards are paired by
  // index and the loop ends with the shorter of the two. The card is looked up anew on each call,
  // so no pointer is kept across a press.
  auto card = [&](bool obtained) -> CUI_UGUIButton* {
    for (size_t i = 0; i < entries.size() && i < guide->List()->WeaponList().Rows().Rows().size(); ++i)
      if (entries[i].Obtained == obtained) return guide->List()->WeaponList().Rows().Rows()[i]->GetComponent<CUI_UGUIButton>();
    return nullptr;
  };
  ASSERT_NE(card(false), nullptr) << "the starting kit leaves weapons to find";
  // What a card draws stands in its holder, lifted into the list's holder layer.
  auto holderOf = [&](size_t i) -> engine::Transform* {
    // Falls back to the card itself when it has no lifted holder, so the paths below work for both
    // arrangements.
    auto* item = guide->List()->WeaponList().Rows().Rows()[i]->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
    return item && item->HolderLayer ? item->HolderLayer.Get() : guide->List()->WeaponList().Rows().Rows()[i]->transform();
  };
  // An unknown weapon shows the sprite of its rarity; a known one has none.
  for (size_t i = 0; i < entries.size() && i < guide->List()->WeaponList().Rows().Rows().size(); ++i) {
    engine::Transform* image = holderOf(i)->Find("WeaponWrap/UnknownImage");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->gameObject()->activeSelf(), !entries[i].Obtained) << entries[i].ActionData->m_desc->m_id;
    if (entries[i].Obtained) continue;
    auto* assigner = image->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
    ASSERT_NE(assigner, nullptr);
    // The sprite's name ends in the weapon's rarity: a weapon of rarity 3 needs
    // "_wicon_unknown_R3".
    EXPECT_EQ(assigner->SelectedSpriteName, "_wicon_unknown_R" + std::to_string(entries[i].ActionData->m_desc->m_rarity));
  }
  // Every card's rarity is a row of star pictures, one lit for each grade.
  for (size_t i = 0; i < entries.size() && i < guide->List()->WeaponList().Rows().Rows().size(); ++i) {
    int32_t lit = 0;
    // Each card has six stars, Star0 to Star5, and shows as many as its rarity; for rarity 4 the
    // loop counts four active ones and skips two. A star counts by being active, and an active one
    // must also have its picture and its atlas.
    for (int32_t s = 0; s < 6; ++s) {
      engine::Transform* star = holderOf(i)->Find("Rarity/Star" + std::to_string(s));
      ASSERT_NE(star, nullptr);
      if (!star->gameObject()->activeSelf()) continue;
      ++lit;
      auto* assigner = star->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
      EXPECT_TRUE(assigner && assigner->SelectedSpriteName == "UI_Star_On" && assigner->AtlasCache);
    }
    EXPECT_EQ(lit, entries[i].ActionData->m_desc->m_rarity) << entries[i].ActionData->m_desc->m_id;
  }
  // Each card is an item of the list with its weapon's card view; held, it grows to 1.2 in a
  // tenth of a second, let go, back.
  for (size_t i = 0; i < entries.size() && i < guide->List()->WeaponList().Rows().Rows().size(); ++i) {
    auto* item = guide->List()->WeaponList().Rows().Rows()[i]->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
    ASSERT_TRUE(item && item->WeaponView) << i;
    EXPECT_EQ(item->WeaponView->ActionId(), entries[i].ActionData->m_desc->m_id);
    // The guide lists weapons and not copies, so its card views hide the quality that the
    // inventory shows.
    EXPECT_FALSE(item->WeaponView->IsWeaponQualityShown());
  }
  ASSERT_NE(card(true)->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>(), nullptr);
  auto* held = card(true)->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
  ASSERT_TRUE(held->WeaponView && held->WeaponWrap);
  card(true)->CallOnDown();
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(held->WeaponView->transform()->localScale().x, 1.2f);
  // Moves the wrap by hand while the card is held, so that letting go has something to undo.
  // Without this shift the position checks below would pass even if only the scale were restored.
  held->WeaponWrap->localPosition(engine::Vector3(30.0f, -12.0f, 0.0f));
  card(true)->CallOnUp();
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(held->WeaponView->transform()->localScale().x, 1.0f);
  EXPECT_NEAR(held->WeaponWrap->localPosition().x, 0.0f, 1e-4f) << "the wrap is back in its place";
  EXPECT_NEAR(held->WeaponWrap->localPosition().y, 0.0f, 1e-4f);
  // A press on a weapon that has not been obtained must leave the guide as it is. The detail is
  // checked after two frames, the same wait the obtained card gets below.
  card(false)->SimulateClickOnce();
  StepFrames(2);
  EXPECT_FALSE(guide->DetailShown());
  ASSERT_NE(card(true), nullptr);
  using AF = engine::QualitySettings::AnisotropicFiltering;
  auto* graphics = engine::GameObject::Create("CharGraphics")->AddComponent<Qv_CharGraphicsManager>();
  // Set before the detail opens and different from the value the detail uses, so the check after
  // the way back can tell a restored setting from one left behind.
  engine::QualitySettings::anisotropicFiltering(AF::Enable);
  // The template names the detail's own canvas.
  ASSERT_EQ(guide->canvasToElevate.size(), 1u);
  engine::Canvas* canvas = guide->canvasToElevate[0].Get();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->gameObject(), guide->transform()->Find("Detail")->gameObject());
  card(true)->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(guide->DetailShown());
  EXPECT_NE(CurrentUrl().find("WeaponFieldGuide/WeaponDetail"), std::string::npos) << CurrentUrl();
  // The detail's dressing: the weapon's card at its perfect quality, the list's stand stepped back,
  // the close-up graphics settings, the elevated canvases and the spot light.
  auto* description = guide->transform()->Find("Detail/Description")->gameObject()->GetComponent<CWeaponDescription>();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->ActionId(), guide->OpenedWeapon()->ActionData->m_desc->m_id);
  EXPECT_EQ(description->Quality(), EWeaponQuality::PREFECT);
  EXPECT_FLOAT_EQ(guide->transform()->Find("Block")->localPosition().z, -100.0f);
  EXPECT_TRUE(graphics->forceUse2PassZPrePassTransparent);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::ForceEnable);
  EXPECT_EQ(canvas->sortingOrder(), 1);
  // The spot light is not adjusted in every frame, so its scale is read only after five of them.
  StepFrames(5);
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // The stretch makes up for screens narrower than 16:9. At 1920 by 1080 the quotient is 1 and the
  // scale stays 1; at 1024 by 768 it is 1.778 / 1.333, so y becomes about 1.333. Wider screens
  // give less than 1, and the maximum keeps them at 1.
  EXPECT_NEAR(guide->transform()->Find("Detail/SpotLight")->localScale().y, std::max(1.0f, (16.0f / 9.0f) / aspect), 1e-3f)
      << "no extra factor in the guide";
  auto listAlpha = [&] { return guide->transform()->Find("List")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(); };
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(listAlpha(), 0.0f) << "the list fades out under the detail";
  EXPECT_EQ(guide->ClickWeaponSound.id, "sfx_weapon_click") << "the template gives the click its sound";
  // The detail takes the screen: the bottom menu's button steps aside and comes back with the list.
  ASSERT_TRUE(lobby->BottomMenu);
  EXPECT_FALSE(lobby->BottomMenu->IsShowMenuButton());
  lobby->UrlBack();
  StepFrames(2);
  EXPECT_FALSE(guide->DetailShown());
  // Closing also forgets the opened weapon; a hidden detail that still held one would fail here.
  EXPECT_FALSE(guide->OpenedWeapon());
  EXPECT_TRUE(guide->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(guide->transform()->Find("Block")->localPosition().z, 100.0f);
  EXPECT_FALSE(graphics->forceUse2PassZPrePassTransparent);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::Enable) << "put back as it was";
  EXPECT_EQ(canvas->sortingOrder(), 0);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(listAlpha(), 1.0f) << "and back in with the list";
  EXPECT_TRUE(lobby->BottomMenu->IsShowMenuButton());

  // The search input narrows the catalogue by name, whatever the case.
  const size_t all = guide->List()->GetCurrentDisplayingWeaponData().size();
  engine::Transform* search = guide->transform()->Find("SearchInput");
  ASSERT_NE(search, nullptr);
  auto* input = search->gameObject()->GetComponent<engine::InputField>();
  ASSERT_NE(input, nullptr);
  input->text("zzz-no-weapon");
  EXPECT_TRUE(guide->List()->GetCurrentDisplayingWeaponData().empty());
  EXPECT_TRUE(guide->transform()->Find("NoResult")->gameObject()->activeSelf());
  // A search without a match takes the cards away as well as the entries, and all this within the
  // call that sets the text, as no frame is stepped in between.
  EXPECT_TRUE(guide->List()->WeaponList().Rows().Rows().empty());
  ASSERT_TRUE(guide->List()->TargetedHolderLayer);
  EXPECT_FALSE(guide->List()->TargetedHolderLayer->activeSelf()) << "no cards, no card layer";
  input->text("");
  EXPECT_TRUE(guide->List()->TargetedHolderLayer->activeSelf());
  EXPECT_EQ(guide->List()->GetCurrentDisplayingWeaponData().size(), all);
  const std::string first = guide->List()->GetCurrentDisplayingWeaponData().front().ActionData->m_name();
  ASSERT_FALSE(first.empty());
  // Raises the ASCII letters only and leaves other bytes alone, so a name with multi-byte
  // characters stays intact. Both sides of the comparison pass through it.
  auto upper = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
  };
  input->text(upper(first));
  ASSERT_FALSE(guide->List()->GetCurrentDisplayingWeaponData().empty()) << upper(first);
  // The search also looks into descriptions, so a result need not have the text in its name. Name
  // and description are joined and searched together.
  for (const auto& e : guide->List()->GetCurrentDisplayingWeaponData())
    EXPECT_NE(upper(e.ActionData->m_name() + " " + e.ActionData->m_description()).find(upper(first)), std::string::npos)
        << e.ActionData->m_name();
}

// The resources bar counts the weapons; the list is built once per visit: back from a detail it
// shows what it showed, and only a new visit builds it from the player's weapons again.
TEST_F(WeaponInventoryDetailTest, TheBarCountsTheWeaponsAndTheListIsBuiltOncePerVisit) {
  OpenInventory();
  ASSERT_TRUE(lobby->TopMenu && lobby->TopMenu->ResourcesBar);
  EXPECT_EQ(lobby->TopMenu->ResourcesBar->resourcesIds, (std::vector<std::string>{"_RB_WEAPON_COUNT"}));
  EXPECT_EQ(page->transform()->Find("Capacity"), nullptr) << "the bar counts them, not a text of the page";
  // The copies the page handed to the shared list, one entry each.
  auto copies = [&] { return list->Param().Weapons.size(); };
  const size_t before = copies();
  OpenCard("_Action_Slash", EWeaponQuality::GOOD);
  ASSERT_TRUE(page->DetailShown());
  // A weapon the page has not listed yet arrives meanwhile.
  OnServer([&](server::GameDatabase::Transaction& t) { server::UnitStore::AddWeapon(t, pid_, "_Action_Bolt", 1); });
  auto fetch = CGlobalManager::GameServer()->WeaponInventory()->API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError());
  lobby->UrlBack();
  StepFrames(5);
  EXPECT_FALSE(page->DetailShown());
  // The inventory already holds the new weapon here, so an unchanged count shows that the way back
  // did not build the list again.
  EXPECT_EQ(copies(), before) << "the return shows the visit's list";
  // Leaving for another page ends the visit. Only after that may the next way in raise the count
  // by the one added bolt.
  CUI_URL::Go("Lobby/Warehouse", nullptr);
  StepFrames(5);
  CUI_URL::Go("Lobby/WeaponInventory", nullptr);
  ASSERT_TRUE(Until([&] { return copies() == before + 1; })) << "a new visit lists it";
}

// The list holds one entry per weapon, in the action table's order: the best copy shows, the
// count sums every copy, whatever their qualities.
TEST_F(WeaponInventoryDetailTest, EachWeaponIsOneEntryWithItsBestCopyAndEveryCopyCounted) {
  // A slash of each quality besides the kit's: the weapon must still be one entry.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Together with the kit's two swords this makes five copies. They are added and fetched before
    // the page opens, so the first build of the list already has them.
    for (int32_t q : {0, 2, 4}) server::UnitStore::AddWeapon(t, pid_, "_Action_Slash", q);
  });
  auto fetch = CGlobalManager::GameServer()->WeaponInventory()->API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError());
  OpenInventory();
  auto* inventory = CGlobalManager::PlayerInfo()->WeaponInventory().get();
  const auto& rows = CDatabase::Action().GetAllData();
  // Gives the weapon's position in the action table and skips rows without a description. An id
  // that is not found gives the table's size, which lies behind every valid position.
  auto tableIndex = [&](const std::string& id) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] && rows[i]->m_desc && rows[i]->m_desc->m_id == id) return i;
    return rows.size();
  };
  size_t last = 0;
  std::set<std::string> seen;
  bool slashSeen = false;
  // The page hands every copy over, one entry each; the shared list stacks them.
  EXPECT_EQ(list->Param().Weapons.size(), page->Weapons().size());
  EXPECT_TRUE(list->IsWeaponInventory());
  EXPECT_FALSE(list->Param().ShowUnitData);
  std::set<std::string> handed;
  for (const auto& w : page->Weapons()) EXPECT_TRUE(handed.insert(w.InvId).second) << "one entry per copy: " << w.InvId;
  ASSERT_FALSE(Listed().empty());
  for (const auto& s : Listed()) {
    const std::string id = IdOf(s);
    SCOPED_TRACE(id);
    EXPECT_TRUE(seen.insert(id).second) << "one entry per weapon";
    // The position may not fall from one entry to the next. As the ids are also unique, the
    // entries run strictly forward through the table, though they may skip weapons the player does
    // not have.
    EXPECT_GE(tableIndex(id), last) << "in the action table's order";
    last = tableIndex(id);
    const auto copies = inventory->GetWeaponByActionId(id);
    // Works out the best copy from the inventory itself, apart from the list's own stacking. The
    // second check then follows the entry's inventory id, since that must belong to the best copy
    // and not just to any copy of the weapon.
    EWeaponQuality best = EWeaponQuality::POOR;
    for (const auto& c : copies) best = std::max(best, c->WeaponQuality);
    EXPECT_EQ(s.Quality, best) << "the best copy shows";
    EXPECT_EQ(inventory->GetWeaponByInvId(s.InvId, false)->WeaponQuality, best);
    // A weapon of unlimited stock carries the special count, which says nothing about how many
    // copies there are, so it is left out of the comparison.
    if (s.Count < CL_WeaponInventoryPage::kUnlimitedCount) EXPECT_EQ(s.Count, static_cast<int32_t>(copies.size()));
    if (id == "_Action_Slash") {
      slashSeen = true;
      EXPECT_EQ(s.Quality, EWeaponQuality::PREFECT);
      // Five copies are expected from the kit and the server, and the check asks for at least
      // four. The exact number is already compared with the inventory above.
      EXPECT_GE(s.Count, 4);
    }
  }
  // Without this flag the sword's checks would pass unnoticed if the weapon were not listed at
  // all.
  EXPECT_TRUE(slashSeen);
}

// Each copy goes to the shared list on its own, a weapon of unlimited stock with the unlimited
// count; the list's card shows it as endless and a tap on it opens the copy's detail.
TEST_F(WeaponInventoryDetailTest, EachCopyIsHandedOverWithItsCountAndTheListsTapOpensItsDetail) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    // The two bolts differ in quality, so the stacked card has a best copy to choose: the one of
    // quality 3, which is expected below as GREAT.
    for (int32_t q : {1, 3}) server::UnitStore::AddWeapon(t, pid_, "_Action_Bolt", q);
  });
  auto fetch = CGlobalManager::GameServer()->WeaponInventory()->API_Fetch();
  Run(fetch->Request());
  ASSERT_FALSE(fetch->isError());
  OpenInventory();
  size_t bolts = 0;
  for (const auto& w : page->Weapons()) {
    const bool bolt = IdOf(w) == "_Action_Bolt";
    bolts += bolt;
    // The special count goes on each bolt separately, before any stacking. The other weapons are
    // handed over with a count of 1 per copy.
    EXPECT_EQ(w.Count, bolt ? CL_WeaponInventoryPage::kUnlimitedCount : 1) << w.InvId;
  }
  // Exactly the two added bolts, so the starting kit holds none of its own.
  EXPECT_EQ(bolts, 2u);
  const auto& shown = Listed();
  auto at = std::find_if(shown.begin(), shown.end(), [](const auto& w) { return IdOf(w) == "_Action_Bolt"; });
  ASSERT_NE(at, shown.end());
  EXPECT_EQ(at->Quality, EWeaponQuality::GREAT) << "the best copy shows";
  const int32_t index = static_cast<int32_t>(at - shown.begin());
  list->SetPageNumber(index / CWeaponSelectPage::PAGE_ITEM_COUNT);
  CWeaponSelectPage_WeaponItem* card = list->GetListItem(index % CWeaponSelectPage::PAGE_ITEM_COUNT);
  ASSERT_TRUE(card && card->WeaponCount);
  // Endless stock is written as an x and the infinity sign in place of a number.
  EXPECT_EQ(card->WeaponCount->text(), "x\u221E");
  // The id is copied before the card is opened, as the iterator points into the list's own
  // container.
  const std::string shownId = at->InvId;
  OpenCard("_Action_Bolt", EWeaponQuality::GREAT);
  ASSERT_TRUE(page->DetailShown());
  ASSERT_TRUE(page->ShownWeapon());
  EXPECT_EQ(page->ShownWeapon()->InvId, shownId);
  EXPECT_EQ(page->canvasToElevate[0]->sortingOrder(), 1) << "the detail stands over the shared list";
  EXPECT_TRUE(list->IsShowing()) << "the list stays under the detail";
}

// Builds the filters up one by one, quality, then no stacking, then weapon type, and stores them
// with Finish. It then compares two ways back to the list: from a detail, which keeps the choices,
// and by a new visit, which resets them.
TEST_F(WeaponInventoryDetailTest, TheFilterPanelNarrowsTheCardsAndIsKeptOnlyOnTheWayBackFromADetail) {
  using Filter = CWeaponSelectPage_WeaponFilter;
  using Status = Filter::OnOffStatus;
  OpenInventory();
  Filter* f = list->WeaponFilter();
  ASSERT_NE(f, nullptr) << "the shared list puts the filter panel over itself";
  EXPECT_FALSE(f->Showing());
  Press("FilterBtn", list);
  ASSERT_TRUE(f->Showing());
  EXPECT_TRUE(f->transform()->Find("Panel/WeaponType")->gameObject()->activeInHierarchy()) << "the inventory filters by weapon type";
  const size_t all = Listed().size();

  const int32_t good = static_cast<int32_t>(EWeaponQuality::GOOD);
  // The quality buttons are indexed by the value of the enumeration, and the stored setting's key
  // ends in that same number.
  Toggle(f->QualityBtnList[static_cast<size_t>(good)]);
  size_t goodCopies = 0;
  // Counted from the copies the page holds, which the filter does not touch. It is therefore an
  // independent number for the unstacked list to match.
  for (const auto& w : page->Weapons()) goodCopies += w.Quality == EWeaponQuality::GOOD;
  ASSERT_FALSE(Listed().empty());
  EXPECT_LT(Listed().size(), all);
  for (const auto& s : Listed()) EXPECT_EQ(s.Quality, EWeaponQuality::GOOD) << IdOf(s);
  // Without stacking every copy has its own card.
  Toggle(f->NoStackBtn);
  // The button turns stacking off, so pressing it makes NeedStack read Off; the stored "Stack"
  // value is 0 in that state and 1 by default.
  EXPECT_EQ(f->NeedStack(), Status::Off);
  EXPECT_EQ(Listed().size(), goodCopies);
  for (const auto& s : Listed()) EXPECT_EQ(s.Count, 1) << IdOf(s);
  // Weapon type and quality apply together: the good copies are still chosen, and adding the wand
  // leaves nothing. Taking the wand off again must bring back exactly the good copies.
  Toggle(f->WeaponTypeBtnList[static_cast<size_t>(Filter::WeaponType::Wand)]);
  EXPECT_TRUE(Listed().empty()) << "no wand in the starting kit";
  EXPECT_TRUE(list->transform()->Find("NoResult")->gameObject()->activeSelf());
  Toggle(f->WeaponTypeBtnList[static_cast<size_t>(Filter::WeaponType::Wand)]);
  EXPECT_EQ(Listed().size(), goodCopies);

  // Finishing closes the panel and stores the choices.
  Press("Panel/Finish", f);
  EXPECT_FALSE(f->Showing());
  // The default of -1 tells a choice that was never stored from one stored as 0, which matters for
  // the stacking value below.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Quality" + std::to_string(good)), -1), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Stack"), -1), 0);

  // A detail and back keeps the filter.
  OpenCard("_Action_Slash", EWeaponQuality::GOOD);
  ASSERT_TRUE(page->DetailShown());
  lobby->UrlBack();
  StepFrames(2);
  EXPECT_EQ(Listed().size(), goodCopies);
  EXPECT_EQ(f->NeedStack(), Status::Off);

  // A new visit of the list starts from the default filter.
  CUI_URL::Go("Lobby/Warehouse", nullptr);
  // The frames on the other page let the first visit end, so OpenInventory starts a new one
  // instead of returning to the old list.
  StepFrames(3);
  OpenInventory();
  EXPECT_EQ(Listed().size(), all);
  EXPECT_EQ(f->NeedStack(), Status::On);
  // The stored choices are reset too, although Finish was not pressed on this visit: the quality
  // goes back to 0 and stacking to 1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Quality" + std::to_string(good)), -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Filter::Key("Stack"), -1), 1);
}

// The guide shares the filter panel's type with the inventory but applies only part of it. Quality
// is left aside, weapon type and ordering work, and the default button brings the whole catalogue
// back.
TEST_F(WeaponInventoryDetailTest, TheFieldGuideFiltersByWeaponTypeButNotByQuality) {
  using Filter = CWeaponSelectPage_WeaponFilter;
  CUI_URL::Go("Lobby/Warehouse/FieldGuide/WeaponFieldGuide", nullptr);
  CL_WeaponFieldGuidePage* guide = nullptr;
  ASSERT_TRUE(Until([&] {
    const auto found = engine::GameObject::FindObjectsOfType<CL_WeaponFieldGuidePage>();
    guide = found.empty() ? nullptr : found.front();
    return guide && guide->gameObject()->activeInHierarchy() && !guide->List()->GetCurrentDisplayingWeaponData().empty();
  }));
  Filter* f = guide->List()->WeaponFilter();
  ASSERT_NE(f, nullptr);
  auto* own = dynamic_cast<CL_WeaponFieldGuidePage_WeaponFilter*>(f);
  ASSERT_NE(own, nullptr) << "the guide's list holds the guide's filter panel";
  EXPECT_EQ(own->FGWeaponSelectPage.Get(), guide->List());
  guide->transform()->Find("FilterBtn")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(f->Showing());
  const size_t all = guide->List()->GetCurrentDisplayingWeaponData().size();
  // Poor is the telling choice here. The guide's entries do not have that quality, so a filter
  // that did apply it would empty the list instead of leaving its size alone.
  Toggle(f->QualityBtnList[static_cast<size_t>(EWeaponQuality::POOR)]);
  EXPECT_EQ(guide->List()->GetCurrentDisplayingWeaponData().size(), all) << "every guide entry stands at its perfect quality, and quality is not applied";
  Toggle(f->WeaponTypeBtnList[static_cast<size_t>(Filter::WeaponType::Bow)]);
  ASSERT_FALSE(guide->List()->GetCurrentDisplayingWeaponData().empty());
  EXPECT_LT(guide->List()->GetCurrentDisplayingWeaponData().size(), all);
  for (const auto& e : guide->List()->GetCurrentDisplayingWeaponData()) EXPECT_EQ(std::string(*e.ActionData->m_desc->m_unitClass.begin()), "Bow") << e.ActionData->m_name();
  // Rarity ascending puts the rarest last.
  f->RarityOrderingState(Filter::OnOffStatus::On);
  // Setting the ordering state is one step and pressing the ordering button the other; the order
  // is checked only after both. Neighbours may be equal, since several weapons can share a rarity.
  f->OnOrderingBtnPressed();
  for (size_t i = 1; i < guide->List()->GetCurrentDisplayingWeaponData().size(); ++i)
    EXPECT_LE(guide->List()->GetCurrentDisplayingWeaponData()[i - 1].ActionData->m_desc->m_rarity, guide->List()->GetCurrentDisplayingWeaponData()[i].ActionData->m_desc->m_rarity);
  guide->transform()->Find("Filter/Panel/Default")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(2);
  // The bow and the poor quality were still chosen when the default button was pressed, so the
  // full size shows that they no longer narrow the list.
  EXPECT_EQ(guide->List()->GetCurrentDisplayingWeaponData().size(), all);
}

// A guide card draws in a holder lifted into the list's holder layer, over the card's own place
// and a little above it; a card that goes takes its holder with it, so paging never leaves stale
// drawings behind. The list's backdrop stands only until the catalogue arrives, and its wrap of
// cards only while the list shows.
TEST_F(WeaponInventoryDetailTest, AGuideCardDrawsOverItsPlaceInTheHolderLayerAndTakesItsDrawingAlong) {
  CUI_URL::Go("Lobby/Warehouse/FieldGuide/WeaponFieldGuide", nullptr);
  CL_WeaponFieldGuidePage* guide = nullptr;
  ASSERT_TRUE(Until([&] {
    const auto found = engine::GameObject::FindObjectsOfType<CL_WeaponFieldGuidePage>();
    guide = found.empty() ? nullptr : found.front();
    return guide && guide->gameObject()->activeInHierarchy() && !guide->List()->GetCurrentDisplayingWeaponData().empty();
  }));
  // This local hides the fixture's member of the same name, which is null here because the
  // inventory was never opened.
  CL_WeaponFieldGuidePage_WeaponSelect* list = guide->List();
  ASSERT_TRUE(list->Background && list->Wrap && list->Transition && list->TargetedHolderLayer);
  EXPECT_FALSE(list->Background->activeSelf()) << "set up, the catalogue replaces the plain backdrop";
  EXPECT_TRUE(list->Wrap->activeSelf());
  engine::Transform* layer = list->TargetedHolderLayer->transform();
  const auto& rows = list->WeaponList().Rows().Rows();
  ASSERT_GT(rows.size(), 8u) << "two lines of cards at least";
  // One card from the first line and the ninth card, which the check above counts to a second
  // line, so a holder that ignored its card's position could not pass for both.
  for (size_t i : {size_t{0}, size_t{8}}) {
    auto* item = rows[i]->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>();
    ASSERT_TRUE(item && item->HolderLayer);
    engine::Transform* holder = item->HolderLayer.Get();
    EXPECT_EQ(holder->parent(), layer) << i;
    EXPECT_EQ(holder->localScale().x, 1.0f);
    // Card and holder have different parents, so their local positions cannot be compared. Both
    // rectangles are taken in canvas space, where the holder must match in x and in size and stand
    // higher by the lift alone.
    const engine::Rect card = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(rows[i]->transform()));
    const engine::Rect drawn = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(holder));
    EXPECT_NEAR(drawn.x, card.x, 0.01f) << i;
    EXPECT_NEAR(drawn.y, card.y + CL_WeaponFieldGuidePage_WeaponItem::kHolderLift, 0.01f) << i;
    EXPECT_NEAR(drawn.width, card.width, 0.01f);
    EXPECT_NEAR(drawn.height, card.height, 0.01f);
    EXPECT_TRUE(holder->gameObject()->activeInHierarchy());
  }
  // A search that keeps no card: the layer goes dark and, a frame on, holds no drawing of a gone card.
  auto* input = guide->transform()->Find("SearchInput")->gameObject()->GetComponent<engine::InputField>();
  ASSERT_NE(input, nullptr);
  input->text("zzz-no-weapon");
  StepFrames(2);
  // Counts the layer's children and not only the cards, because a holder has been moved out of its
  // card and could be left behind when the card goes.
  EXPECT_EQ(layer->childCount(), 0);
  input->text("");
  StepFrames(2);
  EXPECT_EQ(static_cast<size_t>(layer->childCount()), list->WeaponList().Rows().Rows().size()) << "one drawing for each card";
  // While a weapon's detail shows, the list is hidden with its wrap.
  for (const auto& row : list->WeaponList().Rows().Rows())
    if (auto* item = row->GetComponent<CL_WeaponFieldGuidePage_WeaponItem>(); item->Data() && item->Data()->Obtained) {
      // Only an obtained weapon opens a detail. The loop ends right after the press, since opening
      // the detail hides the list whose rows it is walking through.
      row->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
      break;
    }
  ASSERT_TRUE(Until([&] { return guide->DetailShown(); }));
  EXPECT_FALSE(list->IsShowing());
  EXPECT_FALSE(list->Wrap->activeSelf());
}

// Shows the same detail without an address, first for a weapon the player does not own, then for
// copy "4" with the inventory options on. The address is read once at the start, and both opening
// and closing must leave it unchanged.
TEST_F(WeaponInventoryDetailTest, AWindowShowsADrawnWeaponReadOnlyAndClosesInPlace) {
  OpenInventory();
  const std::string url = CurrentUrl();
  auto row = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(row);
  auto at = [&](const char* path) { return dynamic_cast<engine::RectTransform*>(page->transform()->Find(path)); };
  // Reads the object's own flag and expects the path to exist. A part must therefore be switched
  // off itself and cannot pass because a parent is hidden.
  auto active = [&](const char* path) { return page->transform()->Find(path)->gameObject()->activeSelf(); };

  // The window's backdrop stands on a canvas of its own, in its place until a window raises it.
  ASSERT_TRUE(page->Background);
  EXPECT_EQ(page->Background->gameObject(), page->transform()->Find("Detail/Background")->gameObject());
  EXPECT_TRUE(page->Background->overrideSorting());
  EXPECT_EQ(page->Background->sortingOrder(), 0);
  // A drawn weapon: no inventory id, no options.
  page->ShowWeaponAsWindow(page, CL_WeaponInventoryPage::WeaponData{"", row, EWeaponQuality::PREFECT, 1}, false);
  StepFrames(1);
  ASSERT_TRUE(page->DetailShown());
  // Opening as a window raises the backdrop from order 0 to 1, which the check before the call
  // makes visible.
  EXPECT_EQ(page->Background->sortingOrder(), 1);
  EXPECT_TRUE(page->ShownAsWindow());
  EXPECT_EQ(WeaponPageRows::TextOf(page->gameObject(), "Detail/Description/Name"), row->m_name());
  for (const char* hidden : {"Detail/Alternative", "Detail/TotalAltAmount", "Detail/DisintegrateBtn", "Detail/DisintegrateExcessiveBtn",
                             "Detail/DisintegrateBtnDisabled", "Detail/DisintegrateExcessiveBtnDisabled", "DisintegrateAllExcessiveBtn"})
    EXPECT_FALSE(active(hidden)) << hidden;
  // Two marker rectangles in the template give the description its height on the page. Without the
  // strip and the buttons it takes the place of DescHideRect, with them that of DescShowRect, as
  // checked for the second window.
  EXPECT_EQ(at("Detail/Description")->anchoredPosition().y, at("Detail/DescHideRect")->anchoredPosition().y);
  EXPECT_FALSE(list->WeaponFilter()->Showing());
  EXPECT_EQ(CurrentUrl(), url) << "a window is no address";
  // In a window the full screen button is what closes the detail. It must also clear the window
  // state, or the next detail would still be taken for a window.
  Press("Detail/FullScreenBtn");
  EXPECT_FALSE(page->DetailShown());
  EXPECT_FALSE(page->ShownAsWindow());
  EXPECT_EQ(CurrentUrl(), url) << "closed in place, not by going back";

  // With the inventory options the player's copies and the buttons show.
  page->ShowWeaponAsWindow(page, CL_WeaponInventoryPage::WeaponData{"4", row, EWeaponQuality::GOOD, 1}, true);
  StepFrames(1);
  EXPECT_TRUE(active("Detail/Alternative"));
  EXPECT_TRUE(active("Detail/DisintegrateBtn"));
  // The strip is filled for the weapon as in the normal detail, so both swords of the kit appear.
  EXPECT_EQ(page->Alternatives().size(), 2u);
  EXPECT_EQ(at("Detail/Description")->anchoredPosition().y, at("Detail/DescShowRect")->anchoredPosition().y);
  Press("Detail/FullScreenBtn");
  EXPECT_FALSE(page->DetailShown());
}

// Shows two weapons in turn and measures each model after fitting. The measured height must depend
// on the screen's shape only.
TEST_F(WeaponInventoryDetailTest, TheShowcaseFitsEachWeaponsBoxToOneHeight) {
  // The sword's blade and the staff's shaft differ in length; both stand as tall in the showcase.
  for (const char* model : {"_wp_Sword", "_wp_Staff"})
    stage_testing::WriteBundleAsset(resources_.path(), "units_models", model, engine::AssetKind::Template, ".template.yaml");
  // The lobby's 3D scene carries the cache the models load through.
  if (engine::GameObject::FindObjectsOfType<CPerSceneCache>(true).empty())
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  OpenInventory();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // On screens narrower than 16:9 the showcase shrinks in proportion. 1920 by 1080 gives 1 and a
  // height of 1000; 1024 by 768 gives 1.333 / 1.778 = 0.75 and a height of 750.
  const float narrow = std::min(1.0f, (w / h) / (16.0f / 9.0f));
  for (const char* actionId : {"_Action_Slash", "_Action_Bolt"}) {
    SCOPED_TRACE(actionId);
    auto row = CDatabase::Action().GetData(actionId);
    ASSERT_TRUE(row);
    page->ShowWeaponAsWindow(page, CL_WeaponInventoryPage::WeaponData{"", row, EWeaponQuality::PREFECT, 1}, false);
    engine::Transform* rotate = nullptr;
    // The model arrives some frames after the window. A child alone is not enough, as it could
    // still be unfitted; a scale other than 1 shows that the fit has been applied.
    ASSERT_TRUE(Until([&] {
      rotate = page->transform()->Find("Detail/Weapon3D/topScaleCameraSpaceZTransform/WeaponRoot/WeaponLocalRotate");
      return rotate && rotate->childCount() > 0 && rotate->GetChild(0)->localScale().x != 1.0f;
    }));
    engine::GameObject* model = rotate->GetChild(0)->gameObject();
    CB_Weapon* weapon = model->GetComponentInChildren<CB_Weapon>(true);
    ASSERT_TRUE(weapon && weapon->MeshRenderer);
    // The bounds are optional, as a renderer may have nothing to measure, so they are asserted
    // before the size is read.
    const std::optional<engine::Bounds> box = engine::RendererWorldBounds(*weapon->MeshRenderer);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->size.y, 1000.0f * narrow, 1.0f) << "the box's height is the showcase's, whatever the model's own";
    Press("Detail/FullScreenBtn");
  }
}

// Checks how the fitted model is drawn: its order, its light, the width of its line and the spot
// light at several screen shapes.
TEST_F(WeaponInventoryDetailTest, TheShowcaseDrawsTheModelOverThePageUnderItsSpotLight) {
  // The sample sword with a trail line under it, read by the game's own asset reader.
  {
    // The added text is one more item, indented by two spaces, of the list that ends the template.
    // That list has to stay the last section of the sample file, or the trail would land in the
    // wrong place.
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/units_models/_wp_Sword.template.yaml");
    std::stringstream text;
    text << in.rdbuf();
    text << "  - name: Trail\n    components: [{type: LineRenderer, fields: {widthMultiplier: 0.5, positions: [[0, 0, 0], [0, 1, 0]]}}]\n";
    // Written under the model's own name, so the page loads this sword with the trail. The cache
    // is cleared afterwards, as a copy loaded earlier would otherwise be used.
    std::ofstream(std::filesystem::path(resources_.path()) / "_wp_Sword.asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset("_wp_Sword", engine::AssetKind::Template, text.str()));
    engine::Resources::ClearCache();
  }
  if (engine::GameObject::FindObjectsOfType<CPerSceneCache>(true).empty())
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  OpenInventory();
  auto row = CDatabase::Action().GetData("_Action_Slash");
  ASSERT_TRUE(row);
  page->ShowWeaponAsWindow(page, CL_WeaponInventoryPage::WeaponData{"", row, EWeaponQuality::PREFECT, 1}, false);
  engine::Transform* rotate = nullptr;
  ASSERT_TRUE(Until([&] {
    rotate = page->transform()->Find("Detail/Weapon3D/topScaleCameraSpaceZTransform/WeaponRoot/WeaponLocalRotate");
    return rotate && rotate->childCount() > 0 && page->WeaponRoot();
  }));
  engine::GameObject* model = rotate->GetChild(0)->gameObject();
  CB_Weapon* weapon = model->GetComponentInChildren<CB_Weapon>(true);
  ASSERT_TRUE(weapon && weapon->MeshRenderer);
  // The model is a renderer among the page's canvases, whose orders are 0 and 1 in these tests;
  // its high order puts it above them.
  EXPECT_EQ(weapon->MeshRenderer->sortingOrder(), 30000);
  auto* graphics = model->GetComponentInChildren<Qv_WeaponGraphicsController>(true);
  ASSERT_NE(graphics, nullptr);
  EXPECT_FLOAT_EQ(graphics->ignoreLightProbePercentage, 1.0f) << "lit by the page's spot light, not the scene's probes";
  // The line widens by the fit's factor: the showcase height over the model's own box height.
  const std::optional<engine::Bounds> box = engine::RendererWorldBounds(*weapon->MeshRenderer);
  ASSERT_TRUE(box);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const float narrow = std::min(1.0f, (w / h) / (16.0f / 9.0f));
  // The model's scale holds both the fit and the shrinking for narrow screens, while the line's
  // width follows the fit alone. Dividing by narrow leaves the fit: for a factor of 400 the line
  // of 0.5 becomes 200, with a tolerance of 4.
  const float f = model->transform()->localScale().y / narrow;
  auto* line = model->GetComponentInChildren<engine::LineRenderer>(true);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->widthMultiplier, 0.5f * f, 0.01f * f);
  EXPECT_GT(f, 1.0f);

  // The spot light keeps 1.25 on wide screens and stretches in y on narrow ones, every fifth frame.
  struct Case { int32_t width, height; float y; };
  // 1920 by 1080 and the wider 2400 by 1080 both keep 1.25. At 1080 by 1920 the aspect is 0.5625,
  // so y becomes 1.25 * 1.778 / 0.5625, about 3.95, while x stays 1.
  for (const Case c : {Case{1920, 1080, 1.25f}, Case{2400, 1080, 1.25f}, Case{1080, 1920, 1.25f * (16.0f / 9.0f) / (1080.0f / 1920.0f)}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::SetResolution(c.width, c.height);
    // Five frames contain one adjustment of the light, wherever in its cycle the resolution was
    // changed.
    StepFrames(5);
    EXPECT_NEAR(page->transform()->Find("Detail/SpotLight")->localScale().y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(page->transform()->Find("Detail/SpotLight")->localScale().x, 1.0f);
  }
  // The resolution is static and shared with later tests, so it goes back to the size read before
  // the first case.
  engine::Screen::SetResolution(static_cast<int32_t>(w), static_cast<int32_t>(h));
  Press("Detail/FullScreenBtn");
}

// Calls Go on the page directly to set the animation flag itself, and then watches the renderer
// and the page's waiting state. It covers a delayed blur, one stopped by hiding the page and one
// asked for at once.
TEST_F(WeaponInventoryDetailTest, TheListBlursTheSceneAtOnceOrASecondAfterAFirstAnimatedVisit) {
  OpenInventory();
  // Created only after the page has opened, so the blur of that opening visit cannot reach it and
  // the first check starts with a renderer that was not asked.
  auto* blur = engine::GameObject::Create("Blur")->AddComponent<QvCameraPauseBlurRenderer>();
  StepFrames(1);
  // Makes a fresh set of parameters for each visit, so nothing done with one set can carry over to
  // the next.
  auto animated = [] {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    return cson;
  };
  // A first animated visit waits one frame and a second.
  page->Go("Lobby", "", animated());
  EXPECT_FALSE(graphics_testing::AskedToBlur(blur));
  ASSERT_TRUE(page->BlurWaiting());
  // Counts the stepped time in tenths of a second. The limit of five seconds ends the loop if the
  // wait never does, and the check after it then fails instead of the test hanging.
  float waited = 0.0f;
  while (page->BlurWaiting() && waited < 5.0f) {
    Step(0.1f);
    waited += 0.1f;
  }
  EXPECT_GE(waited, 1.0f);
  EXPECT_FALSE(page->BlurWaiting());
  // Hiding the page stops a blur still waiting.
  page->Go("Lobby", "", animated());
  ASSERT_TRUE(page->BlurWaiting());
  // Hiding must cancel the wait itself; otherwise the blur would arrive about a second later, over
  // whatever page is shown by then.
  page->Show(false, false);
  EXPECT_FALSE(page->BlurWaiting());
  // A visit without animation, or a return to a list already built, blurs at once.
  page->Go("Lobby", "", std::make_shared<CSON>());
  // These parameters hold no animation flag, and that counts as not animated. The request must be
  // there right after Go, without a frame in between.
  EXPECT_TRUE(graphics_testing::AskedToBlur(blur));
  EXPECT_FALSE(page->BlurWaiting());
}

}  // namespace
