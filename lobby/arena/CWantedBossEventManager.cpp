/*
 * Fetches the wanted-boss events and their score boards from the game server and turns the replies
 * into records the pages can show. Init rebuilds the event list: each available entry becomes an
 * event, is joined with its stage and level rows, set up, given its bonus icons, and the list is
 * then sorted. LoadLeaderBoard fetches a board into a map keyed by event id and stored board type,
 * and GetLeaderBoard only reads that map, so a load has to finish before a read finds anything.
 * Ages and event statuses are measured against the server's clock.
 */
#include "lobby/arena/CWantedBossEventManager.h"

#include <algorithm>
#include <cstdio>

#include "assets/CAssetLoader.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/loop/Coroutine.h"
#include "graphics/boards/CSpriteBoard.h"
#include "net/CGameServer.h"
#include "net/CGameServer_WantedBoss.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using namespace std::chrono_literals;
using Manager = CWantedBossEventManager;
using Status = Manager::EWantedBossEventStatus;
using BoardType = Manager::ELeaderBoardType;
constexpr const char* kWantedBossLog = "WantedBoss";

Manager::Instant WantedBossServerNow() { return CGameServer::ServerNow(); }

// A whole number of the "WantedBoss" game constant, or the fallback.
int64_t WantedBossConstant(const char* key, int64_t fallback) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return fallback;
  auto group = setting->GameConstant->GetObject("WantedBoss");
  if (!group) return fallback;
  auto value = group->GetInt(key);
  return value ? *value : fallback;
}

// Without a global manager or its UI the error is dropped silently.
void WantedBossErrorBox(const std::string& code) {
  if (CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(code);
}

// Reads one buff descriptor of a bonus character: its icon and its description.
void ReadBonusBuff(CSON& element, Manager::CBonusChar& bonus) {
  auto desc = element.Clone();
  // A descriptor naming a buff row is that row's description with its own keys over it.
  if (auto rowId = desc->GetString("BuffId"); rowId && !rowId->empty())
    if (auto row = CDatabase::Buff().GetData(*rowId); row && row->m_buffData) {
      // The merge goes into a clone, so the keys of this descriptor are not written into the row
      // that the buff database holds. A key in both takes the descriptor's value.
      auto merged = row->m_buffData->Clone();
      merged->RepaceElement(*desc->Clone());
      desc = merged;
    }
  CBuffDescData read = CActionReader::ReadBuffDescData(*desc);
  // The icon needs its sprite board; without one the bonus keeps no icon and the set-up goes on.
  // The board is looked into once the event is set up (LoadBonusIcons).
  bonus.BuffIcon.clear();
  // Board and icon id are kept only as a pair: if either is missing both become empty, and
  // LoadBonusIcons skips the bonus.
  const bool hasIcon = read.IconSpriteBoard && !read.IconSpriteBoard->empty() && read.Icon && !read.Icon->empty();
  bonus.BuffIconBoard = hasIcon ? *read.IconSpriteBoard : std::string();
  bonus.BuffIconId = hasIcon ? *read.Icon : std::string();
  auto buff = CB_Buff::Create(read.type.value_or(""));
  // A type that yields no buff also wipes the text read from an earlier descriptor; the icon
  // fields set above stay.
  if (!buff) {
    bonus.BuffText.clear();
    return;
  }
  // The buff is created only to obtain its description. It is set up without a unit, on a record
  // carrying the descriptor's parameters, and Setup has to come before the text is asked for.
  auto record = std::make_shared<CB_BuffData>();
  record->m_casterID = -1;
  record->m_buffInstanceID = -1;
  record->m_buffClassName = buff->GetBuffClassName();
  record->m_param = read.param;
  record->m_buff(buff);
  buff->Setup(nullptr, record);
  bonus.BuffText = buff->GetDescText().value_or("");
}

Manager::CRewardTable ReadRewardTable(const std::vector<WantedBoss::RewardTier>& tiers) {
  Manager::CRewardTable table;
  for (const auto& tier : tiers) {
    Manager::CRewardTier out;
    out.TierName = tier.Tier.value_or("");
    // A nameless tier is logged but still added, so the table keeps as many tiers as the reply, in
    // the same order.
    if (out.TierName.empty()) CLog::Warn("A wanted-boss reward tier has no name", kWantedBossLog);
    for (const auto& item : tier.Reward.Items) {
      WantedBoss::Item copy;
      copy.ItemId = item.ItemId;
      copy.Type = item.Type;
      copy.Quantity = item.Quantity;
      out.Items.push_back(std::move(copy));
    }
    table.Rewards.push_back(std::move(out));
  }
  return table;
}

}  // namespace

