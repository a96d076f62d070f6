#pragma once
// The full-screen overlay that covers scene changes and other long waits: it fades in and out
// over a fixed number of frames (whatever the frame time), shows a loading caption or a download
// progress line fed by the download manager, and in its full mode rotating loading tips.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/loop/IEnumerator.h"
#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/assets/ComponentRegistry.h"

// The text view of the progress line; the screen only holds it here (root/ implements the screen).
class CUI_UGUITextView;
namespace engine {
class Text;
}  // namespace engine

class CLoadingScreen : public engine::MonoBehaviour {
 public:
  enum class EMode : int32_t { FULL = 0, LIGHT = 1, FULL_IF_TOO_LONG = 2 };

  // The built-in template of the screen: its canvas, cover, captions, tips, progress line and
  // flip-book.
  static constexpr const char* kTemplateId = "CLoadingScreen";
  // The atlas of the flip-book's pictures.
  static constexpr const char* kAtlasId = "_atlas_Loading";

  // Builds the screen from its template under the parent, hidden (a bare tree of the same parts
  // when the template is missing).
  static CLoadingScreen* Create(engine::Transform* parent);

  // Scene-set parts.
  engine::Ref<engine::CanvasGroup> Group;
  engine::Ref<engine::GameObject> Tips;
  engine::Ref<CUI_UGUITextView> DownloadingTextView;
  engine::Ref<engine::GameObject> LoadingWord;
  engine::Ref<engine::GameObject> DownloadingWord;
  std::vector<std::string> atlasNames;

  float fadeFrameCount = 15.0f;
  bool ShowDownloadingText = false;
  int32_t DownloadTotal = -1;
  double DownloadProgress = -1.0;

  // Ends when the screen is fully shown.
  engine::IEnumerator FadeIn(EMode mode);
  // Ends one frame after the screen has been hidden and its download bookkeeping cleared.
  engine::IEnumerator FadeOut();
  bool IsShowing() const { return isShowing; }

  static constexpr auto Fields() {
    using L = CLoadingScreen;
    return record::FieldList{CLIENT_FIELD(L, Group),           CLIENT_FIELD(L, Tips),          CLIENT_FIELD(L, DownloadingTextView),
                             CLIENT_FIELD(L, LoadingWord),     CLIENT_FIELD(L, DownloadingWord), CLIENT_FIELD(L, atlasNames),
                             CLIENT_FIELD(L, fadeFrameCount), CLIENT_FIELD(L, ShowDownloadingText)};
  }
  EMode Mode() const { return mode; }
  float Alpha() const { return Group ? Group->alpha() : 0.0f; }

  void ShowProgress(bool show);
  void UpdateDownloadingTextView(const std::string& line);
  // The progress line of the current download map (without showing it).
  std::string BuildProgressLine(bool* showLoading = nullptr) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::IEnumerator LoadAtlases();
  void FadeStep();
  void ProgressStep();
  bool FadeDone() const;
  void ClearDownloadMap();

  std::vector<engine::Vector3> tmpPos;
  float timer = 0.0f;
  float a0 = 0.0f;
  float a1 = 1.0f;
  bool _wasDownloading = false;
  bool _wasShowing = false;
  bool showLoading = false;
  EMode mode = EMode::FULL;
  bool isShowing = false;
  float _lastUpdateTime = 0.0f;
  bool atlasesRequested_ = false;
};

// A small sprite flip-book on the loading screen.
class CLoadingScreen_SpriteAnimation : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Sprites;
  int32_t fps = 8;
  int32_t frameCount = 0;
  float timeCount = 0.0f;
  int32_t index = 0;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLoadingScreen_SpriteAnimation, Sprites), CLIENT_FIELD(CLoadingScreen_SpriteAnimation, fps)};
  }

 protected:
  void OnEnable() override;
  void Update() override;
};

// The loading tips: a random tip of the localisation record "LoadingTips", changed every 4.5 s.
class CLoadingScreen_Tips : public engine::MonoBehaviour {
 public:
  // The tip's text and its heading.
  engine::Ref<engine::Text> tips;
  engine::Ref<engine::Text> title;
  float timeUpdated = 0.0f;
  void SetTips();
  // What the views show now (empty without a view).
  std::string TipsText() const;
  std::string TitleText() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLoadingScreen_Tips, tips), CLIENT_FIELD(CLoadingScreen_Tips, title)};
  }

 protected:
  void OnEnable() override;
  void Update() override;
};

CLIENT_ENUM(CLoadingScreen::EMode, FULL, LIGHT, FULL_IF_TOO_LONG);
