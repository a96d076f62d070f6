#pragma once
// The panel that narrows and orders the weapon lists: rarities, SP costs, qualities and weapon
// types to keep, character weapons, stacking of copies, and one sort key with its direction. Its
// choices are kept per player in the key-value store (the player id followed by
// "_WeaponFilter_..."); a change shows at once and is stored when the panel closes or the
// defaults are taken. The list that filters with it is told through the three callbacks.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CUI_MultistateButton;
class IUI_Button;

class CWeaponSelectPage_WeaponFilter : public engine::MonoBehaviour {
 public:
  enum class Ordering : int32_t { None = 0, Descending = 1, Ascending = 2 };
  enum class OnOffStatus : int32_t { Off = 0, On = 1 };
  enum class WeaponType : int32_t { Book = 0, Bow = 1, Sword = 2, Wand = 3 };
  static constexpr const char* kWeaponTypeNames[] = {"Book", "Bow", "Sword", "Wand"};

  // Views, taken from the panel's named children when the filter wakes.
  engine::Ref<CUI_MultistateButton> SpSpendOrderingBtn, RarityOrderingBtn, DamageOrderingBtn, CharPersonalBtn;
  engine::Ref<CUI_MultistateButton> StackBtn, NoStackBtn;
  std::vector<engine::Ref<CUI_MultistateButton>> RarityBtnList, SpBtnList, QualityBtnList, WeaponTypeBtnList;
  engine::Ref<IUI_Button> AscendingButton, DescendingButton, DefaultBtn, FinishBtn;
  engine::Ref<engine::GameObject> AscendingMark, DescendingMark, WeaponTypeTitle, WeaponTypeList;

  // The list's answers to a change, to the defaults button and to the finish button.
  std::function<void()> OnFilterChanged, OnDefaultPressed, OnFinishPressed;

  // Loads the stored choices into the state and the buttons.
  void Setup(bool withWeaponTypeFilter);
  void SaveFilter();
  void ResetToDefaultFilter();
  void Show(bool show, bool anim);
  bool Showing() const;
  void OnOrderingBtnPressed();

  bool AscendingSort() const { return _ascendingSort; }
  void AscendingSort(bool ascending) { _ascendingSort = ascending; }
  Ordering SpSpendOrdering() const { return _spOrdering; }
  Ordering RarityOrdering() const { return _rarityOrdering; }
  Ordering DamageOrdering() const { return _damageOrdering; }
  OnOffStatus SpSpendOrderingState() const { return _spState; }
  OnOffStatus RarityOrderingState() const { return _rarityState; }
  OnOffStatus DamageOrderingState() const { return _damageState; }
  void SpSpendOrderingState(OnOffStatus state);
  void RarityOrderingState(OnOffStatus state);
  void DamageOrderingState(OnOffStatus state);
  OnOffStatus CharPersonal() const { return _charPersonal; }
  void CharPersonal(OnOffStatus status) { _charPersonal = status; }
  OnOffStatus NeedStack() const { return _needStack; }

  // The chosen values (keys whose status is On), and setting one as a button press would.
  std::map<int32_t, OnOffStatus> RarityDic, SpDic, QualityDic;
  std::map<WeaponType, OnOffStatus> WeaponTypeDic;
  void ChooseStack(bool stack);

  // The value buttons a template lacks still count, so the stored keys do not depend on it.
  static constexpr int32_t kRarityButtons = 5, kSpButtons = 6, kQualityButtons = 5, kWeaponTypeButtons = 4;
  // The key of one stored choice: the signed-in player's id followed by the name.
  static std::string Key(const std::string& name);

  static constexpr const char* kTemplateId = "_LobbyPrefab_WeaponFilter";
  // The filter of a list page: the holder's child "Filter" when it has one, else a panel made from
  // the filter's template and put last under the holder, so that it is drawn over the list; none,
  // with one log line, when the template is missing.
  static CWeaponSelectPage_WeaponFilter* AttachTo(engine::Transform* holder);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Changed() const;
  void SetOrderingState(OnOffStatus state, OnOffStatus& stored, Ordering& ordering, CUI_MultistateButton* toggle) const;
  void ShowSortingTab();

  bool _ascendingSort = true;
  Ordering _spOrdering = Ordering::None, _rarityOrdering = Ordering::None, _damageOrdering = Ordering::None;
  OnOffStatus _spState = OnOffStatus::Off, _rarityState = OnOffStatus::Off, _damageState = OnOffStatus::Off;
  OnOffStatus _charPersonal = OnOffStatus::Off;
  OnOffStatus _needStack = OnOffStatus::On;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<CUI_MultistateButton>, int>> toggleSubs_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> buttonSubs_;
};
