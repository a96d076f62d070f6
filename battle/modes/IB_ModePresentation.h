#pragma once
// What the scripted modes (stories, tutorials, cinematics) ask of the battle's presentation:
// hiding the battle UI, blocking the screen, the player's camera and battle input, the overlay
// popup that the back key closes first. The battle UI installs its answer; a headless battle has
// none and the modes go on without one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/core/IB_BattleUI.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
}
class CB_UnitObject;
class CB_FieldBuff_ArenaPVP;
class QvStory_PrefabMasterController;

class IB_ModePresentation {
 public:
  virtual ~IB_ModePresentation() = default;
  virtual void ShowAllUI(bool show) = 0;
  // A full-screen blocker over the battle that swallows every tap while shown.
  virtual void BlockAllScreenInput(bool block) = 0;
  // Whether that blocker is shown (a mode that finds it shown leaves it to whoever showed it).
  virtual bool ScreenInputBlocked() const { return false; }
  virtual void ViewControlEnabled(bool enabled) = 0;
  virtual void BattleInputEnabled(bool enabled) = 0;
  virtual void RegisterOverlayItem(engine::GameObject* item) = 0;
  virtual void UnregisterOverlayItem(engine::GameObject* item) = 0;

  // A mode screen on the battle's overlay stack: the back key asks it to close (false keeps it),
  // and auto play stays off while any registered screen asks for that.
  class IOverlayScreen {
   public:
    virtual ~IOverlayScreen() = default;
    virtual bool Dismiss() = 0;
    virtual bool StopAutoMode() = 0;
  };
  virtual void RegisterOverlayScreen(IOverlayScreen* screen) { (void)screen; }
  virtual void UnregisterOverlayScreen(IOverlayScreen* screen) { (void)screen; }
  virtual void DismissAllOverlayItem() {}
  // The player a story told in the battle plays in (the battle's story holder's, made on first
  // use); null where the battle shows no story.
  virtual QvStory_PrefabMasterController* StoryController() { return nullptr; }
  // The units' field overlays.
  virtual void ShowFieldUI(bool show) { (void)show; }
  // Hears every change of the battle UI state; a listener that answers false refuses the change.
  // The id removes it again (-1 when nothing was added).
  virtual int32_t AddUIStateListener(std::function<bool(IB_BattleUI::EUIState)> listener) {
    (void)listener;
    return -1;
  }
  virtual void RemoveUIStateListener(int32_t id) { (void)id; }
  // Moves a mode's panel under the battle UI's root object, keeping its local placement, so that it
  // shows and hides with the battle UI; false when there is no battle UI to take it.
  virtual bool AdoptIntoBattleUI(engine::GameObject* panel) {
    (void)panel;
    return false;
  }

  // ---- What the presentation buffs show (nothing without a battle UI) ----
  // Shows the unit (a snapshot whose look may differ from the unit's) with the unit asset of that
  // id in the player-turn panel, and refreshes the unit's icon in the turn-order bar from it.
  virtual void ShowUnitLook(const std::shared_ptr<CB_UnitObject>& unit, const std::string& unitAssetId) {
    (void)unit, (void)unitAssetId;
  }
  // A speech bubble with the sprite of that id: the first bubble takes it and hides 3 s later (a
  // new line restarts the time).
  virtual void ShowDialog(const std::string& iconId, const std::string& line) { (void)iconId, (void)line; }
  // A text over the unit's field HUD: a positive time shows it that long, 0 clears it, a negative
  // time keeps it until it is replaced.
  virtual void ShowUnitText(int32_t unitId, const std::string& text, float timeToDismiss) {
    (void)unitId, (void)text, (void)timeToDismiss;
  }
  // The action banner: the cost is shown only when 0 or more; delay type 1 marks a channel. With
  // rarity the banner also shows the action's rarity and the card's weapon quality.
  struct ActionBanner {
    int32_t cost = -1;
    int32_t delayType = 0;
    std::string text;
    bool withRarity = false;
    std::string actionId;
    int32_t quality = 5;
  };
  // Returns the banner's show id (-1 when nothing is shown).
  virtual int32_t ShowActionNotification(const ActionBanner& banner) {
    (void)banner;
    return -1;
  }
  // The show id of the banner in view (-1 for none), and hiding it.
  virtual int32_t ActionNotificationShowId() const { return -1; }
  virtual void HideActionNotification() {}
  // Field effects that light up when the player previews moving a unit into them.
  class IAreaPreviewer {
   public:
    virtual ~IAreaPreviewer() = default;
    virtual void OnPreview(const std::shared_ptr<CB_UnitObject>& unit, CGridVector position) = 0;
    virtual void OnCancelPreview() = 0;
  };
  // The wave numbers of the menu bar: the current wave and the waves of its count.
  virtual void ShowWaveNumber(int32_t current, int32_t total) { (void)current, (void)total; }
  // Step tasks: the wave banner with the wave's numbers, and the boss banner. Each ends when the
  // wave's entry may go on (the banner then closes by itself); with nothing to show, at once.
  virtual engine::IEnumerator PlayWaveBanner(int32_t current, int32_t total) {
    (void)current, (void)total;
    return nullptr;
  }
  virtual engine::IEnumerator PlayBossBanner() { return nullptr; }
  // Step task: shows the book page of that id until the player closes it (nothing to show: it ends).
  virtual engine::IEnumerator ShowBookPageData(const std::string& bookPageId) {
    (void)bookPageId;
    return nullptr;
  }
  // ---- The arena's screens (nothing without a battle UI) ----
  // Step task: the versus banner of the attack the arena mode describes, until it has played.
  virtual engine::IEnumerator PlayPvPStart(const CB_FieldBuff_ArenaPVP& arena) {
    (void)arena;
    return nullptr;
  }
  // Step task: the arena's result screen with the page of the match as the arena mode ended it;
  // ends once the page is up (with nothing to show, at once).
  virtual engine::IEnumerator OpenPvPResult(const CB_FieldBuff_ArenaPVP& arena) {
    (void)arena;
    return nullptr;
  }
  // Whether that page has been confirmed (true while no page is up).
  virtual bool PvPResultClosed() const { return true; }
  // Step task: the reward page of the arena mode's reward on that screen, until it is confirmed.
  virtual engine::IEnumerator PlayPvPReward(const CB_FieldBuff_ArenaPVP& arena) {
    (void)arena;
    return nullptr;
  }
  virtual void AddAreaPreviewer(IAreaPreviewer* previewer) { (void)previewer; }
  virtual void RemoveAreaPreviewer(IAreaPreviewer* previewer) { (void)previewer; }

  // The installed answer, or null. The installer keeps it alive and removes it before it goes.
  static IB_ModePresentation* Current() { return current_; }
  static void Install(IB_ModePresentation* presentation) { current_ = presentation; }

 private:
  static inline IB_ModePresentation* current_ = nullptr;
};

// A fresh start (every test) has no presentation installed.
inline const engine::ResetRegistry::Registration kModePresentationReset{"IB_ModePresentation",
                                                                        [] { IB_ModePresentation::Install(nullptr); }};
