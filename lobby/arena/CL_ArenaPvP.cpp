/*
 * Opens the PvP pages once the season list has been fetched. Go starts CoLoadUrl, which waits for
 * LoadSeason and then either reports that no season is active and steps back, or shows the page
 * and passes the address to the ranking page. SetUp runs the same load ahead of time and then
 * prepares the sub-pages. Both paths share the season fields that LoadSeason fills, and a
 * generation counter decides which of several overlapping Go calls may finish.
 */
#include "lobby/arena/CL_ArenaPvP.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP);

void CL_ArenaPvP::Awake() { Bind(); }

void CL_ArenaPvP::Bind() {
  // Awake, SetUp and Show each call this, so whichever runs first does the lookup and later calls
  // return at once.
  if (bound_) return;
  bound_ = true;
  if (engine::Transform* t = transform()->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
  if (auto* transition = gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(transition);
  if (engine::Transform* t = transform()->Find("RankingPage"))
    RankingPage = engine::Ref<CL_ArenaPvP_RankingPage>(t->gameObject()->GetComponent<CL_ArenaPvP_RankingPage>());
  if (engine::Transform* t = transform()->Find(std::string("RankingPage/") + CL_ArenaPvP_TopLeaderBoard::URL))
    LeaderBoardPage =
        engine::Ref<CL_ArenaPvP_TopLeaderBoard>(t->gameObject()->GetComponent<CL_ArenaPvP_TopLeaderBoard>());
}

engine::IEnumerator CL_ArenaPvP::LoadSeason() {
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  co_yield manager->LoadAllSeasons();
  // Fetched again because the manager may have gone while the load was suspended.
  if (!(manager = CGlobalManager::PVPManager())) co_return;
  _seasons = manager->GetAllSeasons();
  _latestSeasonId = manager->LatestSeasonId();
  if (_latestSeasonId)
    _latestSeason = manager->SeasonCache.Get(*_latestSeasonId, false);
  else
    CLog::Error("Failed to get latestSeasonId!", "Arena");
}

engine::IEnumerator CL_ArenaPvP::SetUp() {
  Bind();
  co_yield LoadSeason();
  // Without a season neither sub-page is set up.
  if (!_latestSeason) {
    CLog::Error("Failed to load current pvp season!", "Arena");
    co_return;
  }
  if (CL_ArenaPvP_RankingPage* ranking = RankingPage.Get()) co_yield ranking->SetUp();
  if (CL_ArenaPvP_TopLeaderBoard* board = LeaderBoardPage.Get()) co_yield board->SetUp();
}

void CL_ArenaPvP::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  animated_ = PageCson()->GetBoolean("Animated", false);
  // A newer address replaces the one still loading.
  const int64_t generation = ++generation_;
  // The page is activated only later, inside CoLoadUrl, so it may still be inactive here; the
  // lobby manager hosts the coroutine when there is one.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(CoLoadUrl(parent, url, PageCson(), generation));
  else
    StartCoroutine(CoLoadUrl(parent, url, PageCson(), generation));
}

engine::IEnumerator CL_ArenaPvP::CoLoadUrl(std::string parent, std::string url, std::shared_ptr<CSON> cson,
                                           int64_t generation) {
  engine::Ref<CL_ArenaPvP> self(this);
  co_yield LoadSeason();
  // Two quick calls take generations 1 and 2; when the first resumes it finds 2, ends, and leaves
  // title and page to the second.
  if (!self || self->generation_ != generation) co_return;
  if (!self->_latestSeasonId) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("Lobby.ArenaPvP.NoActivePvpSeason");
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    co_return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Arena.PvP"});
  self->Show(true, self->animated_);
  if (CL_ArenaPvP_RankingPage* ranking = self->RankingPage.Get()) ranking->Go(parent, url, cson);
}

void CL_ArenaPvP::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  InnerShow(show, animated);
}

void CL_ArenaPvP::InnerShow(bool show, bool animated) {
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  // Runs on hiding as well as on showing: the hub's background is turned off while the current
  // address lies under ArenaPvP and is otherwise left as it is.
  if (CL_ArenaPage* hub = ArenaPage.Get())
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() &&
                                                   history->CurrentUrl().IsSubPageOf(URL))
      hub->ShowBackground(false, animated);
  if (CL_ArenaPvP_RankingPage* ranking = RankingPage.Get()) ranking->Show(show, animated);
}
