#pragma once
// The recruit page's panel of the server's recent notable draws, newest first: when, who and which
// unit. It fetches when it opens and again whenever the list is at least 60 s old while it stays
// open, counting down to the next fetch.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "net/CGameServer.h"
#include "ui/widgets/IUI_Button.h"

class CL_Lottery_History : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> ExitBtn;
  engine::Ref<engine::Text> NoHistory, RefreshTime;
  engine::Ref<engine::GameObject> RowParent, RowPrefab;
  std::function<void()> onExit;

  CGameServer::Instant lastRefreshTime = CGameServer::Instant::min();
  float targetRefreshSeconds = 60.0f;
  bool canUpdateRefresh = true;

  void Show(bool show, bool animated);
  bool Showing() const { return _panelShowing; }
  // Starts a fetch when the list is due.
  void CheckTimeSpan();
  int32_t FetchCount() const { return fetches_; }
  // The rows shown: (date, time, player, unit name) per row.
  std::vector<std::vector<std::string>> RowTexts() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  static engine::IEnumerator LoadHistory(engine::Ref<CL_Lottery_History> panel);
  double Remaining() const;
  std::vector<engine::Ref<engine::GameObject>> rows_;
  bool _panelShowing = false;
  bool bound_ = false;
  int32_t fetches_ = 0;
};
