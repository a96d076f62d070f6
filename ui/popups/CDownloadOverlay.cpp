/*
 * Builds the download popup and keeps it in step with the download manager's entries. Create lays
 * out the plate, the progress line and the captions and stores them in the component's references.
 * From then on LateUpdate totals DownloadDictionary, writes the line, puts the overlay on the
 * stack or takes it off, and switches the dialog through ShowProgress. _showing has to match the
 * dialog's active state, because ShowProgress returns at once when asked for the state it already
 * holds.
 */
#include "ui/popups/CDownloadOverlay.h"

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CUtility.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "ui/popups/CUI_OverlayManager.h"

namespace {

// Null when the object's transform is not a RectTransform; the callers then skip the layout.
engine::RectTransform* DownloadOverlayRect(engine::GameObject* go) { return dynamic_cast<engine::RectTransform*>(go->transform()); }

engine::Text* DownloadOverlayLine(engine::GameObject* go, engine::TextAnchor alignment) {
  auto* t = go->AddComponent<engine::Text>();
  t->fontSize(22.0f);
  t->color(engine::Color::white());
  t->alignment(alignment);
  t->resizeTextForBestFit(true);
  t->resizeTextMinSize(12);
  t->resizeTextMaxSize(22);
  t->raycastTarget(false);
  return t;
}

}  // namespace

// The dialog is a plate of its own low on the screen, above the lobby's bottom menu: its caption
// on the left, the progress line on the right, so it reads as the shell's download indicator over
// whatever page is up, never as a bare line across it.
CDownloadOverlay* CDownloadOverlay::Create(engine::Transform* parent) {
  engine::GameObject* root = engine::GameObject::CreateUI("CDownloadOverlay", parent);
  if (engine::RectTransform* rt = DownloadOverlayRect(root)) {
    rt->anchorMin({0.0f, 0.0f});
    rt->anchorMax({1.0f, 1.0f});
    rt->sizeDelta({0.0f, 0.0f});
  }
  auto* overlay = root->AddComponent<CDownloadOverlay>();
  engine::GameObject* dialog = engine::GameObject::CreateUI("ProgressDialog", root->transform());
  // Has to start inactive to agree with _showing, which starts false: ShowProgress(false, ...)
  // would return early and leave an active dialog on screen.
  dialog->SetActive(false);
  if (engine::RectTransform* rt = DownloadOverlayRect(dialog)) {
    // The overlay's canvas counts in the screen's own pixels: the plate takes its share of the
    // screen, whatever its size.
    rt->anchorMin({0.08f, 0.085f});
    // With the minimum above, the plate covers 84% of the screen's width (0.08 to 0.92) and 4% of
    // its height (0.085 to 0.125).
    rt->anchorMax({0.92f, 0.125f});
    rt->sizeDelta({0.0f, 0.0f});
  }
  auto* plate = dialog->AddComponent<engine::Image>();
  plate->color(engine::Color(0.08f, 0.1f, 0.18f, 0.92f));
  plate->raycastTarget(false);
  overlay->_progressDialog = dialog;
  // Gives a child the share from..to of the plate's width and its full height, less 24 units
  // across and 8 down, so that the texts keep clear of the edges and of each other.
  auto place = [](engine::GameObject* go, float from, float to) {
    if (engine::RectTransform* rt = DownloadOverlayRect(go)) {
      rt->anchorMin({from, 0.0f});
      rt->anchorMax({to, 1.0f});
      rt->sizeDelta({-24.0f, -8.0f});
    }
  };
  engine::GameObject* line = engine::GameObject::CreateUI("Text", dialog->transform());
  place(line, 0.5f, 1.0f);
  overlay->_text = DownloadOverlayLine(line, engine::TextAnchor::MiddleRight);
  // Each pair carries the address of a member reference, so the assignment at the end of the loop
  // body fills labelDownload and labelLoading themselves.
  for (auto [label, name] : {std::pair{&overlay->labelDownload, "LabelDownload"}, std::pair{&overlay->labelLoading, "LabelLoading"}}) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, dialog->transform());
    place(go, 0.0f, 0.5f);
    // Its words until the texts of the player's language say them.
    DownloadOverlayLine(go, engine::TextAnchor::MiddleLeft)->text(name == std::string("LabelDownload") ? "DOWNLOADING" : "LOADING");
    *label = go;
  }
  return overlay;
}

