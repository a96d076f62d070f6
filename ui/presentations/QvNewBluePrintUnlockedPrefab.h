#pragma once
// The new-blueprint announcement over the darkened frame: the blueprint item with a flickering
// flare, its name with a suffix, a hint that depends on the recipe's kind and the weapon the
// recipe makes, on an ordinary or a personal base; a tap closes it from 2.5 s after it came in.
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"
#include "ui/views/CWeaponDescription.h"

class QvNewBluePrintUnlockedPrefab : public engine::Cloneable<QvNewBluePrintUnlockedPrefab, engine::MonoBehaviour> {
 public:
  struct Data {
    std::string RecipeID;
  };
  using IconLoader = CLoadHelper<engine::SpriteAsset>;

  QvNewBluePrintUnlockedPrefab() = default;
  // A copy made from a template starts without handlers, loader or flare task.
  QvNewBluePrintUnlockedPrefab(const QvNewBluePrintUnlockedPrefab& other);

  engine::Event<> OnAllFinished;
  Data _DataCache;
  const std::vector<std::string> titleSubFixLoadID{"NewBlueprintGet", "TitleSubfix"};
  const std::vector<std::string> hintTextRealBluePrintLoadID{"NewBlueprintGet", "HintTextRealBlueprint"};
  const std::vector<std::string> hintTextJustRepairLoadID{"NewBlueprintGet", "HintTextJustRepair"};
  std::shared_ptr<IconLoader> imgLoader;
  engine::Coroutine FlareAnimCoro;
  engine::Ref<engine::Image> bluePrintItem;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animator> bluePrintAnimator;
  engine::Ref<CWeaponDescription> weaponDescription;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> hintLineText;
  engine::Ref<engine::RectTransform> bigFlareRectTransform;
  engine::Ref<engine::Image> bigFlareImage;
  engine::Ref<engine::GameObject> WeaponBase_OrdinaryDarken;
  engine::Ref<engine::GameObject> WeaponBase_CharPersonalDarken;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;

  static constexpr auto Fields() {
    using Q = QvNewBluePrintUnlockedPrefab;
    return record::FieldList{CLIENT_FIELD(Q, bluePrintItem),          CLIENT_FIELD(Q, titleText),
                      CLIENT_FIELD(Q, animator),               CLIENT_FIELD(Q, bluePrintAnimator),
                      CLIENT_FIELD(Q, weaponDescription),      CLIENT_FIELD(Q, abstractBase),
                      CLIENT_FIELD(Q, canvasGroup),            CLIENT_FIELD(Q, hintLineText),
                      CLIENT_FIELD(Q, bigFlareRectTransform),  CLIENT_FIELD(Q, bigFlareImage),
                      CLIENT_FIELD(Q, WeaponBase_OrdinaryDarken), CLIENT_FIELD(Q, WeaponBase_CharPersonalDarken),
                      CLIENT_FIELD(Q, sfxAudioClip)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 protected:
  void OnDestroy() override;

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  engine::IEnumerator FlareAnim();

  int forwarder_ = 0;
};
