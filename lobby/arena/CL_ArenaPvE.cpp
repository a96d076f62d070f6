#include "lobby/arena/CL_ArenaPvE.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/loop/Time.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE);

namespace {

using namespace std::chrono_literals;
constexpr const char* kEventListRows = "Frame/List";

std::string PvEText(const std::string& key) { return CLocalizationManager::GetString("Lobby.ArenaPvE." + key); }

}  // namespace

void CL_ArenaPvE::Awake() { Bind(); }

void CL_ArenaPvE::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Transform* t = transform()->Find(CL_ArenaPvE_RankingPage::URL))
    RankingPage = engine::Ref<CL_ArenaPvE_RankingPage>(t->gameObject()->GetComponent<CL_ArenaPvE_RankingPage>());
}

engine::IEnumerator CL_ArenaPvE::SetUp() {
  Bind();
  engine::Ref<CL_ArenaPvE> self(this);
  if (CWantedBossEventManager* bosses = CGlobalManager::WantedBossEventManager()) co_yield bosses->Init();
  if (!self) co_return;
  if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get()) co_yield ranking->SetUp();
  if (!self) co_return;
  co_yield SetupPage();
}

void CL_ArenaPvE::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  animated_ = PageCson()->GetBoolean("Animated", false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == CL_ArenaPvE_RankingPage::URL) {
    gameObject()->SetActive(true);
    InnerShow(false, animated_);
    if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get())
      ranking->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Arena.PvE"});
  Show(true, animated_);
  StartCoroutine(SetupPage());
}

void CL_ArenaPvE::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get()) ranking->Show(false, animated);
  InnerShow(show, animated);
}

void CL_ArenaPvE::InnerShow(bool show, bool animated) {
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show);
  if (CL_ArenaPage* hub = ArenaPage.Get())
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() &&
                                                   history->CurrentUrl().IsSubPageOf(URL))
      hub->ShowBackground(false, animated);
}

std::vector<std::shared_ptr<CL_ArenaPvE::Event>> CL_ArenaPvE::ListedEvents(std::vector<std::shared_ptr<Event>> events,
                                                                           CWantedBossEventManager::Instant now) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a->Round() < b->Round(); });
  std::erase_if(events, [now](const auto& e) { return !e || e->GetStatus(now) == EStatus::NOT_SHOWING; });
  return events;
}

engine::IEnumerator CL_ArenaPvE::SetupPage() {
  engine::Ref<CL_ArenaPvE> self(this);
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  if (!bosses) co_return;
  const int64_t generation = ++generation_;
  co_yield bosses->Init();
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  shown_ = ListedEvents(bosses->GetAllWantedBossEvent(), CGameServer::ServerNow());
  engine::Transform* rows = transform()->Find(kEventListRows);
  ArenaRows::Fill(rows, std::vector<std::string>(shown_.size()));
  for (int32_t i = 0; rows && i < rows->childCount() && i < static_cast<int32_t>(shown_.size()); ++i) {
    if (static_cast<size_t>(i) < subscribed_.size()) continue;
    auto* button = TemplateViews::On<CUI_UGUIButton>(rows->GetChild(i), ".");
    subscribed_.push_back(button ? button->OnPressed.Add([self, i](IUI_Button*) {
      CL_ArenaPvE* page = self.Get();
      if (page && static_cast<size_t>(i) < page->shown_.size()) page->OpenRanking(page->shown_[static_cast<size_t>(i)]->Id);
    })
                                 : 0);
  }
  UpdateButtons();
  std::string line = "Arena: wanted-boss events: " + std::to_string(shown_.size());
  for (const auto& e : shown_) line += " [" + std::to_string(e->Id) + " " + e->Name() + " " + StatusText(*e, CGameServer::ServerNow()) + "]";
  CLog::Info(line, "Arena");
}

void CL_ArenaPvE::OpenRanking(int32_t bossId) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("BossId", bossId);
  GoToSubPage(CL_ArenaPvE_RankingPage::URL, cson);
}

void CL_ArenaPvE::Update() {
  if (engine::Time::frameCount() % 50 == 10 && !shown_.empty()) UpdateButtons();
}

