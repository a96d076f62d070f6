#pragma once
// The lottery page: one menu tab per pool the server lists (sorted once by the pool's "ordering"
// parameter, every per-pool list built from that one order), under each tab the pool's carousel
// and draw buttons. Every visit reloads the pools (reused for two minutes) and the free-draw
// times; a press is checked (draws left today, free draw, tickets, buying missing tickets) and
// sent to the server, whose outcome goes to the lottery scene.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/CL_LotteryList.h"
#include "lobby/lottery/CL_LotteryMenuItem.h"
#include "lobby/lottery/CL_LotteryListDragArea.h"
#include "lobby/lottery/CL_Lottery_History.h"
#include "lobby/lottery/CL_Lottery_Milestone.h"
#include "lobby/lottery/CL_Lottery_GachaList.h"
#include "lobby/lottery/CL_Lottery_StepEvent.h"
#include "core/app/LotteryButtonData.h"
#include "lobby/shell/CLobbyPage_General.h"
#include "net/CGameServer_Gacha.h"
#include "net/GachaData.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/IUI_Button.h"

class CClassIcon;
class CUI_Tab;
class CUI_UGUIAtlasSpriteAssigner;
template <typename T>
class CLoadHelper;
namespace engine {
class SpriteAsset;
}

class CSON;

class CL_LotteryPage : public CLobbyPage_General {
 public:
  static constexpr const char* UnitDailyFlag = "_Flag_UnitGacha_count";
  static constexpr const char* WeaponDailyFlag = "_Flag_WeaponGacha_Count";
  static constexpr const char* UnitTicketProduct = "item_GachaTicketChar_001_1";
  static constexpr const char* WeaponTicketProduct = "item_GachaTicketWeapon_001_1";
  static constexpr const char* MagicBar = "_Item_Bar_MagicAny";
  // The label of a free draw where the texts have no word of the player's language for it.
  static constexpr const char* kFreeLabel = "免费";

  using LotteryButtonData = CL_LotteryPage_LotteryButtonData;
  struct LotteryButtonDataList {
    std::string poolId;
    std::vector<LotteryButtonData> lotteryButtons;
    int32_t ordering = 0;
  };
  enum class EventType : int32_t { NONE = 0, STEP = 1 };
  struct LotteryEventData {
    CL_LotteryPage::EventType EventType = CL_LotteryPage::EventType::NONE;
    std::string EventButtonImage;
    std::shared_ptr<CSON> Param;
    int32_t ordering = 0;
  };
  using LotteryMenuItemData = CL_LotteryMenuItem::LotteryMenuItemData;
  struct LotteryMachine {
    int32_t ordering = 0;
    virtual ~LotteryMachine() = default;
  };
  struct CharLotteryMachine : LotteryMachine {
    std::vector<CL_Lottery_GachaList::CharPoolTable> poolTables;
  };
  struct WeaponLotteryMachine : LotteryMachine {
    std::vector<CL_Lottery_GachaList::WeaponPoolTable> poolTables;
  };
  struct URLParam {
    bool Animated = false;
    int32_t LotteryMenuTabIndex = -1;
    int32_t LotteryListViewIndex = -1;
    std::optional<std::string> LotteryPoolId;
  };

  // Whether unit cards show the unit or its own weapon; kept across tabs and reloads.
  enum class EInfoType : int32_t { UNIT = 0, WEAPON = 1 };
  EInfoType currentInfoType = EInfoType::UNIT;
  // The information switch: every carousel's unit cards turn to the panel of the type, and the
  // current card shows its model for it at once.
  void SwitchInfo(EInfoType type);
  engine::Ref<IUI_Button> UnitInfoBtn, CharWeaponInfoBtn;

