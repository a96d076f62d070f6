/*
 * Builds the presentation by hand, without a prefab, and drives it with the fixture's stepped
 * clock. The layout tests start UpdateToTargetPage directly on a single page and read the slot
 * views after one step. The two flow tests go through PlayNow, press buttons at chosen moments and
 * check the state in between, so their waits depend on the durations of the tweens. The remaining
 * tests look at the book's bent mesh and at the press on a unit thumbnail.
 */
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/presentations/Qv_DailyLoginAnimBookRenderer.h"
#include "lobby/presentations/Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer.h"
#include "lobby/presentations/Qv_DailyLoginPrefabFrameRenderer.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/presentations/Qv_DailyLoginSingleUnitRenderer.h"
#include "lobby/presentations/Qv_DailyLoginStampRenderer.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;

// A plain object under a parent.
GameObject* DailyLoginChild(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}
using Master = Qv_DailyLoginPrefabMasterController;

GameObject* UI(const char* name, engine::Transform* parent) { return GameObject::CreateUI(name, parent); }

// The presentation's template, built as the object template lays it out: the page UI under a
// canvas group, slot templates for frames, items and units, the book, the stamp and the close-up.
class DailyLoginTest : public announcetest::AnnouncementFixture {
 protected:
  // The root is switched off before any component is added and switched on only when the
  // references are filled in. The close-up's Awake, for one, subscribes to darkenButton only if
  // that reference is already set, so waking it earlier would leave its presses unreported.
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    GameObject* root = UI("DailyLogin", canvas->transform());
    root->SetActive(false);
    m = root->AddComponent<Master>();
    GameObject* all = UI("All", root->transform());
    m->allRoot = engine::Ref<GameObject>(all);
    m->allUGUICanvausGroup = engine::Ref<engine::CanvasGroup>(all->AddComponent<engine::CanvasGroup>());
    m->itemsRoot = engine::Ref<engine::Transform>(UI("Items", all->transform())->transform());
    // The odd starting offset shows which coordinates a page update writes: the tests later expect
    // x to be replaced by 0 or -223.2, while y keeps its 20.
    m->itemsRoot->localPosition({10, 20, 0});
    m->bonusRewardRoot = engine::Ref<engine::Transform>(UI("Bonus", all->transform())->transform());
    m->bonusSideGraphicsRenderer = Part<Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer>("Side", all);
    m->bonusSideGraphicsRenderer->conditionText = Part<engine::Text>("Condition", m->bonusSideGraphicsRenderer->gameObject());
    m->bannerImageRenderer = Part<engine::Image>("Banner", all);
    m->bannerTextRenderer = Part<engine::Text>("BannerText", all);
    m->bgImageRendererFor28SlotMode = Part<engine::Image>("Bg28", all);
    m->bannerTextRendererFor28SlotMode = Part<engine::Text>("Banner28", all);
    m->optionalTextRendererUnderBannerTextFor28SlotMode = Part<engine::Text>("Under28", all);
    m->bottomJustDarkenGraphics = Part<engine::Image>("Darken", root);
    m->invisibleClickableInCheckingMode = engine::Ref<IUI_Button>(UI("Page", all->transform())->AddComponent<CUI_UGUIButton>());

