/*
 * Makes the server calls around playing a stage: entering, reporting the result, skipping,
 * reviving, asking for the state and sending battle status. The request coroutines post a form
 * and, where a reply is read, fill Respond once the request has ended without an error. Small
 * readers take the JSON leniently, so a missing or wrongly typed field becomes a default, and only
 * a reply that is not an object leaves Respond unset. The stagePass read from the enter reply is
 * kept by the caller, since the result, revival and state calls take one as an argument.
 */
#include "net/CGameServer_Stage.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CStage;
using Json = nlohmann::json;

// Accepts JSON integers only: 3 is read, while 3.0, "3" and null give the fallback. A caller that
// must tell a missing number from 0 has to pass its own fallback.
int32_t Int(const Json& o, const char* key, int32_t fallback = 0) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : fallback;
}
// Absent, null and non-text values all read as empty, so the result cannot tell them from an empty
// text.
std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only a JSON true counts; 1 or "true" reads as false.
bool Bool(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}
// A missing key or a value that is not an array means no calls. Elements that are not objects are
// skipped, so a list filled through this can be shorter than the array and its indexes need not
// match.
template <class F>
void Each(const Json& o, const char* key, F&& f) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return;
  for (const auto& e : *it)
    if (e.is_object()) f(e);
}

// Fills only the parts the reply contains. Input that is not an object gives a result with neither
// part set, which CAPI_SkipStage2 relies on to keep its list aligned.
Module::FieldBuffResult ReadFieldBuff(const Json& o) {
  Module::FieldBuffResult r;
  if (!o.is_object()) return r;
  // Scores default to -1 here, so a missing score differs from a real 0. The ArenaPVP numbers
  // below default to 0 and do not make that distinction.
  if (auto w = o.find("WantedBoss"); w != o.end() && w->is_object())
    r.WantedBoss = Module::FieldBuffResult::CWantedBoss{Int(*w, "newScore", -1), Int(*w, "oldScore", -1),
                                                        Bool(*w, "isHighScore"), Text(*w, "mess")};
  if (auto a = o.find("ArenaPVP"); a != o.end() && a->is_object()) {
    Module::FieldBuffResult::CArenaPvP pvp{Int(*a, "oldScore"), Int(*a, "newScore"), Int(*a, "attackWinStreak"), ""};
    // Kept as JSON text and not interpreted; it stays empty unless the value is an object.
    if (auto s = a->find("selfPvpData"); s != a->end() && s->is_object()) pvp.selfPvpData = s->dump();
    r.ArenaPVP = std::move(pvp);
  }
  return r;
}

// The reply's "mess" of a request whose cycle ended without error; none otherwise.
std::optional<Json> Mess(const CGameServer::ServerRespond& r) {
  if (r.isError() || !r.mess) return std::nullopt;
  // Malformed text does not throw but gives a discarded value, which fails the is_object test and
  // is logged like any other non-object.
  Json o = Json::parse(*r.mess, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The stage reply's mess is no JSON object", "CGameServer");
    return std::nullopt;
  }
  return o;
}

}  // namespace

// Created on the first call and owned by the server through stage_; callers must not delete the
// pointer.
CGameServer::CStage* CGameServer::Stage() {
  if (!stage_) stage_ = std::make_unique<CStage>(this);
  return stage_.get();
}

std::shared_ptr<Module::CAPI_Enter> Module::API_Enter() { return MakeServerRequest<CAPI_Enter>(GameServer); }
std::shared_ptr<Module::CAPI_Result> Module::API_Result() { return MakeServerRequest<CAPI_Result>(GameServer); }
std::shared_ptr<Module::CAPI_SkipStage2> Module::API_SkipStage2() { return MakeServerRequest<CAPI_SkipStage2>(GameServer); }
std::shared_ptr<Module::CAPI_Revival> Module::API_Revival() { return MakeServerRequest<CAPI_Revival>(GameServer); }
std::shared_ptr<Module::CAPI_StageState> Module::API_StageState() { return MakeServerRequest<CAPI_StageState>(GameServer); }
std::shared_ptr<Module::CAPI_BattleStatus> Module::API_BattleStatus() { return MakeServerRequest<CAPI_BattleStatus>(GameServer); }

