// The client's stage run on its own road against the servers it starts in its process: from the
// lobby to the battle's start and from the battle's end (through the battle manager's own win)
// over the result back to the lobby; and the bound every step of the run has.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/LobbyRoadTestFixture.h"
#include "app/StageRun.h"
#include "assets/bundles/CDownloadManager.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Camera.h"
#include "core/math/CB_Setting.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_HitDamageEffect.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/loop/Time.h"
#include "engine/app/Screen.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/input/CBUI_Card.h"
#include "data/CB_ActionData.h"
#include "battle/input/CBUI_CardBar.h"
#include "ui/views/CB_CostView.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUITextView.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "battle/views/CB_UnitView.h"
#include "engine/render/Mesh.h"
#include "engine/render/Camera.h"
#include "battle/field/CB_Manager_Collision.h"
#include "engine/render/Material.h"
#include "engine/render/CommandBuffer.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/core/CB_WorldData_True.h"
#include "root/BuildScenes.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "player/CapturedBattleTestSupport.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "boot/CTitleManager.h"
#include "publish/kits/CPublishManager.h"

namespace {

class StageRunTest : public app_testing::LobbyRoadTestFixture {
 protected:
  void SetUp() override {
    LobbyRoadTestFixture::SetUp();
    Boot();
  }
};

TEST_F(StageRunTest, PlaysTheFirstStageFromTheLobbyOverItsResultBackToTheLobby) {
  engine::LogCapture log;
  // The battle's end screens take seconds of real time, which this loop's short frames pass slowly.
  StageRun run({"", 6000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_EQ(run.StageId(), "_Stage_C1S1") << "the sample chapter's first stage";
  EXPECT_TRUE(log.Contains("Run: battle started: stage _Stage_C1S1"));
  // A battle still running is ended through the battle manager's own flow.
  if (run.Step() == StageRun::EStep::Battle) {
    CB_Manager* battle = CB_Manager::Instance();
    ASSERT_TRUE(battle);
    ASSERT_TRUE(battle->battleParam());
    EXPECT_FALSE(battle->battleParam()->stagePass.empty()) << "the server's attempt";
    // The recorder reports the ticks the battle has played before it is cut short, with a hit of
    // the team on the stage's enemy: the server believes no win its battle did not report.
    auto rowOf = [&](EB_Team team) {
      CB_WorldData::UnitList units;
      battle->TrueWorldData()->GetAllUnits(units);
      for (const auto& unit : units)
        if (unit && unit->m_team == team && unit->unitData && unit->unitData->m_id != "_Unit_BattleRecorder" &&
            unit->unitData->m_id != "_Unit_SystemUnit")
          return unit->unitData->m_id;
      return std::string();
    };
    // The sides are spawned over the battle's first frames.
    ASSERT_TRUE(RunUntil(&run,
                         [&] {
                           return CB_Manager::Instance() != battle ||
                                  (!rowOf(EB_Team::Player1).empty() && !rowOf(EB_Team::Enemy).empty());
                         },
                         std::chrono::seconds(60)));
    ASSERT_EQ(CB_Manager::Instance(), battle) << "the battle runs until both sides are on the field";
    // The report of this stage's battle as a new player's team fought it, through the recorder.
    for (const auto& payload : playertest::RecorderUploads(playertest::CapturedBattle("_Level_C1S1"))) {
      auto summary = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
      engine::Coroutine sent = CGlobalManager::Instance()->StartCoroutine(summary->Request("Wave", payload));
      ASSERT_TRUE(RunUntil(&run, [&] { return sent.IsDone(); }, std::chrono::seconds(60)));
      ASSERT_FALSE(summary->isError()) << summary->ToString();
    }
    battle->Win();
  }
  // A bundle download over the result (the result's announcements fetch theirs on a fresh device)
  // holds the result for longer than the run gives a result step without progress: the run waits
  // for it as a player does, and goes on once it has ended.
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Result || run.Finished(); },
                       std::chrono::seconds(120)));
  ASSERT_EQ(run.Step(), StageRun::EStep::Result);
  CDownloadManager* download = CGlobalManager::Download();
  ASSERT_TRUE(download);
  download->SetProgress("slow_bundle", 1024, 0.5f, false);
  ASSERT_TRUE(RunUntil(&run, [&] { return log.Contains("Run: a download runs over the result (") || run.Finished(); },
                       std::chrono::seconds(60)));
  int64_t held = 0;
  ASSERT_TRUE(RunUntil(&run, [&] { return ++held > 1000 || run.Finished(); }, std::chrono::seconds(120)));
  EXPECT_FALSE(run.Finished()) << "the run gave up under the download";
  EXPECT_EQ(run.Step(), StageRun::EStep::Result);
  download->SetProgress("slow_bundle", 2048, 1.0f, true);
  // Back in the lobby on the stage page, the functions the clear opens are pointed out without the
  // bottom menu opening over that page (its dimming and the home's player panel would cover it).
  std::string menuOpenOver;
  ASSERT_TRUE(RunUntil(&run,
                       [&] {
                         CLobbyManager* lobby = CLobbyManager::Instance();
                         CL_BottomMenu* menu = lobby ? lobby->BottomMenu.Get() : nullptr;
                         // The menu's cover over the page, which catches the player's presses.
                         engine::Image* cover = menu ? menu->ScreenBlackBackGround.Get() : nullptr;
                         if (menuOpenOver.empty() && menu && menu->IsOpened() && cover && cover->raycastTarget() &&
                             !CL_BottomMenu::OnLobbyHome())
                           menuOpenOver = CLobbyManager::History()->CurrentUrl().url;
                         return run.Finished();
                       },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_EQ(menuOpenOver, "") << "the bottom menu opened over that page";
  EXPECT_FALSE(log.Contains("CDownloadOverlay"));
  EXPECT_TRUE(run.Done()) << [&] {
    std::string errors;
    for (const auto& line : log.Messages(engine::LogType::Error)) errors += line + "\n";
    return errors;
  }();
  EXPECT_TRUE(log.Contains("Run: result shown: rewards granted: "));
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Lobby);
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist(
      "_Stage_C1S1", CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR))
      << "the server's clear flag reached the player";
  // The battle loses one of the team, within the stage's crown for at most two falls: the server
  // grants that crown from the end the recorder's last upload names.
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist(
      "_Stage_C1S1_Star3", CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR))
      << "the crown for the team's few falls";
  EXPECT_EQ(StageRun::ChooseStage(), "_Stage_C1S2") << "the next run plays the next stage";
}

// The radius, in world units round the unit's place, inside which the unit's drawn body stands
// (its shape's points seen from above; weapons and shadows aside).
float StageRunTestFootprint(CB_UnitView* view) {
  if (!view) return 0.0f;
  engine::GameObject* body = nullptr;
  for (engine::MeshFilter* f : view->gameObject()->GetComponentsInChildren<engine::MeshFilter>(false))
    if (f && f->gameObject()->name() == "Body") body = f->gameObject();
  engine::MeshFilter* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
  const auto& mesh = filter ? filter->sharedMesh() : nullptr;
  if (!mesh) return 0.0f;
  const engine::Vector3 at = view->transform()->position();
  float r = 0.0f;
  for (const engine::Vector3& v : mesh->vertices()) {
    const engine::Vector3 w = body->transform()->TransformPoint(v);
    r = std::max(r, std::sqrt((w.x - at.x) * (w.x - at.x) + (w.z - at.z) * (w.z - at.z)));
  }
  return r;
}


