#include "data/CGameSetting.h"

#include <mutex>
#include <string>

#include "assets/CAssetLoader.h"
#include "core/cson/CSON.h"
#include "data/ReadProto.h"
#include "engine/base/ResetRegistry.h"

namespace {
// The message of the part read last. A start reads the same settings part several times (the
// client twice, and each local server for its own rules, from their threads), and its message is
// a function of the stored bytes, the part's name and the message size limit alone: an equal
// part under the same limit takes the kept message instead of being decrypted and inflated again.
// Only a part that could be read is kept.
struct KeptMessage {
  std::mutex mutex;
  bool held = false;
  std::string bytes, name, message;
  size_t limit = 0;
};

KeptMessage& Kept() {
  // Never destroyed: a server's thread may still read settings while the process ends.
  static KeptMessage& kept = *new KeptMessage;
  return kept;
}

bool DecodeSettingsPart(const engine::TextAsset& part, std::string& message, std::string& error) {
  KeptMessage& kept = Kept();
  const size_t limit = TablePartCodec::MaxMessageSize();
  {
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.held && kept.limit == limit && kept.bytes == part.bytes && kept.name == part.name) {
      message = kept.message;
      return true;
    }
  }
  if (!TablePartCodec::Decode(part.bytes, part.name, message, error)) return false;
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.held = true;
  kept.bytes = part.bytes;
  kept.name = part.name;
  kept.message = message;
  kept.limit = limit;
  return true;
}

// The settings object of the part, or null when the part cannot be read.
std::shared_ptr<CSON> ReadSettingsPart(const engine::TextAsset& part) {
  std::string message, error;
  if (DecodeSettingsPart(part, message, error)) {
    auto cson = std::make_shared<CSON>();
    if (cson->ParseStored(message.data(), message.size())) return cson;
    error = "corrupt message";
  }
  CLog::Error("Failed to read part " + part.name + " of CGameSetting: " + error);
  return nullptr;
}
}  // namespace

CGameSetting::CGameSetting() : GameConstant(std::make_shared<CSON>()) {}

std::shared_ptr<CGameSetting>& CGameSetting::Instance() {
  static std::shared_ptr<CGameSetting> instance;
  return instance;
}

CGameSetting::Failures& CGameSetting::LoadFailures() {
  static Failures failures;
  return failures;
}

void CGameSetting::Init() {
  Instance().reset();
  LoadFailures() = Failures{};
}

bool CGameSetting::LoadFailed() { return LoadFailures().gets >= kMaxAttempts || LoadFailures().step; }

std::shared_ptr<CGameSetting> CGameSetting::Get() {
  // Callers ask every frame: a missing or corrupt asset is tried a bounded number of times only.
  if (!Instance() && LoadFailures().gets < kMaxAttempts) {
    Instance() = CAssetLoader::GetAsset<CGameSetting>(kAssetId);
    if (Instance()) {
      Instance()->Load();
    } else {
      CLog::Error("Failed to get game setting asset!");
      if (++LoadFailures().gets == kMaxAttempts)
        CLog::Error("Game settings not loaded after " + std::to_string(kMaxAttempts) + " attempts: giving up");
    }
  }
  return Instance();
}

std::shared_ptr<CGameSetting> CGameSetting::FromDataAsset(const engine::DataAsset& data) {
  auto s = std::make_shared<CGameSetting>();
  for (const auto& p : data.parts)
    if (p) {
      s->m_Data = p;
      break;
    }
  return s;
}

void CGameSetting::Load() {
  GameConstant = std::make_shared<CSON>();
  partUnreadable_ = false;
  if (m_Data) {
    if (auto read = ReadSettingsPart(*m_Data))
      GameConstant = read;
    else
      partUnreadable_ = true;
  } else {
    CLog::Error("The game settings asset has no part");
    partUnreadable_ = true;
  }
  ItemBonus.Load(*GameConstant);
}

bool CGameSetting::IsLoaded() const { return GameConstant && GameConstant->Count() > 0; }

engine::IEnumerator CGameSetting::LoadAssetOnEnteringGame(bool reload) {
  if (!reload && GameConstant && GameConstant->Count() > 0) co_return;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    auto loader = std::make_shared<CAssetLoader::ObjectLoader<CGameSetting>>();
    co_yield loader->GetAsset(kAssetId, true);
    co_yield nullptr;
    if (loader->obj) {
      auto previous = m_Data;
      m_Data = loader->obj->m_Data;
      auto kept = GameConstant;
      Load();
      if (!partUnreadable_) {
        LoadFailures().step = false;
        co_return;
      }
      // An unreadable part replaces nothing.
      m_Data = previous;
      GameConstant = kept;
      ItemBonus.Load(*GameConstant);
    }
    CLog::Error("Load of game settings failed (attempt " + std::to_string(attempt) + " of " + std::to_string(kMaxAttempts) + ")");
  }
  LoadFailures().step = true;
  CLog::Error("Failed to load game setting asset: keeping the settings read before");
}

std::string CGameSetting::GameDBVersion() const { return GameConstant ? GameConstant->GetString("GameDBVersion", "") : ""; }

std::vector<std::string> CB_GameSetting_PreCacheTag::GetPreCacheAssetIdList() {
  std::vector<std::string> ids;
  auto settings = CGameSetting::Get();
  if (!settings) return ids;
  auto list = settings->GameConstant->Item("PreCacheBundlesList")->Array();
  for (const auto& e : list->Elements())
    if (e) ids.push_back(e->String().value_or(std::string()));
  return ids;
}

namespace {
const engine::ResetRegistry::Registration kReset_CGameSetting{"CGameSetting", &CGameSetting::Init};
}  // namespace
