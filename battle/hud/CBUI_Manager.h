#pragma once
// The battle UI manager, hub of the battle screen: the battle UI state and its veto, the
// registries of HUD parts and field overlays, the stack of overlay items with the mask of the
// battle controls, auto mode, cut-in mode and the screen input block, the level's UI settings,
// unit HUD refreshes, the scene tint and the temporary camera zoom while a card is aimed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/IB_BattleUI.h"
#include "battle/hud/IBUI_Component.h"
#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"

namespace engine {
class Canvas;
}  // namespace engine
class CB_Manager;
class CBFI_HUD;
class CBUI_AreaPreviewManager;
class CB_WorldData;
class CB_LevelData;
class CB_UnitObject;
class CBUI_EnemyMovingPanel;
class CBUI_Victory;
class CBUI_TimeMovingPanel;
class CB_GameOverScreen;
class CB_TimesUpScreen;
class CGridVector;
class CGridUnit;
class CBUI_DropList;
class CBUI_RubbishBin;
class CB_BookPagePage;
class CBUI_FullUnitInfo;
class CBUI_FullWeaponInfo;
class CBUI_Formation;
class CB_ActionData;
enum class EWeaponQuality : int32_t;

class CBUI_Manager : public CSingleton<CBUI_Manager> {
 public:
  using EUIState = IB_BattleUI::EUIState;
  using EState = IB_BattleUI::EUIState;
  using EAutoMode = IB_BattleUI::EAutoMode;
  // A listener of state changes; false vetoes the change.
  using DOnUIStateChanged = std::function<bool(EState state, bool anim)>;

  // A panel or box opened above the battle.
  class IBattleOverlayItem {
   public:
    virtual ~IBattleOverlayItem() = default;
    // Asks the item to close; true when it closed.
    virtual bool Dismiss() = 0;
    // True while auto play must wait for the item.
    virtual bool StopAutoMode() = 0;
  };

  // Auto mode reads and writes like a field, through the manager's rules.
  class AutoModeProperty {
   public:
    explicit AutoModeProperty(CBUI_Manager* owner) : owner_(owner) {}
    AutoModeProperty(const AutoModeProperty&) = delete;
    operator EAutoMode() const;
    AutoModeProperty& operator=(EAutoMode mode);
    AutoModeProperty& operator=(const AutoModeProperty& other) { return *this = static_cast<EAutoMode>(other); }

   private:
    CBUI_Manager* owner_;
  };

  static constexpr const char* STRING_GIVE_UP_MESS = "STRING_GIVE_UP_MESS";
  static constexpr const char* BATTLE_CONTROL = "BattleControl";

  CBUI_Manager() = default;
  // A copy made from a template is a fresh manager: nothing of a running battle is copied.
  CBUI_Manager(const CBUI_Manager& other) : CSingleton<CBUI_Manager>(other) {}
  CBUI_Manager& operator=(const CBUI_Manager&) = delete;

  // The template of the battle HUD in the sample content.
  static constexpr const char* HUD_TEMPLATE_ID = "_prefab_BattleHUD";
  // Loads the battle HUD template and makes its objects; done receives the scene's manager (a bare
  // manager made by code when the template cannot be had, with an error logged).
  static engine::IEnumerator LoadBattleHUD(std::function<void(CBUI_Manager*)> done);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Makes this manager the battle UI of the battle manager (the one in the scene when none given).
  void InstallOn(CB_Manager* manager = nullptr);

  // State: listeners may veto; the components are told now or after timeDelay seconds of real time.
  void SetUIState(EUIState state, bool animated, float timeDelay = 0.0f);
  EUIState UIState() const { return _currentUIState; }
  EUIState CurrentUIState() const { return _currentUIState; }
  // Listener ids, in subscription order; a removed id is forgotten.
  int32_t AddUIStateListener(DOnUIStateChanged listener);
  void RemoveUIStateListener(int32_t id);