  // Per-pool data, each list in the one sorted order (stable by "ordering").
  static std::vector<std::shared_ptr<GachaData>> SortPools(std::vector<std::shared_ptr<GachaData>> pools);
  static int32_t Ordering(const GachaData& pool);
  static std::vector<LotteryMenuItemData> BuildMenu(const std::vector<std::shared_ptr<GachaData>>& sorted);
  static std::vector<LotteryButtonDataList> BuildButtons(const std::vector<std::shared_ptr<GachaData>>& sorted);
  static std::vector<LotteryEventData> BuildEvents(const std::vector<std::shared_ptr<GachaData>>& sorted);
  static std::vector<CL_LotteryList::CardData> BuildCards(const GachaData& pool);
  static std::vector<std::shared_ptr<LotteryMachine>> BuildMachines(const std::vector<std::shared_ptr<GachaData>>& sorted);
  // The tab a visit selects: the pool's tab when a pool id is given, else the index; anything
  // outside the menu becomes 0.
  static int32_t ChooseTab(const std::vector<LotteryMenuItemData>& menu, int32_t tabIndex,
                           const std::optional<std::string>& poolId);
  // A menu entry's time left until its pool closes, given how long that is: whole days from a day
  // on, else whole hours from an hour on, else the minutes; empty once the pool has closed.
  // value with the given decimals (halves to even), no trailing zeros, then "%".
  static std::string PercentText(float value, int32_t decimals);

  // What the press of button b of tab t would do, before anything is asked or sent.
  enum class EPressCheck : int32_t { FREE, CONFIRM, BUY_TICKETS, CANNOT_BUY, NO_DRAWS_LEFT, NO_BUTTON };
  EPressCheck CheckPress(int32_t tab, int32_t button) const;
  bool IsFreePress(int32_t tab, int32_t button) const;
  int32_t DrawsLeftToday(int32_t outcomeType) const;

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  // The page's show and hide clip, run from shown (0) to hidden (1) by the "Speed" parameter.
  engine::Ref<engine::Animator> Animator;
  CUI_AnimatorController* Anim();
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  engine::IEnumerator ReloadGachaInfo(int32_t tabIndex, int32_t listIndex, std::optional<std::string> poolId);
  void SetupMaxDailyGacha(int32_t max);
  void SelectTab(int32_t tab);
  void saveTabAndViewIndex();
  // Starts the draw flow of button b of the current tab; ignored while one runs.
  void PressDrawButton(int32_t button);

  // Seconds without input after which the carousel turns to its next card.
  static constexpr float kAutoTurnSeconds = 4.0f;
  bool autoTurnPage = false;
  float autoTurnPageTimer = 0.0f;
  // Moves the current tab's carousel by delta cards and refreshes the decorations.
  void MoveCard(int32_t delta);
  // Dragging the carousel: the press stops its slide, a drag moves its strip up to one card
  // either way, and the release pages once the strip is more than a fifth of a card away from
  // its card (else it slides back).
  void DragListDown();
  void DragList(float dx);
  void DragListRelease();
  engine::Ref<CL_LotteryListDragArea> LotteryListDragPaging;
  // The frame in which a drag's release paged: the billboard's next button under the finger does
  // not page a second time in it.
  int32_t ignoreBillboardBtnFrame = -1;

  int32_t CurrentTab() const { return currentTab_; }
  bool Reloading() const { return reloading_; }
  bool lotteryLock() const { return lotteryLock_; }
  int32_t ReloadCount() const { return reloads_; }

  std::vector<std::shared_ptr<GachaData>> gachaList;
  std::vector<LotteryMenuItemData> menuItemDataList;
  std::vector<engine::Ref<CL_LotteryList>> lotteryLists;
  // The carousel each listed pool uses, so a pool keeps its carousel (and its place in it) across
  // reloads wherever the pool moves in the menu.
  std::unordered_map<std::string, engine::Ref<CL_LotteryList>> lotteryListMap;
  // Carousels of pools no longer listed, waiting for a new pool; carousels are never destroyed.
  std::deque<engine::Ref<CL_LotteryList>> listPool;
  std::vector<LotteryButtonDataList> lotteryButtonDataLists;
  std::vector<LotteryEventData> lotteryEventList;
  std::vector<std::shared_ptr<LotteryMachine>> lotteryMachines;
  int32_t maxUnitDailyGacha = 35;
  int32_t maxWeaponDailyGacha = 35;

