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
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_UnitBredPage.h"
#include "ui/widgets/IUI_Button.h"

class CL_StatusBox;
class CB_UnitData;
class CB_ActionData;
class CUI_Transition;
class CWeaponDescription;
class Qv_GetNewCharPrefabMasterController;
namespace engine {
class ObjectTemplate;
}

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

  // The weapon view: the unit's own weapon turning on a stage of its own, with its description.
  engine::Ref<IUI_Button> WeaponDetailBtn, ExitWeaponBtn;
  engine::Ref<CUI_Transition> WeaponTransition;
  engine::Ref<CWeaponDescription> WeaponDescription;
  engine::Ref<engine::Transform> Weapon3D;
  float RotateSpeed = 1.0f;
  float Scale = 0.5f;
  // The turning node of the weapon spawned last; none before a weapon has been spawned.
  engine::Ref<engine::Transform> weaponRoot;
  std::shared_ptr<CB_ActionData> weaponActionData;
  // The weapon parameter keys that name the weapon's model, in the order they are tried.
  static constexpr const char* allWeaponPosID[] = {"WeaponL", "WeaponR", "Weapon"};
  // The break presentation of a successful break; true while it runs.
  engine::Ref<Qv_GetNewCharPrefabMasterController> unitBreakLvUpInstance;
  bool WaitingPanelDismiss = false;
  static constexpr const char* kBreakPresentationTemplate = "_LobbyPrefab_GetNewUnit";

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
  engine::IEnumerator OnUpgradeSucceed(int32_t breakLevelBefore, int32_t weaponFragAmount, std::string charID);
  // Builds the turning weapon of the action under Weapon3D, replacing the one there.
  engine::IEnumerator SpawnWeaponGO(std::string id);
  // The model template the action's first weapon key names; none when no key names one.
  engine::IEnumerator LoadWeaponPrefab(std::string actionID);
  void OpenWeaponPage();
  void CloseWeaponPage();
  // The uniform scale of a static weapon model on a screen of that aspect: narrower screens
  // than 16:9 shrink it, wider ones do not enlarge it.
  static float WeaponFitScale(float factor, float aspect);

 private:
  void Bind();
  void ShowBreakBuff(const std::shared_ptr<CB_UnitData>& data);
  void ShowBlueprint(bool withBar);
  void LateUpdate() override;
  void OnDestroy() override;
  engine::IEnumerator ShowBreakPresentation(std::string charID, int32_t from, int32_t to);
  bool bound_ = false;
  std::shared_ptr<Unit> InvUnit;
  std::shared_ptr<engine::ObjectTemplate> loadedWeaponGORefForInstaniate;
  engine::Coroutine setup3DWeaponCoroutine;
  // The break presentation's share button answers the tab once, however many breaks it plays.
  int shareHandler_ = 0;
};
