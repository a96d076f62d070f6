#pragma once
// The unit results of a draw: one item per unit drawn, in draw order, in a grid of at most
// maxRow rows whose columns move closer together the more of them there are. A new unit shows
// its new mark; a unit already owned shows the break level it reached.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace engine {
class GameObject;
class Text;
class RectTransform;
}  // namespace engine
class CItemView;
class CUI_UGUIButton;
class CUnitThumbView;

class CLotteryScene_Unit_ItemListItem : public engine::MonoBehaviour {
 public:
  CLotteryScene_Unit_ItemListItem() = default;
  // A copy keeps the shared flare templates only: its views are its own objects, found again by
  // name, and the flares and tweens of the item it copies stay that item's.
  CLotteryScene_Unit_ItemListItem(const CLotteryScene_Unit_ItemListItem& other)
      : engine::MonoBehaviour(other),
        popFlareOnAllFinishGO(other.popFlareOnAllFinishGO),
        loopBGFlareAfterAllFinishGO(other.loopBGFlareAfterAllFinishGO),
        newCharWordAppearSFX(other.newCharWordAppearSFX),
        breakWordAppearSFX(other.breakWordAppearSFX),
        breakLevelExplodeRingSFX(other.breakLevelExplodeRingSFX) {}
  struct CUI_ItemListItemData {
    std::string unitId;
    bool isNew = false;
    int32_t fromBreakLevel = 1;
    int32_t toBreakLevel = 0;
    int32_t maxBreakItem = 0;
    std::function<void(const std::string&)> unitThumbBtn_OnPressed;
  };

  void SetUp(CUI_ItemListItemData data);
  // The rewards of an owned unit: the blueprint pieces its next break level needs from
  // breakLevel, and the break items it got for an already full break level.
  void SetItem(const std::string& itemId, const std::string& unitId, int32_t breakLevel);
  // Grows the item in after the delay, in seconds of game time; an owned unit then flips over to
  // its rewards and shows the break level the draw raised it to.
  void PlayAnimation(float delay);
  // Pops the rewards in and plays the closing flares, timed from the delay.
  void PlayFinishPopVFX(float delay);
  // Stops the item's animations and removes the flares it spawned.
  void Reset();
  const CUI_ItemListItemData& Data() const { return _data; }
  // The break level the item shows ("" for a new unit or before its level shows).
  std::string ShownBreakLevel() const;
  bool ShowsRewards() const { return showWeapon; }
  int32_t RarityCache() const { return _rarityCache; }
  engine::GameObject* PopFlare() const { return popFlareGO.Get(); }
  engine::GameObject* LoopFlare() const { return itemLoopFlareGO.Get(); }
  // The flares spawned over a new rare unit (the burst and the looping flare's holder).
  int32_t NewUnitFlares() const { return newUnitFlares_; }

  engine::Ref<engine::Text> Name;
  // The unit's thumbnail in the large frame: its face, rarity ground and frame, class and stars.
  engine::Ref<CUnitThumbView> UnitThumbView;
  // Keeps the new-unit mark moving while it shows; off for a unit already owned.
  engine::Ref<engine::MonoBehaviour> NewCharShake;
  // The press on the unit's thumbnail (the item itself).
  engine::Ref<CUI_UGUIButton> UnitThumbBtn;
  engine::Ref<engine::GameObject> NewObject;
  engine::Ref<engine::Text> BreakLevel;
  engine::Ref<engine::Transform> WeaponViewRootTrs, BreakViewRootTrs, WeaponViewTrs, BreakViewTrs;
  engine::Ref<engine::GameObject> LimitBreakObject, LimitBreakMaxUp, LimitBreakMax, BreakAlreadyMax;
  engine::Ref<engine::Image> BreakLevelImage, glowBreakLevelImage, breakLevelExplodeRingRawImage;
  // The badge's own colour, which it returns to where a pictured badge would turn white (its
  // picture's own colours): a plain badge turned white would hide the white level on it.
  engine::Color badgeColour_ = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  bool badgeColourKept_ = false;
  engine::Ref<CItemView> ItemView, BreakItemView;
  // The flare templates, inactive objects of the scene.
  engine::Ref<engine::GameObject> popFlareOnAllFinishGO, loopBGFlareAfterAllFinishGO;
  // The sounds of the new mark, of the break mark and of the new level's ring.
  engine::AssetRef<engine::AudioClip> newCharWordAppearSFX, breakWordAppearSFX, breakLevelExplodeRingSFX;

  static constexpr auto Fields() {
    using I = CLotteryScene_Unit_ItemListItem;
    return record::FieldList{CLIENT_FIELD(I, popFlareOnAllFinishGO), CLIENT_FIELD(I, loopBGFlareAfterAllFinishGO),
                             CLIENT_FIELD(I, newCharWordAppearSFX), CLIENT_FIELD(I, breakWordAppearSFX),
                             CLIENT_FIELD(I, breakLevelExplodeRingSFX)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void BindViews();
  engine::IEnumerator Anim(float delay);
  engine::IEnumerator DelayCallFunc(float at, int32_t step);
  void PopStep(int32_t step);
  // After the wait, runs a curve over the duration with t from 0 to 1, applied each frame.
  static engine::IEnumerator Curve(float duration, std::function<void(float)> apply, float wait = 0.0f);
  void Grey();
  void BindThumb(engine::Transform* root);
  // Shakes the piece's rotation in its own plane, fading out, and sets it upright when it ends.
  void ShakeRotation(engine::Transform* t);
  static void PlaySfx(const engine::AssetRef<engine::AudioClip>& clip);
  void Track(std::shared_ptr<engine::Tween> tween);
  void KillTweens();
  CUI_ItemListItemData _data;
  bool showWeapon = false;
  bool _isNewUnitCache = false;
  int32_t _rarityCache = 3;
  int32_t _maxBreakItemCache = 0;
  int32_t newUnitFlares_ = 0;
  int32_t thumbSub_ = -1;
  engine::Ref<engine::GameObject> popFlareGO, itemLoopFlareGO, newBurstGO, newScaledGO;
  std::vector<std::shared_ptr<engine::Tween>> tweens_;
};

class CLotteryScene_Unit_ItemList : public engine::MonoBehaviour {
 public:
  struct Layout {
    int32_t columns = 0;
    engine::Vector2 size;
    engine::Vector2 spacing;
  };
  // The columns, the list's size and the spacing between columns for n items.
  static Layout ComputeLayout(int32_t n, engine::Vector2 cell, int32_t maxRow, int32_t columnCountWithZeroSpacing,
                              float columnSpacingPerDistanceFromZero);

  float cellWidth = 180.0f;
  float cellHeight = 200.0f;
  int32_t maxRow = 2;
  int32_t columnCountWithZeroSpacing = 5;
  float columnSpacingPerDistanceFromZero = 15.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLotteryScene_Unit_ItemList, cellWidth), CLIENT_FIELD(CLotteryScene_Unit_ItemList, cellHeight),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, maxRow),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, columnCountWithZeroSpacing),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, columnSpacingPerDistanceFromZero)};
  }

  // Makes the list hold exactly one hidden item per entry, the first item serving as template.
  void SetItems(std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries);
  // Sizes the list and places its items in the grid.
  void RecalculateLayout();
  const std::vector<engine::Ref<CLotteryScene_Unit_ItemListItem>>& Items() const { return items_; }
  int32_t ItemCount() const { return count_; }


 private:
  void Collect();
  std::vector<engine::Ref<CLotteryScene_Unit_ItemListItem>> items_;
  int32_t count_ = 0;
};
