#pragma once
// The shared friend panel, in two modes. Selection mode, for a borrower: the friends (and, where
// asked, the players offered beside them) with the unit each lends for the chosen class, one row
// per player; a row's press hands the player and the class to the borrower's callback. Management
// mode, for the friend page: the player's friends as cards (unfriend after a question) and the
// friend requests received (accept or delete), each answered by the game server and followed by a
// refresh from the player state.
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

class CB_ActionData;
class CFriendSelectPage_SearchPlayer;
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
  // Rows the page shows at most; the list has no scrolling of its own.
  static constexpr int32_t kRows = 5;
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;

  enum class SupportSource : int32_t { Friend = 0, Guild = 1 };

  using FriendListData = CPlayerInfo::CFriendList::CFriendListData;
  // Cards management mode shows on one page of each list.
  static constexpr int32_t kFriendCards = 3;
  static constexpr int32_t kRequestCards = 2;
  // The server flows of management mode, each naming the other player.
  enum class EFlow : int32_t { RemoveFriend = 0, CancelRequest = 1, AcceptRequest = 2, SendRequest = 3 };

  struct CFriendPageParam {
    std::function<void(const std::shared_ptr<FriendUserData>&, FriendSupportClass)> OnFriendSelect;
    bool ShowStranger = true;
    bool ShowFriendWithAnyChance = false;
    bool ShowFriendManagement = false;
    bool ShowSupportClassSelection = true;
    SupportSource Source = SupportSource::Friend;
    int32_t TabPage = 0;
    bool ResetAll = false;
    // The hosting lobby page, which remembers the chosen tab in its history entry.
    engine::Ref<CL_FriendSelectPage> FriendSelectPage;
  };
  // Management mode's tabs, in the template's order.
  enum class ETab : int32_t { Friends = 0, Requests = 1, Search = 2 };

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

  // Management mode: the entries of the last refresh and the players their cards show, in card
  // order (friends by last online time, newest first; requests as received).
  bool ManagementMode() const { return _param.ShowFriendManagement; }
  const std::vector<FriendListData>& FriendEntries() const { return friendList; }
  const std::vector<FriendListData>& RequestEntries() const { return requestList; }
  const std::vector<std::shared_ptr<FriendUserData>>& FriendCards() const { return _friendCards; }
  const std::vector<std::shared_ptr<FriendUserData>>& RequestCards() const { return _requestCards; }
  // Management mode's class filters: a friend is listed only with a support unit of the friend
  // list's class (all with Any), a request only with a support slot of the request list's class.
  void SelectFriendListClass(FriendSupportClass supportClass);
  void SelectFriendRequestClass(FriendSupportClass supportClass);
  FriendSupportClass FriendListClass() const { return _currentFriendListSupportClass; }
  FriendSupportClass FriendRequestClass() const { return _currentFriendRequestSupportClass; }
  // The management tab shown (friend list, requests, search); the choice is kept by the page.
  int32_t CurrentTab() const;
  void SelectTab(int32_t index);
  // Reads the lists from the player state, loads the players they name and redraws.
  engine::IEnumerator SetFriendList();
  // Checks a friend request before it is sent: the text id of the box that refuses it, or empty
  // when the request has been started.
  std::string OnAddFriend(const std::string& id);
  // The lists show their entries a page of cards at a time; a turn past either end stays there.
  void TurnFriendPage(int32_t delta);
  void TurnRequestPage(int32_t delta);
  int32_t FriendPage() const { return friendPage_; }
  int32_t RequestPage() const { return requestPage_; }
  // The entry of FriendCards() / RequestCards() a card slot shows on the current page.
  int32_t FriendEntryOfCard(int32_t card) const;
  int32_t RequestEntryOfCard(int32_t card) const;
  // An entry's buttons (by its index in FriendCards() / RequestCards()): accept or delete a request
  // at once, unfriend after a YES/NO question.
  void AcceptRequest(int32_t card);
  void DeleteRequest(int32_t card);
  void AskRemoveFriend(int32_t card);
  // A card's unit: the details of the support unit its player lends for the list's class (Any for
  // the request list's Any); nothing when the player lends none.
  void OpenFriendUnitDetails(int32_t card);
  void OpenRequestUnitDetails(int32_t card);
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
  // The weapons of a lent unit in the order its card's row shows them: the rarest first, weapons
  // without design data last, then by action id.
  // How long ago a player was last online, as his card tells it (a player online now, or one whose
  // time is ahead of the server's, reads the "just then" text).
  static std::string LastLoginText(const CPlayerInfo::CAccountInfo& account);
  // The background sprite of a card by the kind of player it shows: a member of the player's guild
  // listed from the guild source, else a system account, a stranger or a friend. Another kind gives
  // an empty name, which leaves the background as it is.
  static constexpr const char* baseSpriteKey = "UI_FriendList_FriendPrefab_Base_";
  static std::string CardBaseSpriteName(SupportSource source, const FriendUserData& user);
  // The unit thumbnail a template names at the path (its face "Icon" and its ground "Base"
  // below it), or none when the template lacks it.
  static CUnitThumbView* BindUnitThumb(engine::Transform* root, const std::string& path);
  // Draws the unit the player lends for the class in the thumbnail, or shows the no-unit mark
  // when he lends none (or its design data cannot be built).
  static void ShowSupportUnit(CUnitThumbView* thumb, engine::GameObject* noCharacter, const FriendUserData& user,
                              FriendSupportClass supportClass);
  // Scales the red, green and blue of a unit thumbnail's face and ground by the factor, each
  // clamped to 0..1 (alpha kept): a card's unit darkens to half while pressed.
  static void SetUnitThumbColorTint(CUnitThumbView* thumb, float multiplier);
  static std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> OrderSupportWeapons(
      std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> weapons);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void BindManagement();
  void RedrawManagement();
  void StartFlow(EFlow flow, const std::string& userId);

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
  // The cards' unit buttons' down, up and hold handlers, removed when the page goes.
  std::vector<std::function<void()>> tintUnsubscribers_;
  engine::Ref<engine::Text> empty_;

  std::vector<FriendListData> friendList, requestList;
  FriendSupportClass _currentFriendListSupportClass = FriendSupportClass::Any;
  FriendSupportClass _currentFriendRequestSupportClass = FriendSupportClass::Any;
  std::vector<std::shared_ptr<FriendUserData>> _friendCards, _requestCards;
  struct Card {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> name, message;
    engine::Ref<CPlayerTitle> title;
    // The lent unit's thumbnail, or the mark of a player who lends none.
    engine::Ref<CUnitThumbView> thumb;
    engine::Ref<engine::GameObject> noCharacter;
    engine::Ref<engine::GameObject> weaponDisplay;
    engine::Ref<CTeamSelectPage_UnitItem_WeaponDeck> weaponDeck;
    engine::Ref<engine::Text> lastLogin, unitActive, unitPassive, unitProperty;
    engine::Ref<engine::Image> unitActiveIcon;
    engine::Ref<engine::GameObject> friendPoint;
    engine::Ref<CUI_UGUIAtlasSpriteAssigner> base;
  };
  void FillLook(Card& card, const FriendUserData& user);
  void FillWeapons(Card& card, const FriendUserData& user, FriendSupportClass supportClass);
  void PlaceWeaponDescription();
  engine::Ref<engine::Transform> _weaponDescriptionTrs;
  engine::Ref<CWeaponDescription> _WeaponDescription;
  engine::Ref<engine::GameObject> _weaponDescriptionAnchor;
  std::shared_ptr<engine::Tween> _weaponDescriptionTween;
  std::vector<Card> friendCards_, requestCards_;
  engine::Ref<engine::GameObject> manage_, noFriend_, noRequest_;
  engine::Ref<engine::GameObject> friendPrev_, friendNext_, requestPrev_, requestNext_;
  int32_t friendPage_ = 0, requestPage_ = 0;
  engine::Ref<CUI_Tab> friendTab_;
 public:
  // The friend list's sort order; a press re-sorts the last gathered entries without a request.
  engine::Ref<CFriendSelectPage_SortingBox> SortingBox;
  // The search for another player by id.
  engine::Ref<CFriendSelectPage_SearchPlayer> SearchPlayer;
};

CLIENT_ENUM(CFriendSelectPage::SupportSource, Friend, Guild);
CLIENT_ENUM(CFriendSelectPage::EFlow, RemoveFriend, CancelRequest, AcceptRequest, SendRequest);