// Progress is a sum of fractions, not a count of finished entries: 1.0 + 0.5 + 0.0 over three
// entries with 1536 bytes gives "2/3 (1.5 KB)".
std::string CDownloadOverlay::ProgressLine(double progress, int32_t entries, uint64_t bytes) {
  return CompositeFormat::Format("{0:0}/{1} ({2})", progress, entries, CUtility::SizeSuffix(bytes, 1));
}

void CDownloadOverlay::LateUpdate() {
  CDownloadManager* download = CGlobalManager::Download();
  if (!download) return;
  CLoadingScreen* loading = CGlobalManager::Loading();
  // This way out leaves the entries and the stack alone, so a download still running shows again
  // once the condition has passed.
  if (!download->ShouldShowProgress() || (loading && loading->IsShowing())) {
    ShowProgress(false, false);
    return;
  }
  int32_t entries = 0;
  uint64_t bytes = 0;
  double progress = 0.0;
  // Both flags start true and a single entry can clear them, so an empty dictionary counts as all
  // finished and opens nothing.
  bool allFinished = true;
  bool allCached = true;
  AssetBundleManager& core = AssetBundleManager::Instance();
  for (const auto& [name, state] : download->DownloadDictionary) {
    ++entries;
    bytes += state.downloadedBytes;
    progress += static_cast<double>(state.progress);
    if (!state.finished) allFinished = false;
    if (!core.IsVersionCached(name, false)) allCached = false;
  }
  CUI_OverlayManager* overlays = CGlobalManager::UIOverlay();
  if (allFinished) {
    // The final line is made once, on the first frame that finds everything finished; later frames
    // reuse it.
    if (!_lastAllFinished) _progressText = ProgressLine(progress, entries, bytes);
    if (_text && _text->text() != _progressText) _text->text(_progressText);
    // _lastUpdateTime was last set on a frame with an unfinished entry, so the 1.5 s run from
    // there. Testing _showing keeps the cleanup from repeating once the dialog is hidden.
    if (engine::Time::unscaledTime() - _lastUpdateTime > 1.5f && _showing) {
      download->DownloadDictionary.clear();
      if (overlays) overlays->RemoveOverlayItem(this);
      ShowProgress(false, false);
    }
  } else {
    _progressText = ProgressLine(progress, entries, bytes);
    if (overlays && !overlays->IsItemInManage(this)) overlays->AddOverlayItem(this);
    if (_text && _text->text() != _progressText) _text->text(_progressText);
    // allCached matters only on the frame that opens the dialog; while it stays open the caption
    // does not change.
    ShowProgress(true, allCached);
    _lastUpdateTime = engine::Time::unscaledTime();
  }
  _lastAllFinished = allFinished;
}

void CDownloadOverlay::ShowProgress(bool show, bool loading) {
  if (show == _showing) return;
  if (show) {
    // Exactly one caption is active at a time. Where the localization has no words for a key, the
    // caption keeps the text it already has.
    if (labelLoading) labelLoading->SetActive(loading);
    if (labelDownload) labelDownload->SetActive(!loading);
    // The captions speak the player's language as it is when the dialog comes up.
    for (auto [label, key] : {std::pair{labelDownload.Get(), "Downloading"}, std::pair{labelLoading.Get(), "Loading"}})
      if (engine::Text* caption = label ? label->GetComponent<engine::Text>() : nullptr)
        if (std::string words = CLocalizationManager::GetString(std::vector<std::string>{"LoadingScreen", key}); !words.empty())
          caption->text(words);
  }
  if (_progressDialog) _progressDialog->SetActive(show);
  _showing = show;
}

CLIENT_REGISTER_COMPONENT(CDownloadOverlay);
