/*
 * Declares a one-instance component that holds both its scene references and the state of the
 * current play. PlayNow passes a record on, and the three private coroutines take no arguments:
 * they read that record and exchange the loaded picture, the ray values and the coroutine handle
 * through the members. Fields lists the scene references and the sound but none of the play state,
 * and the enum registration at the end gives the skill kinds readable names.
 */
#pragma once
// The skill level-up announcement over the darkened frame: the unit's full picture swings in with
// swaying god rays behind it, and two skill panels show the unit before and after the raise, with
// only the part of the raised skill kind shown. One instance per raising page, reused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CSingleton.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "lobby/units/CL_SkillBox.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvCharSkillLevelUpPrefab : public CSingleton<QvCharSkillLevelUpPrefab> {
 public:
  struct Data {
    // A new kind needs a part list, an image list and a case in the preparation, and its name in
    // the CLIENT_ENUM line below.
    enum class Type : int32_t { Active = 0, P1 = 1, P2 = 2, Defense = 3 };
    std::string charID;
    Type skillType = Type::Active;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  // Replaced only when a picture loads, so after a failed load or for a unit that is not owned it
  // still holds the earlier one, or null.
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  // This list and the two below run parallel to allGodrays and are refilled at each preparation; a
  // ray with base 30 and swing 4 moves between 26 and 34 degrees.
  std::vector<float> originalGodrayRotateZList;
  std::vector<float> randomGodrayRotateMaxAngleList;
  std::vector<float> randomGodrayRotateMaxFrequencyList;
  // Kept so the next preparation can stop the old loop; the end of a play leaves it running.
  engine::Coroutine rotateGodRayCoro;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Image> charRealImageRenderer;
  engine::Ref<engine::Image> charOverlayImageRenderer;
  engine::Ref<engine::Image> charShadowImageRenderer;
  engine::Ref<engine::Transform> charAnimTransform;
  std::vector<engine::Ref<engine::Image>> AlEnableOnlyImageList;
  std::vector<engine::Ref<engine::Image>> PlEnableOnlyImageList;
  std::vector<engine::Ref<engine::Image>> P2EnableOnlyImageList;
  std::vector<engine::Ref<engine::Image>> DefenseEnableOnlyImageList;
  std::vector<engine::Ref<engine::Transform>> allGodrays;
  // Shows the unit at the inventory's levels, while skillBoxOld shows it one step lower in all
  // four.
  engine::Ref<CL_SkillBox> skillBox;
  engine::Ref<CL_SkillBox> skillBoxOld;
  std::vector<engine::Ref<engine::GameObject>> actionSkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> passive1SkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> passive2SkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> defenseSkillBoxPart;
  engine::Ref<engine::GameObject> actionSkillShowOnlySeperateLine;
  engine::AssetRef<engine::AudioClip> fullSfx;

  static constexpr auto Fields() {
    using Q = QvCharSkillLevelUpPrefab;
    return record::FieldList{
        CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, mainAnimator), CLIENT_FIELD(Q, anticipationAnimator),
        CLIENT_FIELD(Q, abstractBase), CLIENT_FIELD(Q, charRealImageRenderer), CLIENT_FIELD(Q, charOverlayImageRenderer),
        CLIENT_FIELD(Q, charShadowImageRenderer), CLIENT_FIELD(Q, charAnimTransform), CLIENT_FIELD(Q, AlEnableOnlyImageList),
        CLIENT_FIELD(Q, PlEnableOnlyImageList), CLIENT_FIELD(Q, P2EnableOnlyImageList),
        CLIENT_FIELD(Q, DefenseEnableOnlyImageList), CLIENT_FIELD(Q, allGodrays), CLIENT_FIELD(Q, skillBox),
        CLIENT_FIELD(Q, skillBoxOld), CLIENT_FIELD(Q, actionSkillBoxPart), CLIENT_FIELD(Q, passive1SkillBoxPart),
        CLIENT_FIELD(Q, passive2SkillBoxPart), CLIENT_FIELD(Q, defenseSkillBoxPart),
        CLIENT_FIELD(Q, actionSkillShowOnlySeperateLine), CLIENT_FIELD(Q, fullSfx)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);
  // False as well when abstractBase is not set.
  bool IsRunning() const;

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  engine::IEnumerator RotateGodRays();

  int forwarder_ = 0;
};

CLIENT_ENUM(QvCharSkillLevelUpPrefab::Data::Type, Active, P1, P2, Defense);
