#pragma once
// A test scene's loader: each of its buttons loads a build scene and enters the battle stage that
// belongs to that scene's index, then goes back one lobby page.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class Qv_LoadSceneByIndex : public engine::MonoBehaviour {
 public:
  // The level id of each build scene index.
  std::vector<std::string> scenesID;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Qv_LoadSceneByIndex, scenesID)}; }

  void LoadScene(int32_t sceneIndex);
  // The stage entry under a loading box; an empty or unreadable team index enters with the first
  // team.
  static engine::IEnumerator loadBattle(std::string levelid, std::string teamIndex);
};
