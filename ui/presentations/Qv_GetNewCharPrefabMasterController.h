#pragma once
// The new-unit presentation: over a blurred, darkened screen an anticipation plays (a cut-in
// first for the top rarity), the unit's picture bursts in with its rarity's flare and sound, the
// unit speaks its line, a rarity ribbon is stamped on and a result panel with name, title, class
// and stars slides in; for a break-rank raise a rank stone shakes and changes its numeral. The
// player taps through the steps. Plays asked for while one runs follow it in order, each ending
// with its own OnFinish; a play that cannot be shown (unit not owned, no row, rarity outside 3 to
// 5) is logged and ends at once with its OnFinish.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "services/audio/CB_UnitSoundboard.h"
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
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "ui/widgets/CUI_Dialog.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/presentations/QvGetCharPrefab_RarityRibbonPlayer.h"
#include "ui/presentations/QvGetCharPrefab_SSRCutinRenderer.h"
#include "ui/presentations/Qv_UI_RarityStarAnimPrefab.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIButton.h"

class Qv_GetNewCharPrefabMasterController : public CSingleton<Qv_GetNewCharPrefabMasterController> {
 public:
  enum class Mode : int32_t { Regular = 0, Lottery = 1 };
  struct ShareButtonOnClickData {
    std::string charID;
    int32_t fromCharRank = 0;
    int32_t toCharRank = 0;
    Mode mode = Mode::Regular;
    engine::Ref<engine::Button> shareButton;
    engine::Ref<engine::GameObject> frameGO;
    engine::Ref<engine::Image> gameLOGO;
    engine::Ref<engine::Text> gameCopyRightText;
    engine::Ref<CUI_Dialog> dialogGO;
  };
  static constexpr float kMinAspect = 1.7777778f;