CWebBase::Form Module::CAPI_Enter::MakeForm(const RequestParam& p) {
  Form form;
  if (!p.ChapterStageId.empty()) form["chapterStageId"] = p.ChapterStageId;
  if (!p.LevelId.empty()) form["levelId"] = p.LevelId;
  form["teamIndex"] = p.TeamId;
  // Having no friend is sent as the literal text "Empty", not as a missing key, and
  // friendReplaceIndex is then left out. With a friend, both keys are sent.
  if (p.FriendId.empty()) {
    form["friendId"] = "Empty";
  } else {
    form["friendId"] = p.FriendId;
    form["friendReplaceIndex"] = std::to_string(p.FriendReplaceIndex);
  }
  // Tested apart from FriendId, so the unit data is sent whenever it is present. Form values are
  // texts, so the object is dumped to JSON; the list of key and value pairs is what makes the
  // library build an object rather than an array.
  if (p.FriendUnitData) {
    const auto& f = *p.FriendUnitData;
    form["friendUnitData"] = Json{{"unitId", f.unitId},           {"totalExp", f.totalExp},
                                  {"skillLevel", f.skillLevel},   {"passive1Level", f.passive1Level},
                                  {"passive2Level", f.passive2Level}, {"defenseLevel", f.defenseLevel},
                                  {"breakLevel", f.breakLevel},   {"extraStarLevel", f.extraStarLevel},
                                  {"accessoryIds", f.accessoryIds}}
                                 .dump();
  }
  if (p.Param) form["param"] = p.Param->ToJsonString();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  return form;
}

engine::IEnumerator Module::CAPI_Enter::Request(RequestParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserStage/API_enter", MakeForm(param), false));
  // Mess does the error, null and object checks in one step, so a value here also means that mess
  // is set, which the FromJSON line below depends on.
  auto o = Mess(*this);
  if (!o) co_return;
  APIRespond r;
  r.stagePass = Text(*o, "stagePass");
  Each(*o, "teamStatus", [&](const Json& e) { r.teamStatus.push_back({Text(e, "unitId"), Int(e, "stamina")}); });
  // Two nested levels: one entry for each unit object, holding its own items. A unit whose "items"
  // is missing is kept with an empty list.
  Each(*o, "itemDrops", [&](const Json& e) {
    ItemDrops d{Text(e, "unitId"), {}};
    Each(e, "items", [&](const Json& i) { d.items.push_back({Text(i, "itemId"), Text(i, "type"), Int(i, "quantity")}); });
    r.itemDrops.push_back(std::move(d));
  });
  // Takes the whole reply, not a "param" key within it, so fields not read above can still be
  // reached through r.param.
  r.param = CSON::FromJSON(*mess);
  Respond = std::move(r);
}

CWebBase::Form Module::CAPI_Result::MakeForm(const std::string& chapterStageId, const std::string& levelId,
                                              const std::string& stagePass, const std::vector<bool>& star, bool gameClear,
                                              const CSON::CSONPtr& battleStatus) {
  Form form;
  if (!chapterStageId.empty()) form["chapterStageId"] = chapterStageId;
  if (!levelId.empty()) form["levelId"] = levelId;
  form["stagePass"] = stagePass;
  // Upper-case words here, unlike the lower-case "true" and "false" of the item purchase form.
  form["gameClear"] = gameClear ? "TRUE" : "FALSE";
  Json stars = Json::array();
  // Sends the 1-based numbers of the stars that were won, not the flags: true, false, true becomes
  // [1,3]. With none won the key is still sent, as "[]".
  for (size_t k = 0; k < star.size(); ++k)
    if (star[k]) stars.push_back(static_cast<int32_t>(k + 1));
  form["star"] = stars.dump();
  // A null or empty status is left out of the form.
  if (battleStatus && battleStatus->Count() > 0) form["battleStatus"] = battleStatus->ToJsonString();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  return form;
}

// Returns false without touching r when the text is not an object. Items and units are appended,
// so pass a fresh r or old entries will remain.
bool Module::CAPI_Result::ReadReply(const std::string& mess, APIRespond& r) {
  Json o = Json::parse(mess, nullptr, false);
  if (!o.is_object()) return false;
  r.exp = Int(o, "exp");
  r.favorability = Int(o, "favorability");
  Each(o, "items", [&](const Json& e) {
    r.items.push_back({Text(e, "itemId"), Text(e, "invId"), Int(e, "quantity"), Text(e, "type"), Text(e, "rewardType"),
                       Bool(e, "newItem")});
  });
  Each(o, "units", [&](const Json& e) {
    r.units.push_back({Text(e, "unitId"), Int(e, "fromBreakLevel"), Int(e, "toBreakLevel"), Text(e, "rewardType")});
  });
  if (auto f = o.find("fieldBuffResult"); f != o.end()) r.fieldBuffResult = ReadFieldBuff(*f);
  return true;
}