    GameObject* templates = UI("Templates", root->transform());
    GameObject* frame = UI("Frame", templates->transform());
    auto* f = frame->AddComponent<Qv_DailyLoginPrefabFrameRenderer>();
    f->ModeNormalRoot = engine::Ref<GameObject>(UI("Normal", frame->transform()));
    f->Mode28DayRoot = engine::Ref<GameObject>(UI("Day28", frame->transform()));
    f->frameText = Part<engine::Text>("Caption", f->ModeNormalRoot.Get());
    f->frameTextFor28DayMode = Part<engine::Text>("Day", f->Mode28DayRoot.Get());
    f->frameImageFor28DayMode = Part<engine::Image>("Plain", f->Mode28DayRoot.Get());
    f->frameImageFor28DayModeForImportantItem = Part<engine::Image>("Gold", f->Mode28DayRoot.Get());
    m->singleFrameRendererTemplate = engine::Ref<Qv_DailyLoginPrefabFrameRenderer>(f);
    m->singleItemRendererTemplate = engine::Ref<Qv_DailyLoginSingleItemRenderer>(MakeItemRenderer(templates));
    GameObject* unit = UI("Unit", templates->transform());
    auto* u = unit->AddComponent<Qv_DailyLoginSingleUnitRenderer>();
    u->unitViewPrefab = Part<CUnitThumbView>("Thumb", unit);
    u->DarkenImageRenderer = Part<engine::Image>("Dark", unit);
    u->stampImageRenderer = Part<engine::Image>("Stamp", unit);
    u->invisibleButton = engine::Ref<IUI_Button>(UI("Press", unit->transform())->AddComponent<CUI_UGUIButton>());
    m->singleUnitRendererTemplate = engine::Ref<Qv_DailyLoginSingleUnitRenderer>(u);

    GameObject* bookGo = DailyLoginChild("Book", all->transform());
    auto* filter = bookGo->AddComponent<engine::MeshFilter>();
    book = bookGo->AddComponent<Qv_DailyLoginAnimBookRenderer>();
    book->bookRenderer = engine::Ref<engine::MeshFilter>(filter);
    m->bookRenderer = engine::Ref<Qv_DailyLoginAnimBookRenderer>(book);
    GameObject* stampGo = UI("Stamp", all->transform());
    auto* stamp = stampGo->AddComponent<Qv_DailyLoginStampRenderer>();
    stamp->stampGO = engine::Ref<GameObject>(UI("Mark", stampGo->transform()));
    stamp->hitPosAdjust = engine::Ref<engine::Transform>(stamp->stampGO->transform());
    m->stampRenderer = engine::Ref<Qv_DailyLoginStampRenderer>(stamp);

