#pragma once
// The small download popup: late in every frame it sums the download manager's entries into the
// line "done/count (bytes)", puts itself on the overlay stack and shows the dialog while a download
// runs, and takes itself off 1.5 s after every entry finished (emptying the entries). It stays
// hidden while progress may not be shown or the full loading screen is up. The caption says
// "loading" instead of "downloading" when every listed bundle is already in the disk cache.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"

class CDownloadOverlay : public CUI_OverlayItem {
 public:
  engine::Ref<engine::GameObject> _progressDialog;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::GameObject> labelDownload;
  engine::Ref<engine::GameObject> labelLoading;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CDownloadOverlay, _progressDialog), CLIENT_FIELD(CDownloadOverlay, _text),
                      CLIENT_FIELD(CDownloadOverlay, labelDownload), CLIENT_FIELD(CDownloadOverlay, labelLoading)};
  }

  // The overlay as the persistent object carries it: the hidden dialog with its progress line and
  // its two captions, below parent.
  static CDownloadOverlay* Create(engine::Transform* parent);

  // Shows or hides the dialog; the caption is chosen when it is shown.
  void ShowProgress(bool show, bool loading);
  // Hides the dialog and leaves the stack untouched.
  void Dismiss() override { ShowProgress(false, false); }

  bool showing() const { return _showing; }
  const std::string& progressText() const { return _progressText; }

  // The progress line: the summed progress without decimals, the number of entries, the bytes.
  static std::string ProgressLine(double progress, int32_t entries, uint64_t bytes);

 protected:
  void LateUpdate() override;

 private:
  float _lastUpdateTime = 0.0f;
  bool _showing = false;
  std::string _progressText;
  bool _lastAllFinished = false;
};
