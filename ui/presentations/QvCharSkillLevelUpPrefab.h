#pragma once
// The skill level-up announcement over the darkened frame: the unit's full picture swings in with
// swaying god rays behind it, and two skill panels show the unit before and after the raise, with
// only the part of the raised skill kind shown. One instance per raising page, reused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app/CPerSceneCacheQueueHelper.h"
#include "core/base/CSingleton.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "lobby/units/CL_SkillBox.h"
#include "story/CSpriteAsset.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvCharSkillLevelUpPrefab : public CSingleton<QvCharSkillLevelUpPrefab> {
 public:
  struct Data {
    enum class Type : int32_t { Active = 0, P1 = 1, P2 = 2, Defense = 3 };
    std::string charID;
    Type skillType = Type::Active;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  std::vector<float> originalGodrayRotateZList;
  std::vector<float> randomGodrayRotateMaxAngleList;
  std::vector<float> randomGodrayRotateMaxFrequencyList;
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
  engine::Ref<CL_SkillBox> skillBox;
  engine::Ref<CL_SkillBox> skillBoxOld;
  std::vector<engine::Ref<engine::GameObject>> actionSkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> passive1SkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> passive2SkillBoxPart;
  std::vector<engine::Ref<engine::GameObject>> defenseSkillBoxPart;
  engine::Ref<engine::GameObject> actionSkillShowOnlySeperateLine;
  engine::AssetRef<engine::AudioClip> fullSfx;

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);
  bool IsRunning() const;

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  engine::IEnumerator RotateGodRays();

  int forwarder_ = 0;
};

CLIENT_ENUM(QvCharSkillLevelUpPrefab::Data::Type, Active, P1, P2, Defense);
