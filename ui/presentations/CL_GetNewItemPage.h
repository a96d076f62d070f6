#pragma once
// The page that plays the items-got presentation for a list of items and weapons. Lists asked for
// while one plays follow it in order, each ending with its own callback.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/PlayCallbackQueue.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"

class CL_GetNewItemPage : public CSingleton<CL_GetNewItemPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_GetNewItem";
  using SingleItemInfo = Qv_GenericGetItemsPrefabMasterController::SingleItemInfo;
  struct ItemData {
    std::string itemId;
    int32_t count = 0;
  };

  CL_GetNewItemPage() = default;
  CL_GetNewItemPage(const CL_GetNewItemPage& other) : CSingleton(other), GetNewItem(other.GetNewItem) {}

  engine::Ref<Qv_GenericGetItemsPrefabMasterController> GetNewItem;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_GetNewItemPage, GetNewItem)}; }

  // Makes the page from its template unless one lives; ends with no page when the template is missing.
  static engine::IEnumerator CreateInstance();

  // Plays the list; a page without its presentation calls back at once.
  void Play(std::vector<SingleItemInfo> items, std::function<void()> callback);
  // Plays the items the item table knows, important above rarity 3; others are left out.
  void Play(const std::vector<ItemData>& items, std::function<void()> callback);
  static std::vector<SingleItemInfo> Convert(const std::vector<ItemData>& items);
  // Plays received things: items the item table knows with their quantity, weapons the action
  // table knows one each with their quality (only items and weapons are expected here); records
  // without a row are left out.
  void Play(const std::vector<CUI_Utility::CItemGetDisplay_ItemShow>& items, std::function<void()> callback);
  static std::vector<SingleItemInfo> Convert(const std::vector<CUI_Utility::CItemGetDisplay_ItemShow>& items);

 protected:
  void OnDestroy() override;

 private:
  void OnFinish();

  PlayCallbackQueue callbacks_;
  engine::Ref<Qv_GenericGetItemsPrefabMasterController> subscribed_;
  int finishHandler_ = 0;
};