// The screen rectangle (x0, y0, x1, y1) the unit's body covers as the camera draws it, and its
// distance from the camera.
struct StageRunTestDrawnBody {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, depth = 0;
  bool drawn = false;
  engine::GameObject* body = nullptr;
};
// The share of a body's screen rectangle a nearer unit's may cover at most.
constexpr float kStageRunTestMostCovered = 0.3f;
// At the player's turn, once the camera has come to rest on the acting unit, the units' bodies
// come this close (a share of the framing area's width or height) to one of its edges at least:
// the camera stands no farther out than keeps them all inside it.
constexpr float kStageRunTestMostClearance = 0.15f;

StageRunTestDrawnBody StageRunTestBodyOnScreen(CB_UnitView* view, engine::Camera* eye) {
  StageRunTestDrawnBody out;
  if (!view || !eye) return out;
  engine::GameObject* body = nullptr;
  for (engine::MeshFilter* f : view->gameObject()->GetComponentsInChildren<engine::MeshFilter>(false))
    if (f && f->gameObject()->name() == "Body") body = f->gameObject();
  engine::MeshFilter* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
  const auto& mesh = filter ? filter->sharedMesh() : nullptr;
  if (!mesh || mesh->vertices().empty()) return out;
  out.x0 = out.y0 = 1e9f;
  out.x1 = out.y1 = -1e9f;
  for (const engine::Vector3& v : mesh->vertices()) {
    const engine::Vector3 p = eye->WorldToScreenPoint(body->transform()->TransformPoint(v));
    out.x0 = std::min(out.x0, p.x); out.x1 = std::max(out.x1, p.x);
    out.y0 = std::min(out.y0, p.y); out.y1 = std::max(out.y1, p.y);
  }
  out.depth = eye->WorldToScreenPoint(view->transform()->position()).z;
  out.drawn = true;
  out.body = body;
  return out;
}

// The screen rectangle a unit's hit-point plate covers as it is drawn this frame: its number on
// its backing and its two bars; nothing while the plate does not show.
std::optional<engine::Rect> StageRunTestPlateOnScreen(CB_UnitView* view) {
  CBFI_HUD* hud = view ? view->hud() : nullptr;
  engine::GameObject* piece = hud ? hud->ScreenPiece() : nullptr;
  if (!piece || !piece->activeInHierarchy()) return std::nullopt;
  std::optional<engine::Rect> plate;
  for (const char* path : {"HpNumBack", "Hud/HpBarBase", "Hud/SkillBarBase"}) {
    engine::Transform* part = piece->transform()->Find(path);
    auto* rt = part ? dynamic_cast<engine::RectTransform*>(part) : nullptr;
    if (!rt || !part->gameObject()->activeInHierarchy()) continue;
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) continue;
    if (!plate) {
      plate = r;
      continue;
    }
    const float x0 = std::min(plate->xMin(), r.xMin()), y0 = std::min(plate->yMin(), r.yMin());
    plate = engine::Rect(x0, y0, std::max(plate->xMax(), r.xMax()) - x0, std::max(plate->yMax(), r.yMax()) - y0);
  }
  return plate;
}