const char* CL_ArenaPvE::StatusSprite(EStatus status) {
  switch (status) {
    case EStatus::RUNNING:
      return "UI_WorldBoss_Now";
    case EStatus::NOT_STARTED:
      return "UI_WorldBoss_Future";
    case EStatus::NOT_SHOWING:
      return "";
    default:
      return "UI_WorldBoss_End";
  }
}

std::string CL_ArenaPvE::StartCountdown(std::chrono::milliseconds span) {
  const auto days = std::chrono::floor<std::chrono::days>(span);
  const auto hours = std::chrono::floor<std::chrono::hours>(span - days);
  const auto minutes = std::chrono::floor<std::chrono::minutes>(span - days - hours);
  const auto seconds = std::chrono::floor<std::chrono::seconds>(span - days - hours - minutes);
  if (days.count() >= 1)
    return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.Day", {static_cast<int64_t>(days.count())});
  if (hours.count() < 1) {
    if (minutes.count() >= 1)
      return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.Minute", {static_cast<int64_t>(minutes.count())});
    return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.Second", {static_cast<int64_t>(seconds.count())});
  }
  return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.Hour", {static_cast<int64_t>(hours.count())});
}

std::string CL_ArenaPvE::RemainTime(std::chrono::milliseconds span) {
  if (span < 0ms) span = 0ms;
  const auto days = std::chrono::floor<std::chrono::days>(span);
  const auto hours = std::chrono::floor<std::chrono::hours>(span - days);
  const auto minutes = std::chrono::floor<std::chrono::minutes>(span - days - hours);
  const std::string clock = CompositeFormat::Format("{0:d2}\xEF\xBC\x9A{1:d2}", static_cast<int64_t>(hours.count()),
                                                    static_cast<int64_t>(minutes.count()));
  return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.SessionRemainTime",
                                                  {static_cast<int64_t>(days.count()), clock});
}

std::string CL_ArenaPvE::StatusText(const Event& event, CWantedBossEventManager::Instant now) {
  switch (event.GetStatus(now)) {
    case EStatus::CALCULATING:
      return PvEText("SessionEnd");
    case EStatus::REWARD_SENDING:
      return PvEText("RewardSending");
    case EStatus::ENDED:
      return PvEText("Ended");
    case EStatus::RUNNING:
      return PvEText("SessionCurrent");
    case EStatus::NOT_STARTED:
      return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.SessionFuture",
                                                      {StartCountdown(event.TimeStart - now)});
    case EStatus::NOT_SHOWING:
      break;
  }
  return std::string();
}

void CL_ArenaPvE::UpdateButtons() {
  engine::Transform* rows = transform()->Find(kEventListRows);
  if (!rows) return;
  const auto now = CGameServer::ServerNow();
  for (int32_t i = 0; i < rows->childCount() && i < static_cast<int32_t>(shown_.size()); ++i) {
    engine::Transform* row = rows->GetChild(i);
    Event& event = *shown_[static_cast<size_t>(i)];
    const EStatus status = event.GetStatus(now);
    ArenaRows::SetText(row, "Text", event.Name());
    ArenaRows::SetText(row, "Round", event.Title());
    ArenaRows::SetText(row, "Type", PvEText("TOTAL_DAMAGE"));
    if (engine::Transform* type = row->Find("Type"))
      if (auto* image = type->gameObject()->GetComponent<engine::Image>()) image->color({170 / 255.f, 59 / 255.f, 59 / 255.f, 1});
    if (status != EStatus::NOT_SHOWING) ArenaRows::SetText(row, "Status", StatusText(event, now));
    if (engine::Transform* off = row->Find("Off"))
      off->gameObject()->SetActive(status == EStatus::NOT_STARTED || status == EStatus::CALCULATING);
    if (engine::Transform* time = row->Find("Time")) {
      time->gameObject()->SetActive(status == EStatus::RUNNING);
      if (status == EStatus::RUNNING) ArenaRows::SetText(row, "Time", RemainTime(event.TimeEnd - now));
    }
  }
}
