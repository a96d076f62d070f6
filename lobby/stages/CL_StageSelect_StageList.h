#pragma once
// The list of a chapter's stages beside the chapter map: one entry per battle, story, cinematic or
// sub-chapter stage, newest on top, under the chapter's banner. The sub page that built the list
// decides what pressing an available entry does; a locked entry tells why it is locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/CGameServer.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelectPage_StageListManager;
class CL_StageSelect_StageList_ListItem;

class CL_StageSelect_StageList_ListItemModel : public BaseItemModel {
 public:
  using Callback = std::function<void(CL_StageSelect_StageList_ListItem*, CL_StageSelect_StageList_ListItemModel*)>;
  static constexpr float kWidth = 600.0f;
  static constexpr float kBattleHeight = 180.0f;
  static constexpr float kStoryHeight = 124.0f;

  CL_StageSelect_StageList_ListItemModel() { _slotSizeMode = SlotSizeMode::CustomRectSize; }

  Callback BtnCallback;
  bool ShowLevelWarning = false;

  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return chapterStageData_; }
  // Sizes the slot by the stage's kind: story and cinematic entries are lower, a sub-chapter entry
  // is as high as the banner of the chapter it leads to.
  void ChapterStageData(std::shared_ptr<CB_ChapterStageData> stage);

 private:
  std::shared_ptr<CB_ChapterStageData> chapterStageData_;
};

// The banner over a chapter's list and over a sub-chapter entry: name, period and countdown.
class CL_StageSelect_StageList_ChapterBanner : public engine::Cloneable<CL_StageSelect_StageList_ChapterBanner, engine::MonoBehaviour> {
 public:
  enum class ETimeLimitType : int32_t { NoLimit = 0, EndOfDay = 1, EndOfEvent = 2 };

  CL_StageSelect_StageList_ChapterBanner() = default;
  CL_StageSelect_StageList_ChapterBanner(const CL_StageSelect_StageList_ChapterBanner& other) : Cloneable(other) {}

  engine::Ref<engine::Text> ChapterName;
  engine::Ref<engine::Text> ChapterDate;
  engine::Ref<engine::Text> TimeLeft;
  engine::Ref<engine::GameObject> TimeLeftTrs;
  engine::Ref<engine::Graphic> Banner;
  // The frame drawn over the banner, which takes the same sprite; may be absent.
  engine::Ref<engine::Image> BannerFrame;
  // Seconds the banner takes to fade in once its sprite is there.
  static constexpr float kBannerFade = 0.3f;

  void SetUp(const std::shared_ptr<CB_ChapterData>& chapter, bool dimWhenLocked);
  // The banner sprite id asked for last (the chapter's "Banner" with the language code), empty
  // for a chapter without one.
  const std::string& BannerId() const { return bannerId_.value; }
  ETimeLimitType TimeLimitType() const { return _timeLimitType; }
  bool Dimmed() const { return dimmed_; }
  // The countdown text for a span in whole seconds.
  static std::string CountdownText(int64_t seconds);
  // When the event of that id ends, as the game-event cache holds it; none for an event the
  // cache lacks or one that never ends.
  static std::optional<CGameServer::Instant> EventEndOf(const std::string& eventId);
  // A running event's period, both ends written in the server's time zone.
  static std::string EventPeriodText(CGameServer::Instant start, CGameServer::Instant end, const CGameServer::TimeZone& zone);

 protected:
  void Awake() override { Bind(); }
  void Update() override;
  void OnDestroy() override;

 private:
  void Bind();
  void UpdateTimeLeft();
  void ReleaseBanner();
  void SetBannerSprite(std::shared_ptr<const engine::Sprite> sprite);
  // The period line shows only with a banner picture under it.
  void ShowDateWithBanner();
  template <class T>
  struct NotCopied {
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    T value{};
  };
  NotCopied<std::shared_ptr<CLoadHelper<engine::SpriteAsset>>> bannerLoader;
  NotCopied<std::string> bannerId_;
  NotCopied<std::string> eventId_;
  bool hasDate_ = false;
  ETimeLimitType _timeLimitType = ETimeLimitType::EndOfDay;
  engine::Color bannerColor_{1, 1, 1, 1};
  bool dimmed_ = false;
  bool bound_ = false;
};
CLIENT_ENUM(CL_StageSelect_StageList_ChapterBanner::ETimeLimitType, NoLimit, EndOfDay, EndOfEvent);

