#pragma once
// The information panels of the battle: the full unit information, opened over the paused and
// blurred battle for one unit (its side's frame, name, level, class, hit points and stats coloured
// against the unit's base values, its buffs as icons with tooltips, its skills), an overlay item
// while open; and the weapon information that describes a card while it is pressed and keeps to
// the side of the screen away from the pointer while the card is dragged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_Buff.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/base/Math.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"

class CB_ActionData;
class CB_UnitData;
class CB_UnitObject;
enum class EWeaponQuality : int32_t;
namespace engine {
class Text;
}  // namespace engine

// One buff slot of the unit panel: its icon, the turns or ticks left, and its tooltip.
class CBUI_FullUnitInfo_BuffIcon : public engine::MonoBehaviour {
 public:
  void Start() override;
  void SetIcon(const CB_Buff::CIcon& icon);
  void SetText(const std::optional<std::string>& title, const std::optional<std::string>& desc);
  // The press: the normal tooltip with the buff's title and description.
  void OnPressed();
  std::string title;
  std::string desc;

 private:
  bool m_wired = false;
};

class CBUI_FullUnitInfo : public engine::MonoBehaviour, public CBUI_Manager::IBattleOverlayItem {
 public:
  static const std::vector<std::string>& classNames();
  // The gap between two buff slots.
  static constexpr float BUFF_PITCH = 150.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Opens the panel for a unit or closes it; a close that names a unit fills the hidden panel.
  void ShowUnitInfo(bool show, const std::shared_ptr<CB_UnitObject>& unit);
  void Show(bool show, bool anim);
  bool IsShowing() const { return _show; }
  // Base against current: green above the base, red below, black when equal.
  void SetColor(float origin, float now, engine::Text* text) const;
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }

  // The text of a part under the panel, as shown.
  std::string Text(const std::string& part) const;
  // Buff slots in view.
  int32_t ShownBuffSlots() const;
  int32_t PauseToken() const { return pauseToken; }

  engine::Color NormalColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Color BuffColor{0.0f, 1.0f, 0.0f, 1.0f};
  engine::Color DebuffColor{1.0f, 0.0f, 0.0f, 1.0f};

 private:
  void Fill(const std::shared_ptr<CB_UnitObject>& unit);
  static std::shared_ptr<CB_UnitData> ModelData(const CB_UnitObject& unit);
  void FillBuffs(const std::shared_ptr<CB_UnitObject>& unit);
  bool _show = false;
  bool m_wired = false;
  int32_t pauseToken = 0;
};

class CBUI_FullWeaponInfo : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Start() override;
  // Keeps the description away from the pointer while the player drags a card.
  void Update() override;
  void SetWeapon(bool show, const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality);
  void ShowWeaponDescriptionTooltips(bool show);
  bool Showed() const { return showed; }
  bool LastLeft() const { return lastLeft; }
  // Where the description stands for a pointer at x on a screen that wide; the last side while
  // the pointer is within 7 % of the width of the centre.
  bool PlaceFor(float pointerX, float screenWidth);

 private:
  engine::IEnumerator TooltipsAfter();
  bool lastLeft = true;
  bool showed = false;
  bool m_started = false;
  engine::Coroutine m_tooltipTask;
};
