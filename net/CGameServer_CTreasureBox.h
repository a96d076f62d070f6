#pragma once
// The "UserTreasureBox" API module (fetching a box, drawing from it, resetting a resettable card)
// and the writer of the "_treasureBox" section of every reply: it reads the section and hands it
// to the player's state, whose merge fits the player's cached boxes to the definitions and then
// to the player's state of each box.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"

class CGameServer::CTreasureBox : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  struct Treasure {
    std::string boxId, boxType;
    std::vector<CSON::CSONPtr> box;  // one object per phase; its "type" names the phase kind
    std::vector<CGeneralServerItem> price;
    CSON::CSONPtr param;
  };
  struct Box {
    std::string boxId;
    int32_t boxPhase = -1;  // below 0 leaves the current phase as it is
    std::optional<std::vector<CSON::CSONPtr>> box;
    CSON::CSONPtr param;  // null when the section has none
  };
  struct ModifiedSave {
    std::vector<Treasure> treasures;
    std::vector<Box> boxes;
    bool clear = false;  // carried; the writer does not act on it
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string boxId);
  };
  class CAPI_Submit : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<CGeneralServerItem> itemGets;
    };
    // A draw of count prizes; param (a bingo cell {"x", "y"}) only when not null.
    engine::IEnumerator Request(std::string boxId, int32_t count, CSON::CSONPtr param);
    std::optional<APIRespond> Respond;
  };
  class CAPI_ResetBox : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string boxId);
  };

  explicit CTreasureBox(CGameServer* gameServer);
  ~CTreasureBox() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Submit> API_Submit();
  std::shared_ptr<CAPI_ResetBox> API_ResetBox();

  std::string ModifiedKey() const override { return "_treasureBox"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // False (logged, nothing read) when the text is no JSON object, a member has the wrong type or
  // a phase entry is no object.
  static bool ReadSection(const std::string& json, ModifiedSave& out);
  // Applies a read section to the player's cached boxes (definitions first, then the player's
  // state of each box); the player's state installs it, and without one the section goes nowhere.
  using Merge = std::function<void(const ModifiedSave& section)>;
  static void SetMerge(Merge merge);
};
