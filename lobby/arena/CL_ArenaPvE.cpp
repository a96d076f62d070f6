/*
 * Lists the wanted-boss events as rows and opens the ranking page of the one that is pressed. Bind
 * finds the template's parts and the first row, and SetupPage waits for the event manager, filters
 * the events and copies that row until there are enough. Both SetUp and a visit through Go start
 * SetupPage, and generation_ lets the newest run win. Go also hands addresses that begin with the
 * ranking page's segment on to that page. The static helpers turn an event's status and time spans
 * into sprite names and localized texts.
 */
#include "lobby/arena/CL_ArenaPvE.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/loop/Time.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/arena/CL_ArenaPvE_TopLeaderBoard.h"
#include "lobby/arena/CL_ArenaPvE_WantedBossButton.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE);

namespace {

using namespace std::chrono_literals;
// The template node that holds the rows; its first child is the model the others are copied from.
constexpr const char* kEventListRows = "Frame/List";

// Puts the page's prefix before the key: "Ended" is looked up as "Lobby.ArenaPvE.Ended".
std::string PvEText(const std::string& key) { return CLocalizationManager::GetString("Lobby.ArenaPvE." + key); }

}  // namespace

void CL_ArenaPvE::Awake() { Bind(); }

// Called at the start of several methods, so that none depends on Awake having run; the flag makes
// later calls free.
void CL_ArenaPvE::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Transform* t = transform()->Find(CL_ArenaPvE_RankingPage::URL))
    RankingPage = engine::Ref<CL_ArenaPvE_RankingPage>(t->gameObject()->GetComponent<CL_ArenaPvE_RankingPage>());
  // The leader board is nested in the ranking page, hence the joined path.
  if (engine::Transform* t = transform()->Find(std::string(CL_ArenaPvE_RankingPage::URL) + "/" + CL_ArenaPvE_TopLeaderBoard::URL))
    LeaderBoardPage = engine::Ref<CL_ArenaPvE_TopLeaderBoard>(t->gameObject()->GetComponent<CL_ArenaPvE_TopLeaderBoard>());
  TemplateViews::BindObject(Block, transform(), "Block");
  if (!Transition && transform()->Find("Frame")) TemplateViews::Bind(Transition, transform(), "Frame");
  if (!parent) parent = engine::Ref<engine::Transform>(transform()->Find(kEventListRows));
  // Takes just the first child, as the model row. With an empty list there is no model, and
  // SetupPage then makes no rows.
  if (engine::Transform* list = parent.Get(); list && wantedBossButtons.empty() && list->childCount() > 0)
    wantedBossButtons.emplace_back(TemplateViews::On<CL_ArenaPvE_WantedBossButton>(list->GetChild(0), "."));
}

// Waits for the event data, then the ranking page, then the leader board, and fills the list last.
// The page may be destroyed during any of these waits, so self is tested before a member is
// touched again.
engine::IEnumerator CL_ArenaPvE::SetUp() {
  Bind();
  engine::Ref<CL_ArenaPvE> self(this);
  if (CWantedBossEventManager* bosses = CGlobalManager::WantedBossEventManager()) co_yield bosses->Init();
  if (!self) co_return;
  if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get()) co_yield ranking->SetUp();
  if (!self) co_return;
  if (CL_ArenaPvE_TopLeaderBoard* board = LeaderBoardPage.Get()) co_yield board->SetUp();
  if (!self) co_return;
  co_yield SetupPage();
}

void CL_ArenaPvE::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  animated_ = PageCson()->GetBoolean("Animated", false);
  // Only the first segment is judged here; what follows it goes to the ranking page as that page's
  // own address.
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == CL_ArenaPvE_RankingPage::URL) {
    // The ranking page is a child of this object and could not be seen if it were inactive.
    // InnerShow then hides just the frame with the event list.
    gameObject()->SetActive(true);
    InnerShow(false, animated_);
    if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get())
      ranking->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Arena.PvE"});
  Show(true, animated_);
  // The list is built again on each visit, since events start and end over time. Go does not wait
  // for it, so rows from an earlier visit may stand until the data has come.
  StartCoroutine(SetupPage());
}

// Puts the ranking page away in both directions: showing means the event list takes its place, and
// hiding takes the whole page off.
void CL_ArenaPvE::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (CL_ArenaPvE_RankingPage* ranking = RankingPage.Get()) ranking->Show(false, animated);
  InnerShow(show, animated);
}

void CL_ArenaPvE::InnerShow(bool show, bool animated) {
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show);
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  // ShowBackground also turns the arena's music up and the lobby's down, so it is called only
  // while the current address lies under this page's URL. Without that test, hiding this page on
  // the way to another part of the lobby would change the music there too. The history must not be
  // empty before CurrentUrl is asked.
  if (CL_ArenaPage* hub = ArenaPage.Get())
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() &&
                                                   history->CurrentUrl().IsSubPageOf(URL))
      hub->ShowBackground(false, animated);
}

// Works on its own copy, so the caller's list keeps its order. Events of rounds 3, 1 and 2, of
// which round 1 is not showing, come out as 2 and 3.
std::vector<std::shared_ptr<CL_ArenaPvE::Event>> CL_ArenaPvE::ListedEvents(std::vector<std::shared_ptr<Event>> events,
                                                                           CWantedBossEventManager::Instant now) {
  // Stable, so events of the same round stay in the order the manager gave them.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a->Round() < b->Round(); });
  std::erase_if(events, [now](const auto& e) { return !e || e->GetStatus(now) == EStatus::NOT_SHOWING; });
  return events;
}

