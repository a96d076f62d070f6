#pragma once
#include <array>
// The overlay of the unit detail panel that lays one kind of skill out at every level, boxes side
// by side joined by arrows: five levels for most kinds, ten break levels for the break skill.
// While it is open a lobby navigation (Back) closes it instead of leaving the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_SkillBox.h"
#include "ui/widgets/IUI_Button.h"

class CB_UnitData;
class CL_TopMenu;

#include "ui/widgets/CUI_Transition.h"

class CL_UnitDetail_SkillDetailPanel : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kBoxCount = 10;

  // The overlay's show and hide; the object leaves the scene once a hide has played.
  engine::Ref<CUI_Transition> Transition;

  // The first box and arrow are the models of the others.
  std::vector<engine::Ref<CL_SkillBox>> skillBoxList;
  std::vector<engine::Ref<engine::GameObject>> arrowDecoList;
  engine::Ref<engine::Transform> parentTrs;
  // The boxes scroll inside the overlay; every opening starts at the first.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Text> titleText;
  engine::Ref<IUI_Button> closeButton, blackButton;
  // The top menu the overlay covers where there is no lobby.
  engine::Ref<CL_TopMenu> TopMenu;
  // Asked to close; the detail panel's handler hides the overlay.
  std::function<void()> OnExit;

  void Setup(const std::string& unitId, int32_t breakLevel);
  void ShowSkillDetail(CL_SkillBox::ESkillType type);
  void Show(bool show, bool animated);
  bool IsShown() const { return shown_; }
  // The lobby's menus that the open overlay covers: the top menu's right part and centre bar, its
  // back button and the bottom menu button. Hiding remembers which of them were shown; the close
  // handler shows those again, so a page that keeps one hidden still has it hidden.
  void ShowLobbyMenus(bool show, bool animated);

  static int32_t LevelCount(CL_SkillBox::ESkillType type) { return type == CL_SkillBox::ESkillType::BreakSkill ? 10 : 5; }
  // The boxes and arrows shown now.
  int32_t ShownBoxes() const;
  int32_t ShownArrows() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Exit();
  void Layout();

  std::vector<std::shared_ptr<CB_UnitData>> _unitDatas, _unitBreakDatas;
  bool bound_ = false, buttons_ = false, shown_ = false;
  int32_t preChangeHandle_ = 0;
  // Right part, centre bar, back button, bottom menu button: shown before the overlay opened.
  std::array<bool, 4> menusBefore_{false, false, false, false};
};