  // Views from the template.
  engine::Ref<engine::GameObject> MenuParent, MenuItemPrefab, ListParent, ListPrefab, ButtonParent, ButtonPrefab;
  engine::Ref<IUI_Button> LotteryListBtnL, LotteryListBtnR, HistoryBtn;
  engine::Ref<CL_Lottery_History> LotteryHistory;
  // The odds list of the current tab's pool.
  engine::Ref<IUI_Button> CatalogBtn;
  engine::Ref<CL_Lottery_GachaList> GachaList;
  engine::Ref<CL_Lottery_Milestone> LotteryMilestone;
  // Fills the odds list from the current tab's tables and opens it; a tab without tables opens nothing.
  void OpenGachaList();
  engine::Ref<IUI_Button> EventBtn, MilestoneBtn;
  // The event button's picture: in white while the button is on, in grey while it is off.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> EventBtnImageOn, EventBtnImageOff;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> EventBtnImageOnLoader;
  engine::Ref<engine::Text> MilestoneCounter;
  engine::Ref<CL_Lottery_StepEvent> StepEventPage;
  // Starts the step-up panel's set-up with the current tab's event data; it opens once filled.
  void OpenStepEvent();
  engine::Ref<engine::Text> Name, Title, DailyUnitGachaChancesLeft, DailyWeaponGachaChancesLeft;
  // The current unit's class, its rarity badge and the badge's shadow.
  engine::Ref<CClassIcon> Class;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> Rarity, RarityShadow;
  // The frames and bases around the carousel for a unit card or a weapon card, and the unit's
  // name plate.
  engine::Ref<engine::GameObject> CharBase, WeaponBase, CharFrame, CharFrontFrame, WeaponFrame, CharInfoBase;
  // Clips the carousel to its frame, except while a billboard is shown.
  engine::Ref<engine::Mask> RectMask;
  // A rarity badge sprite is this prefix followed by the rarity number.
  static constexpr const char* raritySpriteNamePrefix = CL_Lottery_HistoryItem::kRarityBadgePrefix;
  std::vector<engine::Ref<engine::GameObject>> lotteryMenuItems, lotteryButtonViews;
  // The menu's tab group over the entries' tabs and the carousels.
  engine::Ref<CUI_Tab> menuTab;

  // Sends the draw and hands its outcome to the lottery scene, which it loads; the page, when
  // given, is unlocked on the way. The lottery scene's draw again uses it without a page.
  // fromScene: the lottery scene's draw again, which keeps the progress checks running and shows
  // its loading box at once.
  static engine::IEnumerator Lottery(engine::Ref<CL_LotteryPage> page, std::string poolId, LotteryButtonData data,
                                     bool fromScene = false);
  // The parameters of the analytics report of a successful draw: the drawn units, field by field.
  static std::shared_ptr<CSON> UnitGetParams(const std::vector<CGameServer::CGacha::CAPI_Gacha::UnitData>& units);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator ShowAfterReload(engine::Ref<CL_LotteryPage> page, URLParam param);
  static engine::IEnumerator ConfirmLottery(engine::Ref<CL_LotteryPage> page, int32_t tab, int32_t button);
  // Builds the menu's entries, one a frame, then the carousels, each pool's in the frame after
  // the last, so a long pool list does not hold one frame up.
  engine::IEnumerator BuildViews();
  void RefreshTab();
  // A panel opened over the page, or closed: the carousel's turn, its model and its drag stop
  // while it is open; with menus, the top menu and the bottom menu's button step aside too.
  void PanelShown(bool open, bool menus);
  static void ShowMenus(bool show);
  // Loads the picture of the tab's event button; a tab without an event keeps the button hidden.
  void SetEventBtnImage(int32_t tab);
  // Shows the current carousel's model once the carousel is active again.
  static engine::IEnumerator Show3D(engine::Ref<CL_LotteryPage> page, bool wait);
  static constexpr int32_t kShow3DFrames = 600;
  int32_t Owned(const std::string& itemId) const;

  int32_t currentTab_ = 0;
  bool reloading_ = false;
  bool show_ = false;
  bool lotteryLock_ = false;
  int32_t reloads_ = 0;
 private:
  std::optional<CUI_AnimatorController> anim;
};
