#pragma once
// The weapon field guide's list: the catalogue its page hands over, filtered by weapon type and
// sorted by the filter panel (qualities do not apply: every weapon stands at its perfect quality),
// narrowed by the search, twenty-one cards to a page. A card of a weapon the player never obtained
// is grey with a placeholder picture by rarity and opens nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/CB_ActionData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/widgets/CUI_Transition.h"

class CB_WeaponView;
class CUI_SpriteAtlasCache;
class CUI_UGUIAtlasSpriteAssigner;
class CL_WeaponFieldGuidePage_WeaponSelect;
class IUI_Button;
namespace engine {
class CanvasGroup;
class Image;
class InputField;
class Text;
}  // namespace engine

// The filter panel as the field guide's list holds it: its changes filter that list again, its
// default button resets it and its finish button closes it.
class CL_WeaponFieldGuidePage_WeaponFilter : public CWeaponSelectPage_WeaponFilter {
 public:
  engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect> FGWeaponSelectPage;
  // The panel put on the list's object (the shared panel's template, taken over by this class).
  static CL_WeaponFieldGuidePage_WeaponFilter* AttachTo(CL_WeaponFieldGuidePage_WeaponSelect* list);
};

// One card of the list.
class CL_WeaponFieldGuidePage_WeaponItem : public engine::MonoBehaviour {
 public:
  struct WeaponData {
    std::shared_ptr<CB_ActionData> ActionData;
    EWeaponQuality Quality = EWeaponQuality::PREFECT;
    int32_t Count = 1;
    bool Obtained = false;
  };
  static constexpr const char* kUnknownSpritePrefix = "_wicon_unknown_R";
  std::string WeaponImageUnknownSpriteNamePrefix = kUnknownSpritePrefix;
  static std::string UnknownSpriteName(const std::string& prefix, int32_t rarity) { return prefix + std::to_string(rarity); }
  // The card's parts, found below the card by their template names when not set: the holder of
  // everything drawn ("Holder"), which the card lifts into its list's holder layer, one layer of
  // drawings over the cards' press areas; in it the weapon's wrap ("Holder/WeaponWrap") with the
  // weapon view, its icon and the unknown picture, the name, and the grey base and frame of a
  // weapon not yet obtained.
  engine::Ref<engine::Transform> HolderLayer, TargetedHolderLayer, WeaponWrap;
  engine::Ref<engine::Text> WeaponName;
  engine::Ref<engine::Image> WeaponImage, WeaponFrame, WeaponBase;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> WeaponImageUnknown;
  engine::Ref<CB_WeaponView> WeaponView;
  // The lifted holder stands this far above the card's own place.
  static constexpr float kHolderLift = 20.0f;

  // Draws the entry (or nothing) and remembers the list its press goes to.
  void SetUp(CL_WeaponFieldGuidePage_WeaponSelect* list, const std::optional<WeaponData>& entry);
  const std::optional<WeaponData>& Data() const { return data_; }
  bool IsDown() const { return isDown_; }
  // Held (the card's button down), a card of a weapon with copies grows to 1.2 in a tenth of a
  // second; let go, it shrinks back.
  void OnMouseDown();
  void OnMouseUp();
  // A press released on the card.
  void OnClick();

 protected:
  // The lifted holder is no child of the card any more: it comes, goes and dies with the card.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BindParts();
  void LiftHolder();
  void ScaleTo(float to);
  engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect> list_;
  std::optional<WeaponData> data_;
  bool isDown_ = false;
  bool partsBound_ = false;
  std::shared_ptr<engine::Tween> scale_, wrapReturn_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};

// The cards of one page: copies of the template's model card.
class CL_WeaponFieldGuidePage_WeaponList {
 public:
  void Bind(engine::Transform* root, const std::string& modelPath) { rows_.Bind(root, modelPath); }
  // The items of count cards, laid out seven to a line.
  std::vector<CL_WeaponFieldGuidePage_WeaponItem*> SetItemCount(int32_t count);
  const WeaponPageRows& Rows() const { return rows_; }

 private:
  WeaponPageRows rows_;
};