  // What the battle's parts reach through the manager: the area previewers of field effects.
  struct CReference {
    CReference();
    std::shared_ptr<CBUI_AreaPreviewManager> AreaPreviewer;
    // The discard bin and the drop list, which take their places here when they first wake.
    engine::Ref<CBUI_RubbishBin> RubbishBin;
    engine::Ref<CBUI_DropList> DropList;
    engine::Ref<CBUI_FullUnitInfo> FullUnitInfo;
    engine::Ref<CBUI_FullWeaponInfo> FullWeaponInfo;
    // The pre-battle placement panel.
    engine::Ref<CBUI_Formation> Formation;
  };

  // The full information of a unit, over the paused battle; false closes it (a unit named on a
  // close fills the hidden panel).
  void ShowUnitInfo(bool show, const std::shared_ptr<CB_UnitObject>& unitObj);
  bool IsUnitInfoShowing() const;
  // The description of a card while it is pressed, with its keyword tooltips.
  void ShowWeaponInfo(bool show, const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality);
  void ShowWeaponDescriptionTooltips(bool show);
  CReference Reference;

  // Registries.
  void AddBattleUIComponent(IBUI_Component* com);
  void AddBattleFIComponent(IBFI_Component* com);
  void RemoveBattleFIComponent(IBFI_Component* com);
  void ShowFieldUI(bool on);
  void ShowFieldUIAllGraphic(bool on);
  size_t BattleUIComponentCount() const { return _battleUIComponent.size(); }

  // Overlay items.
  void RegisterOverlayItem(IBattleOverlayItem* item);
  void UnregisterOverlayItem(IBattleOverlayItem* item);
  bool IsItemInManage(IBattleOverlayItem* item) const;
  bool DismissLastOverlayItem();
  void DismissAllOverlayItem();
  bool HasOverlayUI() const;
  bool HasAutoBlock() const;
  bool HadOverlayUIThisFrame() const;
  int32_t LastFrameNumberWithOverlayUI = -1;
  // The battle menu's open state, told by the menu bar.
  bool MenuOpen = false;
  // The screen area, in the battle UI camera's world units, in which a drag pans the battle
  // camera; an empty one is the whole screen.
  engine::Rect m_SceneControlArea;
  // Whether the battle controls are masked by this manager.
  bool BattleControlMasked() const { return m_masked; }
  // A back press (the device's back key); true when the battle used it.
  bool OnBack();

  // Auto mode.
  AutoModeProperty GameAutoMode{this};
  EAutoMode GetGameAutoMode();
  void SetGameAutoMode(EAutoMode mode);
  bool GameAutoModeAvailable() const;
  bool GameAutoModeUnlocked() const;

  // Screen control.
  void ShowAllUI(bool on);
  void SetCutInMode(bool on);
  bool CutInMode() const { return cutInMode; }
  void SetAllScreenInputBlock(bool block);
  bool ScreenInputBlocked() const;
  void SetTurn(CB_WorldData* worldData);
  void SetLevelUI(const std::shared_ptr<CB_LevelData>& levelData);
  bool MenuBarShown() const { return m_menuBarShown; }
  bool MenuButtonEnabled() const { return m_menuBtnEnabled; }
  // The time tick the menu bar shows.
  int32_t shownTick = 0;
  bool RubbishBinShown() const { return m_rubbishBinShown; }
  // Whether a held card is over the discard bin.
  bool IsDiscardingCard() const;
  // Opens the drop list with what the battle has dropped so far.
  void ShowDropList();
  void UpdateAllUnitHud(bool delayed);
  void HideAllExtraUnitHud();

  // The scene tint around an area, and its target colour alone.
  void SetSceneTincArea(engine::Color color, const CGridVector& pos, const CGridUnit& radius, const CGridUnit& minRadius);
  void SetSceneTincArea(engine::Color color);
  engine::Color enviTargetMulColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool sceneTintOn = false;
  // The scene's multiply colour, moving towards the target each frame while the tint is on.
  engine::Color sceneTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Vector3 sceneTintCenter;
  float sceneTintRadius = 0.0f;
  float sceneTintMinRadius = 0.0f;