  engine::Event<> OnFinish;
  engine::Event<const ShareButtonOnClickData&> OnShareButtonClicked;
  bool shouldTriggerAutoBlurBG = true;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::CanvasGroup> allContentUGUICanvausGroup;
  engine::Ref<engine::Image> clickableBGDarken;
  engine::Ref<CUI_UGUIButton> clickableBGDarkenAsButton;
  engine::Ref<engine::GameObject> allRoot;
  engine::Ref<engine::GameObject> getNewMemberWordsGO;
  engine::Ref<engine::GameObject> charUpgradeWordGO;
  engine::Ref<engine::Image> charRealImageRenderer;
  engine::Ref<engine::Image> charOverlayImageRenderer;
  engine::Ref<engine::Image> charShadowImageRenderer;
  engine::Ref<engine::Transform> charAnimTransform;
  engine::Ref<CUI_Dialog> dialogGO;
  engine::Ref<engine::ParticleSystem> burstPS;
  engine::Ref<QvUGUI_RotateFlareVfx> rotatingFlare;
  engine::Ref<QvUGUI_RectItemVfxPrefab> rectItemVFXPrefab;
  engine::Ref<engine::GameObject> starBlinkGO;
  engine::Ref<engine::GameObject> threeStarRotateBGFlare;
  engine::Ref<engine::GameObject> fourStarRotateBGFlare;
  engine::Ref<engine::GameObject> fiveStarRotateBGFlare;
  std::vector<engine::Ref<engine::GameObject>> classIconShieldStarRoot;
  std::vector<engine::Ref<CClassIcon>> classIconGO;
  std::vector<engine::Ref<engine::Text>> charNameText;
  std::vector<engine::Ref<engine::Text>> charTitleText;
  std::vector<engine::Ref<engine::Outline>> allOutlineComponent;
  engine::Ref<Qv_UI_RarityStarAnimPrefab> starPrefabTemplate;
  std::vector<engine::Ref<engine::Transform>> starPrefabSpawnRoot;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::Ref<engine::GameObject> blockClickToRealUI;
  bool isRunning = false;
  std::string charIDCache;
  int32_t fromRankCache = 0;
  int32_t toRankCache = 0;
  Mode modeCache = Mode::Regular;
  std::vector<engine::Ref<engine::GameObject>> goToCleanUpList;
  engine::Ref<engine::GameObject> newCharGetPathRoot;
  engine::Ref<engine::GameObject> upgradePathRoot;
  engine::Ref<engine::GameObject> charUpgradeRock;
  engine::Ref<engine::Text> rockText;
  engine::Ref<engine::Image> glowRockImage;
  engine::Ref<engine::Image> rockFlareImage;
  engine::Ref<engine::Image> rockExtraCircleImage;
  engine::Ref<engine::RectTransform> rockRoot;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;
  engine::AssetRef<engine::AudioClip> sfxOnRankUp;
  engine::AssetRef<engine::AudioClip> sfxCharOpen3Star;
  engine::AssetRef<engine::AudioClip> sfxCharOpen4Star;
  engine::AssetRef<engine::AudioClip> sfxCharOpen5Star;
  engine::Ref<QvGetCharPrefab_SSRCutinRenderer> extraSSRCutinAnimPlayer;
  engine::Ref<QvGetCharPrefab_RarityRibbonPlayer> ribbonPlayer;
  engine::Ref<engine::CanvasGroup> resultInfoRegion;
  engine::Ref<engine::RawImage> patternRawImage;
  engine::AssetRef<engine::Texture2D> SSRPattern;
  engine::AssetRef<engine::Texture2D> SRPattern;
  engine::Ref<engine::GameObject> rarity5EnableGO;
  engine::Ref<engine::RectTransform> charAllRoot;
  engine::Ref<engine::Button> shareButton;
  engine::Ref<engine::GameObject> frameGO;
  engine::Ref<engine::Image> gameLOGO;
  engine::Ref<engine::Text> gameCopyRightText;
  engine::Ref<engine::RectTransform> frameWidthControl;
  engine::Ref<engine::RectTransform> GameInfoPosControl;
  engine::Ref<engine::Image> canUpgradeText;
  engine::Ref<engine::Image> cannotUpgradeText;
  bool isDarkenClicked = false;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  std::shared_ptr<const engine::AudioClip> charAudioClip;
  bool originalIsBlurring = false;

