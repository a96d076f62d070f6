#include "lobby/store/bundle/GameSettingBundleSaleProvider.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/GameSettingEventProvider.h"

namespace {

int64_t SaleLongOf(CSON& object, std::string_view key) {
  if (!object.ContainsKey(key)) return 0;
  auto e = object.Item(key);
  return e ? e->Long() : 0;
}

std::string SaleTextOf(const CSON::ElementPtr& e) { return e ? e->String().value_or("") : std::string(); }

GameSettingEventProvider::Instant SaleFromMs(int64_t ms) { return GameSettingEventProvider::Instant(std::chrono::milliseconds(ms)); }

}  // namespace

engine::IEnumerator GameSettingBundleSaleProvider::SetUp() { co_return; }

std::vector<std::shared_ptr<BundleSale>> GameSettingBundleSaleProvider::GetAllBundleSales() {
  _bundleSales.clear();
  _bundleSaleMap.clear();
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("Sales")) return _bundleSales;
  CSON::CSONPtr sales = setting->GameConstant->GetObject("Sales");
  if (!sales) return _bundleSales;
  std::vector<std::shared_ptr<GameEvent>> active;
  if (CGameEventManager* events = CGlobalManager::GameEvent()) active = events->GetGameEventActive(CGameServer::ServerNow());
  if (CSON::CSONPtr declared = sales->GetArray("BundleSales")) {
    for (const auto& element : declared->Elements()) {
      if (!element || element->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      CSON::CSONPtr row = element->Object();
      if (!row) continue;
      auto sale = std::make_shared<BundleSale>();
      sale->id = row->GetString("Id", "");
      const int64_t s = SaleLongOf(*row, "StartDate"), e = SaleLongOf(*row, "EndDate");
      std::shared_ptr<GameEvent> event;
      for (const auto& a : active)
        if (a && a->EventId == sale->id) {
          event = a;
          break;
        }
      if (event) {
        sale->StartDate = event->TimeStart;
        sale->EndDate = event->TimeEnd;
      } else {
        sale->StartDate = s == 0 ? GameSettingEventProvider::kMinInstant : SaleFromMs(s);
        sale->EndDate = e == 0 ? GameSettingEventProvider::kMaxInstant : SaleFromMs(e);
      }
      if (CSON::CSONPtr ids = row->GetArray("ProductIds"))
        for (const auto& id : ids->Elements()) sale->productIds.push_back(SaleTextOf(id));
      sale->param = row->ContainsKey("Param") ? row->GetObject("Param") : nullptr;
      if (!sale->param) sale->param = std::make_shared<CSON>();
      sale->spriteId = row->GetString("SpriteId", "");
      sale->prefabId = row->GetString("PrefabId", "");
      sale->start = s;
      sale->end = e;
      sale->durationType = EEventDurationType::FixedDate;
      sale->bundleType = EBundleType::BundleSale;
      _bundleSaleMap[sale->id] = std::move(sale);
    }
  }
  if (CSON::CSONPtr list = sales->GetArray("BundleSalesList"))
    for (const auto& id : list->Elements())
      if (auto it = _bundleSaleMap.find(SaleTextOf(id)); it != _bundleSaleMap.end()) _bundleSales.push_back(it->second);
  return _bundleSales;
}
