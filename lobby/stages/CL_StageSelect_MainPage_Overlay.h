#pragma once
// The difficulty ring beside the campaign page's stage lists: one button per story difficulty
// that turns the ring on to the next one (normal, hard, lunatic, normal again), and a switch
// between the story and the side quests that remembers the last story difficulty.
#include <cstdint>
#include <functional>
#include <optional>

#include "data/CB_ChapterData.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_MainPage_Overlay : public IL_StageSelect_StageListOverlay {
 public:
  engine::Ref<engine::Transform> rotationRingWrap;
  engine::Ref<engine::Transform> decoWrapTrans;
  engine::Ref<IUI_Button> normalBtn;
  engine::Ref<IUI_Button> hardBtn;
  engine::Ref<IUI_Button> lunaticBtn;
  engine::Ref<engine::GameObject> sideQuestIcon;
  engine::Ref<IUI_Button> SwitchMainState;
  engine::Ref<IUI_Button> SwitchSideState;
  engine::Ref<engine::GameObject> normalRoll, hardRoll, lunaticRoll, sideQuestRoll;
  engine::Ref<engine::GameObject> normalBar, hardBar, lunaticBar, sideQuestBar;
  engine::Event<EStageLevelName> OnLevelNameChanged;

  // A page's hearing of the ring it names: following another ring lets go of the one before, so
  // a page hears one ring at a time, and once.
  class Listener {
   public:
    void Follow(CL_StageSelect_MainPage_Overlay* switcher, std::function<void(EStageLevelName)> onChanged);
    void Release();

   private:
    engine::Ref<CL_StageSelect_MainPage_Overlay> heard_;
    int handler_ = 0;
  };

  // The ring's angle for a difficulty (degrees); none for the others.
  static std::optional<float> Angle(EStageLevelName level);

  void Show(bool show, bool anim) override;
  void SetLevelName(EStageLevelName level, bool anim);
  void SetSwitcherActive(bool active) { gameObject()->SetActive(active); }
  EStageLevelName LevelName() const { return _levelName; }
  EStageLevelName LastNonSideLevelName() const { return _lastNonSideLevelName; }
  // The ring's turn as it is tweened (not wrapped to a circle).
  float RingAngle() const { return ringAngle_; }
  bool IsShown() const { return shown_; }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  void Pulse(engine::Transform* t);
  void RingAngle(float angle);
  bool bound_ = false;
  bool shown_ = false;
  EStageLevelName _levelName = EStageLevelName::NONE;
  EStageLevelName _lastNonSideLevelName = EStageLevelName::NORMAL;
  float ringAngle_ = 0.0f;
};