// ---- one event ----

Manager::CWantedBossEvent::CWantedBossEvent(std::string chapterStageId, std::string levelId)
    : ChapterStageId(std::move(chapterStageId)), LevelId(std::move(levelId)) {}

std::shared_ptr<CB_ChapterStageData> Manager::CWantedBossEvent::ChapterStageData() {
  if (!stageLooked_) {
    // The flag is set before the lookup, so a miss is remembered too and the database is not asked
    // again.
    stageLooked_ = true;
    _ChapterStageData = ChapterStageId.empty() ? nullptr : CDatabase::Chapter().GetChapterStageData(ChapterStageId);
    // The level id is tried only when the stage id is empty or finds no row.
    if (!_ChapterStageData && !LevelId.empty()) _ChapterStageData = CDatabase::Chapter().GetChapterStageDataByLevelId(LevelId);
  }
  return _ChapterStageData;
}

std::shared_ptr<CB_LevelData> Manager::CWantedBossEvent::LevelData() {
  if (!levelLooked_) {
    // The level comes from the stage row's own level id, not from the event's LevelId, and the
    // lookup counts as done only once a stage row is there.
    auto stage = ChapterStageData();
    if (!stage) return nullptr;
    levelLooked_ = true;
    _LevelData = CDatabase::Level().GetData(std::string(stage->m_levelId));
  }
  return _LevelData;
}

std::string Manager::CWantedBossEvent::BossIconSpriteId() {
  auto stage = ChapterStageData();
  auto param = stage ? stage->m_param.Object() : nullptr;
  return param ? param->GetString("Banner", "") : std::string();
}

std::string Manager::CWantedBossEvent::Name() {
  auto level = LevelData();
  return level ? level->m_name() : std::string();
}

int32_t Manager::CWantedBossEvent::Round() const {
  if (!Param) return 0;
  // A round that is present but not a whole number reads as 0, so Title still returns a text for
  // it, formatted with 0.
  return Param->GetInt("round").value_or(0);
}

std::string Manager::CWantedBossEvent::Title() {
  if (!Param || !Param->ContainsKey("round")) return std::string();
  return CLocalizationManager::GetFormattedString("Stage._Chapter_WantedBoss.Title", {Round()});
}

std::optional<Manager::CLobbyUIData> Manager::CWantedBossEvent::GetLobbyUIData() {
  auto level = LevelData();
  if (!level) return std::nullopt;
  // A level without a "LobbyUI" object gives a result with three empty strings; none is returned
  // only when the level row itself is missing.
  CLobbyUIData data;
  if (const auto& param = level->m_param())
    if (auto ui = param->GetObject("LobbyUI")) {
      data.BossUnitVisualID = ui->GetString("BossUnitVisualID", "");
      data.EnviVisualPrefabID = ui->GetString("EnviVisualPrefabID", "");
      data.CameraPrefabID = ui->GetString("CameraPrefabID", "");
    }
  return data;
}

