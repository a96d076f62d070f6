#pragma once
// The square unit portrait of the lobby: the unit's icon on a rarity background, rarity marks and
// stars, class icon, level and break level, a caption, the unit's mood and a stamina tooltip, the
// badges of the running events that favour the unit (cycling when there are several), and a skin
// frame when the unit wears a frame accessory. It can show an empty slot, or a "mystery" unit drawn
// black.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_UnitData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CUnitThumbView : public engine::Cloneable<CUnitThumbView, engine::MonoBehaviour> {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  enum class EFrameSize : int32_t { SMALL = 0, LARGE = 1 };

  struct CUnitThumbViewData {
    bool Empty = false;
    bool MysteryMode = false;
    SpritePtr QuadSprite;
    int32_t Rarity = 3;
    int32_t Star = 1;
    std::string Text;
    std::vector<std::string> Class;
    EFrameSize FrameSize = EFrameSize::SMALL;
    std::shared_ptr<CB_UnitData> UnitData;
    std::shared_ptr<Unit> InvUnit;
    std::shared_ptr<std::unordered_map<std::string, SpritePtr>> SpriteCache;
    std::string QuadThumbId;
    std::optional<std::vector<std::string>> AccessoryIds;
  };

  // Parts set per template.
  engine::Ref<engine::GameObject> EmptyGroup, NonEmptyGroup;
  engine::Ref<engine::Image> UnitIcon, BaseIcon;
  // The ground of the empty slot, inside the empty group.
  engine::Ref<engine::Image> EmptyBaseIcon;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BaseIconASA;
  engine::Ref<engine::GameObject> Rarity3, Rarity4, Rarity5;
  engine::Ref<CClassIcon> ClassIcon;
  engine::Ref<engine::GameObject> ClassHolder, StarHolder;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> RarityStars;
  std::string RarityStarsOn_SpriteId = "star_on", RarityStarsOff_SpriteId = "star_off";
  engine::Ref<engine::GameObject> HappinessHolder;
  std::vector<engine::Ref<engine::GameObject>> HappinessIcons;
  engine::Ref<engine::GameObject> LevelHolder, BreakLevelHolder, StaminaBarHolder;
  engine::Ref<engine::Text> Level, BreakLevel, Text;
  engine::Ref<CUI_TooltipHolder> StaminaTooltipHolder;
  engine::Ref<IUI_Button> StaminaBtn;
  std::vector<engine::Ref<engine::GameObject>> SmallFrame, LargeFrame;
  engine::Ref<engine::GameObject> RarityFrameGroup, SkinFrameGroup;
  engine::Ref<engine::Image> SkinFrameTall, SkinFrameDefault;
  engine::Ref<engine::GameObject> BonusHolder;
  engine::Ref<engine::Text> BonusText;
  // The first is the badge.
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> Bonus;
  std::string UnitBgSpriteNameFormatSquare = "chara_bg_square_R";
  // What a template sets of a thumbnail: its parts.
  static constexpr auto Fields() {
    using V = CUnitThumbView;
    return record::FieldList{CLIENT_FIELD(V, EmptyGroup),   CLIENT_FIELD(V, NonEmptyGroup), CLIENT_FIELD(V, UnitIcon),
                             CLIENT_FIELD(V, BaseIcon),     CLIENT_FIELD(V, EmptyBaseIcon), CLIENT_FIELD(V, BaseIconASA),
                             CLIENT_FIELD(V, Rarity3),      CLIENT_FIELD(V, Rarity4),       CLIENT_FIELD(V, Rarity5),
                             CLIENT_FIELD(V, ClassIcon),    CLIENT_FIELD(V, ClassHolder),   CLIENT_FIELD(V, StarHolder),
                             CLIENT_FIELD(V, RarityStars),  CLIENT_FIELD(V, LevelHolder),   CLIENT_FIELD(V, Level),
                             CLIENT_FIELD(V, Text),         CLIENT_FIELD(V, SmallFrame),    CLIENT_FIELD(V, LargeFrame),
                             CLIENT_FIELD(V, HappinessHolder), CLIENT_FIELD(V, BonusHolder)};
  }
  static constexpr Unit::EHappiness HappinessOrder[] = {Unit::EHappiness::SHINING, Unit::EHappiness::HAPPY,
                                                        Unit::EHappiness::DULL, Unit::EHappiness::ANGRY};

  void SetUnitData(const CUnitThumbViewData& data);
  void SetUnitData(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<Unit> invUnit, EFrameSize frameSize);
  void SetText(const std::string& text);
  void SetStaminaUsing(std::optional<int32_t> amount) { _staminaUsing = amount; }
  void SetStaminaNumber(std::optional<int32_t> points);
  void SetButtonState(bool pressed, bool mysteryMode);
  void SetQuadSpriteLoader(std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader);
  void UseSelfCanvas(bool use);
  // Shows the frame of the last frame accessory among the ids (the rarity frame without one).
  void SetAccessoryFrame(const std::vector<std::string>& accessoryIds);

  // Whether a game event runs now: the lobby's event manager answers, which stands above the
  // views. Installed at start-up; until then no event runs and no event bonus shows.
  using EventActiveCheck = std::function<bool(const std::string& eventId)>;
  static void SetEventActiveCheck(EventActiveCheck check);

  bool ShowHappiness() const { return _showHappiness; }
  void ShowHappiness(bool v);
  bool ShowStars() const { return _showStars; }
  void ShowStars(bool v);
  bool ShowClass() const { return _showClass; }
  void ShowClass(bool v);
  bool ShowLevel() const { return _showLevel; }
  void ShowLevel(bool v);
  bool ShowBonus() const { return _showBonus; }
  void ShowBonus(bool v);

  // The icons and percents of the running event bonuses shown by icon.
  const std::vector<std::pair<std::string, int32_t>>& BonusIcons() const { return _BonusIconId; }
  int32_t BonusAnimIndex() const { return _bonusAnimIndex; }

  const std::shared_ptr<CB_UnitData>& UnitData() const { return _unitData; }
  EFrameSize FrameSize() const { return frameSize_; }
  int32_t StaminaShowing() const { return _staminaShowing; }
  // Refreshes the stamina shown (and the tooltip while it is open).
  void RefreshStamina();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ClearIcon();
  void ShowMood();
  void SetStaminaTooltip();
  void SetEventBonus();
  void AnimateBonus();
  // Loads a badge icon; on arrival the badge takes it at 105 x 105 (and `thenShow` shows it).
  void LoadBonusIcon(const std::string& iconId, bool thenShow);
  void SetBonusPercent(int32_t percent, float alpha);
  CUI_UGUIAtlasSpriteAssigner* Badge() const { return Bonus.empty() ? nullptr : Bonus.front().Get(); }
  CUnitThumbViewData data_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> QuadSpriteLoader;
  std::shared_ptr<CLoadHelper<engine::TextFile>> SkinFrameLoader;
  std::vector<std::shared_ptr<CLoadHelper<engine::SpriteAsset>>> skinSpriteLoaders_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> BonusIconLoader;
  std::vector<std::pair<std::string, int32_t>> _BonusIconId;
  float _bonusAnimTimer = 0.0f;
  float _bonusAnimTime = 4.0f;
  int32_t _bonusAnimIndex = 0;
  bool _isBonusSwap = false;
  std::shared_ptr<CB_UnitData> _unitData;
  std::shared_ptr<Unit> _unit;
  bool _mysteryMode = false;
  std::string _text;
  std::optional<int32_t> _staminaUsing, _stamina;
  int32_t _staminaShowing = 0;
  bool openStaminaToolTips = false;
  bool _showHappiness = true, _showStars = true, _showClass = true, _showBonus = true, _showLevel = true;
  std::string _currentQuadThumbId;
  EFrameSize frameSize_ = EFrameSize::SMALL;
  std::shared_ptr<engine::Tween> iconTween_, baseTween_;
  int pressHandler_ = 0;
};
CLIENT_ENUM(CUnitThumbView::EFrameSize, SMALL, LARGE);
