#pragma once
// Page 1 of the battle result: what the battle earned in experience. The player's level and
// experience bar count up (CBR_PlayerExpView); each unit of the team has an icon whose
// experience bar and favourability heart fill (CBR_UnitIconsView with one CBR_UnitIcon per unit);
// the favourability level-ups and the items they grant are collected (CBR_FavorabilityController).
// The views bind their parts by name under their own object. The level-up popups are the lobby's,
// reached through the hook it installs (IBR_LevelUpPopups); they stand on the result's canvas.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/CB_TeamUnitData.h"
#include "battle/result/IBR_LevelUpPopups.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CB_UnitData;
class CUI_UGUIButton;
namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class CBR_PlayerExpView : public engine::MonoBehaviour {
 public:
  int32_t _playerExpBefore = -1;
  int32_t _playerExpAfter = -1;
  int32_t _playerLvBefore = -1;
  int32_t _playerLvAfter = -1;
  // Seconds the count-up aims at.
  float PlayerExpAnimLength = 2.0f;

  void SetLevelBefore(int32_t level, int32_t exp);
  // Stores the values after the battle; a level rise reports the player's level-up.
  engine::IEnumerator SetLevelAfter(int32_t level, int32_t exp);
  // Shows a level, a total experience and a gain.
  void SetPlayerLvExp(int32_t lv, int32_t exp, int32_t expGain);
  engine::IEnumerator StartPlayerExpAnim();

  bool ShowPlayerLvUpInstantly() const { return _showPlayerLvUpInstantly; }
  void ShowPlayerLvUpInstantly(bool on) { _showPlayerLvUpInstantly = on; }
  bool PlayerLvUpShown() const { return _playerLvUpShown; }
  // What the view shows.
  std::string LevelText() const;
  std::string GainText() const;
  std::string ExpText() const;
  float BarFill() const;

 private:
  engine::Text* TextAt(const char* path) const;
  bool _showPlayerLvUpInstantly = false;
  bool _playerLvUpShown = false;
};

class CBR_UnitIcon : public engine::MonoBehaviour {
 public:
  // The width of a full experience bar.
  static constexpr float kBarWidth = 237.0f;
  int32_t _index = -1;
  float _favExpNow = 0.0f, _favExpFrom = 0.0f, _favExpTo = 0.0f;
  int32_t _favLvMax = 10;
  int32_t _favLastLv = 0;
  float expNow = 0.0f;
  int32_t expFrom = 0, expTo = 0;
  int32_t lvmax = -1;
  float timer = -1.0f;
  float timerMax = 10.0f;
  float ExpAnimationDuration = 3.0f;
  // The count-up's tick (the first icon alone plays it), and the heart's animation, on only while
  // the shown favourability level differs from the one the count started at.
  engine::AssetRef<engine::AudioClip> sfx;
  engine::Ref<engine::Animator> FavorabilityAnim;
  // The heart of the favourability level: each image shows the sprite named by its prefix and the
  // level; the fill's fill amount is the progress within the level, and the glow keeps the sprite
  // of the level the count started at.
  std::string HeartImagePrefix;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> FavorabilityHeartImage;
  std::string HeartBarImagePrefix;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> FavorabilityHeartBarImage;
  std::string HeartLightImagePrefix;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> FavorabilityHeartLightImage;
  static constexpr auto Fields() {
    using C = CBR_UnitIcon;
    return record::FieldList{CLIENT_FIELD(C, sfx),
                             CLIENT_FIELD(C, HeartImagePrefix),
                             CLIENT_FIELD(C, FavorabilityHeartImage),
                             CLIENT_FIELD(C, HeartBarImagePrefix),
                             CLIENT_FIELD(C, FavorabilityHeartBarImage),
                             CLIENT_FIELD(C, HeartLightImagePrefix),
                             CLIENT_FIELD(C, FavorabilityHeartLightImage),
                             CLIENT_FIELD(C, FavorabilityAnim)};
  }
  // How many ticks the icon played.
  int32_t TickCount() const { return _ticks; }

