/*
 * Turns a chapter's design data into islands and connectors on the renderer, then keeps the
 * visibility of the connectors in step with that of the islands. SetChapterData is a coroutine: it
 * spawns the islands one after another, then the connectors, and records each drawn line in
 * _mapLines. ShowIsland searches those lines for the island's id to find the connectors it has to
 * switch. Callbacks given to the renderer and the islands hold a Ref and look the controller up at
 * each call, so a press that comes after the controller is gone does nothing.
 */
#include "lobby/stages/IL_StageSelect_3DMapController.h"

#include <exception>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/tween/TweenManager.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"

bool IL_StageSelect_3DMapController::CMapLine::AllIslandOnLineIsShow(
    const std::string& ignoreIslandId, const CL_StageSelect_3DMapRenderer& renderer) const {
  // Free points and islands the renderer does not know cannot hold a line back. For a line through
  // a, b and c with a ignored, a hidden c gives false even when b is shown.
  for (const CMapPoint& p : Points) {
    if (p.Island.empty() || p.Island == ignoreIslandId) continue;
    IL_StageSelect_3DMap_IslandRoot* island = renderer.GetIsland(p.Island);
    if (island && !island->IsShow()) return false;
  }
  return true;
}

void IL_StageSelect_3DMapController::Start() {
  if (CL_StageSelect_3DMapRenderer* r = MapRenderer.Get()) {
    engine::Ref<IL_StageSelect_3DMapController> self(this);
    r->OnMapDown = [self] {
      if (auto* c = self.Get()) c->OnMapDown();
    };
    r->OnMapUp = [self] {
      if (auto* c = self.Get()) c->OnMapUp();
    };
  }
}

void IL_StageSelect_3DMapController::BaseOnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island) {
  if (OnIslandClicked) OnIslandClicked(island);
}

engine::IEnumerator IL_StageSelect_3DMapController::SetChapterData(std::shared_ptr<CB_ChapterData> chapterData) {
  CL_StageSelect_3DMapRenderer* renderer = MapRenderer.Get();
  if (!chapterData || !renderer) {
    CLog::Error(!chapterData ? "3D map: no chapter to build" : "3D map: the controller has no renderer");
    co_return;
  }
  // Chapters are compared by id, so another object with the same id does not rebuild the map.
  // _chapterData is set before the first wait, which makes a repeated call during the build return
  // here too.
  if (_chapterData && _chapterData->m_id == chapterData->m_id) co_return;
  engine::Ref<IL_StageSelect_3DMapController> self(this);
  engine::Ref<CL_StageSelect_3DMapRenderer> rendererRef(renderer);
  renderer->CleanUp();
  _chapterData = chapterData;
  renderer->transform()->position(engine::Vector3::zero());

  const std::shared_ptr<CSON>& param = chapterData->m_param();
  if (param && param->ContainsKey(MAP_CONFIG_KEY)) {
    CL_StageSelect_3DMapRenderer::CMapConfig config;
    if (CSON::CSONPtr object = param->GetObject(MAP_CONFIG_KEY); object && object->Count() > 0) {
      try {
        CSON::ToObject(*object, config);
      } catch (const std::exception& e) {
        CLog::Error(std::string("3D map configuration does not read: ") + e.what());
      }
    } else {
      CLog::Error("3D map configuration of " + chapterData->m_id + " is not an object");
    }
    // Set after the parse, so the host is this controller's transform whatever the data holds. A
    // configuration that failed to read still reaches SetConfig with its host.
    config.UIHost = engine::Ref<engine::Transform>(transform());
    renderer->SetConfig(config);
  }

  for (const auto& stage : chapterData->m_stage) {
    if (!stage || !stage->m_param || !stage->m_param->ContainsKey(ISLAND_DATA_KEY)) continue;
    CL_StageSelect_3DMapRenderer::CIslandData data;
    if (CSON::CSONPtr object = stage->m_param->GetObject(ISLAND_DATA_KEY)) CSON::ToObject(*object, data);
    // The stage id replaces any id read from the data, because GetIsland below and ShowIsland
    // later look the island up by stage id.
    data.IslandId = stage->m_id;
    co_yield renderer->SpawnIsland(data);
    // The controller or the renderer may have been destroyed during the wait; the raw renderer
    // pointer may be used further only after this check.
    if (!self || !rendererRef) co_return;
    IL_StageSelect_3DMap_IslandRoot* island = renderer->GetIsland(stage->m_id);
    if (!island) continue;
    if (auto* stageIsland = dynamic_cast<CL_StageSelect_3DMap_IslandRoot*>(island))
      stageIsland->SetChapterStageData(stage);
    island->OnClick = [self](IL_StageSelect_3DMap_IslandRoot* i) {
      if (auto* c = self.Get()) c->BaseOnIslandClicked(i);
    };
    island->OnDown = [self](IL_StageSelect_3DMap_IslandRoot* i) {
      if (auto* c = self.Get()) c->BaseOnIslandDown(i);
    };
    island->OnUp = [self](IL_StageSelect_3DMap_IslandRoot* i) {
      if (auto* c = self.Get()) c->BaseOnIslandUp(i);
    };
  }

  // Lines come after all the islands because their points take positions from spawned islands.
  _mapLines.clear();
  if (!param || !param->ContainsKey(MAP_LINES_KEY)) co_return;
  CSON::CSONPtr lines = param->GetArray(MAP_LINES_KEY);
  for (int32_t i = 0; lines && i < lines->Count(); ++i) {
    CSON::CSONPtr object = lines->Item(i)->Object();
    if (!object) continue;
    CMapLine line;
    CSON::ToObject(*object, line);
    CL_StageSelect_3DMapRenderer::CConnectorData connector;
    // One missing island drops the whole line, since a connector without that point would take a
    // wrong path. With island a at (0, 0), a free point (3, 4) and island b at (10, 0), the
    // connector gets those three positions in that order.
    bool whole = true;
    for (const CMapPoint& p : line.Points) {
      if (p.Island.empty()) {
        connector.Points.push_back({p.PosX, p.PosY});
        continue;
      }
      IL_StageSelect_3DMap_IslandRoot* island = renderer->GetIsland(p.Island);
      if (!island) {
        CLog::Warn("3D map line names a missing island: " + p.Island);
        whole = false;
        break;
      }
      connector.Points.push_back({island->IslandData().PosX, island->IslandData().PosY});
    }
    if (!whole) continue;
    CL_StageSelect_3DMap_Connector* made = renderer->SpawnConnector(std::move(connector));
    if (!made) continue;
    // ShowIsland finds the connector by this id, so the id the renderer gave replaces the one from
    // the data.
    line.ConnectorId = made->ConnectorData().ConnectorId;
    _mapLines.push_back(std::move(line));
  }
}

