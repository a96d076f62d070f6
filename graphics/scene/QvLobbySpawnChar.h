#pragma once
// Characters standing about a lobby scene: one unit of the pool at each spot, no unit twice, each
// playing the idle controller of its sex. Scene events call it; a unit whose model is not loaded
// yet leaves its spot empty.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/scene/QvLobbySpawnChar_SingleCharInfo.h"

class QvLobbySpawnChar : public engine::MonoBehaviour {
 public:
  enum class ESex : int32_t { Male = 0, Female = 1 };
  struct SpawnableUnit {
    std::string unitID;
    ESex sex = ESex::Male;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(SpawnableUnit, unitID), CLIENT_FIELD(SpawnableUnit, sex)};
    }
  };

  std::vector<engine::Ref<QvLobbySpawnChar_SingleCharInfo>> allSpawnPos;
  engine::AssetRef<engine::AnimatorController> maleAnimator, femaleAnimator;
  std::vector<SpawnableUnit> spawnRandomCharPool;
  std::vector<engine::Ref<engine::GameObject>> allSpawnedGO;

  void spawnAllChar();
  // One pool entry for each spot, in spot order, none chosen twice (drawn from the engine's
  // generator). With fewer entries than spots only the first spots get one.
  std::vector<SpawnableUnit> get3UniqueCharID();

  static constexpr auto Fields() {
    using S = QvLobbySpawnChar;
    return record::FieldList{CLIENT_FIELD(S, allSpawnPos), CLIENT_FIELD(S, maleAnimator),
                             CLIENT_FIELD(S, femaleAnimator), CLIENT_FIELD(S, spawnRandomCharPool)};
  }
};

CLIENT_ENUM(QvLobbySpawnChar::ESex, Male, Female);
