#pragma once
// The account level-up announcement over the darkened frame: a lead-in and a sound, then the new
// level in the large number font behind a burst of light, an optional message line, an optional
// second line with a value before and after, up to two character pictures and the block of
// unlocked things; a tap on the darkened background closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"
#include "ui/widgets/CUI_UGUITextView.h"

class QvPlayerAcLevelUpPrefab : public engine::Cloneable<QvPlayerAcLevelUpPrefab, engine::MonoBehaviour> {
 public:
  struct Data {
    std::string optionalMessageString;
    int32_t acLevelIntBefore = 0;
    int32_t acLevelIntAfter = 0;
    std::string secondLineStringText;
    int32_t secondLineIntBefore = 0;
    int32_t secondLineIntAfter = 0;
    bool shouldShowTamsel = false;
    bool shouldShowCorvale = false;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  engine::Ref<engine::Text> messageTex;
  engine::Ref<engine::Text> acLevelFromTex;
  engine::Ref<engine::Text> acLevelToTex;
  engine::Ref<engine::GameObject> secondLineGORoot;
  engine::Ref<engine::Text> extraDataNameTex;
  engine::Ref<engine::Text> extraDataFromTex;
  engine::Ref<engine::Text> extraDataToTex;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Image> tamselImage;
  engine::Ref<engine::Image> corvaleImage;
  std::vector<engine::Ref<engine::ParticleSystem>> allFadeinoutPS;
  engine::Ref<CUI_UGUITextView> acLevelSpecialFontRenderer;
  engine::Ref<engine::Image> acLevelSpecialFontBurstFlare;
  engine::Ref<engine::CanvasGroup> unlockThingsRootCanvasGroup;

  QvPlayerAcLevelUpPrefab() = default;
  // A copy takes the template's parts; plays, their subscribers and their queue stay with the original.
  QvPlayerAcLevelUpPrefab(const QvPlayerAcLevelUpPrefab& other);

  static constexpr auto Fields() {
    using Q = QvPlayerAcLevelUpPrefab;
    return record::FieldList{CLIENT_FIELD(Q, messageTex),       CLIENT_FIELD(Q, acLevelFromTex),
                             CLIENT_FIELD(Q, acLevelToTex),     CLIENT_FIELD(Q, secondLineGORoot),
                             CLIENT_FIELD(Q, extraDataNameTex), CLIENT_FIELD(Q, extraDataFromTex),
                             CLIENT_FIELD(Q, extraDataToTex),   CLIENT_FIELD(Q, canvasGroup),
                             CLIENT_FIELD(Q, mainAnimator),     CLIENT_FIELD(Q, anticipationAnimator),
                             CLIENT_FIELD(Q, sfxAudioClip),     CLIENT_FIELD(Q, abstractBase),
                             CLIENT_FIELD(Q, tamselImage),      CLIENT_FIELD(Q, corvaleImage),
                             CLIENT_FIELD(Q, allFadeinoutPS),   CLIENT_FIELD(Q, acLevelSpecialFontRenderer),
                             CLIENT_FIELD(Q, acLevelSpecialFontBurstFlare), CLIENT_FIELD(Q, unlockThingsRootCanvasGroup)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  void TweenParticles(engine::Color to, float duration);
  void SetBigNumber(const engine::Ref<engine::Text>& from);

  int forwarder_ = 0;
};
