/*
 * Runs the asset dependency walk over small tables written for each test and compares the
 * resulting id sets with the expected ones. A hand-made start object supplies the first ids and
 * rows, and the walk then loads the named rows from the written tables and follows the rows those
 * name in turn. Table contents and caches are global, so the fixture unloads them around each
 * test, and a test must write its tables before it collects. The cases cover the dependency modes,
 * cycles, unknown rows, very long chains and accessories, whose data comes from the global manager
 * instead of a table.
 */
#include "data/CAssetDependencyUtility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "engine/scene/SceneManager.h"
#include "data/AccessoryDataCache.h"

namespace {

using tabletest::Named;
using tabletest::Yaml;
using Ids = std::unordered_set<std::string>;

// The object a caller starts from (a field buff, a story player): its own ids and rows.
class Start : public IAssetDependencyList {
 public:
  Start(std::vector<std::string> own, std::vector<CDatabaseRow> rows) : own_(std::move(own)), rows_(std::move(rows)) {}
  // The mode is ignored here, so any difference between two modes in a result comes from the rows
  // and not from the start object.
  void GetAssetIds(EDependencyMode, Ids& ids) override { ids.insert(own_.begin(), own_.end()); }
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return rows_; }

 private:
  std::vector<std::string> own_;
  std::vector<CDatabaseRow> rows_;
};

// Each action gets an icon id built from its own id, so a row that was walked leaves a visible
// trace: a1 shows up as icona1.
std::shared_ptr<CB_ActionData> Action(const std::string& id, std::vector<CDatabaseRow> rows,
                                      std::vector<std::string> effects = {}) {
  auto a = std::make_shared<CB_ActionData>();
  a->m_desc->m_id = id;
  a->m_desc->m_iconAssetId = "icon" + id;
  a->m_bakedData->m_SubDatabaseIds = std::move(rows);
  a->m_bakedData->m_preloadAnimation.assign(effects.begin(), effects.end());
  return a;
}

class DependencyTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    // The base must come first, as it prepares the place that the settings and raw records below
    // are written to. Unloading then drops tables that an earlier test left in memory, which would
    // otherwise hide the new ones.
    TableFixture::SetUp();
    CDatabase::UnloadAll();
    WriteSettings("{}");
    // Provides an empty unit asset database, so lookups find a valid record without entries; a
    // test that needs assets overwrites it.
    WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode({})}});
  }
  void TearDown() override {
    // Unloads before the base cleans up, in the reverse order of SetUp.
    CDatabase::UnloadAll();
    TableFixture::TearDown();
  }

  void WriteActions(const std::vector<std::shared_ptr<CB_ActionData>>& rows) {
    WriteTable<CB_ActionList, CB_ActionData>("_db_action", {rows}, &CB_ActionList::actionList);
  }
  void WriteAnimations(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::shared_ptr<CB_Database_ActionAnimationData>> list;
    for (const auto& [id, param] : rows) {
      auto r = Named<CB_Database_ActionAnimationData>(id);
      r->m_ActionAnimationData = Yaml(param);
      list.push_back(r);
    }
    WriteTable<CB_Database_ActionAnimationList, CB_Database_ActionAnimationData>(
        "_db_actionanimation", {list}, &CB_Database_ActionAnimationList::m_actionAnimation);
  }
  void WriteUnit(const std::string& id, std::vector<CDatabaseRow> rows, std::vector<std::string> weapons) {
    auto u = Named<CB_Database_UnitData>(id);
    u->m_bakedData.m_SubDatabaseIds = std::move(rows);
    u->m_bakedData.m_preloadWeapon.assign(weapons.begin(), weapons.end());
    // The two effects are named in the parameters and not in the row list, yet they have to be
    // walked as animation rows as well.
    u->m_param(Yaml("{SpawnEffect: spawn, DeadEffect: dead}"));
    WriteTable<CB_UnitList, CB_Database_UnitData>("_db_unit", {{u}}, &CB_UnitList::unitList);
  }

  static Ids Collect(IAssetDependencyList& start, EDependencyMode mode) {
    // Uses a new set for each call, so ids found under one mode cannot make up for ids missing
    // under another.
    Ids ids;
    CAssetDependencyUtility::GetAllAssetIds(start, mode, ids);
    ids.erase("");  // rows name empty ids for the pictures they lack
    return ids;
  }
};

