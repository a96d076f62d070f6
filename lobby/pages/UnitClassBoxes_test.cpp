// Every class box of the sample's unit views, read from its template or scene as the client reads
// it, holds the emblem of each class a unit can have, drawn from the class emblems of the common
// atlas: a unit of a class the box lacks would show an empty box.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace {

// "Any" marks a weapon every class may wield; a unit always has one of the other classes.
std::vector<std::string> UnitClasses() {
  std::vector<std::string> out;
  for (const std::string& c : CClassIcon::ClassNames())
    if (c != "Any") out.push_back(c);
  return out;
}

void ExpectEveryEmblem(engine::GameObject* root, const std::string& where) {
  ASSERT_NE(root, nullptr) << where;
  const auto boxes = root->GetComponentsInChildren<CClassIcon>(true);
  ASSERT_FALSE(boxes.empty()) << where << " holds no class box";
  for (CClassIcon* box : boxes)
    for (const std::string& cls : UnitClasses()) {
      engine::Transform* emblem = box->transform()->Find(cls);
      ASSERT_NE(emblem, nullptr) << where << ": the box " << box->gameObject()->name() << " has nothing for " << cls;
      auto* assigner = emblem->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
      ASSERT_NE(assigner, nullptr) << where << ": " << cls << " is no atlas picture";
      EXPECT_EQ(assigner->SelectedSpriteName, CClassIcon::EmblemSprite(cls)) << where;
    }
}

}  // namespace

TEST(UnitClassBoxes, EveryBoxOfTheSampleHoldsTheEmblemOfEachUnitClass) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  for (const char* name : {"_StageSelect_ExplorePage", "_LobbyPrefab_UnitList", "Lobby_LotteryPage", "_LobbyPrefab_FriendSelect",
                           "Lobby_FriendSupportPage", "_LobbyPrefab_TeamSelect", "_LobbyPrefab_GetNewUnit", "_LobbyPrefab_CharStarLevelUp",
                           "_prefab_DungeonView"}) {
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(name);
    ASSERT_TRUE(tpl) << name;
    engine::GameObject* made = tpl->Instantiate(nullptr);
    ExpectEveryEmblem(made, name);
    engine::Object::DestroyImmediate(made);
  }
  // The lottery's result list is part of its scene.
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_lottery/LotteryCharacterPage.scene.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto scene = engine::SceneAsset::Parse("LotteryCharacterPage", text.str(), file, error);
  ASSERT_TRUE(scene) << error;
  scene->Build();
  ExpectEveryEmblem(engine::GameObject::Find("LotteryScene"), "LotteryCharacterPage");
  if (engine::GameObject* root = engine::GameObject::Find("LotteryScene")) engine::Object::DestroyImmediate(root);
  engine::Resources::SetRoot("");
}