engine::IEnumerator CL_ArenaPvE::SetupPage() {
  engine::Ref<CL_ArenaPvE> self(this);
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  if (!bosses) co_return;
  // SetUp and Go can both have a run waiting at the next line. Each takes a new number, and after
  // the wait only the run with the latest one goes on to touch the rows.
  const int64_t generation = ++generation_;
  co_yield bosses->Init();
  // The manager is fetched again because it, like the page, may have gone during the wait.
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  shown_ = ListedEvents(bosses->GetAllWantedBossEvent(), CGameServer::ServerNow());
  self->Bind();
  engine::Transform* list = parent.Get();
  if (list && !wantedBossButtons.empty() && wantedBossButtons.front())
    while (wantedBossButtons.size() < shown_.size()) {
      engine::GameObject* made = engine::Object::Instantiate(wantedBossButtons.front()->gameObject(), list);
      // Without this way out a copy that cannot be made would keep the loop going for ever, as the
      // number of rows would not grow.
      if (!made) break;
      auto* madeRect = dynamic_cast<engine::RectTransform*>(made->transform());
      auto* firstRect = dynamic_cast<engine::RectTransform*>(wantedBossButtons.front()->transform());
      if (madeRect && firstRect) {
        engine::Vector2 at = firstRect->anchoredPosition();
        // The new row is not in the vector yet, so the size is the number of rows above it. With
        // rows 120 high, the third one is placed 2 * 120 = 240 below the first.
        at.y -= firstRect->sizeDelta().y * static_cast<float>(wantedBossButtons.size());
        madeRect->anchoredPosition(at);
      }
      wantedBossButtons.emplace_back(TemplateViews::On<CL_ArenaPvE_WantedBossButton>(made->transform(), "."));
    }
  // Spare rows are switched off and kept for a later, longer list. With three rows and two events,
  // the third is hidden and gets no new setup.
  for (size_t i = 0; i < wantedBossButtons.size(); ++i) {
    CL_ArenaPvE_WantedBossButton* button = wantedBossButtons[i].Get();
    if (!button) continue;
    const bool shown = i < shown_.size();
    button->gameObject()->SetActive(shown);
    if (!shown) continue;
    // Copied into the callback by value, so that a press opens the event the row was set up with
    // even after shown_ has been replaced.
    const int32_t bossId = shown_[i]->Id;
    button->Setup(shown_[i], [self, bossId] {
      if (CL_ArenaPvE* page = self.Get()) page->OpenRanking(bossId);
    });
  }
  std::string line = "Arena: wanted-boss events: " + std::to_string(shown_.size());
  for (const auto& e : shown_) line += " [" + std::to_string(e->Id) + " " + e->Name() + " " + StatusText(*e, CGameServer::ServerNow()) + "]";
  CLog::Info(line, "Arena");
}

// The event's id travels in the CSON, which Go passes to the ranking page; Go itself reads
// "Animated" from it.
void CL_ArenaPvE::OpenRanking(int32_t bossId) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("BossId", bossId);
  GoToSubPage(CL_ArenaPvE_RankingPage::URL, cson);
}

const char* CL_ArenaPvE::StatusSprite(EStatus status) {
  switch (status) {
    case EStatus::RUNNING:
      return "UI_WorldBoss_Now";
    case EStatus::NOT_STARTED:
      return "UI_WorldBoss_Future";
    case EStatus::NOT_SHOWING:
      return "";
    // Whatever is neither running, nor to come, nor hidden shares the end picture, including the
    // stages of calculating and of sending rewards.
    default:
      return "UI_WorldBoss_End";
  }
}

// Names just the largest unit that is at least one, rounded down: 1 day 23 hours gives 1 day, and
// 59 minutes 59 seconds gives 59 minutes. The span must not be negative; StatusText passes the
// time until the start of an event that has not begun.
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
  // Rounding down a negative span would give day -1 with hours counted forward from it, so a time
  // already past is shown as zero.
  if (span < 0ms) span = 0ms;
  const auto days = std::chrono::floor<std::chrono::days>(span);
  const auto hours = std::chrono::floor<std::chrono::hours>(span - days);
  const auto minutes = std::chrono::floor<std::chrono::minutes>(span - days - hours);
  // Hours and minutes are padded to two digits and seconds are dropped: 2 days, 3 hours, 4 minutes
  // and 59 seconds give the day count 2 and a clock of 03 and 04.
  const std::string clock = CompositeFormat::Format("{0:d2}\xEF\xBC\x9A{1:d2}", static_cast<int64_t>(hours.count()),
                                                    static_cast<int64_t>(minutes.count()));
  return CLocalizationManager::GetFormattedString("Lobby.ArenaPvE.SessionRemainTime",
                                                  {static_cast<int64_t>(days.count()), clock});
}

// The moment is a parameter so that the status and the countdown are worked out from the same one;
// with two clock readings an event could begin in between.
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
    // A hidden event has no text and gets the empty string below; ListedEvents has already taken
    // such events out of the rows.
    case EStatus::NOT_SHOWING:
      break;
  }
  return std::string();
}
