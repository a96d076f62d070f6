#pragma once
// A spot of a lobby scene where a randomly chosen character stands, and how its animator culls.
#include "engine/anim/Animator.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

// Spots name their culling mode in templates.
CLIENT_ENUM(engine::AnimatorCullingMode, AlwaysAnimate, CullUpdateTransforms, CullCompletely);

class QvLobbySpawnChar_SingleCharInfo : public engine::MonoBehaviour {
 public:
  engine::AnimatorCullingMode animatorCullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvLobbySpawnChar_SingleCharInfo, animatorCullingMode)};
  }
};