class CL_WeaponFieldGuidePage_WeaponSelect : public engine::MonoBehaviour {
 public:
  using WeaponData = CL_WeaponFieldGuidePage_WeaponItem::WeaponData;
  static constexpr int32_t PAGE_ITEM_COUNT = 21;
  static constexpr int32_t kCardsPerLine = 7;
  // The atlas of the unknown weapons' sprites and of the rarity stars.
  static constexpr const char* kSpriteAtlas = "common";

  // The layer the cards lift their drawings into: active exactly while the list has an entry.
  engine::Ref<engine::GameObject> TargetedHolderLayer;
  // The plain backdrop that stands until a catalogue is set up, the cards' wrap (active while the
  // list shows) and the list's own transition.
  engine::Ref<engine::GameObject> Background, Wrap;
  engine::Ref<CUI_Transition> Transition;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_WeaponFieldGuidePage_WeaponSelect, TargetedHolderLayer),
                             CLIENT_FIELD(CL_WeaponFieldGuidePage_WeaponSelect, Background),
                             CLIENT_FIELD(CL_WeaponFieldGuidePage_WeaponSelect, Wrap),
                             CLIENT_FIELD(CL_WeaponFieldGuidePage_WeaponSelect, Transition)};
  }

  struct SetUpParam {
    std::vector<WeaponData> Weapons;
    // Called for a card of an obtained weapon.
    std::function<void(const SetUpParam&, CL_WeaponFieldGuidePage_WeaponSelect*, const WeaponData&)> OnClickCallback;
    bool ResetPageNumber = false;
  };

  // Takes the record's catalogue and lists it from the page the record asks for.
  void SetUp(SetUpParam param);
  // The list's views come and go; shown, the list is filtered again.
  void Show(bool show, bool anim);
  bool IsShowing() const { return show_; }
  // The filter panel: opened and closed by the filter button (closing stores the choices and
  // filters again), its defaults.
  void FilterActive(bool active);
  bool IsFilterOpen() const { return isFilterOpen_; }
  void ApplyDefaultFilter();
  void DoFilter();
  void SearchKeyword(const std::string& keyword);
  const std::string& SearchKeyword() const { return searchKeyword_; }
  void ClearSearchInput();
  void SetPageNumber(int32_t n);
  int32_t PageNumber() const { return pageNumber_; }
  static int32_t LastPage(int32_t count) { return std::max(0, (count - 1) / PAGE_ITEM_COUNT); }
  const std::vector<WeaponData>& GetCurrentDisplayingWeaponData() const { return weapons_; }
  // The entries the list's filter keeps, in its order.
  std::vector<WeaponData> GetFilteredWeaponData(const std::vector<WeaponData>& list) const { return FilterEntries(filter_.Get(), list); }
  // The same for a given filter: weapon types applied, qualities not, every entry taken at its
  // perfect quality for the damage key. Without a filter all are kept.
  static std::vector<WeaponData> FilterEntries(const CWeaponSelectPage_WeaponFilter* filter, const std::vector<WeaponData>& entries);
  // The entries whose name or description holds the keyword (ignoring the case of Latin letters).
  static std::vector<WeaponData> Search(const std::vector<WeaponData>& entries, const std::string& keyword);
  // A card pressed: the record's callback, for an obtained weapon only.
  void WeaponItem_OnClick(CL_WeaponFieldGuidePage_WeaponItem* item);

  CWeaponSelectPage_WeaponFilter* WeaponFilter() const { return filter_.Get(); }
  const CL_WeaponFieldGuidePage_WeaponList& WeaponList() const { return list_; }
  const SetUpParam& Param() const { return param_; }
  // The atlases of the cards' unknown pictures and rarity stars, shared by every card.
  std::shared_ptr<CUI_SpriteAtlasCache>& UnknownSprites();
  std::shared_ptr<CUI_SpriteAtlasCache>& StarSprites() { return starSprites_; }

  void Bind();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  SetUpParam param_;
  std::vector<WeaponData> origin_, weapons_;
  std::string searchKeyword_;
  engine::Ref<CWeaponSelectPage_WeaponFilter> filter_;
  bool isFilterOpen_ = false;
  bool show_ = false;
  engine::Ref<engine::InputField> searchInput_;
  int searchSub_ = -1;
  CL_WeaponFieldGuidePage_WeaponList list_;
  int32_t pageNumber_ = 0;
  std::shared_ptr<CUI_SpriteAtlasCache> unknownSprites_, starSprites_;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};