TEST_F(DependencyTest, WalksRowsOfEveryTableByMode) {
  // A unit whose two actions share one animation; its own spawn and death effects are rows too.
  WriteUnit("u", {{EDatabaseType::ACTION, "a1"}, {EDatabaseType::ACTION, "a2"}}, {"w_u"});
  WriteActions({Action("a1", {{EDatabaseType::ACTION_ANIMATION, "shared"}}, {"fx_a1"}),
                Action("a2", {{EDatabaseType::ACTION_ANIMATION, "shared"}})});
  // The row dead exists but holds no sequence, so it adds nothing to the expected ids.
  WriteAnimations({{"shared", "{Sequence: [seq1, seq2]}"}, {"spawn", "{Sequence: [seq_spawn]}"}, {"dead", "{}"}});
  auto story = Named<CB_StoryData>("s");
  story->m_bakedData.m_assetDependency = {"bg_s", "voice_s"};
  WriteTable<CB_StoryList, CB_StoryData>("_db_story", {{story}}, &CB_StoryList::list);

  Start start({"own"}, {{EDatabaseType::UNIT, "u"}, {EDatabaseType::STORY, "s"}});
  // The unit gives w_u and leads to a1, a2 and spawn; both actions lead to the row shared, which
  // gives seq1 and seq2. The story adds its two ids directly.
  EXPECT_EQ(Collect(start, EDependencyMode::BATTLE),
            (Ids{"own", "w_u", "icona1", "fx_a1", "icona2", "seq1", "seq2", "seq_spawn", "bg_s", "voice_s"}));
  // A preview asks rows for less: no weapons of the unit, no animations, the story all the same.
  EXPECT_EQ(Collect(start, EDependencyMode::PREVIEW), (Ids{"own", "icona1", "icona2", "bg_s", "voice_s"}));
}

TEST_F(DependencyTest, CyclesEndAndUnknownRowsOrKindsAreSkipped) {
  // a -> b -> a, and a names itself; a buff row, a row of no table and unknown ids add nothing
  // and stop nothing.
  WriteActions({Action("a", {{EDatabaseType::ACTION, "b"}, {EDatabaseType::ACTION, "a"}}),
                Action("b", {{EDatabaseType::BUFF, "buff"}, {EDatabaseType::ACTION, "a"}, {EDatabaseType::ACTION, "gone"},
                             {EDatabaseType::ACTION_ANIMATION, "gone"}, {EDatabaseType::NONE, "x"},
                             {EDatabaseType::ACTION, "c"}}),
                Action("c", {})});
  WriteAnimations({});
  auto buff = Named<CB_Database_BuffData>("buff");
  buff->m_buffData = Yaml("{Type: Stat}");
  WriteTable<CB_Database_BuffList, CB_Database_BuffData>("_db_buff", {{buff}}, &CB_Database_BuffList::m_buffs);

  // Besides the cycle, the start names a unit and a story that do not exist, and the walk has to
  // pass over them too.
  Start start({}, {{EDatabaseType::ACTION, "a"}, {EDatabaseType::UNIT, "nobody"}, {EDatabaseType::STORY, "none"}});
  // The row c comes last in b's list, after the unknown rows, so iconc proves that none of them
  // cut the walk short.
  EXPECT_EQ(Collect(start, EDependencyMode::FULL), (Ids{"icona", "iconb", "iconc"}));

  // Rows already visited by an earlier walk with the same set are not walked again.
  Ids ids;
  // Marks a as already walked. The other two start rows lead nowhere, so nothing may be collected,
  // not even icona.
  std::unordered_set<CDatabaseRow> visited{{EDatabaseType::ACTION, "a"}};
  CAssetDependencyUtility::InnerGetAllAssetIds(start, EDependencyMode::FULL, ids, visited);
  // The direct call bypasses Collect, so the empty id has to be removed here.
  ids.erase("");
  EXPECT_TRUE(ids.empty());
}

TEST_F(DependencyTest, AStartWithoutRowsGivesItsOwnIdsOnly) {
  class NoRows : public IAssetDependencyList {
   public:
    void GetAssetIds(EDependencyMode, Ids& ids) override { ids.insert("mine"); }
    // No value is a different answer from an empty list, and the walk must accept it as having no
    // rows to follow.
    std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }
  } start;
  EXPECT_EQ(Collect(start, EDependencyMode::FULL), Ids{"mine"});
}

