#pragma once
// The shared page on which a player picks another player's support unit: the friends (and, where
// asked, the players offered beside them) with the unit each lends for the chosen class, one row
// per player. A row's press hands the player and the class to the borrower's callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CFriendList.h"

class CUI_UGUIButton;

class CFriendSelectPage : public CSingleton<CFriendSelectPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_FriendSelect";
  // Rows the page shows at most; the list has no scrolling of its own.
  static constexpr int32_t kRows = 5;
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;

  enum class SupportSource : int32_t { Friend = 0, Guild = 1 };

  struct CFriendPageParam {
    std::function<void(const std::shared_ptr<FriendUserData>&, FriendSupportClass)> OnFriendSelect;
    bool ShowStranger = true;
    bool ShowFriendWithAnyChance = false;
    bool ShowFriendManagement = false;
    bool ShowSupportClassSelection = true;
    SupportSource Source = SupportSource::Friend;
  };

  // Makes the page under the lobby's canvas, hidden; without the template no page is made (logged).
  static engine::IEnumerator CreateInstance();
  // Fetches the friends and the players they are listed with, and lists them for the class.
  engine::IEnumerator SetUp(CFriendPageParam param);
  void Show(bool show, bool animated);
  bool IsShowing() const { return _show; }

  // The players listed, in row order, and the class their rows show.
  const std::vector<std::shared_ptr<FriendUserData>>& Listed() const { return _listed; }
  FriendSupportClass SupportClass() const { return _class; }
  void SelectClass(FriendSupportClass supportClass);
  // A row's press.
  void Choose(int32_t row);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Redraw();

  CFriendPageParam _param;
  std::vector<std::shared_ptr<FriendUserData>> _all;
  std::vector<std::shared_ptr<FriendUserData>> _listed;
  FriendSupportClass _class = FriendSupportClass::Any;
  bool _show = false;
  bool bound_ = false;
  struct Row {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> name, unit;
  };
  std::vector<Row> rows_;
  std::vector<std::pair<engine::Ref<CUI_UGUIButton>, int>> subscriptions_;
  engine::Ref<engine::Text> empty_;
};

CLIENT_ENUM(CFriendSelectPage::SupportSource, Friend, Guild);
