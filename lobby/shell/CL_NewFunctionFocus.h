#pragma once
// The highlight on a menu or sub-page button that shines while the player has unlocked a function
// (owns one progress flag) and has not used it yet (lacks another). Every highlight is listed
// under the flags that switch it on, so that presenting a newly unlocked function can switch all
// of its highlights off and, after a delay, on again with their animation.
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "ui/widgets/IUI_Button.h"

class CL_NewFunctionFocus : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCheckFrames = 15;
  static constexpr int32_t kCheckPhase = 12;

  class FlagConfig {
   public:
    std::string TurnOn;
    std::string TurnOff;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(FlagConfig, TurnOn), CLIENT_FIELD(FlagConfig, TurnOff)};
    }
  };

  std::vector<FlagConfig> Flags;
  engine::Ref<IUI_Button> TriggerButton;
  engine::Ref<engine::GameObject> AnimationElementGO;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_NewFunctionFocus, Flags), CLIENT_FIELD(CL_NewFunctionFocus, TriggerButton),
                      CLIENT_FIELD(CL_NewFunctionFocus, AnimationElementGO)};
  }

  // Hides every highlight of the flag now and shows them, animated, after delay seconds.
  static void TriggerFocus(const std::string& flag, float delay);
  // The highlights listed under a flag (destroyed ones included until a trigger drops them).
  static size_t RegisteredCount(const std::string& flag);

  void Show(bool show, bool animated);
  bool IsShown() const { return _show; }
  bool ShouldUpdate() const { return _shouldUpdate; }
  // Lists this highlight again under the flags it has now.
  void Subscrible();
  void UnSubscrible();
  // Shows the highlight when one of its configurations is unlocked and not yet used.
  void checkTurnOn(bool animated);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using FocusMap = std::unordered_map<std::string, std::vector<engine::Ref<CL_NewFunctionFocus>>>;
  static FocusMap& _flagToFocusMap();
  static engine::IEnumerator Trigger(std::string flag, float delay);
  engine::IEnumerator WaitReady();
  IUI_AnimatedElement* AnimationElement() const;

  bool _shouldUpdate = true;
  bool _show = false;
  int pressSubscription_ = 0;
};