// On the first stage played as a new player plays it, no two units stand inside each other, as
// the battle places them and as they are drawn, none stands in a rock of the field, a nearer
// body covers at most a small share of another's on the screen, one hidden behind another shows
// through it, and every unit stands where the battle's camera shows it, its whole body on the
// screen, the camera close enough at the player's turns that a body comes near an edge of its
// framing area: after the placement and after each move. The player tries no card of another unit's
// class, which the battle refuses with its error line.
TEST_F(StageRunTest, OnTheFirstStageNoUnitStandsInAnotherOrOffTheScreenNorTriesAnAimTheFieldRefuses) {
  // The hand-played battle takes more frames in a slow build: its bound is the battle's, not a pace.
  StageRun run({"", 60000, 30000});
  std::set<std::string> faults;
  std::string lastPlaces, lastLook, lastRockCheck, lastSettled;
  std::set<std::string> offScreen, platesMet;
  // Per player turn, the least clearance the units' bodies leave to the framing area's edges
  // while the camera rests.
  std::map<std::string, float> clearances;
  const float toWorld = CB_Setting::GAME_TO_WORLD_UNIT();
  auto name = [](const std::shared_ptr<CB_UnitObject>& u) {
    return (u->unitData ? u->unitData->m_id : std::string("?")) + "#" + std::to_string(u->m_id);
  };
  auto check = [&] {
    CB_Manager* battle = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    if (!battle || !battle->TrueWorldData() || !ui) return;
    // A player reads a card's class marks, its reach rings and the blocks on the field before
    // trying it, so the battle never has to refuse one.
    if (CBUI_ErrorMessage* error = CBUI_ErrorMessage::IsInstanceExist() ? CBUI_ErrorMessage::Instance() : nullptr;
        error && error->Shown())
      for (const char* refusal : {"ClassNotMatch", "OutRange", "ObstacleExist"})
        if (error->Text() == CBUI_ActionSelection::ErrorText(refusal))
          faults.insert("the battle refused an aim the player tried: \"" + error->Text() + "\"");
    CB_WorldData::UnitList units;
    battle->TrueWorldData()->GetHealthyTargetableUnits(units);
    std::string places;
    for (const auto& u : units)
      if (u && u->m_radius.unit > 0.0f)
        places += std::to_string(u->m_id) + "@" + std::to_string(u->m_position.x.unit) + "," + std::to_string(u->m_position.y.unit) + ";";
    // Each new placement of the units: none inside another, as placed and as drawn.
    if (places != lastPlaces) {
      lastPlaces = places;
      for (size_t i = 0; i < units.size(); ++i)
        for (size_t j = i + 1; j < units.size(); ++j) {
          const auto& a = units[i];
          const auto& b = units[j];
          if (!a || !b || a->m_radius.unit <= 0.0f || b->m_radius.unit <= 0.0f) continue;
          const float fa = StageRunTestFootprint(CB_UnitView::OfUnit(a->m_id));
          const float fb = StageRunTestFootprint(CB_UnitView::OfUnit(b->m_id));
          const float grid = std::sqrt((a->m_position - b->m_position).sqrMagnitudeFloat());
          char line[256];
          if (grid + 0.01f < a->m_radius.unit + b->m_radius.unit) {
            std::snprintf(line, sizeof line, "%s and %s stand %.2f apart, inside their radii %.2f + %.2f", name(a).c_str(),
                          name(b).c_str(), grid, a->m_radius.unit, b->m_radius.unit);
            faults.insert(line);
          }
          // The bodies as drawn stand inside the battle's radius, so two units a move brings
          // side by side are drawn side by side.
          if (grid * toWorld + 0.01f < fa + fb) {
            std::snprintf(line, sizeof line, "%s and %s are drawn inside each other: %.2f apart, bodies %.2f + %.2f",
                          name(a).c_str(), name(b).c_str(), grid * toWorld, fa, fb);
            faults.insert(line);
          }
        }
    }
    // Nor does a unit stand in one of the field's rocks (or off its floor).
    if (places != lastRockCheck && battle->Collision) {
      lastRockCheck = places;
      for (const auto& u : units)
        if (u && u->m_radius.unit > 0.0f &&
            battle->Collision->IsObjectCollides(u->m_id, u->m_position, u->m_radius, false, false,
                                                CB_Manager_Collision::EUnitCollideMode::BLOCK, true))
          faults.insert(name(u) + " stands inside a rock of the field or off its floor at " +
                        std::to_string(u->m_position.x.unit) + ", " + std::to_string(u->m_position.y.unit));
    }
    // While the player places the team, while the player is to act and while the enemies act,
    // every unit's body stands on the screen: at rest and in every frame the camera moves
    // between the units.
    CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr;
    engine::Camera* eye = camera ? camera->mainCamera.Get() : nullptr;
    // Once the views stand where the battle has put the units: a unit that stands mostly hidden
    // behind a nearer one (in line with the camera, a cell behind) shows through it, as the
    // camera's extra draw of its body behind what covers it.
    if (eye) {
      bool settled = true;
      for (const auto& u : units) {
        CB_UnitView* v = CB_UnitView::OfUnit(u->m_id);
        const engine::Vector3 d = v ? v->transform()->position() - u->m_position.ToVector3() : engine::Vector3(1, 0, 1);
        if (std::fabs(d.x) > 0.01f || std::fabs(d.z) > 0.01f) settled = false;
      }
      if (settled && places != lastSettled) {
        lastSettled = places;
        const auto extra = engine::CameraCommandBuffers::GetCommandBuffers(*eye, engine::CameraEvent::AfterForwardOpaque);
        auto showsThrough = [&](engine::GameObject* body) {
          for (const auto& buffer : extra)
            for (const auto& draw : buffer ? buffer->draws() : std::vector<engine::CommandBuffer::DrawRendererCommand>{})
              if (draw.renderer && draw.renderer->gameObject() == body && draw.material &&
                  draw.material->GetFloat("_ZTest") == engine::kDepthTestGreater)
                return true;
          return false;
        };
        for (const auto& a : units)
          for (const auto& b : units) {
            if (a == b) continue;
            const StageRunTestDrawnBody ra = StageRunTestBodyOnScreen(CB_UnitView::OfUnit(a->m_id), eye);
            const StageRunTestDrawnBody rb = StageRunTestBodyOnScreen(CB_UnitView::OfUnit(b->m_id), eye);
            // a nearer than b, covering half of b's body or more.
            if (!ra.drawn || !rb.drawn || ra.depth >= rb.depth) continue;
            const float w = std::min(ra.x1, rb.x1) - std::max(ra.x0, rb.x0), h = std::min(ra.y1, rb.y1) - std::max(ra.y0, rb.y0);
            const float covered = w > 0.0f && h > 0.0f ? w * h / ((rb.x1 - rb.x0) * (rb.y1 - rb.y0)) : 0.0f;
            // Bodies a cell apart are drawn apart: the nearer one hides at most a small share
            // of the one behind, so neither reads as standing inside the other.
            if (covered > kStageRunTestMostCovered) {
              char line[240];
              std::snprintf(line, sizeof line, "%s covers %.0f%% of %s on the screen (%.0fx%.0f px)", name(a).c_str(),
                            covered * 100.0f, name(b).c_str(), w, h);
              faults.insert(line);
            }
            if (covered < 0.5f || showsThrough(rb.body)) continue;
            char line[240];
            std::snprintf(line, sizeof line, "%s stands %.0f%% hidden behind %s and does not show through it", name(b).c_str(),
                          covered * 100.0f, name(a).c_str());
            faults.insert(line);
          }
      }
    }
    // No unit's hit-point plate lies on another's, in any frame of the placement and the turns:
    // plates of units standing close together are laid apart, whichever way the camera moves.
    {
      const IB_BattleUI::EUIState now = ui->UIState();
      using S = IB_BattleUI::EUIState;
      if (now == S::Formation || now == S::PlayerTurn || now == S::PlayerTurn_CardControl || now == S::NoUnitTurn ||
          now == S::EnemyTurn) {
        std::vector<std::pair<std::string, engine::Rect>> plates;
        for (const auto& u : units)
          if (u)
            if (const std::optional<engine::Rect> r = StageRunTestPlateOnScreen(CB_UnitView::OfUnit(u->m_id)))
              plates.emplace_back(name(u), *r);
        for (size_t i = 0; i < plates.size(); ++i)
          for (size_t j = i + 1; j < plates.size(); ++j) {
            const engine::Rect& a = plates[i].second;
            const engine::Rect& b = plates[j].second;
            const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
            const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
            // A pixel's touch is a shared edge; more is one plate drawn on the other.
            if (w <= 1.0f || h <= 1.0f) continue;
            const std::string pair = plates[i].first + " and " + plates[j].first;
            if (!platesMet.emplace(pair).second) continue;
            char line[240];
            std::snprintf(line, sizeof line, "the hit-point plates of %s lie on each other (%.0fx%.0f px) at frame %d in UI state %d",
                          pair.c_str(), w, h, engine::Time::frameCount(), static_cast<int32_t>(now));
            faults.insert(line);
          }
      }
    }
    const IB_BattleUI::EUIState state = ui->UIState();
    using S = IB_BattleUI::EUIState;
    if (!eye || (state != S::Formation && state != S::PlayerTurn && state != S::PlayerTurn_CardControl &&
                 state != S::NoUnitTurn && state != S::EnemyTurn))
      return;
    if (state == IB_BattleUI::EUIState::PlayerTurn)
      lastLook = places + "|" + std::to_string(battle->m_currentUnit() ? battle->m_currentUnit()->m_id : -1);
    for (const auto& a : units) {
      if (!a || a->m_radius.unit <= 0.0f) continue;
      // The body's two sides across the view.
      const float f = StageRunTestFootprint(CB_UnitView::OfUnit(a->m_id));
      const engine::Vector3 side = (eye->transform()->rotation() * engine::Vector3(1.0f, 0.0f, 0.0f)) * f;
      for (const engine::Vector3& at : {a->m_position.ToVector3() - side, a->m_position.ToVector3() + side}) {
        const engine::Vector3 p = eye->WorldToScreenPoint(at);
        // Once per unit and state, with the first place it was seen off the screen.
        const std::string key = name(a) + " in UI state " + std::to_string(static_cast<int32_t>(state));
        if ((p.x < 0.0f || p.x > static_cast<float>(eye->pixelWidth()) || p.y < 0.0f || p.y > static_cast<float>(eye->pixelHeight())) &&
            offScreen.emplace(key).second) {
          char line[240];
          std::snprintf(line, sizeof line, "%s stands off the screen: its side at (%.0f, %.0f) of %dx%d%s", key.c_str(), p.x, p.y,
                        eye->pixelWidth(), eye->pixelHeight(), camera->IsFocusing() ? ", the camera moving" : "");
          faults.insert(line);
        }
      }
    }
    // The whole of every body as drawn, its head too, stands on the screen; and at the player's
    // turn the bodies come near an edge of the camera's framing area.
    const float width = static_cast<float>(eye->pixelWidth()), height = static_cast<float>(eye->pixelHeight());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& a : units) {
      if (!a || a->m_radius.unit <= 0.0f) continue;
      const StageRunTestDrawnBody r = StageRunTestBodyOnScreen(CB_UnitView::OfUnit(a->m_id), eye);
      if (!r.drawn) continue;
      x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
      const std::string key = name(a) + "'s body in UI state " + std::to_string(static_cast<int32_t>(state));
      if ((r.x0 < 0.0f || r.x1 > width || r.y0 < 0.0f || r.y1 > height) && offScreen.emplace(key).second) {
        char line[240];
        std::snprintf(line, sizeof line, "%s reaches off the screen: (%.0f, %.0f) to (%.0f, %.0f) of %.0fx%.0f%s", key.c_str(),
                      r.x0, r.y0, r.x1, r.y1, width, height, camera->IsMoving() ? ", the camera moving" : "");
        faults.insert(line);
      }
    }
    if (state == S::PlayerTurn && !camera->IsMoving() && x1 > x0) {
      const engine::Rect area = camera->m_framingArea;
      const float across = area.width * width, along = area.height * height;
      const float clear = std::min({(x0 - area.xMin() * width) / across, (area.xMax() * width - x1) / across,
                                    (y0 - area.yMin() * height) / along, (area.yMax() * height - y1) / along});
      const auto [it, fresh] = clearances.emplace(lastLook, clear);
      if (!fresh) it->second = std::min(it->second, clear);
    }
  };
  ASSERT_TRUE(RunUntil(&run, [&] { check(); return run.Step() > StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(600)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_FALSE(lastLook.empty()) << "the player never came to act";
  EXPECT_FALSE(clearances.empty()) << "the camera never came to rest at a player's turn";
  for (const auto& [look, clear] : clearances) {
    if (clear <= kStageRunTestMostClearance) continue;
    char line[240];
    std::snprintf(line, sizeof line, "at a player's turn the camera stands so far out that the units leave %.0f%% of its framing area clear on every side",
                  clear * 100.0f);
    faults.insert(line);
  }
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << list;
}

// A part of the battle screen's HUD as a player sees it: its screen rectangle while it is active
// and no canvas group over it is faded out (or where it stands while it fades in).
std::optional<engine::Rect> StageRunTestHudPartShown(const char* path, bool fadingIn = false) {
  CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
  engine::Transform* part = ui ? ui->transform()->Find(path) : nullptr;
  auto* rt = part ? dynamic_cast<engine::RectTransform*>(part) : nullptr;
  if (!rt || !part->gameObject()->activeInHierarchy()) return std::nullopt;
  for (engine::Transform* t = part; t; t = t->parent())
    if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>(); group && group->alpha() < 0.05f && !fadingIn)
      return std::nullopt;
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return std::nullopt;
  return r;
}

// On the first stage the field stands between the HUD's bars: in every frame of the placement
// and the turns, no live unit's body or hit-point plate lies under the bars across the top (the
// turn order, the stage's panel and its buttons) or the bottom (the unit's panel with the SP
// meter and the cards, the placement's panel), and while the player places the team the whole
// placement area lies between them. While the camera rests at an enemy's turn it stands no
// farther out than keeps the units inside its framing area.
TEST_F(StageRunTest, OnTheFirstStageTheUnitsAndThePlacementAreaStandBetweenTheHudsBars) {
  StageRun run({"", 60000, 30000});
  std::set<std::string> faults, seen;
  int32_t framesLooked = 0, placementFrames = 0;
  std::map<std::string, float> enemyTurnClearances;
  using S = IB_BattleUI::EUIState;
  auto fault = [&](const std::string& key, const std::string& line) {
    if (seen.insert(key).second) faults.insert(line + " at frame " + std::to_string(engine::Time::frameCount()));
  };
  auto check = [&] {
    CB_Manager* battle = CB_Manager::IsInstanceExist() ? CB_Manager::Instance() : nullptr;
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr;
    engine::Camera* eye = camera ? camera->mainCamera.Get() : nullptr;
    if (!battle || !battle->TrueWorldData() || !ui || !eye) return;
    const S state = ui->UIState();
    if (state != S::Formation && state != S::PlayerTurn && state != S::PlayerTurn_CardControl && state != S::NoUnitTurn &&
        state != S::EnemyTurn)
      return;
    // The bars as drawn this frame: the lowest edge of those across the top, the highest of those
    // across the bottom (screen pixels from the bottom).
    float top = static_cast<float>(eye->pixelHeight()), bottom = 0.0f;
    for (const char* bar : {"UnitQueue", "MenuBar/Bar", "CameraPanel", "AutoBtn"})
      if (const std::optional<engine::Rect> r = StageRunTestHudPartShown(bar)) top = std::min(top, r->yMin());
    for (const char* bar : {"PlayerTurnPanel/Block", "Formation/GameGO", "Formation/FormationGO", "Formation/ConfirmBtn",
                            "Formation/ResetBtn"})
      if (const std::optional<engine::Rect> r = StageRunTestHudPartShown(bar)) bottom = std::max(bottom, r->yMax());
    ++framesLooked;
    const std::string during = " in UI state " + std::to_string(static_cast<int32_t>(state));
    auto between = [&](const std::string& what, float y0, float y1) {
      char line[240];
      // A pixel's touch is a shared edge.
      if (y0 < bottom - 1.0f) {
        std::snprintf(line, sizeof line, "%s%s reaches under the HUD's bottom bars: down to y %.0f, the bars up to %.0f%s",
                      what.c_str(), during.c_str(), y0, bottom, camera->IsMoving() ? ", the camera moving" : "");
        fault(what + during + " bottom", line);
      }
      if (y1 > top + 1.0f) {
        std::snprintf(line, sizeof line, "%s%s reaches under the HUD's top bars: up to y %.0f, the bars down to %.0f%s",
                      what.c_str(), during.c_str(), y1, top, camera->IsMoving() ? ", the camera moving" : "");
        fault(what + during + " top", line);
      }
    };
    CB_WorldData::UnitList units;
    battle->TrueWorldData()->GetHealthyTargetableUnits(units);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& u : units) {
      if (!u || u->m_radius.unit <= 0.0f) continue;
      const std::string name = (u->unitData ? u->unitData->m_id : std::string("?")) + "#" + std::to_string(u->m_id);
      CB_UnitView* view = CB_UnitView::OfUnit(u->m_id);
      const StageRunTestDrawnBody body = StageRunTestBodyOnScreen(view, eye);
      if (body.drawn) {
        between(name + "'s body", body.y0, body.y1);
        x0 = std::min(x0, body.x0), y0 = std::min(y0, body.y0), x1 = std::max(x1, body.x1), y1 = std::max(y1, body.y1);
      }
      if (const std::optional<engine::Rect> plate = StageRunTestPlateOnScreen(view))
        between(name + "'s hit-point plate", plate->yMin(), plate->yMax());
    }
    // The placement's own panel fades in over the area after the camera has shown the field: the
    // area stands clear of where its bars come, from its first frame.
    if (state == S::Formation)
      if (const std::optional<engine::Rect> area = StageRunTestHudPartShown("FieldHUD/FormationBorder")) {
        ++placementFrames;
        for (const char* bar : {"Formation/GameGO", "Formation/FormationGO", "Formation/ConfirmBtn", "Formation/ResetBtn"})
          if (const std::optional<engine::Rect> r = StageRunTestHudPartShown(bar, true)) bottom = std::max(bottom, r->yMax());
        between("the placement area", area->yMin(), area->yMax());
      }
    if (state == S::EnemyTurn && !camera->IsMoving() && x1 > x0) {
      const float width = static_cast<float>(eye->pixelWidth()), height = static_cast<float>(eye->pixelHeight());
      const engine::Rect area = camera->m_framingArea;
      const float across = area.width * width, along = area.height * height;
      const float clear = std::min({(x0 - area.xMin() * width) / across, (area.xMax() * width - x1) / across,
                                    (y0 - area.yMin() * height) / along, (area.yMax() * height - y1) / along});
      const CB_Manager::UnitPtr acting = battle->m_currentUnit();
      const std::string look = std::to_string(acting ? acting->m_id : -1) + "@" + std::to_string(battle->TrueWorldData()->TimeTick());
      const auto [it, fresh] = enemyTurnClearances.emplace(look, clear);
      if (!fresh) it->second = std::min(it->second, clear);
    }
  };
  ASSERT_TRUE(RunUntil(&run, [&] { check(); return run.Step() > StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(600)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_GT(framesLooked, 0) << "the battle never came to its turns";
  EXPECT_GT(placementFrames, 0) << "the placement area never showed";
  EXPECT_FALSE(enemyTurnClearances.empty()) << "the camera never came to rest at an enemy's turn";
  for (const auto& [look, clear] : enemyTurnClearances) {
    if (clear <= kStageRunTestMostClearance) continue;
    char line[240];
    std::snprintf(line, sizeof line, "at an enemy's turn (%s) the camera stands so far out that the units leave %.0f%% of its framing area clear on every side",
                  look.c_str(), clear * 100.0f);
    faults.insert(line);
  }
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << list;
}

// The four screen corners of a card of the fan, turned by its own angle about its middle.
std::array<engine::Vector2, 4> StageRunTestTurnedCorners(engine::RectTransform* rect) {
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rect);
  const float a = rect->localEulerAngles().z * 3.14159265f / 180.0f;
  const float cx = r.x + 0.5f * r.width, cy = r.y + 0.5f * r.height;
  std::array<engine::Vector2, 4> out;
  const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const float x = sx[i] * 0.5f * r.width, y = sy[i] * 0.5f * r.height;
    out[i] = engine::Vector2(cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a));
  }
  return out;
}

