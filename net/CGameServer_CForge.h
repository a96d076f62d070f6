#pragma once
// The "UserForge" API module (start forge requests, redeem finished ones singly or several at
// once, finish one early for magic bars, fetch the forge) and the writer of the "_forge" section
// of every reply, which mirrors the server's forge requests, summaries, experience and bought
// slots into the player's forge.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"

class CGameServer::CForge : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  struct ForgeRemove {
    std::string id;
  };
  struct ForgeRequest {
    std::string id, recipeId, forgeType, timeStart, timeNeed;
    int32_t quality = 0;
    std::string weaponInvId;
  };
  struct ForgeSummary {
    std::string recipeId, product;
    int32_t count = 0, quality0 = 0, quality1 = 0, quality2 = 0, quality3 = 0, quality4 = 0;
  };
  struct ModifiedSave {
    std::vector<ForgeRemove> requestRemove;
    std::vector<ForgeRequest> request;
    std::vector<ForgeSummary> summary, summaryDaily, summaryWeekly;
    int32_t forgeExp = -1;
    int32_t additionalForgeSlot = -1;
    bool clear = false, clearDaily = false, clearWeekly = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Forge : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<std::string> requestIds;
    };
    engine::IEnumerator Request(std::string recipeId, int32_t count, std::string forgeType);
    std::optional<APIRespond> Respond;
  };
  class CAPI_Redeem : public ServerRespond {
   public:
    struct APIRespond {
      struct ForgeExpEvent {
        std::string eventName;
        int32_t exp = 0;
      };
      std::vector<ForgeExpEvent> gainForgeExp;
      std::string weaponInvId;
    };
    engine::IEnumerator Request(std::string requestId);
    std::optional<APIRespond> Respond;
  };
  class CAPI_RedeemMultiple : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<CAPI_Redeem::APIRespond> result;
    };
    engine::IEnumerator Request(std::vector<std::string> requestIds);
    std::optional<APIRespond> Respond;
  };
  class CAPI_Boost : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string requestId, int32_t boostMagicBarCount);
  };

  explicit CForge(CGameServer* gameServer);
  ~CForge() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Forge> API_Forge();
  std::shared_ptr<CAPI_Redeem> API_Redeem();
  std::shared_ptr<CAPI_RedeemMultiple> API_RedeemMultiple();
  std::shared_ptr<CAPI_Boost> API_Boost();

  std::string ModifiedKey() const override { return "_forge"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads the section, the table-form lists appended behind the plain ones. False (logged,
  // nothing read) when the text is no JSON object or a member has the wrong type, so a malformed
  // section is skipped whole rather than merged half-way.
  static bool ReadSection(const std::string& json, ModifiedSave& out);
  // The same without (withTables false) the table-form lists, and those alone, appended to out.
  static bool ReadSection(const std::string& json, ModifiedSave& out, bool withTables);
  static bool ReadSectionTables(const std::string& json, ModifiedSave& out);
  // The redeem reply record of a reply's "mess" text (lenient: unknown keys ignored).
  static CAPI_Redeem::APIRespond ReadRedeem(const std::string& json);

  // The merge of a read section into the player's forge, which the player's state installs;
  // without one a read section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(ModifiedSave section)>;
  static void SetMerge(Merge merge);
};
