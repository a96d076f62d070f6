// The chapter map of the campaign page, from the sample content's template over the sample game's
// tables: the buttons of the open chapters, the avatar's first place and its facing, the focus
// that follows the page's chapter, the centring of the map, and the way back out of a chapter.
#include "lobby/stages/CL_StageSelect_MapController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MouseEvents.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"
#include "ui/widgets/CUI_Transition.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CBranch.h"
#include "lobby/stages/StageSelectTestSupport.h"

namespace {

using Btn = CL_StageSelect_MapChapterBtn;

class MapControllerTest : public stage_testing::StageSelectFixture {
 protected:
  CL_StageSelect_MapController* Map() { return Main() ? Main()->mapController.Get() : nullptr; }
  static engine::Vector2 At(Btn* b) {
    const engine::Vector3 p = b->transform()->localPosition();
    return {p.x, p.y};
  }
  static CL_StageSelect_MapController::CMapChapterData Entry(const char* stageId, float x, float y) {
    return {CDatabase::Chapter().GetChapterStageData(stageId), {x, y, 0.0f}, nullptr};
  }
  // Lets the avatar's walk end.
  void Walk() { StepFrames(150, 1.0f / 60.0f); }
};

TEST_F(MapControllerTest, TheOpenChaptersGetButtonsAndAFirstVisitPutsTheAvatarBesideTheLast) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  const auto& entries = Main()->MapEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(map->ChapterBtns.size(), 6u) << "the template and the five made at set-up";
  Btn* last = map->GetMapChapterButton(entries.back().Stage->m_id);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->TutorialId(), "chaptersItem-" + entries.back().Stage->m_id);
  EXPECT_EQ(last->chapterNumbers[0]->text(), "1");
  // The buttons beyond the entries wait outside the map.
  EXPECT_EQ(map->ChapterBtns.back()->MapChapterData(), nullptr);
  EXPECT_EQ(map->ChapterBtns.back()->TutorialId(), "enpty");
  EXPECT_GT(map->ChapterBtns.back()->transform()->localPosition().x, 10000.0f);

  Walk();
  // The avatar stands beside the last chapter's button, as the template places it: clear of the
  // chapter's number and name (buttons 220 wide, the avatar 60).
  EXPECT_GE(std::abs(map->AvatorDisplacement.x), 110.0f + 30.0f);
  const engine::Vector2 expected{entries.back().Position.x + map->AvatorDisplacement.x,
                                 entries.back().Position.y + map->AvatorDisplacement.y};
  EXPECT_EQ(map->Avator->anchoredPosition().x, expected.x);
  EXPECT_EQ(map->Avator->anchoredPosition().y, expected.y);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs(map->mapChapterId, CL_StageSelect_MapController::kAvatorX, -1.0f), expected.x);
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs(map->mapChapterId, CL_StageSelect_MapController::kAvatorY, -1.0f), expected.y);

  // A pressed button opens its chapter's stage list; the map focuses it, the others step back.
  last->SimulateClickOnce();
  Settle();
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Stage);
  EXPECT_EQ(map->currentChapterId, entries.back().Stage->m_id);
  EXPECT_EQ(last->Mode(), Btn::EMode::Focus);
  EXPECT_FALSE(last->IsEnabled()) << "a focused chapter cannot be pressed again";
  EXPECT_TRUE(last->crystalLight->activeSelf());

  // Touching the map closes the stage list and undoes the zoom; on the map itself it does nothing.
  map->TryRollbackAndZoomOut();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main");
  EXPECT_EQ(map->currentChapterId, "");
  EXPECT_EQ(last->Mode(), Btn::EMode::Map);
  EXPECT_TRUE(last->IsEnabled());
  const size_t before = History().Urls.size();
  map->TryRollbackAndZoomOut();
  EXPECT_EQ(History().Urls.size(), before);
}