std::optional<std::string> Manager::CWantedBossEvent::GetBossEventObjectiveText() {
  auto level = LevelData();
  if (!level) return std::nullopt;
  std::optional<int32_t> ticks;
  if (const auto& param = level->m_param()) ticks = param->GetInt("TickLimit");
  if (!ticks) CLog::Warn("The level " + LevelId + " has no whole \"TickLimit\": 0 is shown", kWantedBossLog);
  return CLocalizationManager::GetFormattedString("Lobby.StageSelect.ArenaPvE.TOTAL_DAMAGE.Objective",
                                                  {ticks.value_or(0)});
}

Status Manager::CWantedBossEvent::GetStatus() const { return GetStatus(WantedBossServerNow()); }

// The dates are checked before the server's status. An event shows from seven days before its
// start until seven days after its end, both limits included: one that ended exactly seven days
// ago still shows, a moment later it is NOT_SHOWING. Before the start it is NOT_STARTED, whatever
// status the server sent.
Status Manager::CWantedBossEvent::GetStatus(Instant now) const {
  if (TimeEnd < now && now - TimeEnd > std::chrono::days(7)) return Status::NOT_SHOWING;
  if (now < TimeStart && TimeStart - now > std::chrono::days(7)) return Status::NOT_SHOWING;
  if (now < TimeStart) return Status::NOT_STARTED;
  switch (_status) {
    case WantedBoss::Status::Running:
      // The server may still report Running after the end. With an end at 12:00:00 the event is
      // RUNNING at 12:00:00 and CALCULATING at 12:00:01.
      return now > TimeEnd ? Status::CALCULATING : Status::RUNNING;
    case WantedBoss::Status::Settling:
      return Status::CALCULATING;
    case WantedBoss::Status::Settled:
    case WantedBoss::Status::Awarding:
      return Status::REWARD_SENDING;
    case WantedBoss::Status::Ended:
      return Status::ENDED;
  }
  // Reached only by a status value that the switch does not name.
  return Status::CALCULATING;
}

// ChapterStageData may have been looked up before this call, as Init does, and its result is not
// renewed here. The entry therefore has to carry the same stage and level ids the event was
// constructed with.
void Manager::CWantedBossEvent::SetUp(const WantedBoss::WantedBoss& entry) {
  TimeStart = entry.TimeStart;
  TimeEnd = entry.TimeEnd;
  Id = entry.Id;
  ChapterStageId = entry.ChapterStageId.value_or("");
  LevelId = entry.LevelId.value_or("");
  // An entry without parameters gets an empty object, so the check for "round" below always has
  // one to ask.
  Param = entry.Param ? entry.Param : CSON::New();
  if (!Param->ContainsKey("round")) CLog::Warn("The wanted-boss event " + std::to_string(Id) + " has no round", kWantedBossLog);
  _status = entry.Status;
  Type = entry.Type.value_or("");
  // Emptied first, so setting the same event up again does not double its bonus characters.
  _BonusChars.clear();
  auto stage = ChapterStageData();
  auto param = stage ? stage->m_param.Object() : nullptr;
  auto list = param ? param->GetArray("BonusChars") : nullptr;
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    auto item = list->Item(i);
    auto object = item ? item->Object() : nullptr;
    if (!object) continue;
    CBonusChar bonus;
    bonus.UnitId = object->GetString("UnitId", "");
    // The stage's own text stands only when no descriptor is read below; each one read replaces
    // it.
    bonus.BuffText = object->GetString("BuffText", "");
    bonus.Buff = object->GetArray("Buff");
    for (int32_t b = 0; bonus.Buff && b < bonus.Buff->Count(); ++b) {
      auto element = bonus.Buff->Item(b);
      if (auto desc = element ? element->Object() : nullptr) ReadBonusBuff(*desc, bonus);
    }
    _BonusChars.push_back(std::move(bonus));
  }
  IndividualReward = ReadRewardTable(entry.RewardTable.Individual);
  GuildReward = ReadRewardTable(entry.RewardTable.Guild);
}

// ---- the event list ----