  // Called with the icon's index when its level-up button is pressed.
  std::function<void(int32_t)> ShowLvUp;

  // Fills the icon for a count-up with the unit's record (dressed as the unit is, so its portrait
  // shows what the unit wears); no record hides it.
  void Set(int32_t index, const std::shared_ptr<CB_UnitData>& unitData, int32_t expfrom, int32_t expAdd,
           int32_t favExpFrom, int32_t favExpAdd);
  void Play();
  engine::IEnumerator CoPlay();
  bool DonePlaying() const { return _donePlaying; }
  bool LvUpShown() const;
  // The press of the level-up button.
  void OnLvUpPressed();
  std::string LevelText() const;
  std::string ExpGainText() const;
  float BarWidth() const;
  float HeartFill() const;

 protected:
  void LateUpdate() override;

 private:
  void Display(int32_t level, int32_t favLevel);
  // The heart's images of a favourability level (the glow too with withLight).
  void ShowHeart(int32_t favLevel, bool withLight);
  engine::Text* TextAt(const char* path) const;
  engine::GameObject* ObjectAt(const char* path) const;
  void BindButton();
  bool _startedPlaying = false;
  bool _donePlaying = false;
  bool _hasUnit = false;
  int32_t _ticks = 0;
  engine::Ref<CUI_UGUIButton> boundButton_;
  int buttonHandle_ = 0;

 protected:
  void OnDestroy() override;
};

class CBR_UnitIconsView : public engine::MonoBehaviour {
 public:
  struct UnitIconsViewData {
    std::vector<CB_TeamUnitData> TeamUnits;
    bool shouldGetInvUnit = true;
    std::vector<int32_t> unitExpBefore, unitLevelBefore, unitFavExpBefore, unitFavLevelBefore;
  };

  std::vector<CBR_UnitIcon*> UnitIcons;
  std::vector<int32_t> _unitExpBefore, _unitLevelBefore, _unitFavExpBefore, _unitFavLevelBefore;
  // Per shown unit: its prepared level-up popup, or none when its level did not rise (or no popup
  // could be made).
  std::vector<std::shared_ptr<IBR_LevelUpPopups::Popup>> _levelUpPanel;

  void SetUnitsLevelBefore(const UnitIconsViewData& data);
  engine::IEnumerator SetUnitIcons(UnitIconsViewData data);
  engine::IEnumerator PlayUnitIconsAnimation(UnitIconsViewData data);
  // Shows the prepared popup of the unit at that place until the player has closed it.
  engine::IEnumerator ShowLevelUp(int32_t index);
  bool UnitIconAnimationDone() const { return _done; }

 private:
  void CollectIcons();
  // Lays the first `shown` cards out in one row across the view's width, scaled up to fill it.
  void FitIconsToRow(size_t shown);
  bool _done = false;
};

class CBR_FavorabilityController : public engine::MonoBehaviour {
 public:
  struct ItemGain {
    std::string ItemId;
    int32_t Type = 0;
    int32_t Quantity = 0;
  };
  std::vector<CB_TeamUnitData> _units;
  // The units whose favourability level rose: (unit id, before, after), in team order.
  struct LevelUp {
    std::string unitId;
    int32_t before = 0, after = 0;
  };
  std::vector<LevelUp> _levelUps;
  // The prepared popups of those rises, in the same order (none where no popup could be made).
  std::vector<std::shared_ptr<IBR_LevelUpPopups::Popup>> _levelUpPanels;
  std::vector<ItemGain> _itemGains;

  engine::IEnumerator Setup(std::vector<CB_TeamUnitData> teamUnits);
  engine::IEnumerator PlayAnimation();
  bool AllShown() const { return _allShown; }

 private:
  bool _allShown = false;
};