TEST_F(MapControllerTest, FocusCentresAndTurnsTheAvatarAndAMapCentresBetweenItsButtons) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  map->SetChapters("_Test_Map", {Entry("_Chapter_1", 100, 100), Entry("_Chapter_2", 300, 200)});
  EXPECT_EQ(map->defaultWrapAnchorPos(), (engine::Vector3{-200.0f, -200.0f, 0.0f}));
  Walk();
  ASSERT_EQ(map->Avator->anchoredPosition().x, 300.0f + map->AvatorDisplacement.x);

  std::vector<engine::Vector2> focused, released;
  map->OnFocusToPos.Add([&](engine::Vector2 p) { focused.push_back(p); });
  map->OnReleaseFocus.Add([&](engine::Vector2 p) { released.push_back(p); });
  // The chapter left of the avatar: the avatar turns and its picture shifts.
  map->SetFocusChapter("_Chapter_1");
  EXPECT_EQ(map->Avator->localScale().x, -1.0f);
  EXPECT_EQ(map->AvatorImage->anchoredPosition().x, 15.0f);
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(focused[0].x, 100.0f);
  EXPECT_EQ(map->GetMapChapterButton("_Chapter_2")->Mode(), Btn::EMode::NonFocus);
  map->SetFocusChapter("_Chapter_1");
  EXPECT_EQ(focused.size(), 1u) << "the same chapter again changes nothing";
  Walk();
  const engine::Vector3 zoomed = map->wrap->localScale();
  EXPECT_EQ(zoomed.x, 1.25f);
  // The template places the focus centre where the map is read beside the stage lists.
  const float centre = map->FocusCenterRt->localPosition().x;
  EXPECT_EQ(map->wrap->localPosition().x, (centre - 100.0f) * 1.25f) << "the button brought to the focus centre, scaled";

  map->SetFocusChapter("");
  map->SetFocusChapter("");
  ASSERT_EQ(released.size(), 2u) << "clearing is applied each time";
  EXPECT_EQ(released[1].x, -460.0f);
  EXPECT_EQ(released[1].y, 230.0f);
  EXPECT_EQ(map->GetMapChapterButton("_Chapter_2")->Mode(), Btn::EMode::Map);
  Walk();
  EXPECT_EQ(map->wrap->localScale().x, 1.0f);
  EXPECT_EQ(map->wrap->localPosition().y, -200.0f);

  // Six entries use the six buttons; a seventh makes one more. A later visit keeps the avatar.
  std::vector<CL_StageSelect_MapController::CMapChapterData> six(6, Entry("_Chapter_1", 0, 0));
  map->SetChapters("_Test_Map", six);
  EXPECT_EQ(map->ChapterBtns.size(), 6u);
  six.push_back(Entry("_Chapter_2", 50, 50));
  map->SetChapters("_Test_Map", six);
  EXPECT_EQ(map->ChapterBtns.size(), 7u);
  EXPECT_EQ(map->ChapterBtns.back()->MapChapterData()->ChapterStageData->m_id, "_Chapter_2");
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("_Test_Map", CL_StageSelect_MapController::kAvatorX, -1.0f), 100.0f + map->AvatorDisplacement.x)
      << "the stored place, where the focus last walked it";
}


// The world map is the page's ground: on the map and with a chapter's stage list open it reaches
// past every edge of the screen (no bare band of sea beside it), and a focused chapter is brought
// to the middle of the screen's part left of the stage list, clear of the list.
TEST_F(MapControllerTest, TheWorldMapFillsTheScreenAndAFocusedChapterStandsBesideItsStageList) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  auto* world = dynamic_cast<engine::RectTransform*>(map->transform()->Find("Wrap/World"));
  ASSERT_NE(world, nullptr);
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  auto coversTheScreen = [&](const char* state) {
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(world);
    EXPECT_LE(r.x, 0.0f) << state << ": the map's left edge lies on the screen";
    EXPECT_LE(r.y, 0.0f) << state << ": the map's bottom edge lies on the screen";
    EXPECT_GE(r.x + r.width, sw) << state << ": the map's right edge lies on the screen";
    EXPECT_GE(r.y + r.height, sh) << state << ": the map's top edge lies on the screen";
  };
  Walk();
  coversTheScreen("the map");
  // With no chapter focused and no stage list beside it, a new player's lone open chapter stands
  // in the middle of the screen.
  {
    Btn* lone = map->GetMapChapterButton("_Chapter_1");
    ASSERT_NE(lone, nullptr);
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(lone->transform()));
    EXPECT_NEAR(r.x + r.width / 2.0f, sw / 2.0f, sw * 0.03f) << "the lone chapter in the middle of the screen";
  }

  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  ASSERT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Stage);
  Walk();
  coversTheScreen("a chapter's stage list");
  CL_StageSelect_StageList* list = Page()->StageListManager->CurrentActiveStageList();
  ASSERT_NE(list, nullptr);
  auto* listRt = dynamic_cast<engine::RectTransform*>(list->transform());
  ASSERT_NE(listRt, nullptr);
  const engine::Rect beside = engine::CanvasLayout::ScreenRectOf(listRt);
  ASSERT_GT(beside.x, sw * 0.4f) << "the stage list stands on the screen's right";
  Btn* chapter = map->GetMapChapterButton("_Chapter_1");
  ASSERT_NE(chapter, nullptr);
  const engine::Rect b = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(chapter->transform()));
  EXPECT_LE(b.x + b.width, beside.x) << "the focused chapter is clear of the stage list";
  EXPECT_GE(b.x, 0.0f);
  EXPECT_NEAR(b.x + b.width / 2.0f, beside.x / 2.0f, beside.x * 0.05f) << "in the middle of the part left of the list";
  EXPECT_GT(b.y, sh * 0.2f);
  EXPECT_LT(b.y + b.height, sh * 0.8f) << "clear of the title bar and the bottom menu";
}

