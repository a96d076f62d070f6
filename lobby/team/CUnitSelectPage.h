#pragma once
// The shared unit list of the lobby: one page made on first use and kept for the lobby scene, that
// shows units as a grid of thumbnails, sorts and filters them and reports the unit the player taps.
// Pages borrow it with a set-up record: the units to offer, the rules that disable, grey or mark
// units, and what to do on a pick. The player's sort and filter choices are kept across visits in
// player-scoped preferences.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CB_UnitData.h"
#include "core/base/CSingleton.h"
#include "data/CB_Database_UnitData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CUnitThumbView.h"

class IUI_Button;
class CUI_MultistateButton;
class CUI_Transition;
class CUnitSelectPage_ScrollView;

// A team as the unit select page sees it: the inventory ids of its units in place order.
class IUnitSelectTeam {
 public:
  virtual ~IUnitSelectTeam() = default;
  virtual std::vector<std::string> GetUnitInvIds() const = 0;
};

class CUnitSelectPage : public CSingleton<CUnitSelectPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_UnitSelect";
  static constexpr const char* kPrefsCategory = "UnitSelect";
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  enum class SortingByType : int32_t {
    StarCount = 0,
    Rarity = 1,
    Level = 2,
    Class = 3,
    ObtainDate = 4,
    Break = 5,
    Health = 6,
    PhysicalPower = 7,
    MagicalPower = 8,
    PhysicalDefense = 9,
    MagicalDefense = 10,
    Speed = 11,
    MovementDistance = 12,
    SkillLevel = 13,
    PassiveLevel = 14,
    Passive2Level = 15,
    DefenseLevel = 16,
    FireResistance = 17,
    WaterResistance = 18,
    ToxinResistance = 19,
    ElectricResistance = 20,
    StarUpgradable = 21,
    Usable = 22,
  };
  // The number of keys that have a sort tab button (StarUpgradable and Usable have none).
  static constexpr int32_t kSortTabCount = 21;

  enum class ValueDisplayType : int32_t {
    Name = 0,
    SkillLevel = 1,
    PassiveLevel = 2,
    Passive2Level = 3,
    DefenseLevel = 4,
    FireResistance = 5,
    WaterResistance = 6,
    ToxinResistance = 7,
    ElectricResistance = 8,
    Health = 9,
    PhysicalPower = 10,
    MagicalPower = 11,
    PhysicalDefense = 12,
    MagicalDefense = 13,
    Speed = 14,
    MovementDistance = 15,
  };

  enum class FilteringFlag : int32_t {
    None = 0,
    ThreeStars = 1,
    FourStars = 2,
    FiveStars = 4,
    AllRarity = 7,
    Sword = 128,
    Bow = 256,
    Wand = 512,
    Book = 1024,
    AllClass = 1920,
    All = 1927,
  };

  // One listed unit: a design row and, for an owned unit, the player's unit.
  class UnitInventoryData {
   public:
    UnitInventoryData(std::shared_ptr<CB_Database_UnitData> row, std::shared_ptr<Unit> unit)
        : _unitData(std::move(row)), _inventoryUnit(std::move(unit)) {}

    bool ShouldDisable = false;
    bool ShouldGrey = false;
    std::optional<std::string> DisabledMessage;

    std::string UnitId() const { return _unitData ? _unitData->m_id : std::string(); }
    const std::shared_ptr<CB_Database_UnitData>& DbUnitData() const { return _unitData; }
    bool HasUnitInvData() const { return _inventoryUnit != nullptr; }
    const std::shared_ptr<Unit>& GetInventoryUnit() const { return _inventoryUnit; }
    // The player has a valid unit of this unit id (asked of the inventory, not of the held unit).
    bool Owned() const;
    // The held unit's id; the text of the largest 32-bit integer without one.
    std::string InvId() const;
    int32_t Star() const;
    Unit::EExploreMode ExploreMode() const;
    int32_t SkillLevel() const;
    int32_t Passive1Level() const;
    int32_t Passive2Level() const;
    int32_t DefenseLevel() const;
    // The held unit's level set; unit level 1 for a unit that is only shown.
    CUnitLevel GetLevel() const;
    // The unit's battle data at its level, with its accessories; partial leaves skills and buffs out.
    std::shared_ptr<CB_UnitData> GetUnitData(bool partial) const;
    std::shared_ptr<CB_UnitData> UnitData() const { return GetUnitData(false); }
    std::shared_ptr<CB_UnitData> PartialUnitData() const { return GetUnitData(true); }
    FilteringFlag GetRarityFlag() const;
    FilteringFlag GetClassFlag() const;
    FilteringFlag GetFlag() const;

   private:
    std::shared_ptr<CB_Database_UnitData> _unitData;
    std::shared_ptr<Unit> _inventoryUnit;
    mutable std::shared_ptr<CB_UnitData> partialCache_;
  };
  using DataPtr = std::shared_ptr<UnitInventoryData>;

  using PickCallback = std::function<void(CUnitSelectPage*, std::shared_ptr<CB_UnitData>)>;
  using DataTest = std::function<bool(const UnitInventoryData&)>;
  using DataMessage = std::function<std::string(const UnitInventoryData&)>;
  using TeamFlagTest = std::function<bool(int32_t, const UnitInventoryData&)>;
  using TeamLookup = std::function<std::shared_ptr<IUnitSelectTeam>(int32_t)>;
  using UnitSource = std::function<std::vector<DataPtr>()>;

  struct SetUpParam {
    bool blockInput = false;
    std::function<void(int32_t)> onPageChanged;
    PickCallback onUnitSelectItemSelected;
    int32_t pageNum = 0;
    bool showBackground = true;
    bool showEmpty = false;
    int32_t teamIndex = 0;
    bool HideLevelSort = false;
    UnitSource UnitSourceFunc;
    DataTest FilterFunc;
    DataTest UnitEnableFunc;
    DataTest UnitGreyFunc;
    DataMessage UnitDisabledMessageFunc;
    TeamFlagTest UnitShouldShowInTeamFlagFunc;
    TeamLookup OverrideGetTeamFunc;
    bool ShouldCheckExploreFlag = false;
    bool ResetFilter = false;
    bool IgnoreResetContent = false;
    SortingByType SecondarySortingByType = SortingByType::Rarity;
    std::optional<SortingByType> OverrideSortingByType;
  };

  // Makes the page once from its template under the lobby's canvas, hidden; without the template
  // no page is made (logged).
  static engine::IEnumerator CreateInstance();

  // Takes a borrower's set-up and fills the grid; ends when the page is ready.
  engine::IEnumerator SetUp(SetUpParam param);
  void Show(bool show, bool anim);

  SortingByType GetSortingByType() const { return _sortingByType; }
  void SetSortingByType(SortingByType value);
  bool AscendingSort() const { return _ascendingSort; }
  void AscendingSort(bool value);
  FilteringFlag ButtonState() const { return _buttonState; }
  void ButtonState(FilteringFlag value);
  ValueDisplayType GetValueDisplayType() const { return _valueDisplayType; }
  FilteringFlag FilterInForce() const { return _filteringFlag; }
  bool FilterOn() const { return _filterOn; }

  void ApplyFilter();
  void ResetFilter();
  void RefreshItems();
  void ShowFilterPanel(bool show);
  void UpdateButtonState(bool on, FilteringFlag flag);
  void UpdateFilterState();
  void SetFilterButtonsToButtonState(FilteringFlag state);
  void UpdateValueDisplayOption();

  std::string GetPropertyByOption(const UnitInventoryData& data) const;
  static std::function<int32_t(const UnitInventoryData&)> GetKeySelector(SortingByType type);
  static int32_t GetClassSortingScore(const std::vector<std::string>& classes);
  // The caption kind that a sort key switches to.
  static ValueDisplayType DisplayTypeOf(SortingByType type);

  // The unit ids of the shown list, in grid order.
  const std::vector<std::string>& UnitIdList() const { return _unitIdList; }
  // What the grid shows, without the empty slot.
  const std::vector<DataPtr>& CombinedList() const { return _combinedUnitInventoryDataList; }
  bool ShowsEmptySlot() const { return _showEmpty; }
  int32_t TeamIndex() const { return _teamIndex; }
  // Called by the items: the borrower's pick callback with the tapped unit (none for the empty slot).
  void OnItemPicked(std::shared_ptr<CB_UnitData> unitData);

  SortingByType SecondarySortingByType = SortingByType::Rarity;
  std::optional<SortingByType> OverrideSortingByType;
  DataTest CustomFilterFunc;
  DataTest CustomUnitEnableFunc;
  DataTest CustomUnitGreyFunc;
  DataMessage CustomUnitDisabledMessageFunc;
  TeamFlagTest UnitShouldShowInTeamFlagFunc;

  // Widgets of the template.
  engine::Ref<engine::GameObject> Background, BlockInput, NotFound, FilterPanel, FilterOnIndicator;
  std::vector<engine::Ref<engine::GameObject>> FilterPanelBlock;
  engine::Ref<CUnitSelectPage_ScrollView> UnitScrollView;
  engine::Ref<IUI_Button> CloseFilterBlock, ApplyFilterButton, OpenFilterButton, ResetFilterButton, DescendingButton,
      AscendingButton;
  // Indexed by the key's value; a missing button leaves its place empty.
  std::vector<engine::Ref<IUI_Button>> SortingByTab;
  engine::Ref<CUI_MultistateButton> FiveStarButton, FourStarButton, ThreeStarButton, SwordButton, BookButton, WandButton,
      BowButton;
  engine::Ref<CUI_Transition> transition, FilterPanelTransition;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void DoFilter();
  void DoSort();
  void UpdateDisplayDataToScrollView(const std::vector<DataPtr>& list);
  void MarkSortTabs();
  std::shared_ptr<IUnitSelectTeam> LookUpTeam(int32_t index) const;

  std::vector<std::string> _unitIdList;
  std::vector<DataPtr> _allExceptInTeamUnitInventoryDataList;
  bool _ascendingSort = false;
  FilteringFlag _buttonState = FilteringFlag::None;
  std::shared_ptr<std::unordered_map<std::string, CUnitThumbView::SpritePtr>> _cachedSprites =
      std::make_shared<std::unordered_map<std::string, CUnitThumbView::SpritePtr>>();
  std::vector<DataPtr> _combinedUnitInventoryDataList;
  std::vector<DataPtr> _filteredUnitInventoryDataList;
  FilteringFlag _filteringFlag = FilteringFlag::All;
  bool _filterOn = false;
  TeamLookup _getTeam;
  std::function<void(int32_t)> _onPageChanged;
  PickCallback _onUnitSelectItemSelected;
  bool _shouldShowExploreFlag = false;
  bool _showEmpty = false;
  SortingByType _sortingByType = SortingByType::Rarity;
  int32_t _teamIndex = -1;
  std::vector<DataPtr> _teamUnitInventoryDataList;
  ValueDisplayType _valueDisplayType = ValueDisplayType::Name;
  UnitSource _unitSourceFunc;
  bool _hideLevelSort = false;
  bool _shouldResetFilter = false;
  bool _ignoreResetContent = false;
  bool bound_ = false;
  // Whether the last Show showed the page: a hide that ends after a new show leaves it on.
  bool shown_ = false;
  // Counts the Shows: only the latest hide's end may switch the page off (a second hide stops the
  // first one's fade, which reports its end at once).
  int32_t showCount_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
  std::vector<std::pair<engine::Ref<CUI_MultistateButton>, int>> toggleSubscriptions_;

  static bool& Creating() {
    static bool creating = false;
    return creating;
  }
};

CLIENT_ENUM(CUnitSelectPage::SortingByType, StarCount, Rarity, Level, Class, ObtainDate, Break, Health, PhysicalPower,
            MagicalPower, PhysicalDefense, MagicalDefense, Speed, MovementDistance, SkillLevel, PassiveLevel, Passive2Level,
            DefenseLevel, FireResistance, WaterResistance, ToxinResistance, ElectricResistance, StarUpgradable, Usable);
CLIENT_ENUM(CUnitSelectPage::ValueDisplayType, Name, SkillLevel, PassiveLevel, Passive2Level, DefenseLevel, FireResistance,
            WaterResistance, ToxinResistance, ElectricResistance, Health, PhysicalPower, MagicalPower, PhysicalDefense,
            MagicalDefense, Speed, MovementDistance);
