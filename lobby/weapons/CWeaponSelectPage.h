#pragma once
// The shared weapon list of the lobby: the weapons its opener gives, stacked by weapon when the
// filter asks, filtered, sorted and searched, fifteen to a page. In deck-edit mode it shows the
// edited unit's deck beside the list: a card dragged from the list onto a slot, a slot onto
// another, onto a list card or onto the discard area reports the change to the opener's
// callbacks (a pressed slot can also be emptied with the remove button; a tap on a card only
// reads it). The page changes no deck itself, except Save, which stores the shown deck on the game server. In
// inventory mode it is the weapon inventory's list and shows no deck. Made once from its template
// and kept for the lobby.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "assets/loading/CLoadHelper.h"
#include "core/base/CSingleton.h"
#include "engine/assets/Asset.h"
#include "data/CB_ActionData.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "ui/widgets/CUI_Transition.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/widgets/CUI_ScrollWheelControllers.h"

class CB_UnitObject;
class CUI_Transition;
class CWeaponSelectPage;
class CWeaponSelectPage_WeaponDeck;
class CWeaponDescription;
class CB_WeaponView;
class CBUI_CardTextLookUp;
class IUI_Button;
namespace engine {
class InputField;
}  // namespace engine

// Where a drag started: a card of the list or a slot of the deck.
enum class CWeaponSelectPage_DragItemSource : int32_t { Inventory = 0, WeaponDeck = 1 };

// An offered weapon, or a card of the deck.
struct CWeaponSelectPage_WeaponData {
  std::string InvId;
  std::shared_ptr<CB_ActionData> ActionData;
  EWeaponQuality Quality = EWeaponQuality::POOR;
  // How many copies the entry stands for: 0 shows the card inactive (it does not drag), the
  // largest 32-bit value is unlimited stock.
  int32_t Count = 1;
  CWeaponSelectPage_WeaponData Clone() const { return *this; }
};

// The effect a slot plays when a card is put on it (yellow, with its sound) or swapped (cyan, with
// another): a shock wave that grows from three quarters to full size in half a second while its
// colour fades out in one.
class CWeaponSelectPage_WeaponDeckItem_VFX : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> shockWaveImage;
  engine::AssetRef<engine::AudioClip> installSFX, swapSFX;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CWeaponSelectPage_WeaponDeckItem_VFX, installSFX), CLIENT_FIELD(CWeaponSelectPage_WeaponDeckItem_VFX, swapSFX)};
  }
  void OnCardInstall();
  void OnCardSwapped();
  void playShockWaveVFXAndSFX(engine::Color startColor, const engine::AssetRef<engine::AudioClip>& sfx);
  // Transparent and off, as it is between effects.
  void ResetImage();
  int32_t Plays() const { return plays_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Color start_{};
  float elapsed_ = -1.0f;
  int32_t plays_ = 0;
};

// One slot of the deck: its card, its highlight while a drag is over it, and its effect.
class CWeaponSelectPage_WeaponDeckItem : public engine::MonoBehaviour,
                                         public engine::IPointerDownHandler,
                                         public engine::IPointerUpHandler,
                                         public engine::IPointerEnterHandler,
                                         public engine::IPointerExitHandler,
                                         public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::GameObject> Selected;
  engine::Ref<engine::GameObject> HighLight;
  engine::Ref<CWeaponSelectPage_WeaponDeckItem_VFX> vfx;
  engine::Ref<engine::Transform> WeaponViewWrap;
  // The card's picture: the weapon's icon, frame and quality.
  engine::Ref<CB_WeaponView> WeaponView;
  // How much nearer the viewer the dragged card is held.
  float OnHoldZOffset = 30.0f;

  void SetUp(CWeaponSelectPage_WeaponDeck* deck, int32_t index, const std::optional<CWeaponSelectPage_WeaponData>& data);
  void ShowHighLight(bool show);
  bool HighLightShown() const;
  void VFX_OnCardInstall();
  void VFX_OnCardSwapped();
  int32_t Index() const { return index_; }
  const std::optional<CWeaponSelectPage_WeaponData>& Data() const { return data_; }
  engine::Vector3 DefaultScale() const { return defaultScale_; }
  bool IsDragging() const { return isDragging_; }
  // Lifts the dragged card over the panels drawn after it (move), or lets it back into place.
  void MoveWeaponViewOnTop(bool move);

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void OnPointerEnter(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;
  void OnPointerClick(engine::PointerEventData&) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ref<CWeaponSelectPage_WeaponDeck> deck_;
  std::optional<CWeaponSelectPage_WeaponData> data_;
  engine::Vector3 defaultScale_{1, 1, 1};
  int32_t index_ = 0;
  bool isDragging_ = false;
};

