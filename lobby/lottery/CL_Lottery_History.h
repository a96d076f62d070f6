#pragma once
// The recruit page's panel of the server's recent notable draws, newest first: when, who and which
// unit. It fetches when it opens and again whenever the list is at least 60 s old while it stays
// open, counting down to the next fetch. Its rows are copies of its first row, one per record,
// in a column that scrolls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/CL_Lottery_HistoryItem.h"
#include "net/CGameServer.h"
#include "ui/widgets/CUI_ItemListBasic.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_Lottery_History : public CUI_ItemListBasic<CL_Lottery_HistoryItem> {
 public:
  // The rows' pitch in the column.
  static constexpr float kRowPitch = 110.0f;

  engine::Ref<IUI_Button> ExitBtn;
  engine::Ref<engine::Text> NoHistory, RefreshTime;
  engine::Ref<CUI_Transition> Transition;
  std::function<void()> onExit;

  CGameServer::Instant lastRefreshTime = CGameServer::Instant::min();
  float targetRefreshSeconds = 60.0f;
  bool canUpdateRefresh = true;

  static constexpr auto Fields() {
    using R = CL_Lottery_History;
    return record::FieldList{CLIENT_FIELD(R, items), CLIENT_FIELD(R, ExitBtn), CLIENT_FIELD(R, NoHistory),
                             CLIENT_FIELD(R, RefreshTime), CLIENT_FIELD(R, Transition)};
  }

  void Show(bool show, bool animated);
  bool Showing() const { return _panelShowing; }
  // Starts a fetch when the list is due.
  void CheckTimeSpan();
  int32_t FetchCount() const { return fetches_; }
  // The rows shown: (date, time, player, unit name) per row.
  std::vector<std::vector<std::string>> RowTexts() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static engine::IEnumerator LoadHistory(engine::Ref<CL_Lottery_History> panel);
  double Remaining() const;
  // Stacks the shown rows from the column's top and sizes the column to hold them all.
  void LayOutRows(int32_t count);
  bool _panelShowing = false;
  bool bound_ = false;
  bool exitBound_ = false;
  int32_t fetches_ = 0;
};
