#include "battle/field/CBS_FieldContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "assets/bundles/Utility.h"
#include "battle/core/CB_Camera.h"
#include "battle/field/CBS_Manager.h"
#include "core/base/CGameLayers.h"
#include "battle/field/FieldTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "core/math/CB_Setting.h"
#include "engine/testing/TempDir.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FieldContentTest : public fieldtest::FieldTest {};

// The sample game's battle scenes as the content network serves them, read from their bundle.
TEST_F(FieldContentTest, TheSampleBattleScenesLoadFromTheirBundleAndBakeTheirFields) {
  const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                           AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
  ASSERT_NE(bundle, nullptr) << error;
  for (const char* name : {"field_plains", "field_forest", "field_ruins"}) {
    SCOPED_TRACE(name);
    auto scene = bundle->LoadAsset<engine::SceneAsset>(name);
    ASSERT_NE(scene, nullptr);
    scene->Build();
    ASSERT_NE(CB_CameraPerSceneSetting::Instance(), nullptr);
    EXPECT_GT(CB_CameraPerSceneSetting::Instance()->CameraBound.width, 0);
    CBS_Manager* manager = CBS_Manager::Instance();
    ASSERT_NE(manager, nullptr);
    CBS_FieldMarker* field = manager->m_fieldMarker.Get();
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->AllPointCount(), 100);
    EXPECT_TRUE(field->LocationAvaliable(field->AllPoints().front(), CGridUnit(0)));

    // Four units of radius 0.5 stand on the player's slots and the enemies' markers, each on
    // its own spot.
    for (const char* setName : {"Player1", "Enemy"}) {
      auto set = manager->GetFormationSet(setName);
      ASSERT_NE(set, nullptr) << setName;
      std::set<std::pair<float, float>> spots;
      for (int32_t slot = 0; slot < 4; ++slot) {
        auto at = set->GetLocation(slot, std::nullopt, CGridUnit(0.5f));
        ASSERT_TRUE(at.has_value()) << setName << " " << slot;
        EXPECT_TRUE(field->LocationAvaliable(at->first, CGridUnit(0.5f))) << setName << " " << slot;
        spots.insert({at->first.x.unit, at->first.y.unit});
      }
      EXPECT_EQ(spots.size(), 4u) << setName;
    }

    // No spot a unit may spawn on (a formation slot, a marker, any point of a named spawn area
    // the levels place their waves in) lies inside a scenery object (anything the scene draws
    // other than its floor or an effect drawn over the picture, such as a heat haze: its footprint,
    // widened by a unit's radius) or a BLOCK area, and a way leads from each of the player's slots
    // to each enemy spot around both.
    const float k = CB_Setting::GAME_TO_WORLD_UNIT();
    struct Box {
      std::string name;
      float x0, z0, x1, z1;
    };
    std::vector<Box> scenery;
    for (engine::Renderer* r : engine::GameObject::FindObjectsOfType<engine::Renderer>()) {
      auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
      if (filter && filter->primitive == "Plane") continue;
      if (r->gameObject()->layer() == CGameLayers::NeedScreenRenderTexture) continue;
      // A drawn model's own bounds, else the unit primitive its scale stretches.
      const engine::Bounds local = r->localBounds();
      const engine::Vector3 scale = r->transform()->lossyScale();
      const bool own = local.size.x > 0 || local.size.z > 0;
      const engine::Vector3 at = r->transform()->position() +
                                 (own ? engine::Vector3{local.center.x * scale.x, 0, local.center.z * scale.z} : engine::Vector3{});
      const float hx = (own ? local.size.x : 1.0f) * std::abs(scale.x) / 2, hz = (own ? local.size.z : 1.0f) * std::abs(scale.z) / 2;
      const float margin = 0.5f * k;
      scenery.push_back({r->gameObject()->name(), at.x - hx - margin, at.z - hz - margin, at.x + hx + margin, at.z + hz + margin});
    }
    // An upright picture stands on a square of its width.
    for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>()) {
      const engine::Vector3 at = r->transform()->position();
      const float half = r->size().x * std::abs(r->transform()->lossyScale().x) / 2 + 0.5f * k;
      scenery.push_back({r->gameObject()->name(), at.x - half, at.z - half, at.x + half, at.z + half});
    }
    // The ways are walked from the player's slots to the enemies' slots and to a middle point of
    // each spawn area.
    std::vector<std::pair<std::string, CGridVector>> spawns, starts, targets;
    for (const char* setName : {"Player1", "Enemy"})
      if (auto set = manager->GetFormationSet(setName))
        for (int32_t slot = 0; slot < 4; ++slot)
          if (auto at = set->GetLocation(slot, std::nullopt, CGridUnit(0.5f))) {
            spawns.push_back({setName, at->first});
            (std::string(setName) == "Player1" ? starts : targets).push_back({setName, at->first});
          }
    auto spawnArea = [&](CBS_FieldAreaData* area) {
      if (!area || !area->Id || area->AreaUsage != CBS_FieldAreaData::EAreaUsage::GAME) return;
      if (auto points = field->GetAllPointsInArea(*area, false)) {
        for (const CGridVector& p : *points) spawns.push_back({*area->Id, p});
        if (!points->empty()) targets.push_back({*area->Id, (*points)[points->size() / 2]});
      }
    };
    for (const auto& area : field->fieldData->m_area_OBB) spawnArea(area.get());
    for (const auto& area : field->fieldData->m_area_Circle) spawnArea(area.get());
    EXPECT_GT(spawns.size(), 8u);
    auto inScenery = [&](float gx, float gy) -> const Box* {
      const float x = gx * k, z = gy * k;
      for (const Box& b : scenery)
        if (x > b.x0 && x < b.x1 && z > b.z0 && z < b.z1) return &b;
      return nullptr;
    };
    for (const auto& [where, p] : spawns) {
      if (const Box* b = inScenery(p.x.unit, p.y.unit))
        ADD_FAILURE() << where << " (" << p.x.unit << ", " << p.y.unit << ") stands inside " << b->name;
      // The spawn picks only the points of an area a unit can stand on, so a point is asked only
      // to lie outside every BLOCK area; the slots were asked to hold a whole unit above.
      EXPECT_TRUE(field->LocationAvaliable(p, CGridUnit(0))) << where << " (" << p.x.unit << ", " << p.y.unit << ") lies in a BLOCK area";
    }
    // Every enemy spot is reached from every player slot over the field's points, in steps of up
    // to two grid units (a move ends on a point a unit can stand on; the seam between two floor
    // areas is passed, not stood on) outside the scenery, never crossing a BLOCK area: the scenery
    // and the blocks stand between the sides as cover, never as a wall.
    std::map<std::pair<int, int>, CGridVector> standable;
    for (const CGridVector& p : field->AllPoints())
      if (field->LocationAvaliable(p, CGridUnit(0.5f)) && !inScenery(p.x.unit, p.y.unit))
        standable[{static_cast<int>(std::lround(p.x.unit)), static_cast<int>(std::lround(p.y.unit))}] = p;
    auto key = [](const CGridVector& p) { return std::make_pair(static_cast<int>(std::lround(p.x.unit)), static_cast<int>(std::lround(p.y.unit))); };
    for (const auto& [from, a] : starts) {
      std::set<std::pair<int, int>> reached{key(a)};
      std::vector<std::pair<int, int>> frontier{key(a)};
      while (!frontier.empty()) {
        const auto at = frontier.back();
        frontier.pop_back();
        const auto here = standable.find(at);
        const CGridVector p = here != standable.end() ? here->second : a;
        for (int dx = -2; dx <= 2; ++dx)
          for (int dy = -2; dy <= 2; ++dy) {
            const auto next = standable.find({at.first + dx, at.second + dy});
            if (next == standable.end() || reached.count(next->first) || !field->UnitPassingLocationAvaliable(p, next->second))
              continue;
            reached.insert(next->first);
            frontier.push_back(next->first);
          }
      }
      for (const auto& [to, b] : targets)
        EXPECT_TRUE(reached.count(key(b))) << "no way leads from (" << a.x.unit << ", " << a.y.unit << ") to " << to << " ("
                                           << b.x.unit << ", " << b.y.unit << ")";
    }
    engine::Object::DestroyImmediate(manager->gameObject()->transform()->root()->gameObject());
    engine::Object::DestroyImmediate(CB_CameraPerSceneSetting::Instance()->gameObject());
  }
  bundle->Unload(true);
}