// One card of the list: the weapon's name and count; an empty card stands for no weapon.
class CWeaponSelectPage_WeaponItem : public engine::MonoBehaviour,
                                     public engine::IPointerDownHandler,
                                     public engine::IPointerUpHandler,
                                     public engine::IPointerEnterHandler,
                                     public engine::IPointerExitHandler,
                                     public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Text> WeaponName, WeaponCount;
  engine::Ref<engine::GameObject> WeaponWrap, Inactive;
  // The card's picture: the weapon's icon, frame and quality.
  engine::Ref<CB_WeaponView> WeaponView;
  // How much nearer the viewer the held card is.
  float OnHoldZOffset = 30.0f;

  void SetUp(CWeaponSelectPage* page, const std::optional<CWeaponSelectPage_WeaponData>& data);
  const std::optional<CWeaponSelectPage_WeaponData>& Data() const { return data_; }
  bool IsDown() const { return isDown_; }
  // Lifts the held card over the panels drawn after it (move), or lets it back into place.
  void MoveWeaponViewOnTop(bool move);
  // The card's inactive look, as a count of 0 or a slot drag over it shows it.
  bool InactiveLook() const;
  void InvertLook();
  // The look of its count: inactive for 0.
  void ResetLook();

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void OnPointerEnter(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;
  void OnPointerClick(engine::PointerEventData&) override;

 protected:
  void LateUpdate() override;

 private:
  engine::Ref<CWeaponSelectPage> page_;
  std::optional<CWeaponSelectPage_WeaponData> data_;
  bool isDown_ = false;
};

