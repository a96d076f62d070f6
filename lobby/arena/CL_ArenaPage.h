#pragma once
// The arena's hub at the lobby's address Lobby/Arena: the arena's host with the speech bubble in
// which it says one of its lines every few seconds, and the two sub-page buttons, the wanted-boss
// events (PvE, "ArenaPvE") and the player-versus-player arena (PvP, "ArenaPvP", kept shut while
// the game constant "PageLock"."PVPArenaLock" is true). The first segment below "Arena" chooses
// the sub page; the PvP pages are in the hub's template.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"

class CL_SubPageList;
class CSpriteAsset;
class CUI_Dialog;
class CUI_SpriteAtlasCache;
class CUI_Transition;
class CUI_UGUIAtlasSpriteAssigner;
template <class T>
class CLoadHelper;
template <class T>
class CPerSceneCacheQueueHelper;
class IUI_Button;
namespace engine {
class GameObject;
class SpriteAsset;
}  // namespace engine

class CL_ArenaPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "Arena";
  static constexpr const char* PvEUrl = "ArenaPvE";
  static constexpr const char* PvPUrl = "ArenaPvP";

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  static CL_ArenaPage* Instance() { return _instance.Get(); }
  static bool IsInstanceExist() { return static_cast<bool>(_instance); }
  // Whether the game constants keep the PvP arena shut ("PageLock"."PVPArenaLock" true).
  static bool PvpLocked();

  engine::Ref<engine::GameObject> Block;
  engine::Ref<CL_SubPageList> SubPageList;
  // The board the two button icons come from.
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteCache;
  // Shows and hides the background and the host's picture.
  engine::Ref<CUI_Transition> Transition;
  // The host's picture and the arena's background, set with the page.
  std::string ArenaNpcAssetId = "full_ArenaHost";
  std::string ArenaBackgroundAssetId = "UI_ArenaBackground";
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> charImage, backgroundImage;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ArenaPage, ArenaNpcAssetId), CLIENT_FIELD(CL_ArenaPage, ArenaBackgroundAssetId)};
  }
  engine::Ref<IUI_Button> PlayDialogBtn;
  engine::Ref<CUI_Dialog> Dialog;
  // Seconds between two of the host's lines, and how long a line stays.
  float DialogWaitTime = 6.0f;
  float DialogStayTime = 4.0f;

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The PvP button's action: the lock's box, or the PvP entry page.
  void OnPvPPressed();
  // The host says one of its three lines at once.
  void PlayDialog();
  bool DialogRunning() const { return dialogRunning_; }
  const std::string& LastDialogLine() const { return lastDialogLine_; }
  void SetBlock(bool active);
  void ShowBackground(bool show, bool animated);

  // The arena's own music: set at once, or the target its volume fades towards each frame.
  engine::AudioSource BGMAudioSource;
  float ToVolume = 1.0f;
  void SetArenaBGMVolume(float volume, bool anim);
  // The arena's music has been started once.
  bool MusicStarted() const { return _show; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void SelfShow(bool show, bool animated) override;
  engine::IEnumerator OnSubPageLoaded(CLobbyPageBase* page, std::string url, std::shared_ptr<CSON> cson) override;

 private:
  void Bind();
  void StartDialog(float warmSeconds);
  void StopDialog();
  engine::IEnumerator AutoPlayDialog(float warmSeconds, int64_t generation);

  void TakeMusicClip();
  // The host's picture, placed as its own point says, and the background; each shows once loaded.
  void SetImage();

  static engine::Ref<CL_ArenaPage> _instance;
  bool _show = false;
  bool bound_ = false;
  bool dialogRunning_ = false;
  int64_t dialogGeneration_ = 0;
  std::string lastDialogLine_;
  int64_t dialogSubscription_ = 0;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> backgroundLoader;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> charLoader_;
};
