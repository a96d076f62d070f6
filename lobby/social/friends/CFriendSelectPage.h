#pragma once
// The shared friend panel, in two modes, both listing friend cards on scrolling lists. Selection
// mode, for a borrower: the friends (or the guild's members) with the unit each lends for the chosen
// class; a card's select button hands the player and the class to the borrower's callback.
// Management mode, for the friend page: the player's friends (details, unfriend after a question),
// the friend requests received (accept or delete), each answered by the game server and followed by
// a refresh from the player state, and the search for a player by id.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/base/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "lobby/social/friends/CFriendSelectPage_FriendItem.h"
#include "ui/widgets/CUI_Transition.h"

class CB_ActionData;
class Guild;
class CFriendSelectPage_SearchPlayer;
class CFriendSelectPage_ScrollView;
class CTeamSelectPage_UnitItem_WeaponDeck;
class CWeaponDescription;
enum class EWeaponQuality : int32_t;
class CL_FriendSelectPage;
class CUI_Tab;
class CFriendSelectPage_SortingBox;
class CUI_UGUIButton;
class CUI_UGUIAtlasSpriteAssigner;
class CPlayerTitle;
class CUnitThumbView;

class CFriendSelectPage : public CSingleton<CFriendSelectPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_FriendSelect";
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;
  using FriendListData = CPlayerInfo::CFriendList::CFriendListData;
  using SupportSource = EFriendSupportSource;
  using CardCallbacks = CFriendSelectPage_FriendListParam;
  using FriendItemData = CFriendSelectPage_FriendItemData;

  // The server flows of management mode, each naming the other player.
  enum class EFlow : int32_t { RemoveFriend = 0, CancelRequest = 1, AcceptRequest = 2, SendRequest = 3 };

  struct CFriendPageParam {
    int32_t TabPage = 0;
    bool ResetAll = false;
    bool ShowStranger = false;
    bool ShowFriendWithAnyChance = false;
    bool ShowFriendManagement = false;
    bool ShowSupportClassSelection = false;
    std::function<void(const std::shared_ptr<FriendUserData>&, FriendSupportClass)> OnFriendSelect;
    SupportSource Source = SupportSource::Friend;
    // The hosting lobby page, which remembers the chosen tab in its history entry.
    engine::Ref<CL_FriendSelectPage> FriendSelectPage;
  };
  // The gap between two cards of a list.
  static constexpr float kCardSpacing = 20.0f;
  // Management mode's tabs, in the template's order.
  enum class ETab : int32_t { Friends = 0, Requests = 1, Search = 2 };

  // Makes the page under the lobby's canvas, hidden; without the template no page is made (logged).
  static engine::IEnumerator CreateInstance();
  // (Re)opens the panel: fetches the friend list from the server, then refreshes the lists.
  engine::IEnumerator SetUp(CFriendPageParam param);
  void Show(bool show, bool animated);
  bool IsShowing() const { return _show; }
  bool ManagementMode() const { return _param.ShowFriendManagement; }

  // The class whose units the friend list shows: the friend list's class in management mode, the
  // borrower's class otherwise.
  FriendSupportClass CurrentFriendSupportClass() const;
  // The three class filters; each change refreshes the lists. A friend is listed only with a
  // usable support unit of the class (in management mode, everyone with Any), a request only with
  // a support slot of the request list's class.
  void SelectSupportClass(FriendSupportClass supportClass);
  void SelectFriendListClass(FriendSupportClass supportClass);
  void SelectFriendRequestClass(FriendSupportClass supportClass);
  FriendSupportClass SupportClass() const { return _currentFriendSelectSupportClass; }
  FriendSupportClass FriendListClass() const { return _currentFriendListSupportClass; }
  FriendSupportClass FriendRequestClass() const { return _currentFriendRequestSupportClass; }
  // The management tab shown (friend list, requests, search); the choice is kept by the page.
  int32_t CurrentTab() const;
  void SelectTab(int32_t index);

  // Reads the lists from the player state (or the guild's members), loads the players they name
  // and rebuilds the lists.
  engine::IEnumerator SetFriendList();
  // Rebuilds the friend list from the entries last gathered (also the sorting box's callback).
  void SetUpFriendPage();
  void SetUpRequestPage();
  // The entries of the last refresh.
  const std::vector<FriendListData>& FriendEntries() const { return friendList; }
  const std::vector<FriendListData>& RequestEntries() const { return requestList; }
  // The players the two lists show, in list order.
  std::vector<std::shared_ptr<FriendUserData>> FriendCards() const;
  std::vector<std::shared_ptr<FriendUserData>> RequestCards() const;

  // Checks a friend request before it is sent: the text id of the box that refuses it, or empty
  // when the request has been started.
  std::string OnAddFriend(const std::string& id);
  // Unfriend after a YES/NO question.
  void AskRemoveFriend(const std::shared_ptr<FriendUserData>& user);
  // The details of the unit a player lends for a class; nothing when he lends none.
  static void OpenSupportUnitDetails(const std::shared_ptr<FriendUserData>& user, FriendSupportClass supportClass);
  // The unit a player lends for a class, as the details page is opened with it: its id, or empty.
  static std::string SupportUnitId(const FriendUserData& user, FriendSupportClass supportClass);
  // Sends one flow's request under a loading box, refreshes the panel when it still exists, and
  // shows the error box or the flow's success message.
  static engine::IEnumerator RunFlow(EFlow flow, std::string userId);

  // The weapon tooltip of the cards' weapon rows: a weapon held long enough opens it beside the
  // weapon, the release (no anchor or no action) closes it.
  void ShowWeaponDescription(engine::GameObject* anchor, std::shared_ptr<CB_ActionData> actionData, EWeaponQuality quality);
  CWeaponDescription* WeaponDescription() const;
  engine::GameObject* WeaponDescriptionAnchor() const { return _weaponDescriptionAnchor.Get(); }
  engine::Transform* WeaponDescriptionTrs() const { return _weaponDescriptionTrs.Get(); }
  // Where the tooltip stands for a weapon at (x, y), both in the lobby canvas's units from its
  // centre, on a canvas half as high as halfHeight: beside the weapon on the side towards the
  // screen's middle, its height clamped so the tooltip stays on the screen.
  static engine::Vector2 WeaponDescriptionPlace(engine::Vector2 anchor, float halfHeight);
  static constexpr float kWeaponDescriptionOffsetX = 400.0f, kWeaponDescriptionOffsetY = 170.0f;
  static constexpr float kWeaponDescriptionMaxYAdj = -170.0f, kWeaponDescriptionMinYAdj = 170.0f;

  // How long ago a player was last online, as a card tells it (a span of zero or less, a player
  // online now or one whose time is ahead of the server's, reads the "just then" text).
  static std::string LastLoginText(std::chrono::milliseconds span);
  // The unit thumbnail a template names at the path (its face "Icon", its ground "Base", its
  // stars "Stars/Star0".., its class icon "Class" and its frame "Frame" with the rarity marks
  // "Frame/R3".."Frame/R5" below it), or none when the template lacks it.
  static CUnitThumbView* BindUnitThumb(engine::Transform* root, const std::string& path);
  // Scales the red, green and blue of a unit thumbnail's face and ground by the factor, each
  // clamped to 0..1 (alpha kept): a card's unit darkens to half while pressed.
  static void SetUnitThumbColorTint(CUnitThumbView* thumb, float multiplier);
  // The weapons of a lent unit in the order its card's row shows them: the rarest first, weapons
  // without design data last, then by action id.
  static std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> OrderSupportWeapons(
      std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> weapons);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The panel's show and hide, and the template's lists, tabs and messages.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CFriendSelectPage_ScrollView> FriendList, RequestList;
  engine::Ref<CUI_Tab> FriendTab;
  engine::Ref<engine::GameObject> NoFriendMessage, NoRequestMessage;
  // The friend list's sort order; a press re-sorts the last gathered entries without a request.
  engine::Ref<CFriendSelectPage_SortingBox> SortingBox;
  // The search for another player by id.
  engine::Ref<CFriendSelectPage_SearchPlayer> SearchPlayer;

 private:
  void Bind();
  void StartFlow(EFlow flow, const std::string& userId);
  void SetUpSearchPage();
  // The guild's members as entries of the friend list, in member order.
  void AddGuildMembers(const std::shared_ptr<Guild>& guild);
  std::shared_ptr<CardCallbacks> UnitDetailsCallbacks(FriendSupportClass supportClass) const;
  std::vector<std::shared_ptr<FriendUserData>> getFdUserDataListFromFdList() const;
  std::vector<std::shared_ptr<FriendUserData>> getRqUserDataListFromRqList() const;
  void PlaceWeaponDescription();

  CFriendPageParam _param;
  bool _show = false;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<CUI_UGUIButton>, int>> subscriptions_;
  std::vector<FriendListData> friendList, requestList;
  FriendSupportClass _currentFriendSelectSupportClass = FriendSupportClass::Any;
  FriendSupportClass _currentFriendListSupportClass = FriendSupportClass::Any;
  FriendSupportClass _currentFriendRequestSupportClass = FriendSupportClass::Any;
  engine::Ref<engine::Transform> _weaponDescriptionTrs;
  engine::Ref<CWeaponDescription> _WeaponDescription;
  engine::Ref<engine::GameObject> _weaponDescriptionAnchor;
  std::shared_ptr<engine::Tween> _weaponDescriptionTween;
  engine::Ref<engine::GameObject> supportClassTab_, friendListClassTab_, friendRequestClassTab_;
};

CLIENT_ENUM(CFriendSelectPage::EFlow, RemoveFriend, CancelRequest, AcceptRequest, SendRequest);