class CL_StageSelect_StageList_ListItem
    : public engine::Cloneable<CL_StageSelect_StageList_ListItem, BaseScrollViewItem<CL_StageSelect_StageList_ListItemModel>> {
 public:
  static constexpr const char* BattleSprite_Star_On = "UI_StageSelection_Sprite03_1";
  static constexpr const char* BattleSprite_Star_Off = "UI_StageSelection_Sprite03_0";
  static constexpr int32_t kStarCount = 3;
  // The atlas holding the entry's plates, tags and crowns.
  static constexpr const char* kEntryAtlas = "common";
  // Seconds a press takes to grey the entry, and to bring it back.
  static constexpr float kPressFade = 0.2f;

  CL_StageSelect_StageList_ListItem() = default;
  CL_StageSelect_StageList_ListItem(const CL_StageSelect_StageList_ListItem& other) : Cloneable(other) {}

  engine::Ref<IUI_Button> Button;
  engine::Ref<engine::Text> StageNumber;
  engine::Ref<engine::GameObject> Locked;
  engine::Ref<engine::GameObject> New;
  // Darkened while the entry is held down.
  std::vector<engine::Ref<engine::Graphic>> ButtonPressGrahpics;
  engine::Ref<engine::GameObject> Battle_Transforms;
  // A battle entry's plate, band and number tab and its locked look, by the chapter's kind
  // ("Event" or "Regular", {0}) and the stage's difficulty name ({1}).
  std::string Battle_Base1SpriteNameFormat = "StageList_{0}_{1}_Base1";
  std::string Battle_Base2SpriteNameFormat = "StageList_{0}_{1}_Base2";
  std::string Battle_Base3SpriteNameFormat = "StageList_{0}_{1}_Base3";
  std::string Battle_BaseLockedSpriteNameFormat = "StageList_{0}_{1}_Locked";
  engine::Ref<IUI_AtlasSpriteAssigner_Single> Battle_Base1, Battle_Base2, Battle_Base3;
  engine::Ref<IUI_AtlasSpriteAssigner_Single> Battle_LockedHover;
  engine::Ref<engine::GameObject> MaterialTag_Transform;
  engine::Ref<engine::GameObject> StaminaHalf_Transform;
  engine::Ref<engine::GameObject> BossTag_Transforms;
  // The boss tags by the chapter's kind ({0}).
  std::string Battle_Base1BossTagSprite = "StageList_{0}_BossTag1";
  std::string Battle_Base2BossTagSprite = "StageList_{0}_BossTag2";
  std::string Battle_Base3BossTagSprite = "StageList_{0}_BossTag3";
  engine::Ref<IUI_AtlasSpriteAssigner_Single> Battle_BossTag1, Battle_BossTag2, Battle_BossTag3;
  std::vector<engine::Ref<IUI_AtlasSpriteAssigner_Single>> Battle_Star;
  engine::Ref<engine::Text> Battle_StageName;
  engine::Ref<engine::Text> Battle_TeamLevel;
  engine::Ref<engine::Text> Battle_Stamina;
  engine::Ref<engine::GameObject> Battle_LevelWarning;
  engine::Ref<engine::GameObject> BattleEvent_CountFlag;
  engine::Ref<engine::Text> BattleEvent_CountText;
  engine::Ref<engine::GameObject> Story_Transforms;
  engine::Ref<engine::GameObject> Story_LockedHover;
  engine::Ref<engine::Text> Story_StageName;
  engine::Ref<engine::GameObject> Cinematic_Transforms;
  engine::Ref<engine::GameObject> Cinematic_LockedHover;
  engine::Ref<engine::Text> Cinematic_StageName;
  engine::Ref<engine::GameObject> Chapter_Transforms;
  engine::Ref<CL_StageSelect_StageList_ChapterBanner> ChapterBanner;
  // The texts coloured for a battle of an event chapter, and those coloured for every other
  // entry; the regular colour is the template's own.
  std::vector<engine::Ref<engine::Graphic>> EventBattle_Text;
  engine::Color EventBattle_TextColor{1.0f, 0.84f, 0.45f, 1.0f};
  std::vector<engine::Ref<engine::Graphic>> Regular_Text;
  engine::Color Regular_TextColor{1, 1, 1, 1};

  const std::string& StageType() const { return _stageType; }
  bool IsNew() const { return _isNew; }
  // The id tutorials point at.
  const std::string& TutorialRefId() const { return tutorialRefId_; }
  // The crown sprite names shown, one per slot.
  const std::vector<std::string>& StarSprites() const { return starSprites_; }
  void SetItemModel(const std::shared_ptr<CL_StageSelect_StageList_ListItemModel>& model);
  // What a press does: the locked text for a closed stage, else the model's callback.
  void Press();

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;
  void OnSetData(const std::shared_ptr<CL_StageSelect_StageList_ListItemModel>& model, int32_t) override {
    SetItemModel(model);
  }

 private:
  void Bind();
  void UpdateNew(const CB_ChapterStageData& stage);
  void PressLook(bool down);
  std::string _stageType;
  bool _isNew = false;
  std::string tutorialRefId_;
  std::vector<std::string> starSprites_;
  bool bound_ = false;
  int32_t pressHandle_ = 0;
  int32_t downHandle_ = 0;
  int32_t upHandle_ = 0;
};