TEST_F(MapControllerTest, AFocusedButtonBobsItsCrystalAndSinksItsBasesAndOnlyTheMapShowsExploreBoxes) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  // The first chapter lies in the coast's region, which has an explore base; the entry of a
  // chapter without a region has none.
  map->SetChapters("_Test_Map", {Entry("_Chapter_1", 100, 100), Entry("_Chapter_3", 300, 200)});
  Btn* coast = map->GetMapChapterButton("_Chapter_1");
  Btn* plain = map->GetMapChapterButton("_Chapter_3");
  ASSERT_NE(coast->BranchData(), nullptr);
  EXPECT_EQ(coast->BranchData()->Id, "_Branch_01");
  EXPECT_EQ(plain->BranchData(), nullptr);
  EXPECT_TRUE(coast->ExploreBoxWrap->activeSelf());
  EXPECT_FALSE(plain->ExploreBoxWrap->activeSelf()) << "a button without a branch never shows a box";
  // Without a finished work the box has no collect button; one that ends shows it within 60 frames.
  EXPECT_FALSE(coast->ExploreBoxBtn->gameObject()->activeSelf());
  auto record = std::make_shared<CPlayerInfo::CBranch::CBranchData>();
  record->BranchId = "_Branch_01";
  record->Works.emplace_back();  // started long ago: ended
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  StepFrames(61);
  EXPECT_TRUE(coast->ExploreBoxBtn->gameObject()->activeSelf());

  const float rest = coast->crystalActiveDefaultPos.y;
  const float baseRest = coast->BaseDefaultPos.y;
  map->SetFocusChapter("_Chapter_1");
  EXPECT_FALSE(coast->ExploreBoxWrap->activeSelf());
  StepFrames(40, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(coast->Bases[0]->localPosition().y, baseRest - 20.0f);
  float highest = rest;
  for (int i = 0; i < 120; ++i) {
    Step();
    highest = std::max(highest, coast->crystalActive->transform()->localPosition().y);
  }
  EXPECT_NEAR(highest, coast->crystalActiveYMovementEndValue, 0.5f);
  EXPECT_GT(coast->crystalActiveYMovementEndValue, rest);
  EXPECT_FALSE(plain->ExploreBoxWrap->activeSelf());

  // Back to the map: the crystal rests again at once, the bases rise back and the box returns.
  map->SetFocusChapter("");
  EXPECT_FLOAT_EQ(coast->crystalActive->transform()->localPosition().y, rest);
  StepFrames(40, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(coast->crystalActive->transform()->localPosition().y, rest) << "no bobbing on the map";
  EXPECT_FLOAT_EQ(coast->Bases[0]->localPosition().y, baseRest);
  EXPECT_TRUE(coast->ExploreBoxWrap->activeSelf());

  // An attachment hangs under the button; a tutorial's copy no longer moves the map.
  engine::GameObject* badge = engine::GameObject::CreateUI("Badge");
  coast->SetAttachment(badge->transform());
  EXPECT_EQ(badge->transform()->parent(), coast->attachmentTrs.Get());
  EXPECT_TRUE(coast->sendMapControlEvent);
  coast->OnTutorialCloneButton();
  EXPECT_FALSE(coast->sendMapControlEvent);
}

TEST_F(MapControllerTest, TheDragAreaLeavesAnOpenChapterForTheMap) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->DraggableMap.Get(), nullptr);
  EXPECT_EQ(map->DraggableMap->mapController.Get(), map);
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  ASSERT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Stage);
  map->DraggableMap->TryRollbackAndZoomOut();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main");
}

