/*
 * Redraws the label and mask from the stored progress and base.
 */
#include "assets/loading/CUI_DownloadBar.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"

void CUI_DownloadBar::Refresh() {
  if (downloadProgress) downloadProgress->text(std::to_string(_progress) + "/" + std::to_string(_progressBase));
  // A base of 0 divides by 1, so 3/0 clamps to 1.
  const float fraction =
      std::clamp(static_cast<float>(_progress) / static_cast<float>(_progressBase <= 1 ? 1 : _progressBase), 0.0f, 1.0f);
  if (BarMask) BarMask->localPosition(engine::Vector3{1840.0f * fraction, 0.0f, 0.0f});
}

CLIENT_REGISTER_COMPONENT(CUI_DownloadBar);