class CL_StageSelect_StageList_List
    : public engine::Cloneable<CL_StageSelect_StageList_List,
                               CUI_ScrollViewLayout<CL_StageSelect_StageList_ListItem, CL_StageSelect_StageList_ListItemModel>> {
 public:
  CL_StageSelect_StageList_List() = default;
  CL_StageSelect_StageList_List(const CL_StageSelect_StageList_List& other) : Cloneable(other) {}
  engine::Vector2 GetScrollViewCurrentNormalizedPos() const;
};

class CL_StageSelect_StageList : public engine::Cloneable<CL_StageSelect_StageList, engine::MonoBehaviour> {
 public:
  using ListItemModel = CL_StageSelect_StageList_ListItemModel;
  struct Param {
    std::shared_ptr<CB_ChapterData> ChapterData;
    std::vector<std::shared_ptr<ListItemModel>> Stages;
  };
  static constexpr const char* kInfoBoxCategory = "ChapterInfoBox";

  CL_StageSelect_StageList() = default;
  // A copy binds its own views by name when it wakes.
  CL_StageSelect_StageList(const CL_StageSelect_StageList& other) : Cloneable(other) {}

  std::string StageListName;
  engine::Ref<CL_StageSelectPage_StageListManager> StageListManager;
  engine::Ref<CL_StageSelect_StageList_List> StageList;
  engine::Ref<CL_StageSelect_StageList_ChapterBanner> ChapterBanner;
  engine::Ref<IUI_Button> InfoBtn;

  void SetStageListManager(CL_StageSelectPage_StageListManager* manager, const std::string& name);
  void Show(bool show, bool animated);
  bool IsShow() const { return shown_; }
  void SetData(std::shared_ptr<Param> param);
  void ScrollToStage(const std::string& chapterStageId, bool animated);
  const std::shared_ptr<Param>& Data() const { return _param; }
  const std::string& InfoBoxId() const { return _infoBoxId; }
  // Opens the chapter's information box; the first close marks it seen when markSeen.
  void OpenInfoBox(bool markSeen);

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  std::shared_ptr<Param> _param;
  std::string _infoBoxId;
  bool shown_ = false;
  bool bound_ = false;
  int32_t infoHandle_ = 0;
};