  // The camera zooms out while a card is aimed, when the player asks for it.
  void SetTempZoomDelayed(float zoomLevel);
  void CancelTempZoomDelayed();
  float cameraZoomLevel = 0.3f;

  // The layer that carries the units' field HUDs, and the look each of them copies (none when
  // the HUD's template has no such layer).
  engine::Transform* FieldHudLayer() const { return m_fieldHudLayer.Get(); }
  engine::GameObject* UnitHudTemplate() const { return m_unitHudTemplate.Get(); }
  // The battle screen's canvas on this object (null when it has none), as GetComponent finds it.
  // Every unit's HUD and number asks for it each frame; the answer is kept while it lives.
  engine::Canvas* ScreenCanvas() const;
  // How far up (field layer units) the unit's hit-point plate is drawn from its place in front of
  // the unit's feet, so that the plates of units standing close together do not cover each other.
  // All shown plates are laid out together once a frame, from where their units stand, whichever
  // HUD asks first; the same pass puts the pieces in the order the field shows their units.
  float UnitHudLift(const CBFI_HUD* hud);
  // The space kept between two plates lifted apart.
  static constexpr float kUnitHudGap = 4.0f;

  // The templates of the end screens, by asset id.
  struct CSetting {
    std::string VictoryUIID = "_BattleSystemUI_Victory";
    std::string TimesUpUIID = "_BattleSystemUI_TimesUp";
    std::string VictoryStampID = "_BattleSystemUI_VictoryStamp";
    std::string GameOverScreenUIID = "_BattleSystemUI_GameOver";
    std::string BookPageUIID = "_BattleSystemUI_BookPage";
  };
  CSetting Setting;
  using HideAction = IB_BattleUI::HideAction;
  // The presentations that end a battle. Each blocks screen input, is queued on the battle
  // scheduler behind the steps already queued for the tick (times up before victory or defeat),
  // loads its screen on first use and keeps it, and calls back once the screen hands over. A
  // screen whose template is missing calls back at once; a screen that never hands over is given
  // up after END_SCREEN_WAIT_LIMIT seconds of real time, with an error logged.
  void ShowWin(std::function<void()> callback);
  // The callback receives the restore action that brings the HUD back after a revival.
  void ShowLose(std::function<void(HideAction)> callback);
  // The callback receives the screen's hide action.
  void ShowTimesUp(std::function<void(HideAction)> callback);
  // Asks the player whether to give the battle up, with the battle paused; the callback receives
  // true when it was given up, false when the player declined or the battle had already ended.
  void ShowGiveUp(std::function<void(bool)> callback);
  // Shows a page of an in-game book over the battle and ends when the player has closed it (or the
  // page is gone with its scene); a page whose template is missing ends at once, logged.
  engine::IEnumerator ShowBookPageData(std::string bookPageId);
  CB_BookPagePage* BookPagePage() const;
  static constexpr int32_t GIVE_UP_ACTION_RAISE = 9999;
  static constexpr float END_SCREEN_WAIT_LIMIT = 15.0f;
  // How long a presentation waits behind the battle's queued steps, while they do not move on,
  // before it starts by itself.
  static constexpr float END_QUEUE_WAIT_LIMIT = 5.0f;
  static constexpr int32_t WIN_LOSE_ACTION_RAISE = 99999;
  static constexpr int32_t TIMES_UP_ACTION_RAISE = 99997;
  CBUI_Victory* VictoryScreen() const;
  engine::GameObject* VictoryStamp() const { return _VictoryStamp.Get(); }
  CB_GameOverScreen* GameOverScreen() const;
  CB_TimesUpScreen* TimesUpScreen() const;

  // The screen that swallows all input while active.
  engine::Ref<engine::GameObject> BlockGameObject;
  engine::Ref<CBUI_EnemyMovingPanel> enemyMovingPanel;
  // The clock of time passing between turns.
  engine::Ref<CBUI_TimeMovingPanel> timeMovingPanel;

  struct Entry {
    IBUI_Component* com = nullptr;
    engine::Ref<engine::MonoBehaviour> alive;
    bool tracked = false;
  };

