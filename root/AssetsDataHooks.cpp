/*
 * Hands the lower layers the functions they call when they need something from the player, server,
 * lobby, battle or interface code, so that they need not include it. Install sets the hooks one by
 * one, taking the lock condition readers as a bundle from LockConditionReaders. The lambdas
 * capture nothing and look up their managers at each call, so a manager may appear or go away
 * after installation. Where a manager or record can be absent, the hook answers with none, null or
 * 0.
 */
#include "root/AssetsDataHooks.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "data/CLockCondition.h"
#include "data/CUnitLevel.h"
#include "engine/object/GameObject.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/weapons/accessories/AccessoryHelper.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CDownloadOverlay.h"

namespace {

// The lock conditions read the player's state, the cached events and the server's clock.
CLockCondition::Readers LockConditionReaders() {
  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  CLockCondition::Readers readers;
  readers.HasFlag = [](std::string_view flagId) {
    return CPlayerInfo::CurrentInventory().ItemExist(flagId, EItemType::flag, EInventoryType::REGULAR);
  };
  readers.ItemQuantity = [](const CSON& item) {
    // A condition that names no Type or InvType means a plain item in the regular inventory.
    auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(
        item.GetString("ItemId", ""), item.GetEnum("Type", EItemType::item), item.GetEnum("InvType", EInventoryType::REGULAR));
    return held ? held->Quantity : 0;
  };
  readers.UnitLevels = [](std::string_view unitId) -> std::optional<CUnitLevel> {
    auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByUnitId(unitId, true);
    // No level at all, rather than a made-up one, tells the condition that the unit was not found.
    if (!unit) return std::nullopt;
    return unit->GetLevel();
  };
  readers.PlayerLevel = [] {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    // Without player info the level reads as 0.
    return info ? info->AccountInfo()->PlayerLevel() : 0;
  };
  readers.RunningEventStart = [](std::string_view eventId) -> std::optional<CLockCondition::Instant> {
    CGameEventManager* events = CGlobalManager::GameEvent();
    if (!events) return std::nullopt;
    // The start time is given only while the event is active; otherwise the answer is the same as
    // for no event manager.
    if (auto running = events->GetGameEventActive(eventId)) return running->TimeStart;
    return std::nullopt;
  };
  readers.ServerNow = [] { return CGameServer::ServerNow(); };
  readers.ServerLocalNow = [] {
    auto now = CGameServer::ServerNow();
    // The same server instant as ServerNow, shifted into the server's time zone and not the
    // device's.
    return CGameServer::GetServerTimeZone().ToLocal(now);
  };
  return readers;
}

}  // namespace

void AssetsDataHooks::Install() {
  CAssetBundleManager::SetEventReporter([](const std::string& name, std::map<std::string, std::string> values) {
    // The values arrive as strings, so even a count is passed on as text.
    TASDKHelper::eventCustom(name, TASDKHelper::Values(values.begin(), values.end()));
  });
  // The download overlay is shown and hidden as a whole object; the failure box's text comes from
  // the localisation table.
  CDownloadManager::SetOverlayShower([](const engine::Ref<CDownloadOverlay>& overlay, bool show) {
    // The overlay is held by a Ref, which can be empty, hence the check before its object is
    // touched.
    if (CDownloadOverlay* shown = overlay.Get()) shown->gameObject()->SetActive(show);
  });
  CDownloadManager::SetTextLookup([](std::string_view dottedId) { return CLocalizationManager::GetString(dottedId); });
  // The per-scene cache's limits are game constants.
  CPerSceneCache::SetGameConstantReader([]() -> std::optional<std::shared_ptr<CSON>> {
    std::shared_ptr<CGameSetting> settings = CGameSetting::Get();
    // None means that the settings are not there yet; once they are, GameConstant is passed on as
    // it stands, even if it is a null pointer.
    if (!settings) return std::nullopt;
    return settings->GameConstant;
  });
  CLockCondition::SetReaders(LockConditionReaders());
  // A stage's bonus characters bring battle buffs, made and set up as the battle makes them.
  CB_ChapterStageData::SetBuffMaker([](const CBuffDescData& desc) -> std::shared_ptr<IAssetDependencyList> {
    // A description without a type asks for the empty class name, and a type that yields no buff
    // ends in null before any record is built.
    std::shared_ptr<CB_Buff> buff = CB_Buff::Create(desc.type.value_or(""));
    if (!buff) return nullptr;
    auto record = std::make_shared<CB_BuffData>();
    // The buff belongs to no caster and no running battle, so both ids are -1.
    record->m_casterID = -1;
    record->m_buffInstanceID = -1;
    record->m_buffClassName = buff->GetBuffClassName();
    record->m_param = desc.param;
    record->m_buff(buff);
    // Setup comes last because it receives the record, which must already hold the ids, class name
    // and parameters. The first argument is null, as there is no battle object to pass.
    buff->Setup(nullptr, record);
    return buff;
  });
  // The units the tables build wear the accessories as the lobby's accessory feature puts them on.
  CDatabase::CDatabase_Unit::SetAccessoryParamWriter(&AccessoryHelper::InjectAccessoryDataToUnitParam);
}