    GameObject* closeGo = UI("CloseUp", all->transform());
    auto* close = closeGo->AddComponent<Qv_DailyLoginShowJustReceivedItem>();
    close->canvasGroup = engine::Ref<engine::CanvasGroup>(closeGo->AddComponent<engine::CanvasGroup>());
    close->darkenButton = engine::Ref<IUI_Button>(UI("Darken", closeGo->transform())->AddComponent<CUI_UGUIButton>());
    close->singleItemViewSpawnRoot = engine::Ref<engine::Transform>(UI("Spawn", closeGo->transform())->transform());
    // The close-up gets an item template of its own but shares the unit template with the slots.
    // Sharing works because the close-up clones its template and never shows the template itself.
    close->singleItemRenderer = engine::Ref<Qv_DailyLoginSingleItemRenderer>(MakeItemRenderer(templates));
    close->singleUnitRenderer = engine::Ref<Qv_DailyLoginSingleUnitRenderer>(u);
    m->showJustReceivedItemScript = engine::Ref<Qv_DailyLoginShowJustReceivedItem>(close);
    root->SetActive(true);
    Step(kDt);
  }

  template <class C>
  static engine::Ref<C> Part(const char* name, GameObject* parent) {
    return engine::Ref<C>(UI(name, parent->transform())->AddComponent<C>());
  }
  static Qv_DailyLoginSingleItemRenderer* MakeItemRenderer(GameObject* parent) {
    GameObject* item = UI("Item", parent->transform());
    auto* r = item->AddComponent<Qv_DailyLoginSingleItemRenderer>();
    GameObject* view = UI("View", item->transform());
    r->itemViewPrefab = engine::Ref<CItemView>(view->AddComponent<CItemView>());
    // The alpha of 0.8 differs from 1 on purpose, so a test can tell that greying an icon changes
    // its red, green and blue but keeps its transparency.
    UI("Icon", view->transform())->AddComponent<engine::Image>()->color(engine::Color(1, 1, 1, 0.8f));
    r->stampImageRenderer = Part<engine::Image>("Stamp", item);
    return r;
  }

  static std::shared_ptr<Master::SingleItemRewardData> Item(const std::string& caption, bool received, bool important = false) {
    auto r = std::make_shared<Master::SingleItemRewardData>();
    r->itemID = "_Item_Gold";
    r->itemCount = 100;
    r->dayNumOrGetBonusMessageString = caption;
    r->isReceivedAlready = received;
    r->isImportantRewardFor28SlotMode = important;
    return r;
  }
  // Makes a page whose first `received` entries are already received. Both banner texts are filled
  // in, so that the choice of layout, and not a missing text, decides which one is enabled.
  static Master::SinglePageData Page(int entries, bool bonus, int received = 0) {
    Master::SinglePageData page;
    page.optionalTextUnderBanner = "Seven days";
    page.BannerTextFor28SlotMode = "A month";
    // Every seventh entry is important, at indices 6, 13 and so on, which is the last column of
    // the 28-slot calendar.
    for (int i = 0; i < entries; ++i)
      page.perDayRewardObjectsArray.push_back(Item("Day " + std::to_string(i + 1), i < received, i % 7 == 6));
    if (bonus) page.optionalBonusRewardObject = Item("Log in 7 days", false);
    // The slot number is 1-based, so the last received entry is today's: with received = 3 it is
    // the entry at index 2. With received = 0 the number matches no slot.
    page.stampAtSlotIndex = received;
    return page;
  }
  // Skips PlayNow, so neither the book's entrance nor the wait for presses takes part. Calling it
  // again reuses the same slot views, which lets a test check that nothing from the previous page
  // is left over.
  void ShowPage(const Master::SinglePageData& page, Master::Mode mode) {
    m->allDataCache = {page};
    m->StartCoroutine(m->UpdateToTargetPage(0, mode));
    Step(kDt);
  }
  static engine::Vector3 Pos(const engine::Ref<Qv_DailyLoginPrefabFrameRenderer>& f) { return f->transform()->localPosition(); }
  // Reads the item view only; a slot holding a unit has its stamp in eightUnitViews instead.
  bool StampOn(int slot) const { return m->eightItemViews[static_cast<size_t>(slot)]->stampImageRenderer->gameObject()->activeSelf(); }

  Master* m = nullptr;
  Qv_DailyLoginAnimBookRenderer* book = nullptr;
};

TEST_F(DailyLoginTest, EightRewardsStandInTwoRowsOfFourAndMoveAsideForABonus) {
  // Columns are two horiOffset apart and centred on zero: -3 * 122 = -366, then -122, 122 and 366.
  // The upper row lies at -allVertLowerBy = -35, the lower one vertOffset further down at -35 -
  // 247 = -282.
  const float xs[] = {-366, -122, 122, 366};
  // The page without a bonus comes first, so the second pass must switch on the bonus parts that
  // the first one left hidden.
  for (bool bonus : {false, true}) {
    SCOPED_TRACE(bonus);
    ShowPage(Page(8, bonus), Master::Mode::CheckingMode);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(Pos(m->eightFrames[k]), engine::Vector3(xs[k % 4], k < 4 ? -35.0f : -282.0f, 0)) << k;
      EXPECT_TRUE(m->eightFrames[k]->gameObject()->activeSelf());
      EXPECT_TRUE(m->eightItemViews[k]->gameObject()->activeSelf());
      EXPECT_EQ(m->eightFrames[k]->frameText->text(), "Day " + std::to_string(k + 1));
      EXPECT_EQ(m->eightItemViews[k]->transform()->localScale(), engine::Vector3::one());
    }
    // All 28 slots exist in either layout; the ones the 8-slot page does not use have to be
    // hidden.
    for (int k = 8; k < Master::kSlots; ++k) EXPECT_FALSE(m->eightFrames[k]->gameObject()->activeSelf()) << k;
    // Only x moves to make room for the bonus. It is set and not added to, otherwise the starting
    // 10 would show up in the result.
    EXPECT_EQ(m->itemsRoot->localPosition(), engine::Vector3(bonus ? -223.2f : 0.0f, 20, 0));
    EXPECT_EQ(m->bonusSideGraphicsRenderer->gameObject()->activeSelf(), bonus);
    EXPECT_EQ(m->bonusItemRenderer->gameObject()->activeSelf(), bonus);
    if (bonus) {
      EXPECT_EQ(m->bonusSideGraphicsRenderer->conditionText->text(), "Log in 7 days");
    }
    EXPECT_TRUE(m->bannerTextRenderer->enabled());
    EXPECT_FALSE(m->bannerTextRendererFor28SlotMode->enabled());
    EXPECT_FALSE(m->bannerImageRenderer->enabled()) << "no banner id, no banner image";
  }
}

