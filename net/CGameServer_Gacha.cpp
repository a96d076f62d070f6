/*
 * Sends the lottery requests and turns the reply texts into records. Each Request is a coroutine
 * that looks up its server, posts a form, waits for the post to finish and reads mess only when
 * isError() is false. Apart from the draw, the reading sits in ReadReply functions that need no
 * network. Failures surface in two ways: the pool list and the pool times put an unreadable reply
 * into err, while the draw and the history only log it and leave Respond empty, so their callers
 * must test Respond as well.
 */
#include "net/CGameServer_Gacha.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CLocalizationManager.h"
#include "net/CGameServerRequest.h"
#include "net/JsonRecordReader.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CGacha;
constexpr const char* kCategory = "CGameServer";

}  // namespace

// The module is made on the first call and kept in gacha_, so later calls return the same object.
// The caller gets a plain pointer and must not delete it.
CGameServer::CGacha* CGameServer::Gacha() {
  if (!gacha_) gacha_ = std::make_shared<CGacha>(this);
  return gacha_.get();
}

std::shared_ptr<Module::CAPI_Gacha> Module::API_Gacha() { return MakeServerRequest<CAPI_Gacha>(GameServer, false); }
std::shared_ptr<Module::CAPI_GachaInfo> Module::API_GachaInfo() { return MakeServerRequest<CAPI_GachaInfo>(GameServer, true); }
std::shared_ptr<Module::CAPI_GachaUserInfo> Module::API_GachaUserInfo() {
  return MakeServerRequest<CAPI_GachaUserInfo>(GameServer, true);
}
std::shared_ptr<Module::CAPI_GachaHistory> Module::API_GachaHistory() {
  return MakeServerRequest<CAPI_GachaHistory>(GameServer, true);
}

engine::IEnumerator Module::CAPI_Gacha::Request(std::string gachaId, int32_t count) {
  CGameServer* server = GameServer.Get();
  // With no server the coroutine ends at once, leaving both err and Respond as they were.
  if (!server) co_return;
  // The shared pointer lives in the coroutine's frame, so the request stays alive while the post
  // is awaited. It also means the request must already be owned by a shared_ptr, as
  // shared_from_this() needs one.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"gachaId", gachaId}, {"count", std::to_string(count)}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "UserGacha/API_gacha", std::move(form), false));
  if (isError()) co_return;
  // This test must precede the parse, which dereferences the optional.
  if (!mess) {
    CLog::Error("The draw reply has no mess", kCategory);
    co_return;
  }
  Respond = jsonrecord::Parse<APIRespond>(*mess);
  if (!Respond) CLog::Error("The draw reply is not a JSON object", kCategory);
}

// Works in two passes: the record reader fills the typed fields, then the loop goes back to the
// raw JSON for each pool's param and turns its time texts into dates. One pool with an impossible
// date makes the result none, whatever the other pools hold.
std::optional<Module::CAPI_GachaInfo::APIRespond> Module::CAPI_GachaInfo::ReadReply(const std::string& text,
                                                                                    std::string* error) {
  auto refuse = [error](std::string why) -> std::optional<APIRespond> {
    // Logged before the text is moved into error, since the move may leave it empty.
    CLog::Error(why, kCategory);
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // The false turns parse exceptions off: broken text gives a discarded value, which is no object,
  // so it is refused by the same test as a valid "null" or "[1]".
  nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
  if (!o.is_object()) return refuse("The pool list is not a JSON object");
  APIRespond reply;
  jsonrecord::ReadRecord(o, reply);
  auto list = o.find("gachaList");
  for (size_t i = 0; i < reply.gachaList.size(); ++i) {
    GachaData& pool = reply.gachaList[i];
    // Record i is paired with raw element i. The tests run from left to right, so list is
    // dereferenced only when the member exists, and the index is used only when it lies inside the
    // array.
    const nlohmann::json* element = list != o.end() && list->is_array() && i < list->size() ? &(*list)[i] : nullptr;
    pool.param.reset();
    if (element && element->is_object()) {
      auto p = element->find("param");
      if (p != element->end() && p->is_object()) pool.param = CSON::FromJSON(*p);
    }
    // A param that is absent, null or not an object becomes an empty one, so users of a pool can
    // follow the pointer without a null test.
    if (!pool.param) pool.param = std::make_shared<CSON>();
    // Inside this loop text is one of the pool's two times and hides the reply text.
    for (const std::string* text : {&pool.timeStart, &pool.timeEnd}) {
      int64_t ms = 0;
      const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), ms);
      // The number must use up the whole text: "12x" stops at the x and is logged, as is an empty
      // text. Nothing is refused here; the dates are set below.
      if (ec != std::errc() || end != text->data() + text->size())
        CLog::Error("Pool " + pool.poolId + " has a time that is no number (\"" + *text + "\"): taken as now", kCategory);
    }
    // A pool whose open interval cannot be placed on the calendar would make the whole list
    // unusable later, so the reply is refused as a whole rather than read in part.
    try {
      // Text can pass the number test above and still throw here: "99999999999999999" fits in 64
      // bits but lies beyond the calendar.
      pool.timeStartDate(CTime::DateTimeParseFromJsTime(std::string_view(pool.timeStart)));
      pool.timeEndDate(CTime::DateTimeParseFromJsTime(std::string_view(pool.timeEnd)));
    } catch (const std::out_of_range&) {
      // Both texts are named because either of the two conversions may have thrown.
      return refuse("Pool " + pool.poolId + " has a time out of range (\"" + pool.timeStart + "\", \"" + pool.timeEnd +
                    "\")");
    }
  }
  return reply;
}

