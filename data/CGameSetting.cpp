#include "data/CGameSetting.h"

#include "assets/CAssetLoader.h"
#include "core/cson/CSON.h"
#include "data/ReadProto.h"

namespace {
// The constants of the part; null when it cannot be read.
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

void CGameSetting::Init() { Instance().reset(); }

std::shared_ptr<CGameSetting> CGameSetting::Get() {
  if (!Instance()) {
    Instance() = CAssetLoader::GetAsset<CGameSetting>(kAssetId);
    if (Instance())
      Instance()->Load();
    else
      CLog::Error("Failed to get game setting asset!");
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
  GameConstant = m_Data ? ReadSettingsPart(*m_Data) : nullptr;
  loadFailed_ = !GameConstant;
  if (!m_Data) CLog::Error("The game settings asset has no part");
  if (!GameConstant) GameConstant = std::make_shared<CSON>();
  ItemBonus.Load(*GameConstant);
}

bool CGameSetting::IsLoaded() const { return GameConstant && GameConstant->Count() > 0; }

engine::IEnumerator CGameSetting::LoadAssetOnEnteringGame(bool reload) {
  if (!reload && GameConstant && GameConstant->Count() > 0) co_return;
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<CGameSetting>>();
  co_yield loader->GetAsset(kAssetId, true);
  co_yield nullptr;
  if (!loader->obj) {
    CLog::Error("Failed to load game setting asset: keeping the settings read before");
    loadFailed_ = true;
    co_return;
  }
  m_Data = loader->obj->m_Data;
  Load();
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
