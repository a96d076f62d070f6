#pragma once
// The "UserBranch" API module (raise a branch's level, send units on work schemes singly or
// several at once, collect or cancel works singly or several at once, finish a work early for
// magic bars) and the writer of the "_branch" section of every reply, which replaces the branches
// it carries in the player's branch state whole. The client decides no cost, reward or duration:
// requests carry ids only, and the new state arrives in the reply's sections.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"

class CGameServer::CBranch : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  enum class ECollectType : int32_t { NORMAL = 0, CANCEL = 1 };

  struct CServerBranchWorksItem {
    std::string itemId, type;
    int32_t quantity = 0;
  };
  struct CServerBranchWorks {
    std::string schemeId, unitInvId;
    // None when the server left the time out: such a work is refused by the merge.
    std::optional<int64_t> startTime, timeNeeded;
    std::vector<CServerBranchWorksItem> items;
  };
  struct CServerBranchData {
    std::string id;
    int32_t level = 0;
    int64_t levelUpTimeStart = 0, levelUpTimeNeeded = 0;
    std::vector<CServerBranchWorks> works;
  };
  struct ModifiedSave {
    std::vector<CServerBranchData> branch;
    bool clear = false;
  };

  class CAPI_LevelUp : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string branchId);
  };
  class CAPI_Send : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string workSchemeId, std::string unitInvId);
  };
  class CAPI_SendMultiple : public ServerRespond {
   public:
    struct CSendParam {
      std::string WorkSchemeId, UnitInvId;
    };
    engine::IEnumerator Request(std::vector<CSendParam> param);
  };
  struct APIRespond {
    std::vector<CGeneralServerItem> itemGets;
  };
  class CAPI_Collect : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string workSchemeId, std::string unitInvId, ECollectType collectType);
    std::optional<APIRespond> Respond;
  };
  class CAPI_CollectMultiple : public ServerRespond {
   public:
    struct CCollectParam {
      std::string WorkSchemeId, UnitInvId;
      ECollectType CollectType = ECollectType::NORMAL;
    };
    engine::IEnumerator Request(std::vector<CCollectParam> param);
    std::optional<APIRespond> Respond;
  };
  class CAPI_Boost : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string workSchemeId, std::string unitInvId, int32_t boostMagicBarCount);
  };

  explicit CBranch(CGameServer* gameServer);
  ~CBranch() override;

  std::shared_ptr<CAPI_LevelUp> API_LevelUp();
  std::shared_ptr<CAPI_Send> API_Send();
  std::shared_ptr<CAPI_SendMultiple> API_SendMultiple();
  std::shared_ptr<CAPI_Collect> API_Collect();
  std::shared_ptr<CAPI_CollectMultiple> API_CollectMultiple();
  std::shared_ptr<CAPI_Boost> API_Boost();

  std::string ModifiedKey() const override { return "_branch"; }
  engine::IEnumerator OnSaveModified(std::string section) override;
  // Reads the section; false (logged, nothing read) when the text is no JSON object, a member has
  // the wrong type or a work has no start time or duration, so a malformed section is skipped
  // whole rather than merged half-way.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's branches, which the player's state installs;
  // without one a read section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(ModifiedSave section)>;
  static void SetMerge(Merge merge);
};

CLIENT_ENUM(CGameServer::CBranch::ECollectType, NORMAL, CANCEL);
