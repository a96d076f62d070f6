#pragma once
// The field layer's drawing of a preview: the points of every mesh the preview draws, projected
// onto the battle screen as small marks in their vertex colours, so that the screen's painter (and
// so a screenshot) shows the outlines, lines, paths and rings where the player aims. The marks go
// with the preview: hidden while it is away, removed with it.
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"

class CB_ANVScreenLook : public engine::MonoBehaviour {
 public:
  // At most this many marks; a mesh with more points is thinned evenly.
  int32_t maxMarks = 480;
  float markSize = 5.0f;
  // The colour of points whose mesh leaves them plain white (outlines, lines and paths), which a
  // light field would hide.
  engine::Color plainColor = engine::Color(1.0f, 0.55f, 0.1f, 1.0f);

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The marks' holder on the field layer (absent before the first drawing).
  engine::GameObject* Holder() const { return holder_.Get(); }
  // Marks shown at the last drawing.
  int32_t ShownMarks() const { return shown_; }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ANVScreenLook, maxMarks), CLIENT_FIELD(CB_ANVScreenLook, markSize),
                      CLIENT_FIELD(CB_ANVScreenLook, plainColor)};
  }

 private:
  engine::Ref<engine::GameObject> holder_;
  std::vector<engine::Ref<engine::Image>> marks_;
  int32_t shown_ = 0;
};
