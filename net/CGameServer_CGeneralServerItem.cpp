/*
 * Reads item lists out of reply texts and turns single records into the client's item form.
 * Reading is lenient: a text that does not parse, a missing key or a member that is no list gives
 * an empty list, so a caller cannot tell these cases from a list without entries.
 */
#include "net/CGameServer_CGeneralServerItem.h"

#include <nlohmann/json.hpp>

#include "net/HeldItem.h"

namespace {
using Json = nlohmann::json;
// Counts integer JSON numbers alone: 3.0 or "3" reads as 0.
int32_t Int(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : 0;
}
std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

CGeneralItem CGameServer::CGeneralServerItem::ToClientItem() const {
  using EItemType = HeldItem::EItemType;
  // A kind by its exact name or by its number; anything else is a flag.
  std::optional<EItemType> kind = enumnames::Parse<EItemType>(type);
  // Reached when no name matched: "2" gives the kind numbered 2, "7" stays a flag.
  if (!kind && type.size() == 1 && type[0] >= '0' && type[0] <= '3') kind = static_cast<EItemType>(type[0] - '0');
  return CGeneralItem{itemId, static_cast<int32_t>(kind.value_or(EItemType::flag)), quantity};
}

std::vector<CGameServer::CGeneralServerItem> CGameServer::CGeneralServerItem::ReadList(const std::string& objectJson,
                                                                                       const char* key) {
  std::vector<CGeneralServerItem> out;
  // With exceptions turned off, bad text gives a discarded value, which the object test below
  // turns away.
  Json o = Json::parse(objectJson, nullptr, false);
  if (!o.is_object()) return out;
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return out;
  for (const auto& e : *it) {
    if (!e.is_object()) continue;
    CGeneralServerItem item;
    item.invId = Text(e, "invId");
    item.itemId = Text(e, "itemId");
    item.quantity = Int(e, "quantity");
    item.quality = Int(e, "quality");
    item.type = Text(e, "type");
    item.toBreakLevel = Int(e, "toBreakLevel");
    item.fromBreakLevel = Int(e, "fromBreakLevel");
    auto n = e.find("isNew");
    item.isNew = n != e.end() && n->is_boolean() && n->get<bool>();
    out.push_back(std::move(item));
  }
  return out;
}
