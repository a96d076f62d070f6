#pragma once
// What the battle logic asks of its UI, answered by the battle UI manager of the scene and the
// HUD parts it knows. Screens that are not in the scene answer at once, as a headless battle does.
#include "battle/core/IB_BattleUI.h"
#include "engine/base/Ref.h"

class CBUI_Manager;

class CBUI_BattleUI : public IB_BattleUI {
 public:
  explicit CBUI_BattleUI(CBUI_Manager* manager);
  CBUI_Manager* Manager() const { return m_manager.Get(); }

  void SetTurn(CB_WorldData* world) override;
  engine::IEnumerator SetWorldQueue(CB_WorldData* world) override;
  void SetTurnQueue(const std::shared_ptr<CB_TurnData>& turn) override;
  void SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards) override;
  void SetUIState(EUIState state, bool anim) override;
  void SetLevelUI(const std::shared_ptr<CB_LevelData>& level) override;
  void GameAutoMode(EAutoMode mode) override;
  void AddDrops(const std::shared_ptr<CB_UnitObject>& unit, const std::vector<CB_Manager_DropBox::DropsItem>& drops) override;
  void ShowTimePanel() override;
  void SetTimePanelTick(int32_t from, int32_t to) override;
  void HideTimePanel() override;
  void StartFormationSetting(int32_t mode, std::function<void(std::vector<CGridVector>)> callback) override;
  void ShowTimesUp(std::function<void(HideAction)> callback) override;
  void ShowWin(std::function<void()> callback) override;
  void ShowLose(std::function<void(HideAction)> callback) override;
  void SetSPUsing(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit, int32_t sp,
                  int32_t spUsing) override;

 private:
  engine::Ref<CBUI_Manager> m_manager;
};
