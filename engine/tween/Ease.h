#pragma once
// Easing curves by number: the standard easing equations over a progress of 0..1.
#include <cstdint>

#include "engine/base/EnumNames.h"

namespace engine {

enum class Ease : int32_t {
  Unset = 0, Linear = 1, InSine = 2, OutSine = 3, InOutSine = 4, InQuad = 5, OutQuad = 6, InOutQuad = 7,
  InCubic = 8, OutCubic = 9, InOutCubic = 10, InQuart = 11, OutQuart = 12, InOutQuart = 13, InQuint = 14,
  OutQuint = 15, InOutQuint = 16, InExpo = 17, OutExpo = 18, InOutExpo = 19, InCirc = 20, OutCirc = 21,
  InOutCirc = 22, InElastic = 23, OutElastic = 24, InOutElastic = 25, InBack = 26, OutBack = 27, InOutBack = 28,
  InBounce = 29, OutBounce = 30, InOutBounce = 31, Flash = 32, InFlash = 33, OutFlash = 34, InOutFlash = 35,
};

// The eased progress at progress t (0..1). Unset eases as OutQuad, the default curve of a tween.
// The back curves overshoot by `overshoot` (1.70158 by default); for the flash curves `overshoot`
// is the number of flashes (whole part; each falls back to the start before the last rise).
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

}  // namespace engine

template <>
struct EnumNameTable<engine::Ease> {
  using E = engine::Ease;
  static constexpr EnumEntry<E> entries[] = {
      {E::Unset, "Unset"}, {E::Linear, "Linear"}, {E::InSine, "InSine"}, {E::OutSine, "OutSine"},
      {E::InOutSine, "InOutSine"}, {E::InQuad, "InQuad"}, {E::OutQuad, "OutQuad"}, {E::InOutQuad, "InOutQuad"},
      {E::InCubic, "InCubic"}, {E::OutCubic, "OutCubic"}, {E::InOutCubic, "InOutCubic"}, {E::InQuart, "InQuart"},
      {E::OutQuart, "OutQuart"}, {E::InOutQuart, "InOutQuart"}, {E::InQuint, "InQuint"}, {E::OutQuint, "OutQuint"},
      {E::InOutQuint, "InOutQuint"}, {E::InExpo, "InExpo"}, {E::OutExpo, "OutExpo"}, {E::InOutExpo, "InOutExpo"},
      {E::InCirc, "InCirc"}, {E::OutCirc, "OutCirc"}, {E::InOutCirc, "InOutCirc"}, {E::InElastic, "InElastic"},
      {E::OutElastic, "OutElastic"}, {E::InOutElastic, "InOutElastic"}, {E::InBack, "InBack"},
      {E::OutBack, "OutBack"}, {E::InOutBack, "InOutBack"}, {E::InBounce, "InBounce"}, {E::OutBounce, "OutBounce"},
      {E::InOutBounce, "InOutBounce"}, {E::Flash, "Flash"}, {E::InFlash, "InFlash"}, {E::OutFlash, "OutFlash"},
      {E::InOutFlash, "InOutFlash"},
  };
};