Manager::Instant Manager::CacheEpoch() {
  // A date far in the past makes the first Init see an expired list. A real date is used because
  // subtracting the smallest representable instant from now could overflow.
  return std::chrono::sys_days{std::chrono::year{1990} / std::chrono::January / 1};
}

void Manager::ClearCache() {
  _wantedBossEvent.clear();
  _leaderBoards.clear();
  _cacheTime = CacheEpoch();
}

std::shared_ptr<Manager::CWantedBossEvent> Manager::GetWantedBossEvent(int32_t id) const {
  for (const auto& event : _wantedBossEvent)
    if (event && event->Id == id) return event;
  return nullptr;
}

// All comparisons use the one instant passed in; reading the clock inside could change a status
// mid-sort and break the strict ordering std::stable_sort requires. With the enum's numbers an
// ENDED event (3) comes before a RUNNING one (4). The list must hold no null events.
void Manager::SortEvents(std::vector<std::shared_ptr<CWantedBossEvent>>& events, Instant now) {
  std::stable_sort(events.begin(), events.end(), [now](const auto& a, const auto& b) {
    const auto sa = static_cast<int32_t>(a->GetStatus(now)), sb = static_cast<int32_t>(b->GetStatus(now));
    if (sa != sb) return sa < sb;
    if (a->TimeEnd != b->TimeEnd) return a->TimeEnd < b->TimeEnd;
    return a->Id < b->Id;
  });
}

engine::IEnumerator Manager::CWantedBossEvent::LoadBonusIcons() {
  for (size_t i = 0; i < _BonusChars.size(); ++i) {
    // Copied, not referenced: the list can be rebuilt while the coroutine waits, which would leave
    // references dangling. The loop goes by index for the same reason.
    const std::string board = _BonusChars[i].BuffIconBoard, icon = _BonusChars[i].BuffIconId;
    if (board.empty() || icon.empty()) continue;
    auto sprites = CAssetLoader::GetAsset<CSpriteBoard>(board);
    if (!sprites) {
      // Shared with the loading coroutine, which reports through it whether the board was found.
      auto found = std::make_shared<bool>(false);
      co_yield CAssetLoader::LoadOnCacheIfPresent(board, found);
      if (*found) sprites = CAssetLoader::GetAsset<CSpriteBoard>(board);
    }
    // The list may have been set up anew while the board loaded.
    if (i >= _BonusChars.size() || _BonusChars[i].BuffIconBoard != board || _BonusChars[i].BuffIconId != icon) continue;
    auto sprite = sprites ? sprites->GetASpriteById(icon) : std::nullopt;
    if (!sprite || sprite->empty()) {
      CLog::Warn("The bonus buff icon " + icon + " is not on the sprite board " + board, kWantedBossLog);
      continue;
    }
    _BonusChars[i].BuffIcon = *sprite;
  }
}

engine::IEnumerator Manager::Init() {
  if (WantedBossServerNow() - _cacheTime <= 3min) co_return;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->WantedBoss()->API_FetchWantedBoss();
  co_yield request->Request();
  // A failed fetch keeps the old list; the next Init tries again.
  if (request->isError() || !request->Respond) co_return;
  // The old events and boards go only after a good reply has arrived. ClearCache also resets the
  // fetch time, so the new time has to be set after it.
  ClearCache();
  // Set before the icons load, so another Init started during those waits returns at once; until
  // this one ends, the list holds only the events finished so far and is not yet sorted.
  _cacheTime = WantedBossServerNow();
  for (const auto& entry : request->Respond->BossData) {
    if (!entry.Availability) continue;
    auto event = std::make_shared<CWantedBossEvent>(entry.ChapterStageId.value_or(""), entry.LevelId.value_or(""));
    // An event lacking its stage or level row is left out of the list. The rows found here are
    // kept in the event and used by SetUp.
    if (!event->ChapterStageData() || !event->LevelData()) continue;
    event->SetUp(entry);
    auto icons = event->LoadBonusIcons();
    co_yield icons;
    _wantedBossEvent.push_back(std::move(event));
  }
  SortEvents(_wantedBossEvent, WantedBossServerNow());
  co_yield nullptr;
}

