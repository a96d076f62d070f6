#pragma once
// The "UserFriendList" API module (the friend list, friend requests and their answers, removals)
// and the writer of the "_friendList" section of every reply. None of the requests reads a reply
// of its own: their whole effect arrives through that section, which the writer reads and hands
// to the player's state. Its merge adds friends, offered strangers and received requests before
// it removes anything, so an id named on both sides of one section ends up absent; long lists are
// gathered a few entries per frame within the budget.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/CGameServer.h"

class CGameServer::CFriendList : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  // Milliseconds of merging after which the writer waits for the next frame (tested before
  // every fifth entry of a list).
  static constexpr int64_t kFrameBudgetMs = 10;

  struct CFriendUser {
    std::string userId;
    int32_t chance = 0;
    std::string updateTime = "0";
  };
  struct ModifiedSave {
    std::vector<CFriendUser> friendList, strangerList, requestList, removeRequestList, removeFriendList;
    int32_t additionalFriendSlot = -1;
    bool clear = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  // The requests that name one other player.
  class CAPI_UserRequest : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string userId);

   protected:
    explicit CAPI_UserRequest(const char* path) : path_(path) {}

   private:
    const char* path_;
  };
  class CAPI_FriendRequest : public CAPI_UserRequest {
   public:
    CAPI_FriendRequest() : CAPI_UserRequest("UserFriendList/API_friendRequest") {}
  };
  class CAPI_FriendRequestConfirm : public CAPI_UserRequest {
   public:
    CAPI_FriendRequestConfirm() : CAPI_UserRequest("UserFriendList/API_friendRequestConfirm") {}
  };
  class CAPI_FriendRemove : public CAPI_UserRequest {
   public:
    CAPI_FriendRemove() : CAPI_UserRequest("UserFriendList/API_friendRemove") {}
  };
  class CAPI_RequestRemove : public CAPI_UserRequest {
   public:
    CAPI_RequestRemove() : CAPI_UserRequest("UserFriendList/API_requestRemove") {}
  };

  explicit CFriendList(CGameServer* gameServer);
  ~CFriendList() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_FriendRequest> API_FriendRequest();
  std::shared_ptr<CAPI_FriendRequestConfirm> API_FriendRequestConfirm();
  std::shared_ptr<CAPI_FriendRemove> API_FriendRemove();
  std::shared_ptr<CAPI_RequestRemove> API_RequestRemove();

  std::string ModifiedKey() const override { return "_friendList"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads the section, the table-form lists behind the plain ones; false (logged) when it is no
  // JSON object. Entries and members of the wrong type read as defaults.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The clock the budget is measured on, in milliseconds (tests replace it; an empty function
  // restores the steady clock).
  static void SetClock(std::function<int64_t()> clock);
  // That clock's reading now.
  static int64_t NowMs();
  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task and records its pauses below.
  using Merge = std::function<engine::IEnumerator(CFriendList& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);
  // The entry indices before which the last merge paused, in the order of the lists.
  std::vector<size_t> pausedAt;
};
