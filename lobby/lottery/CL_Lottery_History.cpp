/*
 * Shows the lottery history in a scrolling column and fetches it anew when a countdown has run
 * out. Show and Update both lead to CheckTimeSpan, which starts LoadHistory once Remaining is no
 * longer positive; the coroutine stamps the time, sorts the records, fills the rows and has
 * LayOutRows place them. canUpdateRefresh stays false from the start of a fetch to its answer, so
 * fetches for one panel do not overlap.
 */
#include "lobby/lottery/CL_Lottery_History.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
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
  TemplateViews::Bind(Transition, root, ".");
  if (items.empty())
    if (auto* first = TemplateViews::On<CL_Lottery_HistoryItem>(root, "Scroll/Rows/Row")) items.emplace_back(first);
  if (bound_) return;
  bound_ = true;
  // The column scrolls inside its frame; the rows below the frame's edge are cut off.
  if (auto* content = items.empty() || !items.front() ? nullptr
                                                      : dynamic_cast<engine::RectTransform*>(items.front()->transform()->parent())) {
    // The first row's parent becomes the moving content and its grandparent the fixed viewport. A
    // ScrollRect that is already assigned is left as it is.
    if (auto* viewport = dynamic_cast<engine::RectTransform*>(content->parent()); viewport && !ScrollRect) {
      engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
      if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->horizontal(false);
      scroll->viewport(viewport);
      scroll->content(content);
      if (!viewport->gameObject()->GetComponent<engine::Mask>()) viewport->gameObject()->AddComponent<engine::Mask>()->showMaskGraphic(false);
      ScrollRect = engine::Ref<engine::ScrollRect>(scroll);
    }
  }
  // The first row is the others' template: nothing is shown before the first fetch.
  if (fetches_ == 0) SetItemListCount(0);
  if (auto* t = TemplateViews::On<engine::Text>(root, "Heading")) t->text(CLocalizationManager::GetString("Lobby.Lottery.History.Title"));
  if (engine::Text* t = NoHistory.Get()) t->text(CLocalizationManager::GetString("Lobby.Lottery.History.NoHistory"));
}

void CL_Lottery_History::Start() {
  CUI_ItemListBasic::Start();
  if (IUI_Button* b = ExitBtn.Get(); b && !exitBound_) {
    exitBound_ = true;
    engine::Ref<CL_Lottery_History> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (CL_Lottery_History* p = self.Get()) {
        p->Show(false, true);
        if (p->onExit) p->onExit();
      }
    });
  }
}

// Opening activates the object before the transition starts; closing deactivates it only after the
// transition has ended, or at once when there is none.
void CL_Lottery_History::Show(bool show, bool animated) {
  Awake();
  engine::GameObject* go = gameObject();
  if (show && go) go->SetActive(true);
  _panelShowing = show;
  if (show) {
    CheckTimeSpan();
    // Every opening starts at the newest row.
    if (engine::ScrollRect* scroll = ScrollRect.Get())
      if (engine::RectTransform* content = scroll->content()) content->anchoredPosition(engine::Vector2(0.0f, 0.0f));
  }
  engine::Ref<CL_Lottery_History> self(this);
  auto hidden = [self] {
    CL_Lottery_History* p = self.Get();
    // The panel may have been reopened while it was still closing, and the late callback must not
    // switch it off then.
    if (p && !p->_panelShowing && p->gameObject()) p->gameObject()->SetActive(false);
  };
  if (CUI_Transition* transition = Transition.Get()) {
    transition->Show(show, animated, show ? std::function<void()>() : std::function<void()>(hidden));
  } else if (!show) {
    hidden();
  }
}

double CL_Lottery_History::Remaining() const {
  // No fetch has been answered yet. The negative result counts as overdue, so the first opening
  // fetches at once, and min() stays out of the subtraction.
  if (lastRefreshTime == CGameServer::Instant::min()) return -1.0;
  const auto age = std::chrono::duration<double>(CGameServer::ServerNow() - lastRefreshTime).count();
  return targetRefreshSeconds - age;
}

void CL_Lottery_History::CheckTimeSpan() {
  if (!canUpdateRefresh || Remaining() > 0.0) return;
  // Cleared before the coroutine starts, because Update runs again while the time is still overdue
  // and would start another fetch each time.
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
    // An overdue time shows as zero while the fetch is under way. 3725 seconds become 1, 2 and 5.
    const int32_t total = static_cast<int32_t>(std::max(0.0, left));
    t->text(CLocalizationManager::GetFormattedString("Lobby.Lottery.History.RefreshTime",
                                                     {total / 3600, total / 60 % 60, total % 60}));
  }
  if (left <= 0.0 && canUpdateRefresh) CheckTimeSpan();
}

// Takes a Ref because it runs on another object and can outlive the panel.
engine::IEnumerator CL_Lottery_History::LoadHistory(engine::Ref<CL_Lottery_History> panel) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = CGlobalManager::GameServer()->Gacha()->API_GachaHistory();
  co_yield request->Request();
  // Comes before the panel check, or a panel gone in the meantime would leave the box open.
  if (ui && box) ui->DismissLoadingBox(box);
  if (!panel) co_return;
  // Both are set before the error check, so a failed request also waits a full interval before the
  // next try, and the old rows stay.
  panel->lastRefreshTime = CGameServer::ServerNow();
  panel->canUpdateRefresh = true;
  if (request->isError() || !request->Respond) co_return;
  auto records = request->Respond->GachaHistory;
  // Newest first; records with the same time keep their order from the answer.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.Time > b.Time; });
  const std::vector<CL_Lottery_HistoryItem*> rows = panel->SetItemListCount(static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < rows.size() && i < records.size(); ++i) {
    const auto& r = records[i];
    // Whole days give the date, printed as day, month and year, and the rest gives the clock: 3725
    // seconds past midnight print as 01:02:05. No time zone is applied.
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
    rows[i]->Setup(date, time, player, r.UnitId);
  }
  panel->LayOutRows(static_cast<int32_t>(rows.size()));
  // Reached only after an answer without error, so a failed fetch does not claim that the history
  // is empty.
  if (engine::Text* t = panel->NoHistory.Get()) t->gameObject()->SetActive(records.empty());
}

// All rows have the same pitch, and the content's height sets how far the column scrolls. With a
// pitch of 100, row 3 would sit at -300 and 5 rows would make the content 500 high.
void CL_Lottery_History::LayOutRows(int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (CL_Lottery_HistoryItem* row = GetElement(i))
      if (auto* rect = dynamic_cast<engine::RectTransform*>(row->transform()))
        rect->anchoredPosition(engine::Vector2(0.0f, -static_cast<float>(i) * kRowPitch));
  engine::ScrollRect* scroll = ScrollRect.Get();
  if (engine::RectTransform* content = scroll ? scroll->content() : nullptr)
    content->sizeDelta(engine::Vector2(content->sizeDelta().x, static_cast<float>(count) * kRowPitch));
}

// Gives date, time, player and character in that order for each row. An unbound text becomes an
// empty string, so the positions stay fixed.
std::vector<std::vector<std::string>> CL_Lottery_History::RowTexts() const {
  std::vector<std::vector<std::string>> out;
  for (int32_t i = 0; i < ItemCount(); ++i) {
    const CL_Lottery_HistoryItem* row = GetElement(i);
    if (!row) continue;
    std::vector<std::string> line;
    for (const engine::Ref<engine::Text>* text : {&row->Date, &row->Time, &row->PlayerName, &row->CharacterName})
      line.push_back(*text ? (*text)->text() : "");
    out.push_back(std::move(line));
  }
  return out;
}