// Whether two card faces as drawn (each its four world corners, a turned rectangle) cover each
// other: they do unless one of their eight edge directions parts them.
bool StageRunTestCardsCover(const std::array<engine::Vector3, 4>& a, const std::array<engine::Vector3, 4>& b) {
  for (const auto* shape : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      const engine::Vector3 e = (*shape)[(i + 1) % 4] - (*shape)[i];
      const float nx = -e.y, ny = e.x;
      float aMin = 1e30f, aMax = -1e30f, bMin = 1e30f, bMax = -1e30f;
      for (const engine::Vector3& p : a) aMin = std::min(aMin, p.x * nx + p.y * ny), aMax = std::max(aMax, p.x * nx + p.y * ny);
      for (const engine::Vector3& p : b) bMin = std::min(bMin, p.x * nx + p.y * ny), bMax = std::max(bMax, p.x * nx + p.y * ny);
      if (aMax <= bMin || bMax <= aMin) return false;
    }
  return true;
}

// The hand at the first player turn, as the fan lays it once its cards have come to their slots:
// no card covers another, and each card's cost dial shows the SP the card costs, in digits.
TEST_F(StageRunTest, TheFirstTurnsHandStandsCardBesideCardEachShowingItsCost) {
  StageRun run({"", 6000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  auto playerTurn = [] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    return ui && ui->UIState() == IB_BattleUI::EUIState::PlayerTurn;
  };
  ASSERT_TRUE(RunUntil(&run, playerTurn, std::chrono::seconds(120))) << "no player turn came";
  for (int i = 0; i < 60; ++i) Step();
  CBUI_CardBar* bar = CBUI_CardBar::IsInstanceExist() ? CBUI_CardBar::Instance() : nullptr;
  ASSERT_TRUE(bar);
  struct Shown {
    std::string name;
    std::array<engine::Vector3, 4> corners;
  };
  std::vector<Shown> shown;
  for (const auto& ref : bar->GetAllCard()) {
    CBUI_Card* card = ref.Get();
    if (!card || !card->gameObject()->activeInHierarchy() || !card->ActionContainer) continue;
    const std::string name = card->ActionContainer->m_actionData ? card->ActionContainer->m_actionData->RowId() : "?";
    auto* rect = dynamic_cast<engine::RectTransform*>(card->transform());
    ASSERT_TRUE(rect) << name;
    Shown s{name + "#" + std::to_string(shown.size()), {}};
    rect->GetWorldCorners(s.corners);
    shown.push_back(s);
    CB_WeaponView* face = card->WeaponView.Get();
    ASSERT_TRUE(face) << name;
    // A card shows its picture and, under it, its name.
    const engine::Image* picture = face->ActionImage.Get();
    const bool pictured = picture && picture->gameObject()->activeInHierarchy() && picture->sprite();
    EXPECT_TRUE(pictured) << name << " shows no picture";
    engine::Text* label = face->WeaponNameText.Get();
    ASSERT_TRUE(label) << name << " has no name label";
    EXPECT_TRUE(label->gameObject()->activeInHierarchy()) << name << "'s name is hidden";
    EXPECT_EQ(label->text(), card->ActionContainer->m_actionData->m_name()) << name;
    // The whole card stands on the screen, its name and its cost at a size a player reads.
    const float screenWidth = static_cast<float>(engine::Screen::width()), screenHeight = static_cast<float>(engine::Screen::height());
    for (const engine::Vector2& at : StageRunTestTurnedCorners(rect))
      EXPECT_TRUE(at.x >= 0.0f && at.x <= screenWidth && at.y >= 0.0f && at.y <= screenHeight)
          << name << ": a corner at (" << at.x << ", " << at.y << ") off the screen";
    const engine::Rect labelBox = engine::CanvasLayout::ScreenRectOf(label->rectTransform());
    const float labelEm = label->cachedTextGenerator().fontSizeUsedForBestFit() * labelBox.height / label->rectTransform()->rect().height;
    EXPECT_GE(labelEm, 8.0f) << name << "'s name is drawn at " << labelEm << " px";
    CB_CostView* dial = face->Costview.Get();
    ASSERT_TRUE(dial) << name;
    EXPECT_TRUE(dial->gameObject()->activeInHierarchy()) << name << "'s cost dial is hidden";
    CUI_UGUITextView* digits = dial->cost.Get();
    ASSERT_TRUE(digits) << name << "'s cost dial has no number";
    EXPECT_TRUE(digits->gameObject()->activeInHierarchy()) << name;
    EXPECT_EQ(digits->m_text(), std::to_string(face->Cost())) << name;
    int32_t drawn = 0;
    for (const auto& glyph : digits->Digit)
      if (glyph && glyph->gameObject()->activeInHierarchy()) {
        ++drawn;
        const engine::Rect g = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(glyph->transform()));
        EXPECT_GE(g.height, 12.0f) << name << "'s cost is drawn " << g.height << " px high";
      }
    EXPECT_EQ(drawn, static_cast<int32_t>(digits->m_text().size())) << name << ": one glyph a digit";
    // The pointer stands turned back from the top by the cost's share of the twelve steps, drawn
    // with its sprite; a cost without delay keeps its flag hidden.
    ASSERT_TRUE(dial->Pointer && dial->PointerSpriteAssigner) << name << "'s cost dial has no pointer";
    ASSERT_TRUE(dial->PointerSpriteAssigner->Target() && dial->PointerSpriteAssigner->Target()->sprite()) << name;
    EXPECT_NEAR(dial->Pointer->localEulerAngles().z, 360.0f - 30.0f * static_cast<float>(face->Cost()), 0.01f) << name;
    // The lit ring of the steps the cost takes sweeps clockwise from the top with the pointer.
    ASSERT_TRUE(dial->BarSpriteAssigner && dial->BarSpriteAssigner->Target()) << name << "'s cost dial has no ring";
    const engine::Image* ring = dial->BarSpriteAssigner->Target();
    EXPECT_TRUE(ring->sprite()) << name << "'s ring has no picture";
    EXPECT_EQ(ring->fillMethod(), engine::ImageFillMethod::Radial360) << name;
    EXPECT_EQ(ring->fillOrigin(), 2) << name << ": from the top";
    EXPECT_TRUE(ring->fillClockwise()) << name;
    EXPECT_NEAR(ring->fillAmount(), static_cast<float>(face->Cost()) / 12.0f, 1e-6f) << name;
    ASSERT_TRUE(dial->DelayFlagSpriteAssigner && dial->DelayFlagIconSpriteAssigner) << name << "'s cost dial has no delay flag";
    EXPECT_FALSE(dial->DelayFlagSpriteAssigner->gameObject()->activeInHierarchy()) << name;
  }
  ASSERT_GE(shown.size(), 4u) << "the first turn's hand holds the side's opening cards";
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(StageRunTestCardsCover(shown[i].corners, shown[j].corners))
          << shown[i].name << " and " << shown[j].name << " cover each other";
}