void IL_StageSelect_3DMapController::ShowIsland(const std::string& islandId, bool show, bool anim) {
  CL_StageSelect_3DMapRenderer* renderer = MapRenderer.Get();
  if (!renderer) return;
  IL_StageSelect_3DMap_IslandRoot* island = renderer->GetIsland(islandId);
  // The island itself is left out of the test because it has not changed state yet. Showing a on a
  // line from a to b draws the connector only if b is already shown; hiding a hides the connector
  // whatever b does.
  for (const CMapLine& line : _mapLines)
    for (const CMapPoint& p : line.Points) {
      if (p.Island != islandId) continue;
      if (CL_StageSelect_3DMap_Connector* c = renderer->GetConnector(line.ConnectorId))
        c->Show(show && line.AllIslandOnLineIsShow(islandId, *renderer), anim);
    }
  // The state is compared when this runs, which for an animated call is after the delay, so an
  // island that has reached the wanted state meanwhile is left alone.
  auto apply = [show, anim](IL_StageSelect_3DMap_IslandRoot* i) {
    if (i && i->IsShow() != show) i->Show(show, anim);
  };
  if (anim && island) {
    engine::Ref<IL_StageSelect_3DMap_IslandRoot> ref(island);
    // The tween only counts time: it moves a number nobody else reads, and its completion shows or
    // hides the island. The number is shared because both accessors outlive this call.
    auto wait = std::make_shared<float>(0.0f);
    auto delay = engine::TweenManager::To<float>([wait] { return *wait; }, [wait](const float& v) { *wait = v; },
                                                 1.0f, kIslandAfterLineSeconds);
    delay->SetTarget(island);
    delay->OnComplete([ref, apply] { apply(ref.Get()); });
  } else {
    apply(island);
  }
  renderer->CameraRootPosition(renderer->CameraRootPosition());
}
