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
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"

class CB_ActionData;
class CB_CostView;
class CB_Skill;
class CB_UnitData;
class CB_UnitObject;
enum class EWeaponQuality : int32_t;
namespace engine {
class Image;
class RectTransform;
class Sprite;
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

// One skill row in the unit panel's style: the base sprite by kind and side, the title, the
// description, and for an active skill its cost dial and charge. No battle screen lays its skills
// out with it yet; it is kept for templates that list skills row by row.
class CBUI_FullUnitInfo_SkillItem : public engine::MonoBehaviour {
 public:
  std::shared_ptr<const engine::Sprite> ActiveSkillType;
  std::shared_ptr<const engine::Sprite> PassiveSkillType;
  std::shared_ptr<const engine::Sprite> EnemyType;
  engine::Ref<engine::GameObject> CostViewPerfab;
  engine::Ref<engine::Image> BaseType;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> Discription;
  engine::Ref<engine::Text> Cooldown;
  engine::Ref<engine::Transform> CostViewTrs;
  static constexpr auto Fields() {
    using I = CBUI_FullUnitInfo_SkillItem;
    return record::FieldList{CLIENT_FIELD(I, CostViewPerfab), CLIENT_FIELD(I, BaseType), CLIENT_FIELD(I, Title),
                             CLIENT_FIELD(I, Discription), CLIENT_FIELD(I, Cooldown), CLIENT_FIELD(I, CostViewTrs)};
  }

  // The skill's action for the unit: its name, description, cost (the delayed look for a
  // channelled action) and charge; the enemy's base for a unit of any side but the player's.
  void SetActiveSkill(const std::shared_ptr<CB_UnitObject>& unit, const std::shared_ptr<CB_Skill>& skill);
  // A passive skill: name and description only, no dial and no charge.
  void SetPassiveSkill(const std::shared_ptr<CB_UnitObject>& unit, const std::string& name, const std::string& description);
  // Hangs the description under the title by its own height.
  void UpdatePosition();
  // The row's height for stacking rows: half the base, a quarter of the description and half of
  // how far the description hangs, plus a margin.
  float Height() const;
  // The cost dial, made from its template under its place on first use.
  CB_CostView* CostView();

 private:
  engine::Ref<CB_CostView> _CostView;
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
  // The height a skill section takes for its description: how far the text reaches down in the
  // section (its scaled height below its top's offset), in the section's scale, plus the spacing.
  static float SectionHeight(float textHeight, float textScaleY, float textAnchoredY, float sectionScaleY, float spacing);
  // The skill sections are laid out again on the frame after a fill (their texts are measured by
  // then): each description grows to its text, each section to its description, and the shown
  // sections stack from the top of the skill box.
  void LateUpdate() override;
  bool LayoutPending() const { return repaintLayout; }
  // Extra height per section.
  float SkillBoxSpacing = 20.0f;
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
  void RepaintLayout();
  bool repaintLayout = false;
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
  // A frame of the player aiming or dragging with the description open: it closes unless the
  // player keeps weapon information shown while in control; the keyword tooltips close; the
  // description keeps away from the pointer.
  void WhileControlling(float pointerX, float screenWidth);

 private:
  engine::IEnumerator TooltipsAfter();
  bool lastLeft = true;
  bool showed = false;
  bool m_started = false;
  engine::Coroutine m_tooltipTask;
};