TEST_F(DailyLoginTest, NineOrMoreRewardsFillTheTwentyEightSlotCalendar) {
  // Nine is the smallest count that selects the calendar, since the switch happens above 8. The
  // page also carries a bonus, to check that this layout leaves it out.
  ShowPage(Page(9, true), Master::Mode::CheckingMode);
  for (int k = 0; k < Master::kSlots; ++k) {
    SCOPED_TRACE(k);
    // Seven columns 200 apart run from -600 to 600, and four rows 160 apart run down from 165.
    // Slot k = 9 is column 2 of row 1, so it stands at (-200, 5).
    const float x = static_cast<float>(k % 7) * 200.0f - 600.0f;
    const float y = 165.0f - static_cast<float>(k / 7) * 160.0f;
    EXPECT_EQ(Pos(m->eightFrames[k]), engine::Vector3(x, y, 0));
    EXPECT_EQ(m->eightFrames[k]->transform()->localScale(), engine::Vector3(0.7f, 0.7f, 0.7f));
    // Frames stay active for all 28 slots even though only nine have a reward; an empty slot is
    // recognised by its inactive Mode28DayRoot and item view.
    EXPECT_TRUE(m->eightFrames[k]->gameObject()->activeSelf());
    const bool has = k < 9;
    EXPECT_EQ(m->eightFrames[k]->Mode28DayRoot->activeSelf(), has);
    EXPECT_EQ(m->eightItemViews[k]->gameObject()->activeSelf(), has);
    if (has) {
      // The calendar prints the bare slot number, so the entry's own caption "Day 1" appears here
      // as "1".
      EXPECT_EQ(m->eightFrames[k]->frameTextFor28DayMode->text(), std::to_string(k + 1));
      EXPECT_EQ(m->eightFrames[k]->frameImageFor28DayModeForImportantItem->enabled(), k == 6);
    }
  }
  // The bonus is ignored in this layout: the slots are not pushed aside and the side graphics stay
  // off.
  EXPECT_EQ(m->itemsRoot->localPosition().x, 0.0f);
  EXPECT_FALSE(m->bonusSideGraphicsRenderer->gameObject()->activeSelf());
  EXPECT_TRUE(m->bannerTextRendererFor28SlotMode->enabled());
  EXPECT_EQ(m->bannerTextRendererFor28SlotMode->text(), "A month");
  EXPECT_FALSE(m->bannerTextRenderer->enabled());
}

TEST_F(DailyLoginTest, ReceivedSlotsAreStampedAndGreyedOnlyTheRewardModeClearsTodaysSlot) {
  // The checking mode runs first, so today's stamp is already on when the reward mode shows the
  // same page and has to be taken off again.
  for (Master::Mode mode : {Master::Mode::CheckingMode, Master::Mode::GetRewardFullAnimationMode}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ShowPage(Page(8, false, 3), mode);
    const bool reward = mode == Master::Mode::GetRewardFullAnimationMode;
    EXPECT_TRUE(StampOn(0));
    EXPECT_TRUE(StampOn(1));
    EXPECT_EQ(StampOn(2), !reward) << "today's slot reads as not received in the reward mode only";
    EXPECT_FALSE(StampOn(3));
    const engine::Image* icon = m->eightItemViews[0]->itemViewPrefab->gameObject()->GetComponentsInChildren<engine::Image>(true)[0];
    // A received item is shaded to 0.5 in each colour channel while the icon's alpha stays 0.8.
    EXPECT_EQ(icon->color(), engine::Color(0.5f, 0.5f, 0.5f, 0.8f));
    const engine::Image* fresh = m->eightItemViews[3]->itemViewPrefab->gameObject()->GetComponentsInChildren<engine::Image>(true)[0];
    EXPECT_EQ(fresh->color(), engine::Color(1, 1, 1, 0.8f));
  }
}