TEST_F(DependencyTest, ALongChainOfRowsIsWalkedToItsEnd) {
  // With 5000 rows, each naming the next, a walk that called itself for every row would nest 5000
  // levels deep and could exhaust the stack.
  constexpr int kRows = 5000;
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back(Action("a" + std::to_string(i),
                          i + 1 < kRows ? std::vector<CDatabaseRow>{{EDatabaseType::ACTION, "a" + std::to_string(i + 1)}}
                                        : std::vector<CDatabaseRow>{}));
  for (int i = 0; i < kRows; ++i) rows[static_cast<size_t>(i)]->m_bakedData->iid = i + 1;
  WriteActions(rows);
  Start start({}, {{EDatabaseType::ACTION, "a0"}});
  Ids ids = Collect(start, EDependencyMode::PREVIEW);
  // Each row gives exactly one icon id, so the count shows that no row was skipped; the check on
  // icona4999 confirms that the last one was reached.
  EXPECT_EQ(ids.size(), static_cast<size_t>(kRows));
  EXPECT_TRUE(ids.count("icona" + std::to_string(kRows - 1)));
}

TEST_F(DependencyTest, AccessoriesComeFromTheGlobalManagersCache) {
  auto skin = std::make_shared<AccessoryData>();
  skin->Id = "acc3d";
  skin->Type = "Skin3D";
  skin->Asset = "model_skin";
  auto frame = std::make_shared<AccessoryData>();
  frame->Id = "frame";
  frame->Type = "UnitFrame";
  frame->Asset = "frame_data";
  Start start({}, {{EDatabaseType::ACCESSORY, "acc3d"}, {EDatabaseType::ACCESSORY, "frame"},
                   {EDatabaseType::ACCESSORY, "unknown"}});

  // Without a global manager there is no catalogue: the rows add nothing.
  EXPECT_TRUE(Collect(start, EDependencyMode::FULL).empty());

  engine::TempDir data;
  engine::Application::SetPersistentDataPath(data.path());
  // The manager is created by the scene's builder, so the scene must be registered before it is
  // loaded, and a step has to run before the manager is used.
  engine::SceneManager::RegisterScene("Carrier", [](engine::Scene) { CGlobalManager::CreatePersistentObject(); });
  engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
  Step();
  // Asserts instead of expecting, because the next lines dereference the cache.
  ASSERT_NE(CGlobalManager::AccessoryDataCache(), nullptr);
  CGlobalManager::AccessoryDataCache()->Put(skin);
  CGlobalManager::AccessoryDataCache()->Put(frame);
  // The unknown accessory is skipped while the other two give their assets; the preview below asks
  // for neither.
  EXPECT_EQ(Collect(start, EDependencyMode::INSTANCE), (Ids{"model_skin", "frame_data"}));
  EXPECT_TRUE(Collect(start, EDependencyMode::PREVIEW).empty());
}

TEST_F(DependencyTest, ATwoDimensionalSkinNamesItsUnitAssetsPictures) {
  CB_UnitAssetDatabase::Stored stored;
  auto asset = std::make_shared<CB_UnitAsset>();
  asset->CircleThumbId = "circle";
  asset->QuadThumbId = "quad";
  asset->LargeThumbId = "large";
  asset->QueueIconId = "queue";
  asset->ShortThumbId = "short";
  asset->TallThumbId = "tall";
  asset->SoundBoardId = "voices";
  asset->FullImageAssetId = "full";
  stored.UnitAssets.push_back({"skin_asset", asset, {}});
  WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{CB_UnitAssetDatabase::GLOBAL_ID, CB_UnitAssetDatabase::Encode(stored)}});
  // Drops the database that may already be in memory, so the next lookup reads the record just
  // written.
  CB_UnitAssetDatabase::Reset();

  AccessoryData skin;
  skin.Type = "Skin2D";
  skin.Asset = "skin_asset";
  // The sets do not simply grow from mode to mode: PREVIEW has quad but BATTLE does not. FULL is
  // the one that names all eight ids.
  const struct {
    EDependencyMode mode;
    Ids ids;
  } cases[] = {
      {EDependencyMode::PREVIEW, {"circle", "quad"}},
      {EDependencyMode::INSTANCE, {"circle", "voices"}},
      {EDependencyMode::BATTLE, {"large", "queue", "circle", "voices", "full"}},
      {EDependencyMode::FULL, {"quad", "full", "tall", "short", "voices", "large", "queue", "circle"}},
  };
  for (const auto& c : cases) {
    Ids ids;
    // Asks the accessory directly, without the walk, so the ids come from its unit asset alone.
    skin.GetAssetIds(c.mode, ids);
    EXPECT_EQ(ids, c.ids) << enumnames::Text(c.mode);
  }
  EXPECT_FALSE(skin.GetSubDatabaseRowIds().has_value());
  // Clears the cached database again, so that skin_asset does not remain visible to tests that run
  // later.
  CB_UnitAssetDatabase::Reset();
}

}  // namespace
