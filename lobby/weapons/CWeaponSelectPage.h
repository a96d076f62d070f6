#pragma once
// The shared weapon list of the lobby, in the deck-edit form the team pages borrow: the weapons a
// unit may carry with their free copies, the unit's deck as slots, and the buttons that put a
// listed weapon on the chosen slot, take it off, or set the whole deck to the unit's defaults or
// to the deck the team allows. The page changes no deck itself: every edit goes to the borrower's
// callbacks, which set the page up again. Made once from its template and kept for the lobby.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/CB_UnitData.h"
#include "battle/core/CUnitLevel.h"
#include "core/base/CSingleton.h"
#include "data/CB_ActionData.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

class IUI_Button;

// One deck slot of the page: its card and the effects it plays when a card is put on it or swapped.
class CWeaponSelectPage_WeaponDeckItem : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::GameObject> Selected;
  void VFX_OnCardInstall() { ++installs_; }
  void VFX_OnCardSwapped() { ++swaps_; }
  int32_t Installs() const { return installs_; }
  int32_t Swaps() const { return swaps_; }

 private:
  int32_t installs_ = 0;
  int32_t swaps_ = 0;
};

class CWeaponSelectPage : public CSingleton<CWeaponSelectPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_WeaponSelect";
  static constexpr int32_t kUnlimitedCount = 2147483647;
  static constexpr int32_t kDeckSlots = 10;
  static constexpr int32_t kListRows = 12;

  // An offered weapon, or a card of the deck.
  struct WeaponData {
    std::string InvId;
    std::shared_ptr<CB_ActionData> ActionData;
    EWeaponQuality Quality = EWeaponQuality::POOR;
    // Free copies: kUnlimitedCount for unlimited stock, else 1 or 0.
    int32_t Count = 0;
  };

  struct SetUpParam {
    std::vector<WeaponData> Weapons;
    // The unit's battle data at its level, whose design row names its default weapons.
    std::shared_ptr<CB_UnitData> StatUnitData;
    std::function<void(const WeaponData&)> OnClickCallback;
    bool ResetPageNumber = false;
    bool ShowUnitData = true;
    CUnitLevel UnitLevel;
    bool WeaponDeckEditMode = false;
    std::vector<WeaponData> WeaponDeck;
    int32_t WeaponDeckUnitTeam = 0;
    int32_t WeaponDeckUnitTeamIndex = 0;
    bool IsWeaponInventory = false;
    bool IsArenaPVPMode = false;
    std::function<void(const SetUpParam&, const std::optional<WeaponData>&, int32_t)> OnDeckEditCallback;
    std::function<void(const SetUpParam&, int32_t, int32_t)> OnDeckSwapCardCallback;
    std::function<void(const SetUpParam&, const std::vector<std::string>&)> OnDeckSetCallback;
  };

  // The unit's own deck (the first owned weapon of each of its default weapons, in deck order),
  // each weapon kept when no other place of the team and no earlier slot uses it (or its stock is
  // unlimited), else a free copy of the same weapon (best quality first), else the unit's default
  // weapon for that slot. Slots whose weapon the player does not own are left out.
  static std::vector<std::string> GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex, int32_t placeIndex);
  // The unit's default deck: the first owned weapon of each default weapon, in deck order (empty
  // for a default weapon the player does not own).
  static std::vector<std::string> GetDefaultWeaponInvIds(const std::string& unitId);

  static engine::IEnumerator CreateInstance();
  engine::IEnumerator SetUp(SetUpParam param);
  void Show(bool show, bool anim, bool doNotResetFilter);
  void ClearSearchInput() { _searchKeyword.clear(); }

  const SetUpParam& Param() const { return _param; }
  int32_t SelectedSlot() const { return _selectedSlot; }
  void SelectSlot(int32_t slot);
  // The player's actions, as the page's buttons call them.
  void PickWeapon(int32_t listIndex);
  void RemoveFromSlot();
  void SwapSlots(int32_t srcIndex, int32_t targetIndex);
  void SetDefaultDeck();
  void SetValidDeck();
  CWeaponSelectPage_WeaponDeckItem* GetDeckItem(int32_t index) const;
  bool IsShowing() const { return _show; }

  std::vector<engine::Ref<CWeaponSelectPage_WeaponDeckItem>> WeaponDeck;
  std::vector<engine::Ref<engine::Text>> WeaponRows;
  engine::Ref<engine::Text> Title;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Redraw();
  SetUpParam _param;
  int32_t _selectedSlot = 0;
  std::string _searchKeyword;
  bool _show = false;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
  static bool& Creating() {
    static bool creating = false;
    return creating;
  }
};