TEST_F(DailyLoginTest, TheCheckingModeLeafsThroughThePagesAndTheBookLeavesOnce) {
  engine::LogCapture log;
  int finished = 0;
  m->OnFinish.Add([&finished] { ++finished; });
  // The two pages differ in layout, 8 entries against 9, so a page turn can be seen from which
  // slots are active.
  std::vector<Master::SinglePageData> pages{Page(8, false, 2), Page(9, false, 2)};
  m->PlayNow(pages, Master::Mode::CheckingMode);
  // The second call comes while the first presentation runs. It must log one error and leave the
  // first one undisturbed, as the rest of the test relies on it.
  m->PlayNow(pages, Master::Mode::CheckingMode);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Qv_DailyLoginPrefabMasterController is now running, abort PlayNow() call"), 1u);
  EXPECT_TRUE(m->allRoot->activeSelf());
  Step(kDt);
  EXPECT_GT(book->transform()->localPosition().y, 1500.0f) << "the book drops in from above";
  Run(1.0f);
  EXPECT_NEAR(book->transform()->localPosition().y, 0.0f, 1e-3f);
  // The lobby behind the book is dimmed, not veiled in white.
  const engine::Color dim = m->bottomJustDarkenGraphics->color();
  EXPECT_TRUE(m->bottomJustDarkenGraphics->enabled());
  // Alpha is replaced by 1 for this comparison, so the colour must be exactly black, while the
  // tweened alpha is checked separately with a tolerance.
  EXPECT_EQ(engine::Color(dim.r, dim.g, dim.b, 1), engine::Color(0, 0, 0, 1));
  EXPECT_NEAR(dim.a, 0.6f, 1e-3f);
  EXPECT_TRUE(m->eightFrames[0]->ModeNormalRoot->activeSelf()) << "the first page shows the 8-slot layout";
  EXPECT_TRUE(StampOn(1)) << "no slot is forced to the not-received look";
  Run(1.0f);
  EXPECT_NEAR(m->allUGUICanvausGroup->alpha(), 1.0f, 1e-3f);
  EXPECT_TRUE(m->isRunning);
  // Every refused lobby navigation counts as a press.
  EXPECT_FALSE(m->androidBackButtonCall_actionAfterClick("Lobby/Team", nullptr));
  Run(0.5f);
  EXPECT_TRUE(m->eightFrames[20]->gameObject()->activeSelf()) << "the second page is the 28-slot calendar";
  // This press falls on the last page, so it makes the book leave instead of turning to another
  // page.
  m->invisibleClickableInCheckingMode->SimulateClickOnce();
  Run(0.2f);
  // At 0.2 s the page is still fading, and OnFinish must not have been raised yet.
  EXPECT_LT(m->allUGUICanvausGroup->alpha(), 1.0f);
  EXPECT_EQ(finished, 0);
  Run(1.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(m->isRunning);
  EXPECT_FALSE(m->allRoot->activeSelf());
  EXPECT_FALSE(m->bottomJustDarkenGraphics->raycastTarget()) << "the faded darkening takes the lobby's presses";
  EXPECT_NEAR(book->transform()->localPosition().y, 2000.0f, 1e-3f);
  // Another second passes to show that OnFinish is not raised again after the book has gone.
  Run(1.0f);
  EXPECT_EQ(finished, 1);
  // The caller's records are the caller's: nothing was written into them.
  EXPECT_TRUE(pages[0].perDayRewardObjectsArray[1]->isReceivedAlready);
}

TEST_F(DailyLoginTest, TheRewardModeStampsTodayAndNeedsTwoPressesOnTheCloseUp) {
  int finished = 0;
  m->OnFinish.Add([&finished] { ++finished; });
  std::vector<Master::SinglePageData> pages{Page(8, false, 3)};
  m->PlayNow(pages, Master::Mode::GetRewardFullAnimationMode);
  // Intro (0.666 s), then the page fades in over 0.25 s and the stamp starts.
  const float stampStart = RunUntil([this] { return m->stampRenderer->stampGO->activeSelf(); }, 3.0f);
  // A negative time stands for a mark that did not appear within the 3 s limit.
  ASSERT_GE(stampStart, 0.0f);
  EXPECT_FALSE(StampOn(2));
  // The two waits bracket the landing at 0.925 s: at 0.85 s the slot must still be unstamped, and
  // at 1.0 s it must be stamped.
  Run(0.85f);
  EXPECT_FALSE(StampOn(2));
  Run(0.15f);
  EXPECT_TRUE(StampOn(2)) << "the mark lands 0.925 s after the stamp starts";
  // Copying a page copies shared pointers, so the caller's entries are the same objects the
  // presentation reads. Clearing the flag on the entry to get the unstamped look would show up
  // here.
  EXPECT_TRUE(pages[0].perDayRewardObjectsArray[2]->isReceivedAlready) << "the caller's record keeps its received state";
  Run(1.5f);
  auto* close = m->showJustReceivedItemScript.Get();
  ASSERT_EQ(close->spawned.size(), 1u);
  // The first press completes the line; a second one before 1.25 s have passed is not the dismissal.
  close->darkenButton->SimulateClickOnce();
  Run(0.3f);
  close->darkenButton->SimulateClickOnce();
  Run(0.2f);
  EXPECT_EQ(close->spawned.size(), 1u);
  // The third press comes 0.3 + 0.2 + 1.0 = 1.5 s after the first, beyond the 1.25 s limit, so
  // this one dismisses the close-up.
  Run(1.0f);
  close->darkenButton->SimulateClickOnce();
  Run(0.1f);
  // The list empties as soon as the dismissal begins, while the view itself lives on until the 0.5
  // s fade ends, so 0.1 s is enough here.
  EXPECT_TRUE(close->spawned.empty()) << "dismissed";
  // The condition has a side effect: each time it is polled it presses the page, then reports
  // whether the presentation has ended. The test therefore needs no exact moment at which the page
  // starts to accept presses.
  const auto pressPage = [this] {
    m->invisibleClickableInCheckingMode->SimulateClickOnce();
    return !m->isRunning;
  };
  ASSERT_GE(RunUntil(pressPage, 3.0f), 0.0f);
  EXPECT_EQ(finished, 1);
}

TEST_F(DailyLoginTest, TheBookPageBendsAlongItsCurve) {
  // A straight curve up the y axis and a quadratic arch: rows take the curve's points, columns are
  // 10 apart about the middle column.
  m->allRoot->SetActive(true);
  Step(kDt);
  for (GameObject* child : {GameObject::Create("P0"), GameObject::Create("P1"), GameObject::Create("P2")})
    book->curveControlPoints.emplace_back(child->transform());
  book->curveControlPoints[0]->position({0, 0, 0});
  book->curveControlPoints[1]->position({100, 100, 0});
  book->curveControlPoints[2]->position({200, 0, 0});
  // For a quadratic curve the weights at 0.5 are 0.25, 0.5 and 0.25, giving x = 50 + 50 = 100 and
  // y = 0.5 * 100 = 50. Parameters outside 0 to 1 are clamped to the end points.
  EXPECT_EQ(book->CurvePoint(0.5f), engine::Vector3(100, 50, 0));
  EXPECT_EQ(book->CurvePoint(-1.0f), engine::Vector3(0, 0, 0));
  EXPECT_EQ(book->CurvePoint(2.0f), engine::Vector3(200, 0, 0));
  // With the middle point halfway between the ends, the curve becomes the straight line y = 540 *
  // t, which gives each row a simple expected height.
  book->curveControlPoints[1]->position({0, 270, 0});
  book->curveControlPoints[2]->position({0, 540, 0});
  // The mesh has to be bent again after the control points have moved, hence the extra step before
  // it is read.
  Step(kDt);
  ASSERT_TRUE(book->bookRenderer->mesh) << "the book makes its mesh when it first shows";
  const engine::Mesh& mesh = *book->bookRenderer->mesh;
  // Vertices are stored row by row, 54 rows of 96, so a vertex's index is row * 96 + column.
  // Between them lie 53 * 95 quads of two triangles each.
  ASSERT_EQ(mesh.vertices().size(), 54u * 96u);
  ASSERT_EQ(mesh.triangles().size(), 53u * 95u * 6u);
  ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
  EXPECT_EQ(mesh.vertices()[0], engine::Vector3(-480, 0, 0));
  // Row 27 has t = 27 / 54, so y = 270, and column 48 is the middle one at x = 0. The last row has
  // t = 53 / 54 and stops at y = 530, short of the curve's end; the last column is at (95 - 48) *
  // 10 = 470.
  EXPECT_EQ(mesh.vertices()[27 * 96 + 48], engine::Vector3(0, 270, 0));
  EXPECT_NEAR(mesh.vertices()[53 * 96 + 95].x, 470.0f, 1e-3f);
  EXPECT_NEAR(mesh.vertices()[53 * 96 + 95].y, 530.0f, 1e-3f);
  const std::vector<int32_t> first(mesh.triangles().begin(), mesh.triangles().begin() + 6);
  // The two triangles share the edge between vertices 1 and 96. The order of the indices sets
  // which side of the page faces the viewer, so it is checked as well.
  EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 96, 96, 1, 97}));
  const size_t lastQuad = mesh.triangles().size() - 6;
  EXPECT_EQ(mesh.triangles()[lastQuad], 52 * 96 + 94);
  // Index 96 + 48 is column 48 of row 1: u = 48 / 96, and v runs down from 1 by 1 / 54 per row.
  EXPECT_EQ(mesh.uv()[96 + 48], engine::Vector2(0.5f, 1.0f - 1.0f / 54.0f));
}

}  // namespace