// The mouse dragging the map's ground moves the map through the template's positioning camera,
// leaves an open chapter, and the map's bounds pull it back after the glide.
TEST_F(MapControllerTest, TheMouseDragsTheGroundAndTheBoundsPullTheMapBack) {
  GoAndSettle("Lobby/StageSelect/Main", Param({}));
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  CL_StageSelect_MapController* map = Map();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Stage);
  CUI_DraggableScalableArea* area = map->DraggableMap->DSArea.Get();
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->cameraForPositioning.Get(), nullptr) << "the lobby has no UI camera: the map brings its own";
  ASSERT_EQ(area->Wrap.Get(), map->transform()->Find("Wrap"));
  ASSERT_NE(map->Transition.Get(), nullptr);
  EXPECT_FLOAT_EQ(map->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f) << "the map has faded in with the page";
  // One world unit to a unit of the canvas: the map moves with the pointer.
  const engine::Vector3 origin = area->cameraForPositioning->ScreenToWorldPoint({0, 0, 0});
  const engine::Vector3 step = area->cameraForPositioning->ScreenToWorldPoint({100, 0, 0}) - origin;
  engine::Canvas* canvas = nullptr;
  for (engine::Transform* t = map->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) canvas = c;
  ASSERT_NE(canvas, nullptr);
  EXPECT_NEAR(step.x, 100.0f / canvas->scaleFactor(), 0.5f);

  // A corner of the ground, away from the chapter buttons: the map's own area takes the press.
  auto* ground = dynamic_cast<engine::RectTransform*>(map->transform()->Find("Wrap/Ground"));
  ASSERT_NE(ground, nullptr);
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(ground);
  engine::Vector2 at{r.x + 0.05f * r.width, r.y + 0.05f * r.height};
  ASSERT_EQ(engine::MouseEvents::TargetAt(at), map->gameObject());
  auto& mouse = engine::InputSystem::mouse();
  // Pressing the ground while a chapter is open leaves the chapter (the map zooms back out).
  mouse.MoveTo(at);
  Step(1.0f / 60.0f);
  mouse.Press("leftButton");
  Step(1.0f / 60.0f);
  mouse.Release("leftButton");
  Step(1.0f / 60.0f);
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main") << "touching the map leaves the open chapter";
  StepFrames(60, 1.0f / 60.0f);

  // Dragged far to the right, the map follows the pointer; released, it glides on and is pulled
  // back inside its bounds.
  const engine::Vector2 before = area->Wrap->anchoredPosition();
  const engine::Rect moved = engine::CanvasLayout::ScreenRectOf(ground);
  at = {moved.x + 0.05f * moved.width, moved.y + 0.05f * moved.height};
  ASSERT_EQ(engine::MouseEvents::TargetAt(at), map->gameObject());
  mouse.MoveTo(at);
  Step(1.0f / 60.0f);
  mouse.Press("leftButton");
  Step(1.0f / 60.0f);
  for (int i = 0; i < 3; ++i) {
    at.x += 150.0f;
    mouse.MoveTo(at);
    Step(1.0f / 60.0f);
  }
  EXPECT_NEAR(area->Wrap->anchoredPosition().x - before.x, 3 * 1.5f * step.x, 1.0f) << "the map moves with the pointer";
  EXPECT_EQ(area->Wrap->anchoredPosition().y, before.y);
  mouse.Release("leftButton");
  StepFrames(300, 1.0f / 60.0f);
  const float bound = area->xMax * area->Wrap->localScale().x - std::fabs(origin.x);
  EXPECT_GT(bound, before.x) << "the bounds leave the map room to move";
  EXPECT_LT(bound, before.x + 3 * 1.5f * step.x);
  EXPECT_NEAR(area->Wrap->anchoredPosition().x, bound, 2.0f);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main");
}

}  // namespace