// The drop zone that empties a slot; it lights up while a dragged slot is over it or over an empty
// list card.
class CWeaponSelectPage_WeaponDiscardArea : public engine::MonoBehaviour,
                                            public engine::IPointerEnterHandler,
                                            public engine::IPointerExitHandler {
 public:
  engine::Ref<CWeaponSelectPage_WeaponDeck> WeaponDeck;
  engine::Ref<engine::Image> AreaImage;
  engine::Color HighLightTintColor{1.0f, 0.45f, 0.35f, 1.0f};
  void SetHighLight(bool on);
  bool HighLit() const { return lit_; }
  void OnPointerEnter(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;

 private:
  bool lit_ = false;
};

// The deck: its slots and the drag under way. A drag starts with SetSelectingWeapon given the
// dragged card or slot and ends with one given nothing; the end reports the drop to the opener.
class CWeaponSelectPage_WeaponDeck : public engine::MonoBehaviour {
 public:
  using Source = CWeaponSelectPage_DragItemSource;
  std::vector<engine::Ref<CWeaponSelectPage_WeaponDeckItem>> Slots;
  engine::Ref<CWeaponSelectPage_WeaponDiscardArea> DiscardArea;

  void SetUnit(CWeaponSelectPage* page);
  // The slot, or none when the index is not below the number of slots shown.
  CWeaponSelectPage_WeaponDeckItem* GetDeckItem(int32_t index) const;
  int32_t ShownSlots() const { return shown_; }
  void SetSelectingWeapon(CWeaponSelectPage_WeaponItem* item, CWeaponSelectPage_WeaponDeckItem* slot,
                          const std::optional<CWeaponSelectPage_WeaponData>& data, std::optional<Source> source);

  void WeaponDeckItem_OnMouseEnter(CWeaponSelectPage_WeaponDeckItem* slot);
  void WeaponDeckItem_OnMouseExit(CWeaponSelectPage_WeaponDeckItem* slot);
  void WeaponDeckItem_OnMouseDown(CWeaponSelectPage_WeaponDeckItem* slot);
  void WeaponDeckItem_OnMouseUp(CWeaponSelectPage_WeaponDeckItem* slot);

  CWeaponSelectPage_WeaponItem* TargetWeaponItem() const { return targetItem_.Get(); }
  void TargetWeaponItem(CWeaponSelectPage_WeaponItem* item) { targetItem_ = engine::Ref<CWeaponSelectPage_WeaponItem>(item); }
  CWeaponSelectPage_WeaponDiscardArea* TargetDiscardArea() const { return targetArea_.Get(); }
  void TargetDiscardArea(CWeaponSelectPage_WeaponDiscardArea* area) {
    targetArea_ = engine::Ref<CWeaponSelectPage_WeaponDiscardArea>(area);
  }
  std::optional<Source> CurrentDragSource() const { return source_; }
  CWeaponSelectPage_WeaponDeckItem* SelectingDeckItem() const { return selectingSlot_.Get(); }
  CWeaponSelectPage_WeaponItem* SelectingWeaponItem() const { return selectingItem_.Get(); }
  CWeaponSelectPage_WeaponDeckItem* SlotUnderPointer() const { return hover_.Get(); }
  // While something is dragged over a place it could drop on, it shrinks to 0.8; off it again it
  // grows back to 1.2 (a dragged slot's wrap by its own rest scale), in a tenth of a second.
  void ScaleDragged(float factor);

 private:
  engine::Ref<CWeaponSelectPage> page_;
  engine::Ref<CWeaponSelectPage_WeaponDeckItem> hover_, selectingSlot_;
  engine::Ref<CWeaponSelectPage_WeaponItem> selectingItem_, targetItem_;
  engine::Ref<CWeaponSelectPage_WeaponDiscardArea> targetArea_;
  std::optional<CWeaponSelectPage_WeaponData> selectingWeapon_;
  std::optional<Source> source_;
  int32_t shown_ = 0;
};

// The deck area of the editor: the edited unit's circle portrait on a disc in its rarity's colour
// with that rarity's frame parts, and the deck layout in use: the team's ten slots with the deck
// buttons, or in the arena the layout of one, two or three slots by the unit's actions a turn.
class CWeaponSelectPage_WeaponDeckRoot : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> GoldParts, SilverParts, BronzeParts;
  engine::Ref<engine::Image> IconBackground;
  engine::Color GoldColor{1, 1, 1, 1}, SilverColor{1, 1, 1, 1}, BrozenColor{1, 1, 1, 1};
  engine::Ref<engine::GameObject> DeckButtonList;
  engine::Ref<engine::Image> PlayerImage;
  engine::Ref<CUI_Transition> transition;
  engine::Ref<CWeaponSelectPage_WeaponDeck> WeaponDeckDefault, WeaponDeckPvp1, WeaponDeckPvp2, WeaponDeckPvp3;
  static constexpr auto Fields() {
    using F = CWeaponSelectPage_WeaponDeckRoot;
    return record::FieldList{CLIENT_FIELD(F, GoldParts),       CLIENT_FIELD(F, SilverParts),     CLIENT_FIELD(F, BronzeParts),
                             CLIENT_FIELD(F, IconBackground),  CLIENT_FIELD(F, GoldColor),       CLIENT_FIELD(F, SilverColor),
                             CLIENT_FIELD(F, BrozenColor),     CLIENT_FIELD(F, DeckButtonList),  CLIENT_FIELD(F, PlayerImage),
                             CLIENT_FIELD(F, transition),      CLIENT_FIELD(F, WeaponDeckDefault), CLIENT_FIELD(F, WeaponDeckPvp1),
                             CLIENT_FIELD(F, WeaponDeckPvp2),  CLIENT_FIELD(F, WeaponDeckPvp3)};
  }

  // Dresses the area for the page's record and sets up the layout it picks.
  void SetUnit(CWeaponSelectPage* page);
  // Fades the area in or out through its transition (at once without one, or without anim).
  void Show(bool show, bool anim);
  // The portrait from that picture asset; the previous load is released first.
  void SetUnitImage(const std::string& assetId);
  CWeaponSelectPage_WeaponDeck* CurrentWeaponDeck() const;
  // The arena layout for a unit that plays so many cards a turn (one when the unit names none).
  CWeaponSelectPage_WeaponDeck* ArenaLayout(int32_t maxActionCount) const;
  std::vector<CWeaponSelectPage_WeaponDeck*> Layouts() const;

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<CWeaponSelectPage_WeaponDeck> current_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> portraitLoader_;
};

