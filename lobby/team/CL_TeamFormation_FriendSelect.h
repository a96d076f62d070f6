#pragma once
// The support unit's steps of the team formation page. "FriendSelect" marks a team on the team
// view and lets the player pick the place the support unit takes; "FriendList" shows the shared
// friend page, on which the player picks the player who lends it and its class.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/friends/CFriendSelectPage.h"
#include "lobby/team/TeamStageGameMode.h"

class CL_TeamFormationPage;

class CL_TeamFormation_FriendSelect : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FriendSelect";
  struct URLParam {
    bool Animated = false;
    int32_t TeamIndex = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, TeamIndex)};
    }
  };
  engine::IEnumerator SetUp() override { co_return; }
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void SetOverlay(int32_t teamIndex);

 private:
  URLParam _param;
};

class CL_TeamFormation_FriendList : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FriendList";
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;
  struct URLParam {
    bool Animated = false;
    ETeamStageGameMode GameMode = ETeamStageGameMode::Standard;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, GameMode)}; }
  };

  engine::Ref<CL_TeamFormationPage> TeamFormation;

  engine::IEnumerator SetUp() override { co_return; }
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  engine::IEnumerator LoadFriendSelect(bool animated);
  // The friend page's choice: accepted only when the support unit and all its weapons are known.
  void OnFriendSelect(const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user, FriendSupportClass supportClass);
  // The friend page's set-up for the battle's kind.
  static CFriendSelectPage::CFriendPageParam PageParam(ETeamStageGameMode mode);

 private:
  bool loadingFriendSelect = false;
  URLParam _param;
  FriendSupportClass _friendSupportClass = FriendSupportClass::Any;
};
