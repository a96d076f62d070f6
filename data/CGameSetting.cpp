#include "data/CGameSetting.h"

#include "assets/CAssetLoader.h"
#include "core/cson/CSON.h"
#include "data/ReadProto.h"
#include "engine/base/ResetRegistry.h"

namespace {
// The settings object of the part, or null when the part cannot be read.
std::shared_ptr<CSON> ReadSettingsPart(const engine::TextAsset& part) {
  std::string message, error;
  if (TablePartCodec::Decode(part.bytes, part.name, message, error)) {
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
