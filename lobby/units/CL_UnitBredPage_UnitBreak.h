#pragma once
// The break tab of the raising page: the break level now and next (as Roman numerals), the
// stats and the break buff the next level brings, the break stone it takes, and the unit's own
// weapon with its blueprint pieces towards a whole weapon (100) and the pieces the next break
// grants. A break that the server grants announces the pieces the reply carried.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_UnitBredPage.h"
#include "ui/widgets/IUI_Button.h"

class CL_StatusBox;
class CB_UnitData;

class CL_UnitBredPage_UnitBreak : public CL_UnitBredPage::UnitBredSubPage {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  static constexpr int32_t kWholeWeapon = 100;

  engine::Ref<CL_StatusBox> StatusBox;
  engine::Ref<engine::GameObject> StatusBoxEmpty, errorGO, submitBtnDisabled, beforeBreakGO, beforeBreakEmptyGO,
      afterBreakGroup;
  engine::Ref<engine::Text> beforeBreakText, afterBreakText, costNeededText, errorText, breakSkillName, breakSkillDesc,
      breakSkillLevel, blueprintText, fragmentLabel;
  engine::Ref<engine::RectTransform> fragmentFill;
  engine::Ref<IUI_Button> submitBtn;

  void SetUnit(const std::string& unitInvId) override;
  void Show(bool) override {}
  void Setup() override;
  void UnitStatusUpdate(bool isPreviewingUnit) override;

  // A buff name that ends with a level mark ("Lv." and digits): the name before the mark (with
  // the blank before it) and the mark; the whole text and no mark without one.
  static std::string GetSkillName(const std::string& rawText);
  static std::string GetSkillLevel(const std::string& rawText);
  // The break buff of a unit's data: the first unit-property entry of its "Buff" parameters that
  // names "BreakLevel" and none of "Passive1Level", "Passive2Level" and "DefenseLevel"; its buff
  // description id, none without one.
  static std::optional<std::string> BreakBuffDescId(const CB_UnitData& data);
  // The blueprint bar's fill (0 to 1) and its label for an owned count.
  static std::pair<float, std::string> FragmentBar(int32_t owned);
  bool Validate() const;
  engine::IEnumerator Submit();

 private:
  void Bind();
  void ShowBreakBuff(const std::shared_ptr<CB_UnitData>& data);
  void ShowBlueprint(bool withBar);
  bool bound_ = false;
  std::shared_ptr<Unit> InvUnit;
};