engine::IEnumerator Module::CAPI_Result::Request(std::string chapterStageId, std::string levelId, std::string stagePass,
                                                 std::vector<bool> star, bool gameClear, CSON::CSONPtr battleStatus) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(
      self, "UserStage/API_result", MakeForm(chapterStageId, levelId, stagePass, star, gameClear, battleStatus), false));
  if (isError() || !mess) co_return;
  APIRespond r;
  // The reply is read into a local first, so Respond is never set from a text that ReadReply
  // rejected.
  if (ReadReply(*mess, r)) Respond = std::move(r);
}

CWebBase::Form Module::CAPI_SkipStage2::MakeForm(const RequestParam& p) {
  Form form;
  // levelId is sent even when empty, while the enter and result forms leave an empty one out.
  form["levelId"] = p.LevelId;
  if (!p.ChapterStageId.empty()) form["chapterStageId"] = p.ChapterStageId;
  form["count"] = std::to_string(p.Count);
  // The skip type travels by its enumerator's name; a value that has no name is sent as "FREE".
  form["skipType"] = std::string(enumnames::NameOf(p.SkipType).value_or("FREE"));
  if (p.Param) form["param"] = p.Param->ToJsonString();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  return form;
}

bool Module::CAPI_SkipStage2::ReadReply(const std::string& mess, APIRespond& r) {
  Json o = Json::parse(mess, nullptr, false);
  if (!o.is_object()) return false;
  r.exp = Int(o, "exp");
  Each(o, "items", [&](const Json& e) {
    r.items.push_back({Text(e, "itemId"), Text(e, "invId"), Int(e, "quantity"), Text(e, "type")});
  });
  Each(o, "units", [&](const Json& e) { r.units.push_back({Text(e, "unitId"), Int(e, "fromBreakLevel"), Int(e, "toBreakLevel")}); });
  // Here the field holds an array, where the result reply has a single object. The loop does not
  // use Each, which would drop elements that are not objects: an object, null and an object give
  // three entries with the middle one empty, so positions match the array.
  if (auto f = o.find("fieldBuffResult"); f != o.end() && f->is_array())
    for (const auto& e : *f) r.fieldBuffResult.push_back(ReadFieldBuff(e));
  return true;
}

engine::IEnumerator Module::CAPI_SkipStage2::Request(RequestParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserStage/API_skipStage2", MakeForm(param), false));
  if (isError() || !mess) co_return;
  APIRespond r;
  if (ReadReply(*mess, r)) Respond = std::move(r);
}

// No Respond is filled: the caller learns the outcome from the base class, through isError() and
// mess.
engine::IEnumerator Module::CAPI_Revival::Request(std::string stagePass) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"stagePass", stagePass}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserStage/API_revival", std::move(form), false));
}

engine::IEnumerator Module::CAPI_StageState::Request(std::string levelid, std::string stagepass) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"levelId", levelid}, {"stagePass", stagepass}};
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserStage/API_stageState", std::move(form), false));
  auto o = Mess(*this);
  if (!o) co_return;
  APIRespond r;
  // By number or by name; anything else reads as no resume.
  if (auto s = o->find("state"); s != o->end()) {
    if (s->is_number_integer()) {
      // The range is tested on the 64-bit value before the cast, so a large number such as
      // 4294967297 cannot wrap round to a valid state. Outside 0 to 3, r.state keeps its initial
      // value.
      const int64_t v = s->get<int64_t>();
      if (v >= 0 && v <= 3) r.state = static_cast<EStageState>(v);
    } else if (s->is_string()) {
      r.state = enumnames::Parse<EStageState>(s->get<std::string>()).value_or(EStageState::NONE);
    }
  }
  // Set even when "state" was missing or unknown. A filled Respond therefore means that a readable
  // reply came, not that there is a stage to resume.
  Respond = r;
}

engine::IEnumerator Module::CAPI_BattleStatus::Request(std::string fieldBuffName, CSON::CSONPtr param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The "param" key is sent in both cases: a null param becomes an empty JSON object, "{}".
  // Nothing is read from the reply afterwards, so the caller has only isError() and mess to go by.
  Form form{{"fieldBuffName", fieldBuffName}, {"param", param ? param->ToJsonString() : std::string("{}")}};
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserStage/API_battleStatus", std::move(form), false));
}
