#pragma once
// A download bar driven from templates: the text "progress/base" and a mask moved 1840 units
// across at a full bar.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"

class CUI_DownloadBar : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> BarMask;
  engine::Ref<engine::Text> downloadProgress;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_DownloadBar, BarMask), CLIENT_FIELD(CUI_DownloadBar, downloadProgress)};
  }

  void SetProgress(int32_t progress) {
    _progress = progress;
    Refresh();
  }
  void SetProgressBase(int32_t progressBase) {
    _progressBase = progressBase;
    Refresh();
  }
  // The animation flag is not used.
  void Show(bool show, bool) { gameObject()->SetActive(show); }

 private:
  void Refresh();

  int32_t _progress = 0;
  int32_t _progressBase = 1;
};