// ---- the boards ----

BoardType Manager::StoredType(BoardType type) {
  if (type == BoardType::IndividualSelf) return BoardType::IndividualAround;
  if (type == BoardType::GuildSelf) return BoardType::GuildAround;
  return type;
}

// The guild id is sent for the two guild boards and for the board within the guild, and left unset
// for the other individual boards.
WantedBoss::FetchScoreParam Manager::BoardRequest(int32_t eventId, BoardType type, int64_t guildId) {
  using Q = WantedBoss::QueryType;
  WantedBoss::FetchScoreParam param;
  param.WantedBossId = eventId;
  switch (StoredType(type)) {
    case BoardType::IndividualTop:
      param.Query = Q::Top, param.Count = 10, param.FetchData = true;
      break;
    case BoardType::GuildAround:
      param.Query = Q::Around, param.Count = 10, param.FetchData = false, param.GuildId = guildId;
      break;
    case BoardType::GuildTop:
      param.Query = Q::Top, param.Count = 10, param.FetchData = false, param.GuildId = guildId;
      break;
    case BoardType::IndividualInGuild:
      param.Query = Q::Around, param.Count = 1, param.FetchData = true, param.GuildId = guildId;
      break;
    default:  // IndividualAround
      param.Query = Q::Around, param.Count = 5, param.FetchData = true;
      break;
  }
  return param;
}

std::string Manager::PercentileText(int64_t rank, int64_t total) {
  float p = 0;
  // The first rank gives 0.00 and the last 100.00. Rank 51 of 201 gives 50 / 200 * 100, so
  // "25.00"; no percent sign is added. The check also keeps a total of 1 from dividing by zero.
  if (total >= 2) p = static_cast<float>(rank - 1) / static_cast<float>(total - 1) * 100.0f;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(p));
  return text;
}

std::vector<Manager::LeaderBoardRecord> Manager::BoardRecords(const WantedBoss::WantedBossLeaderboard& reply,
                                                             BoardType type, int64_t individualThreshold,
                                                             int64_t guildThreshold) {
  std::vector<LeaderBoardRecord> records;
  const BoardType stored = StoredType(type);
  // This board is built from the data entries alone: its records have no rank text and keep rank
  // 0.
  if (stored == BoardType::IndividualInGuild) {
    for (const auto& entry : reply.Data) {
      LeaderBoardRecord r;
      r.RecordType = ERecordType::Individual;
      r.Id = entry.UserId;
      r.Score = static_cast<int32_t>(entry.Score.value_or(0));
      records.push_back(std::move(r));
    }
    return records;
  }
  const bool guild = stored == BoardType::GuildAround || stored == BoardType::GuildTop;
  if (reply.Data.size() < reply.Ranks.size() && (!guild || !reply.Data.empty()))
    CLog::Info("The board reply has fewer data entries than ranks", kWantedBossLog);
  // The rank items decide which records exist and their order; a data entry only adds to the
  // record with the same id, and one matching no rank is ignored.
  for (const auto& rank : reply.Ranks) {
    LeaderBoardRecord r;
    r.RecordType = guild ? ERecordType::Guild : ERecordType::Individual;
    r.Id = rank.Id;
    r.Rank = rank.Rank;
    r.Score = static_cast<int32_t>(rank.Score);
    // A guild's plain rank is filled in up front, so it has a text even without a data entry. An
    // individual without one gets no rank text and an empty team.
    if (guild) {
      r.RankText = std::to_string(rank.Rank);
      r.RankType = ERankType::Rank;
    }
    auto it = std::find_if(reply.Data.begin(), reply.Data.end(), [&](const auto& d) { return d.UserId == r.Id; });
    if (it != reply.Data.end()) {
      // An entry without a score keeps the rank item's.
      if (it->Score) r.Score = static_cast<int32_t>(*it->Score);
      if (!guild)
        for (const auto& unit : it->Team.Units) {
          CUnit u;
          u.UnitId = unit.UnitId.value_or("");
          u.UnitLevel = unit.UnitLevel;
          u.BreakLevel = unit.BreakLevel;
          u.AccessoryIds = unit.AccessoryIds;
          if (unit.Owner == WantedBoss::UnitOwner::Support) {
            u.Owner = EOwnerType::SUPPORT;
            u.OwnerId = unit.OwnerId.value_or("");
          }
          r.Team.Units.push_back(std::move(u));
        }
      const int64_t threshold = guild ? guildThreshold : individualThreshold;
      // The threshold itself still shows a plain rank. With a threshold of 50 and a total of 201,
      // rank 50 shows "50" and rank 51 shows "25.00"; without a total the plain rank is shown at
      // any place.
      if (reply.Total && r.Rank > threshold) {
        r.RankText = PercentileText(r.Rank, *reply.Total);
        r.RankType = ERankType::Percentile;
      } else {
        r.RankText = std::to_string(r.Rank);
        r.RankType = ERankType::Rank;
      }
    }
    records.push_back(std::move(r));
  }
  return records;
}

