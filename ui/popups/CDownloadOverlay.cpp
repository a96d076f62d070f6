#include "ui/popups/CDownloadOverlay.h"

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CUtility.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "ui/popups/CUI_OverlayManager.h"

CDownloadOverlay* CDownloadOverlay::Create(engine::Transform* parent) {
  engine::GameObject* root = engine::GameObject::CreateUI("CDownloadOverlay", parent);
  auto* overlay = root->AddComponent<CDownloadOverlay>();
  engine::GameObject* dialog = engine::GameObject::CreateUI("ProgressDialog", root->transform());
  dialog->SetActive(false);
  overlay->_progressDialog = dialog;
  overlay->_text = engine::GameObject::CreateUI("Text", dialog->transform())->AddComponent<engine::Text>();
  overlay->labelDownload = engine::GameObject::CreateUI("LabelDownload", dialog->transform());
  overlay->labelLoading = engine::GameObject::CreateUI("LabelLoading", dialog->transform());
  return overlay;
}

std::string CDownloadOverlay::ProgressLine(double progress, int32_t entries, uint64_t bytes) {
  return CompositeFormat::Format("{0:0}/{1} ({2})", progress, entries, CUtility::SizeSuffix(bytes, 1));
}

void CDownloadOverlay::LateUpdate() {
  CDownloadManager* download = CGlobalManager::Download();
  if (!download) return;
  CLoadingScreen* loading = CGlobalManager::Loading();
  if (!download->ShouldShowProgress() || (loading && loading->IsShowing())) {
    ShowProgress(false, false);
    return;
  }
  int32_t entries = 0;
  uint64_t bytes = 0;
  double progress = 0.0;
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
    if (!_lastAllFinished) _progressText = ProgressLine(progress, entries, bytes);
    if (_text && _text->text() != _progressText) _text->text(_progressText);
    if (engine::Time::unscaledTime() - _lastUpdateTime > 1.5f && _showing) {
      download->DownloadDictionary.clear();
      if (overlays) overlays->RemoveOverlayItem(this);
      ShowProgress(false, false);
    }
  } else {
    _progressText = ProgressLine(progress, entries, bytes);
    if (overlays && !overlays->IsItemInManage(this)) overlays->AddOverlayItem(this);
    if (_text && _text->text() != _progressText) _text->text(_progressText);
    ShowProgress(true, allCached);
    _lastUpdateTime = engine::Time::unscaledTime();
  }
  _lastAllFinished = allFinished;
}

void CDownloadOverlay::ShowProgress(bool show, bool loading) {
  if (show == _showing) return;
  if (show) {
    if (labelLoading) labelLoading->SetActive(loading);
    if (labelDownload) labelDownload->SetActive(!loading);
  }
  if (_progressDialog) _progressDialog->SetActive(show);
  _showing = show;
}

CLIENT_REGISTER_COMPONENT(CDownloadOverlay);
