#include "lobby/lottery/CL_Lottery_History.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "net/CGameServer_Gacha.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_Lottery_History);

void CL_Lottery_History::Awake() {
  engine::Transform* root = transform();
  if (!ExitBtn) ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Exit"));
  TemplateViews::Bind(NoHistory, root, "NoHistory");
  TemplateViews::Bind(RefreshTime, root, "RefreshTime");
  TemplateViews::BindObject(RowParent, root, "Rows");
  TemplateViews::BindObject(RowPrefab, root, "Rows/Row");
  if (engine::GameObject* row = RowPrefab.Get()) row->SetActive(false);
  if (auto* t = TemplateViews::On<engine::Text>(root, "Heading")) t->text(CLocalizationManager::GetString("Lobby.Lottery.History.Title"));
  if (engine::Text* t = NoHistory.Get()) t->text(CLocalizationManager::GetString("Lobby.Lottery.History.NoHistory"));
  if (IUI_Button* b = ExitBtn.Get(); b && !bound_) {
    bound_ = true;
    engine::Ref<CL_Lottery_History> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (CL_Lottery_History* p = self.Get()) {
        p->Show(false, true);
        if (p->onExit) p->onExit();
      }
    });
  }
}

void CL_Lottery_History::Show(bool show, bool) {
  Awake();
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  _panelShowing = show;
  if (show) CheckTimeSpan();
}

double CL_Lottery_History::Remaining() const {
  if (lastRefreshTime == CGameServer::Instant::min()) return -1.0;
  const auto age = std::chrono::duration<double>(CGameServer::ServerNow() - lastRefreshTime).count();
  return targetRefreshSeconds - age;
}

void CL_Lottery_History::CheckTimeSpan() {
  if (!canUpdateRefresh || Remaining() > 0.0) return;
  canUpdateRefresh = false;
  ++fetches_;
  // On the global manager's object, so the fetch ends even when the panel closes.
  if (CGlobalManager::IsInstanceExist())
    CGlobalManager::Instance()->StartCoroutine(LoadHistory(engine::Ref<CL_Lottery_History>(this)));
}

void CL_Lottery_History::Update() {
  if (!_panelShowing) return;
  const double left = Remaining();
  if (engine::Text* t = RefreshTime.Get()) {
    const int32_t total = static_cast<int32_t>(std::max(0.0, left));
    t->text(CLocalizationManager::GetFormattedString("Lobby.Lottery.History.RefreshTime",
                                                     {total / 3600, total / 60 % 60, total % 60}));
  }
  if (left <= 0.0 && canUpdateRefresh) CheckTimeSpan();
}

engine::IEnumerator CL_Lottery_History::LoadHistory(engine::Ref<CL_Lottery_History> panel) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = CGlobalManager::GameServer()->Gacha()->API_GachaHistory();
  co_yield request->Request();
  if (ui && box) ui->DismissLoadingBox(box);
  if (!panel) co_return;
  panel->lastRefreshTime = CGameServer::ServerNow();
  panel->canUpdateRefresh = true;
  if (request->isError() || !request->Respond) co_return;
  auto records = request->Respond->GachaHistory;
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.Time > b.Time; });
  for (size_t i = 0; i < records.size(); ++i) {
    if (i >= panel->rows_.size()) {
      if (!panel->RowPrefab || !panel->RowParent) break;
      panel->rows_.emplace_back(engine::Object::Instantiate(panel->RowPrefab.Get(), panel->RowParent->transform()));
    }
    engine::GameObject* row = panel->rows_[i].Get();
    if (!row) continue;
    const auto& r = records[i];
    const auto day = std::chrono::floor<std::chrono::days>(r.Time);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(r.Time - day)};
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%02u/%02u/%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    std::string player = r.User ? r.User->PlayerName() : std::string();
    if (player.empty()) player = CLocalizationManager::GetString("Lobby.Lottery.History.DefaultPlayer");
    std::string unit = r.UnitId;  // a unit the tables lack shows its id
    if (auto data = CDatabase::Unit().GetData(r.UnitId)) unit = data->m_name();
    const std::pair<const char*, std::string> texts[] = {{"Date", date}, {"Time", time}, {"PlayerName", player},
                                                         {"CharacterName", unit}};
    for (const auto& [name, text] : texts)
      if (auto* t = TemplateViews::On<engine::Text>(row->transform(), name)) t->text(text);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(row->transform()))
      rect->anchoredPosition(engine::Vector2(0.0f, -static_cast<float>(i) * 110.0f));
    row->SetActive(true);
  }
  for (size_t i = records.size(); i < panel->rows_.size(); ++i)
    if (auto* row = panel->rows_[i].Get()) row->SetActive(false);
  if (engine::Text* t = panel->NoHistory.Get()) t->gameObject()->SetActive(records.empty());
}

std::vector<std::vector<std::string>> CL_Lottery_History::RowTexts() const {
  std::vector<std::vector<std::string>> out;
  for (const auto& ref : rows_) {
    engine::GameObject* row = ref.Get();
    if (!row || !row->activeSelf()) continue;
    std::vector<std::string> line;
    for (const char* name : {"Date", "Time", "PlayerName", "CharacterName"}) {
      auto* t = TemplateViews::On<engine::Text>(row->transform(), name);
      line.push_back(t ? t->text() : "");
    }
    out.push_back(std::move(line));
  }
  return out;
}