class CWeaponSelectPage : public CSingleton<CWeaponSelectPage>, public IPaginationController {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_WeaponSelect";
  static constexpr int32_t kUnlimitedCount = 2147483647;
  static constexpr int32_t kDeckSlots = 10;
  static constexpr int32_t PAGE_ITEM_COUNT = 15;

  using WeaponData = CWeaponSelectPage_WeaponData;

  // The page's show and hide: a fade, after which the hidden page goes inactive.
  engine::Ref<CUI_Transition> Transition;

  struct SetUpParam {
    std::vector<WeaponData> Weapons;
    // The unit's battle data at its level, whose design row names its default weapons; its
    // battle object gives the damage on the cards and the damage sort key.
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

  // The unit's stored deck made to fit the team: each weapon kept when no other place of the team
  // and no earlier slot holds it (or its stock is unlimited), else a free copy of the same weapon
  // (best quality first), else the unit's default weapon for that slot. A team index that names
  // no team gives the default deck. Slots whose default weapon the player does not own are left
  // out.
  static std::vector<std::string> GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex, int32_t placeIndex);
  // The unit's default deck: the first owned weapon of each default weapon, in deck order (empty
  // for a default weapon the player does not own).
  static std::vector<std::string> GetDefaultWeaponInvIds(const std::string& unitId);

  // Copies of one weapon merged into one entry, in the order each weapon first comes: the best
  // copy still free shows (an earlier one winning a tie), with the counts summed; a sum that
  // reaches the unlimited count stays unlimited. The input is not changed.
  static std::vector<WeaponData> StackWeaponData(const std::vector<WeaponData>& origin);
  // The list kept by the filter's choices and ordered by its sort key; the input is not changed.
  std::vector<WeaponData> GetFilteredWeaponData(const std::vector<WeaponData>& list) const;
  // What a list applies of the filter: the weapon types (inventory lists and the field guide),
  // the qualities (not the field guide), and the unit whose damage is the damage key (without
  // one, the effect's base stat at the entry's quality).
  struct FilterUse {
    bool WeaponType = false;
    bool Quality = true;
    std::function<std::shared_ptr<CB_UnitObject>()> DamageUnit;
  };
  static std::vector<WeaponData> FilterAndSort(const CWeaponSelectPage_WeaponFilter& filter, const std::vector<WeaponData>& list,
                                               const FilterUse& use);
  static std::string CountText(int32_t count);

  static engine::IEnumerator CreateInstance();
  engine::IEnumerator SetUp(SetUpParam param);
  void Show(bool show, bool anim, bool doNotResetFilter);
  bool IsShowing() const { return _show; }

  void FilterActive(bool active);
  void ShowFilter(bool active, bool anim);
  bool IsFilterOpen() const { return _isFilterOpen; }
  void ApplyDefaultFilter();
  void DoFilter();
  const std::string& SearchKeyword() const { return _searchKeyword; }
  void SearchKeyword(const std::string& keyword);
  void ClearSearchInput();
  void SetPageNumber(int32_t n);
  void PreviousPage() override { SetPageNumber(_pageNumber - 1); }
  void NextPage() override { SetPageNumber(_pageNumber + 1); }
  int32_t PageNumber() const { return _pageNumber; }
  const std::vector<WeaponData>& GetCurrentDisplayingWeaponData() const { return _weapons; }
  void SetTitle();
  // The edited unit's portrait on the deck, from that picture asset; loaded anew on every call.
  void SetUnitImage(const std::string& assetId);

  // Stores the shown deck of the edited unit on the game server.
  engine::IEnumerator SaveDeck();

  const SetUpParam& Param() const { return _param; }
  bool IsWeaponInventory() const { return _isWeaponInventory; }
  // The deck layout in use.
  CWeaponSelectPage_WeaponDeck* WeaponDeck() const { return _deck.Get(); }
  CWeaponSelectPage_WeaponDeckRoot* WeaponDeckRoot() const { return _deckRootView.Get(); }
  CWeaponSelectPage_WeaponFilter* WeaponFilter() const { return _filter.Get(); }
  CWeaponSelectPage_WeaponItem* GetListItem(int32_t index) const;
  CWeaponSelectPage_WeaponDiscardArea* WeaponDiscardArea() const { return _discard.Get(); }
  CWeaponSelectPage_WeaponDeckItem* GetDeckItem(int32_t index) const;

