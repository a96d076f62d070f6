#pragma once
// A fraction 0..1 shown as the width of a bar (experience, stamina, download, forge progress).
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"

class CUI_ProgressBar : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::RectTransform> BaseTransform;
  engine::Ref<engine::RectTransform> ProgressTransform;
  float MaxWidth = 0.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_ProgressBar, BaseTransform), CLIENT_FIELD(CUI_ProgressBar, ProgressTransform),
                             CLIENT_FIELD(CUI_ProgressBar, MaxWidth)};
  }

  float Progress() const { return CurrentProgress; }
  void Progress(float value) { UpdateProgress(value); }
  // Clamped to 0..1 (a NaN counts as 0); the bar's width follows at once, its height kept.
  void UpdateProgress(float progress);
  // The same, with the width tweened over the time.
  void UpdateProgressSmooth(float progress, float time);
  // Takes the maximum width from the background, then re-applies the progress.
  void UpdateMaxWidth();

 private:
  static float Clamp01(float v);
  float CurrentProgress = 0.0f;
};
