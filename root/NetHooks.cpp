/*
 * Supplies net/ with the callbacks through which server replies reach the player, the chat, the
 * arena and the interface. The lambdas that need a manager fetch it from CGlobalManager on each
 * call and check it for null, so a reply that arrives while that manager is absent is dropped or
 * answered with an empty value.
 */
#include "root/NetHooks.h"

#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/BattlePass.h"
#include "net/CGameServer_PVPSeason.h"
#include "net/CGameServer_UnitInventory.h"
#include "net/CGameServer_User.h"
#include "net/HeldItem.h"
#include "player/CPlayerInfo.h"
#include "player/ServerSections.h"
#include "ui/popups/CUI_Utility.h"

void NetHooks::Install() {
  ServerSections::Install();
  ServerSections::SetResourcesRefresh([] { CL_ResourcesBar::UpdateResourcesCount(); });

  HeldItem::SetLookup([](std::string_view itemId, HeldItem::EItemType type,
                         HeldItem::EInventoryType period) -> std::shared_ptr<HeldItem> {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    if (!info || !info->Inventory()) return nullptr;
    return info->Inventory()->GetAItemByItemId(itemId, type, period);
  });
  // A unit that is not found, like a missing player, gives an empty string, so the caller must
  // treat that as no unit.
  CGameServer::CUnitInventory::SetUnitIdLookup([](const std::string& unitInvId) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto unit = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
    return unit ? unit->UnitId : std::string();
  });

  // The first callback moves the reply and user id into the chat login and returns its result; the
  // second only sends an existing chat connection to the reply's rooms.
  CGameServer::CUser::SetChat(
      [](CGameServer::CUser::CAPI_ChatToken::ChatTokenAPIRespond reply, std::string userId) {
        return CSocketIOManager::SetupAndLoginChatSystem(std::move(reply), std::move(userId));
      },
      [](const CGameServer::CUser::CAPI_ChatToken::ChatTokenAPIRespond& reply) {
        if (CSocketIOManager* chat = CGlobalManager::SocketIO()) chat->MoveToRooms(reply);
      });

  CGameServer::CPVPSeason::SetKeepers(
      [](const std::shared_ptr<PVP::Match>& match, bool current, bool clearCurrent) {
        CPVPSeasonManager* manager = CGlobalManager::PVPManager();
        if (!manager) return;
        // The match is cached whatever the flags say. If both flags are set, clearCurrent wins
        // because it runs last and replaces the match just stored with null.
        manager->MatchHistoryCache.Cache(match);
        if (current) manager->CurrentMatch(match);
        if (clearCurrent) manager->CurrentMatch(nullptr);
      },
      [](const PVP::PVPSeasonResult& seasons) {
        CPVPSeasonManager* manager = CGlobalManager::PVPManager();
        if (!manager) return;
        // The latest season is the first running one, else the first that comes next.
        for (const auto& season : seasons.SeasonData) manager->SeasonCache.Cache(std::make_shared<PVP::PVPSeason>(season));
        // With running seasons A and B and a next season C, the latest is A; with none running it
        // is C; with both lists empty the previous id stays.
        if (!seasons.CurrentSeasonIds.empty())
          manager->LatestSeasonId(seasons.CurrentSeasonIds.front());
        else if (!seasons.NextSeasonIds.empty())
          manager->LatestSeasonId(seasons.NextSeasonIds.front());
      });

  BattlePass::BattlePass::SetReceivedItemsPresenter([](const std::vector<CGameServer::CPurchase::CPurchasedItem>& added) {
    std::vector<CPurchaseManager::CPurchasedItem> items;
    // The display is given the purchase manager's item type, so the protocol's items are converted
    // one by one, in their order.
    for (const auto& i : added) items.push_back(CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(i));
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ShowItemGetDisplay(items, true);
  });
}