// Over the first stage the battle's marks are drawn with their pictures, never as blank blocks:
// each buff icon the units' field HUDs show (an icon without a picture draws nothing), the
// locator over the acting unit and the mark of a unit that may still move, the turn-order bar's
// arrow over the acting unit's icon, each icon's base, frame and clock and the mark of a
// channelling unit, and the SP meter's needle.
TEST_F(StageRunTest, OnTheFirstStageTheBattlesMarksAreDrawnWithTheirPictures) {
  StageRun run({"", 30000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  auto kids = [](engine::Transform* t) {
    std::vector<engine::Transform*> out;
    for (int i = 0; t && i < t->childCount(); ++i) out.push_back(t->GetChild(i));
    return out;
  };
  auto shownImage = [](engine::Transform* t) -> const engine::Image* {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    const engine::Image* image = t->gameObject()->GetComponent<engine::Image>();
    return image && image->enabled() ? image : nullptr;
  };
  // A mark's picture comes from its atlas a few frames after the mark first shows; one that stays
  // blank longer is drawn as a block.
  constexpr int32_t kAtlasFrames = 30;
  std::map<std::string, int32_t> blankRun;
  std::set<std::string> blank;
  auto note = [&](const std::string& what, const engine::Image* image) {
    int32_t& run = blankRun[what];
    run = image->sprite() ? 0 : run + 1;
    if (run > kAtlasFrames) blank.insert(what);
  };
  int32_t pictured = 0;
  bool locatorSeen = false, arrowSeen = false, moveMarkSeen = false;
  auto look = [&] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    if (!ui || !ui->FieldHudLayer()) return false;
    for (engine::Transform* piece : kids(ui->FieldHudLayer())) {
      if (!piece->gameObject()->activeInHierarchy() || piece->gameObject()->name().rfind("Hud ", 0) != 0) continue;
      if (engine::Transform* row = piece->Find("Hud/Buffs"))
        for (engine::Transform* slot : kids(row))
          if (const engine::Image* icon = shownImage(slot)) {
            if (icon->sprite()) ++pictured;
            note(piece->gameObject()->name() + "/" + slot->gameObject()->name(), icon);
          }
      engine::Transform* locator = piece->Find("Locator");
      if (const engine::Image* mark = shownImage(locator)) {
        locatorSeen = locatorSeen || mark->sprite();
        note(piece->gameObject()->name() + "/Locator", mark);
      }
      if (const engine::Image* mark = shownImage(piece->Find("Hud/Moveable"))) {
        moveMarkSeen = moveMarkSeen || mark->sprite();
        note(piece->gameObject()->name() + "/Moveable", mark);
      }
    }
    if (engine::Transform* queue = ui->transform()->Find("UnitQueue/Icons"))
      for (engine::Transform* icon : kids(queue)) {
        // Its clock: the disc of the delay still to run, swept round to the hand.
        if (const engine::Image* disc = shownImage(icon->Find("Wrap/SPBar"))) {
          note(icon->gameObject()->name() + " clock", disc);
          if (disc->fillMethod() != engine::ImageFillMethod::Radial360) blank.insert(icon->gameObject()->name() + " clock is no dial");
        }
        if (const engine::Image* hand = shownImage(icon->Find("Wrap/Pointer"))) note(icon->gameObject()->name() + " clock hand", hand);
        for (const char* part : {"Wrap/Base", "Wrap/Frame", "Wrap/BuffState"})
          if (const engine::Image* mark = shownImage(icon->Find(part))) note(icon->gameObject()->name() + " " + part, mark);
        for (const char* arrow : {"Wrap/FocusArrowBlue", "Wrap/FocusArrowRed"})
          if (const engine::Image* mark = shownImage(icon->Find(arrow))) {
            arrowSeen = arrowSeen || mark->sprite();
            note(icon->gameObject()->name() + " " + arrow, mark);
          }
      }
    if (const engine::Image* needle = shownImage(ui->transform()->Find("PlayerTurnPanel/CostMeter/Pointer")))
      note("SP meter needle", needle);
    return pictured > 0 && locatorSeen && arrowSeen && moveMarkSeen;
  };
  RunUntil(&run, [&] { return look() || run.Step() > StageRun::EStep::Battle || run.Finished(); }, std::chrono::seconds(240));
  EXPECT_TRUE(blank.empty()) << "drawn as blank blocks: " << ::testing::PrintToString(blank);
  EXPECT_GT(pictured, 0) << "the first stage's buffs showed no icon";
  EXPECT_TRUE(locatorSeen) << "no locator over an acting unit";
  EXPECT_TRUE(arrowSeen) << "no arrow over the acting unit's icon";
  EXPECT_TRUE(moveMarkSeen) << "no unit showed that it may still move";
}

// Over the hand-played first stage, a number that rises over a unit (its damage, its healing, a
// buff's name) never lies over the health label of that unit nor of any other, nor a label over
// the number, from the frame it appears until it has faded; and no unit's health label lies over
// another's, however close the units stand. Both are measured where the battle
// screen's canvas lays them out and draws them: the transforms' world corners do not follow the
// layout of a scaled number, so they do not say what the player sees.
TEST_F(StageRunTest, OnTheFirstStageFloatingNumbersAndHealthLabelsLeaveEachOtherReadable) {
  StageRun run({"", 60000, 30000});
  std::set<std::string> faults;
  int32_t numbersSeen = 0;
  auto check = [&] {
    CB_Manager* battle = CB_Manager::Instance();
    if (!battle || !CBUI_Manager::IsInstanceExist()) return;
    struct Label {
      int32_t unit;
      const char* part;
      engine::Rect rect;
    };
    std::vector<Label> labels;
    for (const auto& [id, handle] : battle->m_unitView) {
      const CB_UnitView* view = CB_UnitView::Of(handle);
      const CBFI_HUD* hud = view ? view->hud() : nullptr;
      engine::GameObject* piece = hud ? hud->ScreenPiece() : nullptr;
      auto unit = view ? view->unitObject() : nullptr;
      if (!piece || !unit || !piece->activeInHierarchy()) continue;
      for (const char* part : {"HpNumBack", "HpNum"})
        if (const std::optional<engine::Rect> r = CBUI_HitDamageEffect::ScreenRectOf(piece->transform()->Find(part)))
          labels.push_back({unit->m_id, part, *r});
      // The plate's bars and the names of the buffs under it, each name as wide as its words.
      engine::Transform* plate = piece->transform()->Find("Hud");
      for (const char* part : {"HpBarBase", "SkillBarBase"})
        if (const std::optional<engine::Rect> r = CBUI_HitDamageEffect::ScreenRectOf(plate ? plate->Find(part) : nullptr))
          labels.push_back({unit->m_id, part, *r});
      for (const char* part : {"Buffs/Buff0/Text", "Buffs/Buff1/Text", "Buffs/Buff2/Text", "Buffs/Buff3/Text", "Buffs/Buff4/Text"}) {
        engine::Transform* at = plate ? plate->Find(part) : nullptr;
        engine::Text* name = at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
        const std::optional<engine::Rect> r = CBUI_HitDamageEffect::ScreenRectOf(at);
        if (!name || name->text().empty() || !r) continue;
        const float width = std::min(r->width, name->preferredWidth() * r->height / std::max(1.0f, name->rectTransform()->rect().height));
        labels.push_back({unit->m_id, "buff name", engine::Rect(r->x, r->y, width, r->height)});
      }
      // The line a buff puts over the unit while it is shown, as wide as its words.
      if (engine::Transform* at = piece->transform()->Find("HudText"); at && at->gameObject()->activeInHierarchy()) {
        engine::Text* words = at->gameObject()->GetComponent<engine::Text>();
        const std::optional<engine::Rect> r = CBUI_HitDamageEffect::ScreenRectOf(at);
        if (words && !words->text().empty() && r) {
          const float width = std::min(r->width, words->preferredWidth() * r->height / std::max(1.0f, words->rectTransform()->rect().height));
          labels.push_back({unit->m_id, "buff line", engine::Rect(r->x, r->y, width, r->height)});
        }
      }
    }
    auto covers = [](const engine::Rect& a, const engine::Rect& b) {
      return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j) {
        if (labels[i].unit == labels[j].unit || !covers(labels[i].rect, labels[j].rect)) continue;
        // Two units' plates are laid apart by their health numbers; their bars and buff rows may meet.
        if (std::string(labels[i].part).find("Num") == std::string::npos || std::string(labels[j].part).find("Num") == std::string::npos) continue;
        char line[200];
        std::snprintf(line, sizeof line, "the %s of unit %d lies on the %s of unit %d", labels[i].part, labels[i].unit,
                      labels[j].part, labels[j].unit);
        faults.insert(line);
      }
    for (CBUI_HitDamageEffect* number : engine::GameObject::FindObjectsOfType<CBUI_HitDamageEffect>()) {
      if (!number->gameObject()->activeInHierarchy() || !number->Placed() || number->Alpha() < 0.3f) continue;
      CB_UnitView* view = number->UnitFollowed();
      auto unit = view ? view->unitObject() : nullptr;
      const std::optional<engine::Rect> a = number->ShownScreenRect();
      if (!unit || !a) continue;
      ++numbersSeen;
      // What rises over another unit: its numbers and its buffs' names.
      for (CBUI_HitDamageEffect* other : engine::GameObject::FindObjectsOfType<CBUI_HitDamageEffect>()) {
        if (other == number || !other->gameObject()->activeInHierarchy() || !other->Placed() || other->Alpha() < 0.3f) continue;
        CB_UnitView* otherView = other->UnitFollowed();
        auto otherUnit = otherView ? otherView->unitObject() : nullptr;
        const std::optional<engine::Rect> risen = other->ShownScreenRect();
        if (!otherUnit || otherUnit->m_id == unit->m_id || !risen) continue;
        const engine::Rect b(risen->x - 8.0f, risen->y, risen->width + 16.0f, risen->height);
        if (!(a->xMin() < b.xMax() && b.xMin() < a->xMax() && a->yMin() < b.yMax() && b.yMin() < a->yMax())) continue;
        char line[240];
        std::snprintf(line, sizeof line, "a number over unit %d lies on or beside what rises over unit %d: y %.0f..%.0f x %.0f..%.0f, other y %.0f..%.0f x %.0f..%.0f",
                      unit->m_id, otherUnit->m_id, a->yMin(), a->yMax(), a->xMin(), a->xMax(), risen->yMin(), risen->yMax(), risen->xMin(), risen->xMax());
        faults.insert(line);
      }
      for (const Label& label : labels) {
        // A number right after a buff's name reads as a part of it ("Edge 143"): it keeps a space
        // off the ends of a buff's words too.
        const float apart = std::string(label.part).rfind("buff ", 0) == 0 ? 8.0f : 0.0f;
        const engine::Rect b(label.rect.x - apart, label.rect.y, label.rect.width + 2.0f * apart, label.rect.height);
        if (!(a->xMin() < b.xMax() && b.xMin() < a->xMax() && a->yMin() < b.yMax() && b.yMin() < a->yMax())) continue;
        char line[240];
        std::snprintf(line, sizeof line, "a number over unit %d lies on %s %s of unit %d: number y %.0f..%.0f, label y %.0f..%.0f",
                      unit->m_id, label.unit == unit->m_id ? "its own" : "the", label.part, label.unit, a->yMin(), a->yMax(),
                      b.yMin(), b.yMax());
        faults.insert(line);
      }
    }
  };
  ASSERT_TRUE(RunUntil(&run, [&] { check(); return run.Step() > StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(600)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_GT(numbersSeen, 0) << "no number rose over a unit";
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " overlaps:" << list;
}

// On the first stage a buff's name that rises over a unit starts above the unit's head: from its
// first frame its words lie on none of the body its unit draws (its face, its shoulders), measured
// where the battle screen's canvas draws the words and where the battle's
// camera puts the body's mesh.
TEST_F(StageRunTest, OnTheFirstStageABuffsNameRisesFromAboveItsUnitsHead) {
  StageRun run({"", 60000, 30000});
  std::set<std::string> faults;
  std::set<const CBUI_HitDamageEffect*> placedBefore;
  int32_t namesSeen = 0;
  auto check = [&] {
    if (!CB_Manager::Instance() || !CBUI_Manager::IsInstanceExist()) return;
    std::set<const CBUI_HitDamageEffect*> placedNow;
    for (CBUI_HitDamageEffect* effect : engine::GameObject::FindObjectsOfType<CBUI_HitDamageEffect>()) {
      engine::RectTransform* message = effect->textTrs.Get();
      engine::Text* words = effect->uiText.Get();
      if (!effect->gameObject()->activeInHierarchy() || !effect->Placed() || !message || !message->gameObject()->activeInHierarchy() ||
          !words || words->text().empty())
        continue;
      placedNow.insert(effect);
      if (placedBefore.count(effect)) continue;  // only its first frame
      CB_UnitView* view = effect->UnitFollowed();
      const std::optional<engine::Rect> shown = effect->ShownScreenRect();
      if (!view || !shown) continue;
      // The body's mesh as the HUD projects the field onto the screen.
      engine::GameObject* body = nullptr;
      for (engine::MeshFilter* f : view->gameObject()->GetComponentsInChildren<engine::MeshFilter>(false))
        if (f && f->gameObject()->name() == "Body") body = f->gameObject();
      engine::MeshFilter* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
      const auto& mesh = filter ? filter->sharedMesh() : nullptr;
      if (!mesh || mesh->vertices().empty()) continue;
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const engine::Vector3& v : mesh->vertices())
        if (const std::optional<engine::Vector2> p = CBUI_Utility::WorldToScreenPixels(body->transform()->TransformPoint(v))) {
          x0 = std::min(x0, p->x), x1 = std::max(x1, p->x), y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
        }
      if (x1 < x0) continue;
      ++namesSeen;
      // The words, as wide as they read inside the message's box.
      const float wordsWidth = std::min(shown->width, words->preferredWidth() * shown->height / std::max(1.0f, words->rectTransform()->rect().height));
      const float wx0 = shown->x + 0.5f * (shown->width - wordsWidth), wx1 = wx0 + wordsWidth;
      if (wx1 <= x0 || wx0 >= x1 || shown->yMax() <= y0 || shown->yMin() >= y1) continue;
      char line[240];
      std::snprintf(line, sizeof line, "\"%s\" over %s starts on its body: words y %.0f..%.0f x %.0f..%.0f, body y %.0f..%.0f x %.0f..%.0f",
                    words->text().c_str(), view->gameObject()->name().c_str(), shown->yMin(), shown->yMax(), wx0, wx1, y0, y1, x0, x1);
      faults.insert(line);
    }
    placedBefore = std::move(placedNow);
  };
  ASSERT_TRUE(RunUntil(&run, [&] { check(); return namesSeen >= 6 || run.Step() > StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(600)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_GT(namesSeen, 0) << "no buff's name rose over a unit";
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << list;
}

// Over the first stage the banner that names the action a unit uses never lies over the turn-order
// bar's icons, however the queue grows and whichever icon drops as the acting one, nor over the
// chat line or the stage panel at the top of the screen.
TEST_F(StageRunTest, OnTheFirstStageTheActionBannerLeavesTheTurnOrderAndTheTopPanelsClear) {
  StageRun run({"", 60000, 30000});
  std::set<std::string> faults;
  int32_t bannersSeen = 0;
  auto check = [&] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    engine::Transform* banner = ui ? ui->transform()->Find("ActionNotification") : nullptr;
    const engine::CanvasGroup* fade = banner ? banner->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!banner || !banner->gameObject()->activeInHierarchy() || (fade && fade->alpha() < 0.05f)) return;
    const std::optional<engine::Rect> at = CBUI_HitDamageEffect::ScreenRectOf(banner);
    if (!at) return;
    ++bannersSeen;
    std::vector<std::pair<std::string, engine::Transform*>> others{{"the chat line", ui->transform()->Find("ChatWidget")},
                                                                   {"the stage panel", ui->transform()->Find("MenuBar/Bar")}};
    if (engine::Transform* icons = ui->transform()->Find("UnitQueue/Icons"))
      for (int32_t i = 0; i < icons->childCount(); ++i)
        others.emplace_back(icons->GetChild(i)->gameObject()->name(), icons->GetChild(i)->Find("Wrap/Base"));
    for (const auto& [name, part] : others) {
      const std::optional<engine::Rect> r = part ? CBUI_HitDamageEffect::ScreenRectOf(part) : std::nullopt;
      if (r && at->xMin() < r->xMax() && r->xMin() < at->xMax() && at->yMin() < r->yMax() && r->yMin() < at->yMax())
        faults.insert("the banner lies over " + name);
    }
  };
  ASSERT_TRUE(RunUntil(&run, [&] { check(); return run.Step() > StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(600)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_GT(bannersSeen, 0) << "no action was named";
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A win claimed the moment the battle starts, before its recorder has reported a tick, is no win
// the server believes: the result is refused, nothing is granted, and the run ends at once with
// the server's reason.
TEST_F(StageRunTest, AWinAtTheBattlesFirstTickIsRefusedAndTheRunSaysWhy) {
  engine::LogCapture log;
  StageRun run({"", 6000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  ASSERT_EQ(run.Step(), StageRun::EStep::Battle);
  CB_Manager* battle = CB_Manager::Instance();
  ASSERT_TRUE(battle);
  ASSERT_LT(battle->TrueWorldData()->TimeTick(), 10) << "the battle reported a tick already";
  battle->Win();
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Finished(); }, std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_FALSE(run.Done());
  EXPECT_TRUE(log.Contains("Run: failed: the result of stage _Stage_C1S1 was refused: \""));
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist(
      "_Stage_C1S1", CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR));
}

// A battle the player gives up is over for good: back in the lobby, its saved record is gone from
// the store as the next start reads it, so the title has no battle to offer.
TEST_F(StageRunTest, AGivenUpBattleIsNotOfferedAgainAtTheNextStart) {
  using CGameState = CGlobalManager::CBattleScene::CGameState;
  StageRun run({"", 6000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  ASSERT_EQ(run.Step(), StageRun::EStep::Battle);
  CB_Manager* battle = CB_Manager::Instance();
  ASSERT_TRUE(battle);
  ASSERT_FALSE(CGameState::Load().StagePass.empty()) << "the entered battle is saved";
  battle->GiveUpAndLose();
  ASSERT_TRUE(RunUntil(nullptr, [&] { return CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby; },
                       std::chrono::seconds(120)));
  engine::PlayerPrefs::Reload();
  EXPECT_TRUE(CGameState::Load().StagePass.empty());
  std::string reason;
  EXPECT_FALSE(CGameState::Valid(&reason)) << reason;
}

// One ranked arena match on the shipped road: the arena's hub, the ranking page with the season
// and the player's standing, the defence field a new player is sent to first, the challenge with
// its free ticket, the sample rival the server seeds, the fight, the team formation, the battle in the
// arena mode against the rival's defence, the PvP result page once every step of the battle has
// played (the last blow among them), the result the server sends back with the score change, the
// own medal and win streak on the reward page, the own rank the reply carries, and the lobby again.
TEST_F(StageRunTest, PlaysAnArenaMatchFromTheArenaPageOverItsPvpResultBackToTheLobby) {
  engine::LogCapture log;
  StageRun run({StageRun::kArena, 60000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Finished(); }, std::chrono::seconds(400)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  EXPECT_TRUE(run.Done()) << [&] {
    std::string errors;
    for (const auto& line : log.Messages(engine::LogType::Error)) errors += line + "\n";
    return errors;
  }();
  for (const char* line : {"Run: arena hub shown: the host says ", "Run: ranking page shown: season pvp_s1",
                           "Run: no defence saved: the defence field is opened",
                           "Run: defence field: the keep stands at its record's place, at level ",
                           "Run: defence field shown: add unit pressed",
                           "Run: defence field: the first team's first unit u1 picked and placed",
                           "the ticket box asks for _Item_PVPTicketFree (5 held)",
                           "defends with _Unit_Bram, _Unit_Cael and _EnUnit_ArenaStrongHold002",
                           "Run: battle started: stage _Stage_Arena_01", "Run: the attack's time limit is shown: 0",
                           "Run: PvP result shown: Victory, after every battle step",
                           "Run: PvP reward shown: score 1000 to 1030, medal ",
                           "[ArenaPVP] the match's reward: score 1000 to 1030, win streak 1",
                           "Run: back on the ranking page: 1 attack(s) in the history",
                           "Run: back in the lobby after the arena match"})
    EXPECT_TRUE(log.Contains(line)) << line << [&] {
      std::string said;
      for (const auto& message : log.Messages(engine::LogType::Log))
        if (message.find("PvP") != std::string::npos || message.find("ArenaPVP") != std::string::npos) said += message + "\n";
      return "\n" + said;
    }();
  EXPECT_FALSE(log.Contains("Run: result shown: ")) << "the arena's own pages, not the stage result scene";
  EXPECT_FALSE(log.Contains("ERROR_FLAG_NOT_ALLOWED"))
      << "the way back asks the server for no flag a match does not earn (its stage is the result's to record)";
  EXPECT_EQ(CGlobalManager::Instance()->page, CGlobalManager::Page::Lobby);
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  ASSERT_TRUE(pvp && pvp->MyRank());
  EXPECT_EQ(pvp->MyRank()->Score, 1030) << "the own rank is the one the result's reply carries";
  auto* history = CLobbyManager::History();
  ASSERT_TRUE(history && !history->Urls.empty());
  EXPECT_EQ(history->CurrentUrl().url.rfind("Lobby/Arena/ArenaPvP", 0), 0u) << history->CurrentUrl().url;
  EXPECT_EQ(history->CurrentUrl().url.find("NextOpponent"), std::string::npos) << "the lobby comes back to the ranking page";
}

// Every step has its bound: a step that does not end fails the run with a line naming it.
TEST(StageRunBound, AStepThatDoesNotEndFailsTheRunWithItsReason) {
  engine::LogCapture log;
  StageRun run({"", 6000, 20});
  for (int i = 0; i < 25; ++i) run.Frame();
  EXPECT_TRUE(run.Failed());
  EXPECT_TRUE(log.Contains("Run: failed: waiting for the lobby did not end within 20 frames"));
}

}  // namespace
