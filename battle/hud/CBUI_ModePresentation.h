#pragma once
// The battle HUD's answer to what the game modes ask of the presentation (hiding the battle UI,
// blocking the screen, the player's camera and input, overlay screens, the UI state's listeners),
// installed by the battle UI manager for as long as it lives.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "battle/modes/IB_ModePresentation.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CBUI_Manager;
class CB_PvPResultScreen;

class CBUI_ModePresentation : public engine::MonoBehaviour, public IB_ModePresentation {
 public:
  CBUI_ModePresentation() = default;
  // A copy registers nothing of the original's.
  CBUI_ModePresentation(const CBUI_ModePresentation& other) : engine::MonoBehaviour(other), IB_ModePresentation() {}
  CBUI_ModePresentation& operator=(const CBUI_ModePresentation&) = delete;
  void ShowAllUI(bool show) override;
  void BlockAllScreenInput(bool block) override;
  bool ScreenInputBlocked() const override;
  void ViewControlEnabled(bool enabled) override;
  void BattleInputEnabled(bool enabled) override;
  void RegisterOverlayItem(engine::GameObject* item) override;
  void UnregisterOverlayItem(engine::GameObject* item) override;
  void RegisterOverlayScreen(IOverlayScreen* screen) override;
  void UnregisterOverlayScreen(IOverlayScreen* screen) override;
  void DismissAllOverlayItem() override;
  QvStory_PrefabMasterController* StoryController() override;
  void ShowFieldUI(bool show) override;
  int32_t AddUIStateListener(std::function<bool(IB_BattleUI::EUIState)> listener) override;
  void RemoveUIStateListener(int32_t id) override;
  bool AdoptIntoBattleUI(engine::GameObject* panel) override;
  int32_t ShowActionNotification(const ActionBanner& banner) override;
  int32_t ActionNotificationShowId() const override;
  void HideActionNotification() override;
  void ShowWaveNumber(int32_t current, int32_t total) override;
  // The banners are made from their templates under the HUD on first use and kept.
  engine::IEnumerator PlayWaveBanner(int32_t current, int32_t total) override;
  engine::IEnumerator PlayBossBanner() override;
  // The arena's screens, made under the HUD.
  engine::IEnumerator PlayPvPStart(const CB_FieldBuff_ArenaPVP& arena) override;
  engine::IEnumerator OpenPvPResult(const CB_FieldBuff_ArenaPVP& arena) override;
  bool PvPResultClosed() const override;
  engine::IEnumerator PlayPvPReward(const CB_FieldBuff_ArenaPVP& arena) override;
  void AddAreaPreviewer(IAreaPreviewer* previewer) override;
  void RemoveAreaPreviewer(IAreaPreviewer* previewer) override;
  // What the presentation buffs show (in CBUI_ModePresentation_Buffs.cpp).
  void ShowUnitLook(const std::shared_ptr<CB_UnitObject>& unit, const std::string& unitAssetId) override;
  void ShowDialog(const std::string& iconId, const std::string& line) override;
  void ShowUnitText(int32_t unitId, const std::string& text, float timeToDismiss) override;
  engine::IEnumerator ShowBookPageData(const std::string& bookPageId) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  class Adapter;
  class PreviewerAdapter;
  CBUI_Manager* Manager() const;
  std::unordered_map<const void*, std::shared_ptr<Adapter>> adapters_;
  std::unordered_map<const IAreaPreviewer*, std::shared_ptr<PreviewerAdapter>> previewers_;
  // The arena's result screen while it is up, and whether its result page was confirmed.
  std::shared_ptr<engine::Ref<CB_PvPResultScreen>> pvpResult_;
  std::shared_ptr<bool> pvpResultConfirmed_;
};