engine::IEnumerator Manager::LoadLeaderBoard(int32_t eventId, BoardType type, bool force) {
  const BoardType stored = StoredType(type);
  if (!force)
    if (auto it = _leaderBoards.find({eventId, stored});
        it != _leaderBoards.end() && it->second && WantedBossServerNow() - it->second->UpdateTime < 90s)
      co_return;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  // Stays 0 when the player has no account data at hand.
  int64_t guildId = 0;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->AccountInfo())
    guildId = player->AccountInfo()->Guild;
  auto request = server->WantedBoss()->API_FetchScore();
  co_yield request->Request(BoardRequest(eventId, stored, guildId));
  // On failure the player sees the error and the map is left alone, so an older board, if held,
  // can still be read.
  if (request->isError() || !request->Respond) {
    WantedBossErrorBox(request->isError() ? request->err : std::string("ERROR_UNKNOWN"));
    co_return;
  }
  auto board = std::make_shared<LeaderBoard>();
  // The age counts from the arrival of the reply, not from the request.
  board->UpdateTime = WantedBossServerNow();
  board->Records = BoardRecords(*request->Respond, stored, WantedBossConstant("IndividualShowPercentileAfterRank", 50),
                                WantedBossConstant("GuildShowPercentileAfterRank", 10));
  _leaderBoards[{eventId, stored}] = std::move(board);
}

std::shared_ptr<Manager::LeaderBoard> Manager::GetLeaderBoard(int32_t eventId, BoardType type) const {
  auto it = _leaderBoards.find({eventId, StoredType(type)});
  if (it == _leaderBoards.end() || !it->second) return nullptr;
  // The held board itself is handed out, not a copy, so a change made through it shows up for
  // every other reader.
  if (type != BoardType::IndividualSelf && type != BoardType::GuildSelf) return it->second;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto account = player ? player->AccountInfo() : nullptr;
  if (!account) return nullptr;
  for (const auto& record : it->second->Records) {
    // The player's id is text, so the record's number is converted for the comparison. A guild of
    // 0 means no guild and is ruled out first, so it cannot match a record whose id is 0.
    const bool mine = type == BoardType::IndividualSelf ? std::to_string(record.Id) == account->PlayerId
                                                        : account->Guild != 0 && record.Id == account->Guild;
    if (!mine) continue;
    // A new board with a copy of the one record; its update time stays at the default, so it says
    // nothing about the age of the held board.
    auto own = std::make_shared<LeaderBoard>();
    own->Records.push_back(record);
    return own;
  }
  // The board is held but the player or the guild is not among its records.
  return nullptr;
}
