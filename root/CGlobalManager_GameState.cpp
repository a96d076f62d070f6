/*
 * Keeps two separate things in the player prefs: the saved state of a battle, and a stage result
 * that has not been reported yet. Save writes the state as eight entries plus a digest over them,
 * Valid tests what is stored against that digest and the running versions, and Load reads the
 * entries back without testing anything, so Valid has to be asked first. The pending result is one
 * JSON text under its own key, so clearing the battle record leaves it in place.
 */
#include "battle/core/CGlobalManager_GameState.h"

#include <openssl/sha.h>

#include <nlohmann/json.hpp>

#include <array>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"

using CGameState = CGlobalManager::CBattleScene::CGameState;

namespace {

// The entries that make up one record. Valid demands each of them and Clear deletes each of them,
// so a new field has to be added here as well as in Load, Save and Digest.
constexpr const char* kKeys[] = {"ss", "es", "gs", "lid", "csid", "spas", "gVer", "aVer"};
// Not part of kKeys, so Valid does not look for it by name: a missing digest reads as an empty
// string, which cannot equal the 64 hex characters Digest returns.
constexpr const char* kDigestKey = "dig";
constexpr const char* kPendingResultKey = "pres";

}  // namespace

// Empty when the global manager, the publish manager or its kit is absent. Save and Valid both
// take the build from here, so a record stays valid only while this answer stays the same.
std::string CGameState::CurrentAppVersion() {
  CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
  return publish && publish->publishKit ? publish->publishKit->BuildVersion() : std::string();
}

std::string CGameState::CurrentGameDBVersion() {
  auto settings = CGameSetting::Get();
  return settings ? settings->GameDBVersion() : std::string();
}

// SHA-256 over the entries, each as its length and its bytes, so that no two records share a text.
std::string CGameState::Digest() const {
  const std::string state = std::to_string(static_cast<int32_t>(State));
  const std::string* texts[] = {&state, &EnterStateStr, &GameStateStr, &LevelId, &ChapterStageId,
                                &StagePass, &GameDBVersion, &AppVersion};
  std::string joined;
  for (const std::string* text : texts) {
    // With LevelId "ab" and ChapterStageId "c" this gives "2:ab1:c", while "a" and "bc" give
    // "1:a2:bc"; without the lengths both would read "abc". Changing the order or the form makes
    // records already stored fail Valid.
    joined += std::to_string(text->size());
    joined += ':';
    joined += *text;
  }
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  // The high four bits go first: the byte 0xAF becomes "af".
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// A missing entry comes back as 0 or an empty string, so the result alone does not tell an absent
// record from a blank one; Valid does that with HasPlayerPrefs.
CGameState CGameState::Load() {
  CGameState record;
  record.State = static_cast<EState>(CPlayerPrefs::GetPlayerPrefs(CATEGORY, "ss", int32_t{0}));
  record.EnterStateStr = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "es", std::string());
  record.GameStateStr = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "gs", std::string());
  record.LevelId = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "lid", std::string());
  record.ChapterStageId = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "csid", std::string());
  record.StagePass = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "spas", std::string());
  record.GameDBVersion = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "gVer", std::string());
  record.AppVersion = CPlayerPrefs::GetPlayerPrefs(CATEGORY, "aVer", std::string());
  return record;
}

void CGameState::Save() {
  // The versions are filled in before anything is written because Digest covers them. One the
  // caller has already set is kept, and a filled one stays in the object after the call.
  if (AppVersion.empty()) AppVersion = CurrentAppVersion();
  if (GameDBVersion.empty()) GameDBVersion = CurrentGameDBVersion();
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "ss", static_cast<int32_t>(State));
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "es", EnterStateStr);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "gs", GameStateStr);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "lid", LevelId);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "csid", ChapterStageId);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "spas", StagePass);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "gVer", GameDBVersion);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, "aVer", AppVersion);
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, kDigestKey, Digest());
}

