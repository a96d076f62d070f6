#pragma once
// One tier of the rank preview: the tier's medal (dimmed below a safe line) and what the tier takes.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

namespace engine {
class Text;
}  // namespace engine
class CUI_PvpMedal;
class CUI_Transition;

class CL_ArenaPvP_RankPreviewObject : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_PvpMedal> pvpMedal;
  engine::Ref<engine::Text> requireScoreLabel;
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_RankPreviewObject;
    return record::FieldList{CLIENT_FIELD(F, Transition), CLIENT_FIELD(F, pvpMedal), CLIENT_FIELD(F, requireScoreLabel)};
  }

  // The tier's medal (half bright when dimmed) and its requirement; then the object shows.
  void Setup(const PVP::MedalData& tier, bool dimmed);
  // Plays the object's transition, animated.
  void Show(bool show);
  bool Shown() const { return shown_; }
  bool Dimmed() const { return dimmed_; }

 protected:
  void Awake() override;

 private:
  void Bind();
  bool shown_ = false;
  bool dimmed_ = false;
};
