#pragma once
// The row of counters in the lobby's top menu: an ordered list of resource ids (the bar ids below
// or any item id of the item table), each with an optional parameter, each shown by one entry
// filled from the player state. Every live bar is refreshed when the inventory changes.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "lobby/shell/CL_ResourcesBar_Item.h"
#include "ui/widgets/CUI_ItemListBasic.h"

class CL_ResourcesBar : public CUI_ItemListBasic<CL_ResourcesBar_Item> {
 public:
  static constexpr const char* RESOURCES_MAGIC_BAR = "_RB_MAGIC_BAR";
  static constexpr const char* RESOURCES_COIN = "_RB_COIN";
  static constexpr const char* RESOURCES_FRIEND_COUNT = "_RB_FRIEND_COUNT";
  static constexpr const char* RESOURCES_GUILD_MEMBER_COUNT = "_RB_GUILD_MEMBER_COUNT";
  static constexpr const char* RESOURCES_WEAPON_COUNT = "_RB_WEAPON_COUNT";
  static constexpr const char* RESOURCES_STAMINA = "_RB_STAMINA";
  static constexpr const char* RESOURCES_FREE_WANTED_BOSS_TICKET = "_RB_FREE_WANTED_BOSS_TICKET";
  static constexpr const char* RESOURCES_FREE_PVP_TICKET = "_RB_FREE_PVP_TICKET";
  static constexpr const char* RESOURCES_PAID_PVP_TICKET = "_RB_PAID_PVP_TICKET";

  // Sprite ids of the coin and magic-bar icons; set with the bar's object template.
  std::string coinSpriteId;
  std::string magicbarSpriteId;
  std::shared_ptr<const engine::Sprite> coinSprite;
  std::shared_ptr<const engine::Sprite> magicBarSprite;
  std::vector<std::string> resourcesIds;
  // Parameter of entry i is element i when there is one; may be shorter and may hold nulls.
  std::vector<std::shared_ptr<CSON>> resourcesParams;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ResourcesBar, coinSpriteId), CLIENT_FIELD(CL_ResourcesBar, magicbarSpriteId),
                      CLIENT_FIELD(CL_ResourcesBar, items)};
  }

  void ClearAllResources();
  void AddResources(const std::string& resourcesId, std::shared_ptr<CSON> param = nullptr);
  void SetDefaultResources();
  void UpdateResourcesBarCount();
  // Sizes the entries to the ids and returns the entry of the first id equal to resourcesId.
  CL_ResourcesBar_Item* GetResources(const std::string& resourcesId);

  // Every live bar, in creation order.
  static std::vector<CL_ResourcesBar*> ResourcesBar();
  static void UpdateResourcesCount();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetEntry(CL_ResourcesBar_Item* entry, const std::string& id, const std::shared_ptr<CSON>& param);
  // Shares the bar's width between the shown entries, left to right in list order: the copies of
  // the first entry would otherwise all stand where it stands.
  static void LayOutEntries(const std::vector<CL_ResourcesBar_Item*>& entries);
};
