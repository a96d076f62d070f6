#pragma once
// The star level-up announcement over the darkened frame: the unit's picture swings in with a
// glow stamp and the rotating light of its rarity, the banner of the old star count opens into the
// banner of the new one, a star flies along an arc into the new slot of the star row, and a big
// first line and a few small lines tell what the upgrade brought. One instance per star page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/presentations/QvCharStarLvelUpPrefab_BannerPrefab.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"
#include "ui/views/CClassIcon.h"

class QvCharStarLevelUpPrefab : public CSingleton<QvCharStarLevelUpPrefab> {
 public:
  struct Data {
    std::string charID;
    int32_t starCountAfterUpgrade = 2;
    std::string firstLineBigFontMessage;
    std::vector<std::string> extraLineSmallFontMessages;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  std::optional<engine::Vector2> movingStarStartPos;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Image> charRealImageRenderer;
  engine::Ref<engine::Image> charOverlayImageRenderer;
  engine::Ref<engine::Image> charShadowImageRenderer;
  engine::Ref<engine::Transform> charAnimTransform;
  engine::Ref<engine::CanvasGroup> glowStampCanvasGroup;
  engine::AssetRef<engine::AudioClip> fullSfx;
  engine::Ref<engine::Behaviour> Star3RarityRotateLight;
  engine::Ref<engine::Behaviour> Star4RarityRotateLight;
  engine::Ref<engine::Behaviour> Star5RarityRotateLight;
  engine::Ref<engine::Text> charName;
  engine::Ref<CClassIcon> classIconScript;
  engine::Ref<QvCharStarLvelUpPrefab_BannerPrefab> bannerBGBefore;
  engine::Ref<QvCharStarLvelUpPrefab_BannerPrefab> bannerBGAfter;
  engine::Ref<engine::RectTransform> bannerRectMask2D;
  engine::Ref<engine::GameObject> particleL;
  engine::Ref<engine::GameObject> particleR;
  engine::Ref<engine::Text> bannerTextBefore;
  engine::Ref<engine::Text> bannerTextAfter;
  engine::Ref<engine::CanvasGroup> particleCanvasGroup;
  engine::Ref<engine::CanvasGroup> bannerGroupBefore;
  engine::Ref<engine::Text> firstLineText;
  std::vector<engine::Ref<engine::Text>> extraLineTexts;
  std::vector<engine::Ref<engine::Image>> onoffableStarList;
  engine::Ref<engine::RectTransform> movingStar;
  engine::Ref<engine::RectTransform> movingStarArriveLoopVFX;
  engine::Ref<engine::Image> movingStarArriveBurstRing;

  static constexpr auto Fields() {
    using Q = QvCharStarLevelUpPrefab;
    return record::FieldList{
        CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, anticipationAnimator), CLIENT_FIELD(Q, abstractBase),
        CLIENT_FIELD(Q, charRealImageRenderer), CLIENT_FIELD(Q, charOverlayImageRenderer),
        CLIENT_FIELD(Q, charShadowImageRenderer), CLIENT_FIELD(Q, charAnimTransform), CLIENT_FIELD(Q, glowStampCanvasGroup),
        CLIENT_FIELD(Q, fullSfx), CLIENT_FIELD(Q, Star3RarityRotateLight), CLIENT_FIELD(Q, Star4RarityRotateLight),
        CLIENT_FIELD(Q, Star5RarityRotateLight), CLIENT_FIELD(Q, charName), CLIENT_FIELD(Q, classIconScript),
        CLIENT_FIELD(Q, bannerBGBefore), CLIENT_FIELD(Q, bannerBGAfter), CLIENT_FIELD(Q, bannerRectMask2D),
        CLIENT_FIELD(Q, particleL), CLIENT_FIELD(Q, particleR), CLIENT_FIELD(Q, bannerTextBefore),
        CLIENT_FIELD(Q, bannerTextAfter), CLIENT_FIELD(Q, particleCanvasGroup), CLIENT_FIELD(Q, bannerGroupBefore),
        CLIENT_FIELD(Q, firstLineText), CLIENT_FIELD(Q, extraLineTexts), CLIENT_FIELD(Q, onoffableStarList),
        CLIENT_FIELD(Q, movingStar), CLIENT_FIELD(Q, movingStarArriveLoopVFX), CLIENT_FIELD(Q, movingStarArriveBurstRing)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);
  bool IsRunning() const;

  // Where the flying star stands at time t (0..1) of its flight from `from` to `to`, and its scale:
  // it grows from nothing and bulges up to 150 units to the right of the straight path halfway.
  static engine::Vector2 FlyingStarPosition(float t, engine::Vector2 from, engine::Vector2 to);
  static float FlyingStarScale(float t);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  engine::IEnumerator FlyStar();
  engine::RectTransform* StarSlot(int32_t index) const;

  int forwarder_ = 0;
};