 private:
  void ApplyUIState(EState state, bool anim);
  engine::IEnumerator DelayedUIState(EState state, bool anim, float delay);
  void MaskBattleControl(bool mask);
  void UnmaskIfClear();
  void DropPlayerInput();

  struct Listener {
    int32_t id;
    DOnUIStateChanged fn;
  };
  struct FieldEntry {
    IBFI_Component* com = nullptr;
    engine::Ref<engine::MonoBehaviour> alive;
    bool tracked = false;
  };

  std::vector<Entry> _battleUIComponent;
  std::vector<Listener> OnUIStateChanged;
  int32_t m_nextListenerId = 1;
  std::vector<FieldEntry> _battleFIComponent;
  int32_t m_hudLayoutFrame = -1;
  std::vector<std::pair<const CBFI_HUD*, float>> m_hudLifts;
  // Presses on the units in the field (the placement reads its own): the unit's HUD under a press
  // that no screen control took, until the release.
  void FieldPointer();
  CBFI_HUD* HudAtScreen(engine::Vector2 screenPosition) const;
  std::vector<engine::Ref<engine::MonoBehaviour>> m_pressedHud;
  bool m_fieldPointerDown = false;
  EState _currentUIState = EState::None;
  std::optional<EAutoMode> _gameAutoMode;
  engine::Coroutine _setUIStateCor;
  bool cutInMode = false;
  std::vector<IBattleOverlayItem*> OverlayItemStack;
  bool m_menuBarShown = true;
  bool m_menuBtnEnabled = true;
  bool m_rubbishBinShown = true;
  bool m_backAdded = false;
  bool m_blocked = false;
  bool m_masked = false;
  CB_Manager* m_installedOn = nullptr;
  void QueueEnd(int32_t raise, engine::IEnumerator task);
  engine::IEnumerator WinTask(std::function<void()> callback);
  engine::IEnumerator LoseTask(std::function<void(HideAction)> callback);
  engine::IEnumerator TimesUpTask(std::function<void(HideAction)> callback);
  engine::IEnumerator GiveUpTask(std::function<void(bool)> callback, std::optional<int32_t> loadingBox, int32_t pauseToken);
  // Loads a screen's template and makes it under parent; none (logged) when it cannot be had.
  engine::IEnumerator LoadScreen(std::string id, engine::Transform* parent, std::shared_ptr<engine::GameObject*> made);
  // Waits for the flag to fall, in real time, up to the limit; the flag is cleared on a time-out.
  engine::IEnumerator WaitHandOver(std::shared_ptr<bool> waiting, const char* what);
  std::shared_ptr<int32_t> m_endsRunning = std::make_shared<int32_t>(0);
  engine::Ref<CBUI_Victory> _Victory;
  engine::Ref<engine::GameObject> _VictoryStamp;
  engine::Ref<CB_GameOverScreen> _GameOverScreen;
  engine::Ref<CB_TimesUpScreen> _TimesUp;
  engine::Ref<CB_BookPagePage> _bookPagePage;
  engine::Ref<engine::Transform> m_fieldHudLayer;
  engine::Ref<engine::GameObject> m_unitHudTemplate;
  mutable engine::Ref<engine::Canvas> m_screenCanvas;
};

// The banner shown while the enemy moves.
class CBUI_EnemyMovingPanel : public engine::MonoBehaviour, public IBUI_Component {
 public:
  // Hides the banner at once when enabled.
  void OnEnable() override;
  void Start() override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;
  // A call with the state it already has does nothing. Shown animated, the banner goes by itself
  // after 10 s of real time; hidden animated, it stays at least 1 s after it came.
  void Show(bool show, bool animated) override;
  bool IsShown() const { return m_shown; }
  engine::GameObject* Wrap() const;

 private:
  engine::IEnumerator AutoHide();
  engine::IEnumerator FadeOut();
  bool m_shown = true;
  bool m_registered = false;
  float showTime = -1.0f;
  engine::Coroutine cor;
  engine::Coroutine cor2;
};