  // The press form of the deck edit: a pressed slot is chosen; a pressed list card goes to it.
  int32_t SelectedSlot() const { return _selectedSlot; }
  void SelectSlot(int32_t slot);
  void RemoveFromSlot();
  void SetDefaultDeck();
  void SetValidDeck();

  // The list cards' handlers.
  void WeaponItem_OnMouseDown(CWeaponSelectPage_WeaponItem* item);
  void WeaponItem_OnMouseUp(CWeaponSelectPage_WeaponItem* item);
  void WeaponItem_OnMouseEnter(CWeaponSelectPage_WeaponItem* item);
  void WeaponItem_OnMouseExit(CWeaponSelectPage_WeaponItem* item);
  void WeaponItem_OnClick(CWeaponSelectPage_WeaponItem* item);

  // The description popup of a held card: opened over the given transform with the weapon's
  // name and text, closed when either is missing. The list in inventory mode opens none.
  void ShowWeaponDescription(engine::Transform* follow, const std::optional<WeaponData>& data);
  CWeaponDescription* WeaponDescription() const;
  // Open while it has a transform to follow.
  bool WeaponDescriptionShown() const;
  // The keyword tooltips of the popup's text: asked for, they show after 0.4 s unless taken back
  // first; taken back, they hide at once. Without a keyword look-up on the popup both do nothing.
  void ShowWeaponDescriptionTooltips(bool show);
  CBUI_CardTextLookUp* WeaponDescriptionLookUp() const;

  // The edited unit's battle object, made on first use for the damage numbers.
  std::shared_ptr<CB_UnitObject> StatUnitObject() const;

  // Where the popup stands beside the card it follows, and its size, in world units; a zero
  // size is taken from the popup's own rectangle.
  engine::Vector2 WeaponDescriptionOffset{0.0f, 0.0f};
  engine::Vector2 WeaponDescriptionSize{0.0f, 0.0f};

  void Awake() override;
  void OnDestroy() override;
  // The popup follows its card each frame, kept inside the screen, and closes once the card has
  // moved more than 150 units from where it opened.
  void LateUpdate() override;

 private:
  void Bind();
  void DrawDeckRoot();
  void PlaceGrid();
  engine::Vector3 _descriptionOpenedAt{};
  SetUpParam _param;
  std::vector<WeaponData> _weaponsOrigin, _weapons;
  std::vector<engine::Ref<CWeaponSelectPage_WeaponItem>> _items;
  engine::Ref<CWeaponSelectPage_WeaponDeck> _deck;
  engine::Ref<CWeaponSelectPage_WeaponDeckRoot> _deckRootView;
  engine::Ref<CWeaponSelectPage_WeaponFilter> _filter;
  engine::Ref<CWeaponSelectPage_WeaponDiscardArea> _discard;
  engine::Ref<engine::Text> _title, _pageNumberText, _noResult;
  engine::Ref<engine::GameObject> _leftArrow, _rightArrow, _holderLayer, _deckRoot, _deckButtons;
  engine::Ref<engine::InputField> _searchInput;
  engine::Ref<CWeaponDescription> _description;
  engine::Ref<engine::Transform> _descriptionFollow;
  engine::Ref<CBUI_CardTextLookUp> _descriptionLookUp;
  engine::Coroutine _tooltipTask;
  engine::IEnumerator TooltipsAfterHold();
  mutable std::shared_ptr<CB_UnitObject> _statUnitObject;
  mutable std::shared_ptr<CB_UnitData> _statUnitOf;
  int32_t _selectedSlot = 0;
  int32_t _pageNumber = 0;
  std::string _searchKeyword;
  bool _show = false;
  bool _isFilterOpen = false;
  bool _isWeaponInventory = false;
  bool bound_ = false;
  // The grid, its paging and its empty-list line at their template places, and how far they rise
  // into the deck's place when no deck is shown (the inventory).
  std::vector<std::pair<engine::Ref<engine::Transform>, engine::Vector2>> gridPlaces_;
  float gridRise_ = 0.0f;
  int searchSub_ = -1;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
  static bool& Creating() {
    static bool creating = false;
    return creating;
  }
};
