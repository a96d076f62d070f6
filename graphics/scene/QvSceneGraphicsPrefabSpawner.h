#pragma once
// The graphics a battle scene brings along outside the lobby: its templates are copied at the
// scene root when it is created, and when it starts it puts the battle camera rig where the
// scene's camera setting says, then removes itself. Inside the lobby (the lobby manager stands) it
// does nothing: the lobby places its own graphics and camera.
#include <functional>
#include <tuple>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvSceneGraphicsPrefabSpawner : public engine::MonoBehaviour {
 public:
  std::vector<engine::AssetRef<engine::ObjectTemplate>> spawnList;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvSceneGraphicsPrefabSpawner, spawnList)}; }

  // Whether the lobby stands. The lobby is above the graphics: the program installs the question
  // at start-up, and without it no lobby stands.
  static void SetLobbyCheck(std::function<bool()> check) { lobbyCheck_ = std::move(check); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  static bool LobbyStands() { return lobbyCheck_ && lobbyCheck_(); }
  inline static std::function<bool()> lobbyCheck_;
};