TEST_F(FieldContentTest, TheBundlePackerRefusesFieldsThatCannotStandNamingTheFileAndTheElement) {
  const std::string fine =
      "      - type: CBS_Manager\n"
      "        fields: {m_fieldMarker: ., Formation: [{Name: Player1, FormationSetMode: FieldData, FieldDataId: P}]}\n";
  auto scene = [&](const std::string& boxes, const std::string& circles, const std::string& manager) {
    return "objects:\n  - name: BattleScene\n    components:\n      - type: CBS_FieldMarker\n        fields:\n"
           "          fieldData: {m_area_OBB: " +
           boxes + ", m_area_Circle: " + circles + "}\n" + manager;
  };
  const std::string floor = "{AreaUsage: FIELD, Position: [0, 0], Size: [10, 10]}";
  const std::string spawn = "{Id: P, AreaUsage: PLAYER_SP, Position: [0, 0], Size: [4, 4]}";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no floor", scene("[" + spawn + "]", "[]", fine),
       "BattleScene: CBS_FieldMarker.fieldData: no FIELD area"},
      {"a box of no width", scene("[" + floor + ", " + spawn + ", {Id: wall, AreaUsage: BLOCK, Size: [0, 3]}]", "[]", fine),
       "BattleScene: CBS_FieldMarker.fieldData: m_area_OBB[2] \"wall\": the size is not positive"},
      {"a circle of negative radius", scene("[" + floor + ", " + spawn + "]", "[{AreaUsage: HOLE, radius: -1}]", fine),
       "BattleScene: CBS_FieldMarker.fieldData: m_area_Circle[0]: the radius is not positive"},
      {"a formation set without markers",
       scene("[" + floor + ", " + spawn + "]", "[]",
             "      - type: CBS_Manager\n        fields: {m_fieldMarker: ., Formation: [{Name: Enemy}]}\n"),
       "BattleScene: CBS_Manager.Formation[0] \"Enemy\": a formation set without markers"},
      {"a marker path with no marker",
       scene("[" + floor + ", " + spawn + "]", "[]",
             "      - type: CBS_Manager\n        fields: {m_fieldMarker: ., Formation: [{Name: Enemy, UnitMarkers: [E0]}]}\n"),
       "BattleScene: CBS_Manager.Formation[0] \"Enemy\": no unit marker at \"E0\""},
      {"a set on a box the field lacks",
       scene("[" + floor + "]", "[]", fine), "BattleScene: CBS_Manager.Formation[0] \"Player1\": the field has no box \"P\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempDir work;
    std::filesystem::create_directories(work.path() + "/src/scenes_battle");
    std::ofstream(work.path() + "/src/scenes_battle/field_bad.scene.yaml") << c.text;
    const std::string log = work.path() + "/log";
    const std::string cmd =
        std::string(CLIENT_BUNDLEC) + " --source " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    EXPECT_NE(std::system(cmd.c_str()), 0);
    const std::string printed = ReadFile(log);
    EXPECT_NE(printed.find("field_bad.scene.yaml: "), std::string::npos) << printed;
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
  }
}

}  // namespace