namespace {

TEST_F(DailyLoginTest, AUnitRewardsThumbnailOpensItsItemDetailOncePerPress) {
  std::vector<std::string> opened;
  // The opener is a replaceable function; a recorder takes its place so that the test can count
  // the calls.
  Qv_DailyLoginSingleUnitRenderer::ShowItemDetail() = [&opened](const std::string& id) { opened.push_back(id); };
  Master::SinglePageData page = Page(8, false);
  auto unit = std::make_shared<Master::SingleUnitRewardData>();
  unit->unitID = "_Unit_Aria";
  unit->unitItemID = "_Item_Unit_Aria";
  unit->isReceivedAlready = true;
  page.perDayRewardObjectsArray[4] = unit;
  // The same view is filled three times. If each filling added another press handler, the single
  // press below would record the item three times.
  for (int i = 0; i < 3; ++i) ShowPage(page, Master::Mode::CheckingMode);
  Qv_DailyLoginSingleUnitRenderer* view = m->eightUnitViews[4].Get();
  // A slot has both an item view and a unit view, and the type of its entry decides which one is
  // active.
  EXPECT_TRUE(view->gameObject()->activeSelf());
  EXPECT_FALSE(m->eightItemViews[4]->gameObject()->activeSelf());
  EXPECT_EQ(view->unitViewPrefab->FrameSize(), CUnitThumbView::EFrameSize::SMALL);
  EXPECT_TRUE(view->DarkenImageRenderer->gameObject()->activeSelf()) << "received units are darkened";
  view->invisibleButton->SimulateClickOnce();
  // The detail is opened with unitItemID, not with unitID.
  EXPECT_EQ(opened, (std::vector<std::string>{"_Item_Unit_Aria"}));
}

}  // namespace
