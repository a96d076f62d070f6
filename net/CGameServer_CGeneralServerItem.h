#pragma once
// The item record of game-server replies (collected mail items, mission rewards, prizes), and its
// conversion into the client's general item.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

#include "net/CGameServer.h"
#include "data/CGeneralItem.h"

class CGameServer::CGeneralServerItem {
 public:
  std::string invId, itemId;
  int32_t quantity = 0;
  int32_t quality = 0;
  std::string type;
  int32_t toBreakLevel = 0, fromBreakLevel = 0;
  bool isNew = false;

  // A text that names no item kind (or none) gives a flag.
  CGeneralItem ToClientItem() const;
  // The list under the key of a JSON object text's member; entries that are no objects are passed
  // over, members of the wrong type read as their defaults.
  static std::vector<CGeneralServerItem> ReadList(const std::string& objectJson, const char* key);

  static constexpr auto Fields() {
    using I = CGeneralServerItem;
    return record::FieldList{CLIENT_FIELD(I, invId),          CLIENT_FIELD(I, itemId),         CLIENT_FIELD(I, quantity),
                      CLIENT_FIELD(I, quality),        CLIENT_FIELD(I, type),           CLIENT_FIELD(I, toBreakLevel),
                      CLIENT_FIELD(I, fromBreakLevel), CLIENT_FIELD(I, isNew)};
  }
};