void CGameState::Clear() {
  for (const char* key : kKeys) CPlayerPrefs::DeletePlayerPrefs(CATEGORY, key);
  CPlayerPrefs::DeletePlayerPrefs(CATEGORY, kDigestKey);
}

// False with an empty reason means there is no record at all; false with a text means one exists
// but does not fit.
bool CGameState::Valid(std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (reason) reason->clear();
  bool any = false;
  for (const char* key : kKeys) any = any || CPlayerPrefs::HasPlayerPrefs(CATEGORY, key);
  if (!any) return false;  // nothing stored: not a fault
  for (const char* key : kKeys)
    if (!CPlayerPrefs::HasPlayerPrefs(CATEGORY, key)) return fail(std::string("the entry \"") + key + "\" is missing");
  const CGameState record = Load();
  // Recomputed from the values just loaded, so the versions compared below have already been
  // checked as part of it.
  if (record.Digest() != CPlayerPrefs::GetPlayerPrefs(CATEGORY, kDigestKey, std::string()))
    return fail("its digest does not match its entries");
  if (record.GameDBVersion != CurrentGameDBVersion())
    return fail("it was saved with design data \"" + record.GameDBVersion + "\", not \"" + CurrentGameDBVersion() + "\"");
  if (record.AppVersion != CurrentAppVersion())
    return fail("it was saved by build \"" + record.AppVersion + "\", not \"" + CurrentAppVersion() + "\"");
  return true;
}

void CGameState::SavePendingResult(const PendingResult& pending) {
  nlohmann::json stars = nlohmann::json::array();
  for (bool star : pending.Request.Stars) stars.push_back(star);
  // The battle status is nested as a string that holds JSON, not as an object, because
  // LoadPendingResult hands that string to CSON::FromJSON. A null status is stored as "{}".
  const nlohmann::json text = {
      {"levelId", pending.LevelId},
      {"chapterStageId", pending.ChapterStageId},
      {"stagePass", pending.StagePass},
      {"stars", stars},
      {"gameClear", pending.Request.GameClear},
      {"battleStatus", pending.Request.BattleStatus ? pending.Request.BattleStatus->ToJsonString() : std::string("{}")}};
  CPlayerPrefs::SetPlayerPrefs(CATEGORY, kPendingResultKey, text.dump());
  CPlayerPrefs::WriteToDisk();
}

std::optional<CGameState::PendingResult> CGameState::LoadPendingResult() {
  if (!CPlayerPrefs::HasPlayerPrefs(CATEGORY, kPendingResultKey)) return std::nullopt;
  const std::string stored = CPlayerPrefs::GetPlayerPrefs(CATEGORY, kPendingResultKey, std::string());
  // A malformed text, a missing key and a value of the wrong type all throw and end in the
  // handler, which deletes the entry so that the next call finds nothing instead of failing again.
  try {
    const nlohmann::json text = nlohmann::json::parse(stored);
    PendingResult pending;
    pending.LevelId = text.at("levelId").get<std::string>();
    pending.ChapterStageId = text.at("chapterStageId").get<std::string>();
    pending.StagePass = text.at("stagePass").get<std::string>();
    for (const auto& star : text.at("stars")) pending.Request.Stars.push_back(star.get<bool>());
    pending.Request.GameClear = text.at("gameClear").get<bool>();
    pending.Request.BattleStatus = CSON::FromJSON(text.at("battleStatus").get<std::string>());
    // The entry stays stored after a good read, so the same result comes back until
    // ClearPendingResult is called.
    return pending;
  } catch (const std::exception& e) {
    CLog::Error(std::string("The unreported stage result cannot be read and is dropped: ") + e.what(), "CBattleScene");
    ClearPendingResult();
    return std::nullopt;
  }
}

void CGameState::ClearPendingResult() { CPlayerPrefs::DeletePlayerPrefs(CATEGORY, kPendingResultKey); }
