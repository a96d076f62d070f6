#pragma once
// An arena medal: the tier's name and level in a label, and the change it was shown with (a
// whole new medal, a rank up or down within the same medal, or none), which the medal's animator
// plays when the template has one.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CUI_PvpMedal : public engine::Cloneable<CUI_PvpMedal, engine::MonoBehaviour> {
 public:
  enum class AnimationOption : int32_t { None = 0, WholeMedalUp = 1, MedalRankUp = 2, MedalRankDown = 3 };

  void SetMedal(const PVP::PvpMedal& medal, AnimationOption option);

  // The medal shown (none before the first call) and the change it came with.
  const std::optional<PVP::PvpMedal>& Medal() const { return _medal; }
  AnimationOption LastOption() const { return _lastOption; }
  // The label's text for a medal.
  static std::string LabelFor(const PVP::PvpMedal& medal);

 private:
  std::optional<PVP::PvpMedal> _medal;
  AnimationOption _lastOption = AnimationOption::None;
};