engine::IEnumerator Module::CAPI_GachaInfo::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserGacha/API_gachaInfo", {}, false));
  // A reply without mess is not turned into an error: Respond simply stays empty.
  if (isError() || !mess) co_return;
  std::string failure;
  Respond = ReadReply(*mess, &failure);
  // A reply the client cannot read is the request's error, so its caller shows it and goes on.
  if (!Respond) err = failure.empty() ? std::string("ERROR_UNKNOWN") : failure;
}

// The result is the failure, so none means success.
std::optional<std::string> Module::CAPI_GachaUserInfo::ReadReply(const std::string& text) {
  nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
  // Cleared before the object test, so a reply that is no object also removes the times of an
  // earlier read.
  gachaUserInfo.clear();
  if (!o.is_object()) return std::string("The pool times are not a JSON object");
  const CGameServer::TimeZone& zone = CGameServer::GetServerTimeZone();
  for (auto it = o.begin(); it != o.end(); ++it) {
    // Quoted numbers, fractions and null all stop the read here. The JSON object is walked in key
    // order, so {"a":1,"b":null,"c":3} keeps a and never reaches c.
    if (!it->is_number_integer()) return "The pool time of " + it.key() + " is not a whole number";
    DateTimeOffset at;
    at.UtcDateTime = Instant(std::chrono::milliseconds(it->get<int64_t>()));
    // The offset is asked for at this very instant, not once for all pools, because a zone's
    // offset can change over the year. UtcDateTime must therefore be set first.
    at.Offset = zone.OffsetAt(at.UtcDateTime);
    gachaUserInfo[it.key()] = at;
  }
  return std::nullopt;
}

engine::IEnumerator Module::CAPI_GachaUserInfo::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserGacha/API_gachaUserHistory", {}, false));
  if (isError()) co_return;
  // A missing mess is read as an empty object: no pool times and no error.
  if (auto failure = ReadReply(mess.value_or("{}"))) {
    err = *failure;
    CLog::Error(*failure, kCategory);
  }
}

std::string Module::CAPI_GachaHistory::CHistoryUser::PlayerName() const {
  // The default is looked up on each call and never stored, so _playerName stays empty until a
  // name is set.
  if (!_playerName.empty()) return _playerName;
  return CLocalizationManager::GetString(std::vector<std::string>{"UI", "DefaultPlayerName"});
}

std::optional<Module::CAPI_GachaHistory::APIRespond> Module::CAPI_GachaHistory::ReadReply(const std::string& text) {
  auto wire = jsonrecord::Parse<CRespond>(text);
  if (!wire) {
    CLog::Error("The draw history is not a JSON object", kCategory);
    return std::nullopt;
  }
  APIRespond reply;
  reply.GachaHistory.reserve(wire->gachaHistory.size());
  // An entry without a time has the wire record's default of 0, the start of 1970.
  for (const auto& r : wire->gachaHistory) {
    APIRespond_Record record;
    record.UnitId = r.unitId;
    try {
      record.Time = CTime::DateTimeParseFromJsTime(r.time);
    } catch (const std::out_of_range&) {
      // A time outside the calendar is shown as the earliest date rather than dropping the entry.
      CLog::Error("A draw history time is out of range: " + std::to_string(r.time), kCategory);
      record.Time = CTime::MinValue;
    }
    // Every entry gets its own user object, even when the reply names none, so User is never null
    // in a record built here; its PlayerId is then empty.
    record.User = std::make_shared<CHistoryUser>();
    record.User->PlayerId = r.user.id;
    record.User->PlayerName(r.user.name);
    reply.GachaHistory.push_back(std::move(record));
  }
  return reply;
}

engine::IEnumerator Module::CAPI_GachaHistory::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserGacha/API_gachaHistory", {}, false));
  if (isError() || !mess) co_return;
  Respond = ReadReply(*mess);
}
