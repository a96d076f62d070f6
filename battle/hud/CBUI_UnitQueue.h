#pragma once
// The turn-order bar: every unit as an icon in the order in which the units will act, each with a
// clock of its remaining delay (12 ticks a revolution), the acting unit's slot widened, and a
// preview of where the acting unit lands after the action being aimed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/EB_Team.h"
#include "battle/hud/IBUI_Component.h"
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CB_WorldData;
class CB_TurnData;
class CB_UnitObject;
class CUI_UGUIButton;

// One icon of the bar: its base in team colours, the portrait, the clock of the remaining delay,
// the channelling mark and the arrow over the acting unit. Its parts are found by name.
// Pressing the icon highlights its unit on the field; clicking it moves the battle camera there.
class CBUI_UnitQueueElement : public engine::MonoBehaviour {
 public:
  void Update() override;
  // sp is 21600 minus the unit's fine delay, as every caller passes it.
  void SetUnitInfo(bool current, const std::shared_ptr<CB_UnitObject>& unitObj, int32_t sp);
  // Refreshes the portrait from the unit.
  void UpdateIcon(const std::shared_ptr<CB_UnitObject>& unitObj);
  void SetTargetMode(bool targeting);
  void SetTeamColor(EB_Team team, bool currentUnit);
  void ShowBuffState(bool show);
  void SetSP(float t) { sp = t; }
  // Draws the clock at t revolutions: the disc empties as the delay grows.
  void SetSPInner(float t);

  int32_t unitid = -1;
  float sp = 0.0f;
  float spBuff = 0.0f;
  // The sprites of the icon's base by team (enemy, player) and of its frame (the enemy acting, the
  // player acting, not acting), by their names in the base's and the frame's atlas.
  std::string SpName_BaseRed = "UI_QueueBase_Red";
  std::string SpName_BaseBlue = "UI_QueueBase_Blue";
  std::string SpName_FrameRedFocus = "UI_QueueFrame_RedFocus";
  std::string SpName_FrameBlueFocus = "UI_QueueFrame_BlueFocus";
  std::string SpName_FrameNonFocus = "UI_QueueFrame_NonFocus";
  static constexpr auto Fields() {
    using C = CBUI_UnitQueueElement;
    return record::FieldList{CLIENT_FIELD(C, SpName_BaseRed), CLIENT_FIELD(C, SpName_BaseBlue),
                             CLIENT_FIELD(C, SpName_FrameRedFocus), CLIENT_FIELD(C, SpName_FrameBlueFocus),
                             CLIENT_FIELD(C, SpName_FrameNonFocus)};
  }
  // The sprite names the base and the frame show now (empty where the icon has no such part).
  std::string BaseSpriteName();
  std::string FrameSpriteName();
  bool Targeting() const { return _targeting; }
  bool CurrentUnit() const { return _currentUnit; }
  engine::Image* Base() { return Bind(), _base.Get(); }
  engine::Image* SPBar() { return Bind(), _spBar.Get(); }
  engine::Text* NameText() { return Bind(), _name.Get(); }
  engine::GameObject* BuffState() { return Bind(), _buffState.Get(); }
  engine::GameObject* FocusArrow(bool enemy) { return Bind(), enemy ? _arrowRed.Get() : _arrowBlue.Get(); }
  engine::Transform* Wrap() { return Bind(), _wrap.Get(); }
  engine::Transform* Pointer() { return Bind(), _pointer.Get(); }
  CUI_UGUIButton* Button();

  // The icon's button: pressing it drops the player's card and move and highlights the unit with
  // its info button; letting go selects it back as it was; a click brings the camera to it.
  void OnIconDown();
  void OnIconUp();
  void OnIconClick();

 protected:
  void Start() override;

 private:
  void Bind();
  // The unit the icon shows, in the world the battle shows now; none when it is gone.
  std::shared_ptr<CB_UnitObject> ShownUnit() const;
  bool _bound = false;
  bool _wired = false;
  engine::Ref<engine::Transform> _pointer;
  engine::Ref<engine::Transform> _arrowUp;
  engine::Ref<CUI_UGUIButton> _button;
  bool _targeting = false;
  bool _currentUnit = false;
  engine::Ref<engine::Transform> _wrap;
  engine::Ref<engine::Image> _base;
  engine::Ref<engine::Image> _frame;
  engine::Ref<engine::Image> _unitIcon;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Image> _spBar;
  engine::Ref<engine::GameObject> _buffState;
  engine::Ref<engine::GameObject> _arrowBlue;
  engine::Ref<engine::GameObject> _arrowRed;
};

class CBUI_UnitQueue : public CSingleton<CBUI_UnitQueue>, public IBUI_Component {
 public:
  // What one icon shows.
  struct Element {
    int32_t unitid = -1;
    float x = 0.0f;
    // The remaining delay as a fraction of a revolution of 12 ticks.
    float sp = 0.0f;
    bool current = false;
    bool enemy = false;
    bool targeted = false;
    bool active = false;
    bool channelling = false;
  };
  // No slot of the world queue is widened: no unit is acting.
  static constexpr int32_t NO_CURRENT = 2147483646;
  static constexpr int32_t FINE_PER_REVOLUTION = 21600;

  void Start() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  engine::IEnumerator SetWorldQueue(CB_WorldData* worldData);
  void SetTurnQueue(const std::shared_ptr<CB_TurnData>& turnData);
  // Shows the order once the unit's delay grows by spUsing ticks; the unit itself is not changed.
  void SetSPUsing(const std::shared_ptr<CB_TurnData>& turnData, const std::shared_ptr<CB_UnitObject>& unit, int32_t sp,
                  int32_t spUsing);
  void SetTargetedUnit(bool targeted, int32_t unitid);
  Element& GetUnitQueueElement(int32_t unitObjId);
  // The icon drawn for a unit, made from the bar's template on first use; none without a template.
  CBUI_UnitQueueElement* GetUnitQueueIcon(int32_t unitObjId);

  // The x of a slot, widened behind the acting unit's slot.
  float _GetItemPos(int32_t index, int32_t currentIndex) const;

  // The ids shown, front first.
  const std::vector<int32_t>& ShownIds() const { return _tids; }
  const Element* Find(int32_t unitid) const;
  bool Shown() const { return _shown; }
  float DecoScale() const { return _decoScale; }

  float itemSize = 120.0f;
  int32_t itemSizeNarrowIndex = 4;
  float itemSizeNarrow = 80.0f;
  float itemCurrentFront = 10.0f;
  float itemCurrentBack = 10.0f;

 private:
  using UnitList = std::vector<std::shared_ptr<CB_UnitObject>>;
  void SetQueueElements(const UnitList& qList);
  void Lay(const UnitList& qList, int32_t currentId, int32_t currentIndex);
  // Moves the icons to the laid-out slots; the acting unit's icon travels under the others when
  // a preview moves it back.
  void Draw(const UnitList& qList, int32_t currentId, bool preview);
  void Bind();

  std::unordered_map<int32_t, Element> QueueElements;
  std::vector<int32_t> _tids;
  bool _shown = false;
  bool _registered = false;
  float _decoScale = 1.0f;
  float _decoWidth = -1.0f;  // the plate's width in its template, the least it keeps
  bool _bound = false;
  engine::Ref<engine::GameObject> UnitQueueElementTemplate;
  engine::Ref<engine::Transform> parentTranfrom;
  engine::Ref<engine::Transform> DecoTranfrom;
  std::unordered_map<int32_t, engine::Ref<CBUI_UnitQueueElement>> _icons;
};