  // The template's references and the sounds and pattern textures it names.
  static constexpr auto Fields() {
    using Q = Qv_GetNewCharPrefabMasterController;
    return record::FieldList{CLIENT_FIELD(Q, shouldTriggerAutoBlurBG),    CLIENT_FIELD(Q, camera),
                      CLIENT_FIELD(Q, allContentUGUICanvausGroup), CLIENT_FIELD(Q, clickableBGDarken),
                      CLIENT_FIELD(Q, clickableBGDarkenAsButton),  CLIENT_FIELD(Q, allRoot),
                      CLIENT_FIELD(Q, getNewMemberWordsGO),        CLIENT_FIELD(Q, charUpgradeWordGO),
                      CLIENT_FIELD(Q, charRealImageRenderer),      CLIENT_FIELD(Q, charOverlayImageRenderer),
                      CLIENT_FIELD(Q, charShadowImageRenderer),    CLIENT_FIELD(Q, charAnimTransform),
                      CLIENT_FIELD(Q, dialogGO),                   CLIENT_FIELD(Q, burstPS),
                      CLIENT_FIELD(Q, rotatingFlare),              CLIENT_FIELD(Q, rectItemVFXPrefab),
                      CLIENT_FIELD(Q, starBlinkGO),                CLIENT_FIELD(Q, threeStarRotateBGFlare),
                      CLIENT_FIELD(Q, fourStarRotateBGFlare),      CLIENT_FIELD(Q, fiveStarRotateBGFlare),
                      CLIENT_FIELD(Q, classIconShieldStarRoot),    CLIENT_FIELD(Q, classIconGO),
                      CLIENT_FIELD(Q, charNameText),               CLIENT_FIELD(Q, charTitleText),
                      CLIENT_FIELD(Q, allOutlineComponent),        CLIENT_FIELD(Q, starPrefabTemplate),
                      CLIENT_FIELD(Q, starPrefabSpawnRoot),        CLIENT_FIELD(Q, anticipationAnimator),
                      CLIENT_FIELD(Q, blockClickToRealUI),         CLIENT_FIELD(Q, newCharGetPathRoot),
                      CLIENT_FIELD(Q, upgradePathRoot),            CLIENT_FIELD(Q, charUpgradeRock),
                      CLIENT_FIELD(Q, rockText),                   CLIENT_FIELD(Q, glowRockImage),
                      CLIENT_FIELD(Q, rockFlareImage),             CLIENT_FIELD(Q, rockExtraCircleImage),
                      CLIENT_FIELD(Q, rockRoot),                   CLIENT_FIELD(Q, sfxAudioClip),
                      CLIENT_FIELD(Q, sfxOnRankUp),                CLIENT_FIELD(Q, sfxCharOpen3Star),
                      CLIENT_FIELD(Q, sfxCharOpen4Star),           CLIENT_FIELD(Q, sfxCharOpen5Star),
                      CLIENT_FIELD(Q, extraSSRCutinAnimPlayer),
                      CLIENT_FIELD(Q, ribbonPlayer),               CLIENT_FIELD(Q, resultInfoRegion),
                      CLIENT_FIELD(Q, patternRawImage),            CLIENT_FIELD(Q, SSRPattern),
                      CLIENT_FIELD(Q, SRPattern),                  CLIENT_FIELD(Q, rarity5EnableGO),
                      CLIENT_FIELD(Q, charAllRoot),                CLIENT_FIELD(Q, shareButton),
                      CLIENT_FIELD(Q, frameGO),                    CLIENT_FIELD(Q, gameLOGO),
                      CLIENT_FIELD(Q, gameCopyRightText),          CLIENT_FIELD(Q, frameWidthControl),
                      CLIENT_FIELD(Q, GameInfoPosControl),         CLIENT_FIELD(Q, canUpgradeText),
                      CLIENT_FIELD(Q, cannotUpgradeText)};
  }

  // Plays the unit, or queues it behind the run in progress. A start rank below 0 counts as 0;
  // ranks 0 and 0 present a newly obtained unit, others a break-rank raise.
  void PlayNow(const std::string& charID, int32_t fromRank, int32_t toRank, Mode mode);
  // Stops the run and everything queued at once, hidden and cleaned up; no OnFinish is raised.
  void ResetRuning();
  void CleanFinish() { OnFinish.Clear(); }
  size_t QueuedRuns() const { return queue_.size(); }

  // The frame width and the logo row's shift for a screen of that aspect (width / height).
  static float FrameWidth(float aspect);
  static float GameInfoShift(float aspect);
  // Seconds the content takes to fade out at the end.
  static float FadeoutDuration(int32_t rarity, Mode mode);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  struct Request {
    std::string charID;
    int32_t fromRank = 0;
    int32_t toRank = 0;
    Mode mode = Mode::Regular;
  };
  void Begin(const Request& request);
  engine::IEnumerator Run();
  engine::IEnumerator VoiceAndDialog(std::string name, std::string line);
  engine::IEnumerator waitClick();
  engine::IEnumerator ShakeRotation(engine::Ref<engine::Transform> target, float duration, float strength, int32_t vibrato);
  // Ends the run: clean-up, running flag cleared, OnFinish raised, the next queued run started.
  void EndRun();
  void hideAndCleanupEveryThing();
  void FitScreen();

  std::deque<Request> queue_;
  int darkenHandler_ = 0;
};

CLIENT_ENUM(Qv_GetNewCharPrefabMasterController::Mode, Regular, Lottery);
