#pragma once
// A friend card: the other player's title, name, profile message and last-login time, a background
// by the kind of player he is, and the unit he lends for a support class with its skill levels and
// weapons. The card's action buttons show only where the page gives their callbacks, so one card
// serves the friend list, the requests, the borrower's choice and the search result. The scrolling
// lists hold pooled cards (CFriendSelectPage_FriendItem); CFriendSelectPage_FriendList is a plain,
// non-scrolling list of the same card.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CPlayerTitle;
class CTeamSelectPage_UnitItem_WeaponDeck;
class CUI_SpriteAtlasCache;
class CUI_UGUIAtlasSpriteAssigner;
class CUnitThumbView;
class IUI_Button;
class QvTutorialCUIUGUIButtonRef;
namespace engine {
class Transform;
}

// Where a borrower's list of players comes from: his friends, or the members of his guild.
enum class EFriendSupportSource : int32_t { Friend = 0, Guild = 1 };

// A card's callbacks, one record per list; an empty callback hides its button.
struct CFriendSelectPage_FriendListParam {
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;
  using OnFriend = std::function<void(const std::shared_ptr<FriendUserData>&)>;

  std::function<void(const std::shared_ptr<FriendUserData>&, FriendSupportClass)> OnSelectBtn;
  OnFriend OnDetailsBtn;
  OnFriend OnRequestBtn;
  OnFriend OnUnfriendBtn;
  OnFriend OnAcceptRequestBtn;
  OnFriend OnDeleteRequestBtn;
  OnFriend OnHoldUnitDetailsBtn;
};

// What the two card kinds share: the widgets (found by name below the card, on each copy) and how
// they are filled. Base is the card's list item base.
template <class Base>
class CFriendSelectPage_FriendCard : public Base {
 public:
  using FriendUserData = CPlayerInfo::CFriendList::CFriendUserData;
  using FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass;
  using CParam = CFriendSelectPage_FriendListParam;

  static constexpr const char* baseSpriteKey = "UI_FriendList_FriendPrefab_Base_";
  static constexpr const char* baseSpriteKey_FriendSuffix = "Friend";
  static constexpr const char* baseSpriteKey_StrangerSuffix = "Stranger";
  static constexpr const char* baseSpriteKey_SystemSuffix = "System";

  engine::Ref<IUI_Button> SelectBtn, DetailsBtn, RequestBtn, UnfriendBtn, AcceptRequestBtn, DeleteRequestBtn;
  engine::Ref<engine::GameObject> RequestBtnDim;
  engine::Ref<engine::Text> PlayerName, PlayerMessage, PlayerLastLoginTime;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BaseASA;
  engine::Ref<engine::GameObject> FriendPointDisplay;
  engine::Ref<CUnitThumbView> UnitThumb;
  engine::Ref<engine::GameObject> NoCharacter;
  engine::Ref<IUI_Button> UnitDetailsBtn;
  engine::Ref<engine::Image> UnitActiveIcon;
  engine::Ref<engine::Text> UnitActive, UnitPassive, UnitProperty;
  engine::Ref<engine::GameObject> WeaponDisplay;
  engine::Ref<CTeamSelectPage_UnitItem_WeaponDeck> WeaponDeck;

  // Multiplies the red, green and blue of the thumbnail's face, ground and empty ground by the
  // factor, each clamped to 0..1, alpha kept.
  void SetUnitThumbColorTint(float multiplier);
  const std::shared_ptr<FriendUserData>& FriendData() const { return _friendData; }
  FriendSupportClass CurrentFriendSupportClass() const { return _currentFriendSupportClass; }

 protected:
  // How the two kinds fill a card differently.
  struct FillRules {
    bool guildLook = false;           // a guildmate from the guild source: guild background, colours kept
    bool fromLastOnline = true;       // the last-login text measured from the last online time (else login)
    bool partialUnitData = true;      // the lent unit's design data built partial
  };
  // Finds the widgets below the card; a copy of a card finds its own.
  void BindCard();
  // Everything but the title: buttons, texts, type look, unit and weapons.
  void FillCard(const std::shared_ptr<FriendUserData>& friendData, const std::shared_ptr<CParam>& param,
                FriendSupportClass supportClass, const FillRules& rules);
  void SetTypeLook(const FriendUserData& friendData, bool guildLook);
  void SetLastLoginTime(bool fromLastOnline);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  std::shared_ptr<FriendUserData> _friendData;
  std::shared_ptr<CParam> _param;
  FriendSupportClass _currentFriendSupportClass = FriendSupportClass::Any;

 private:
  void Wire();
  void Unwire();
  // The object the widgets were found below and the handlers added for: a copy of a card, which
  // holds the original's, finds and wires its own.
  engine::GameObject* boundTo_ = nullptr;
  engine::GameObject* wiredTo_ = nullptr;
  struct Subscription {
    engine::Ref<IUI_Button> button;
    int pressed = 0, down = 0, up = 0, hold1 = 0, hold2 = 0;
  };
  std::vector<Subscription> subscriptions_;
  // The card bases' sprites, from the common atlas unless the template gave the base a cache.
  std::shared_ptr<CUI_SpriteAtlasCache> baseSprites_;
};

// The model of one pooled card.
class CFriendSelectPage_FriendItemData : public BaseItemModel {
 public:
  EFriendSupportSource Source = EFriendSupportSource::Friend;
  std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData> friendData;
  std::shared_ptr<CFriendSelectPage_FriendListParam> param;
  CPlayerInfo::CFriendList::FriendSupportClass FriendSupportClass = CPlayerInfo::CFriendList::FriendSupportClass::Any;
};

class CFriendSelectPage_FriendItem
    : public engine::Cloneable<CFriendSelectPage_FriendItem,
                               CFriendSelectPage_FriendCard<BaseScrollViewItem<CFriendSelectPage_FriendItemData>>> {
 public:
  using FriendItemData = CFriendSelectPage_FriendItemData;
  static constexpr const char* baseSpriteKey_GuildSuffix = "Guild";
  // The tutorial scripts find a list's select buttons by this id and the card's slot.
  static constexpr const char* kSelectTutorialPrefix = "ConfirmSelectThisUnit_";

  engine::Ref<CPlayerTitle> PlayerTitle;
  engine::Ref<QvTutorialCUIUGUIButtonRef> tutorialButtonScript;

  // The card's background sprite for a player: a guildmate listed from the guild source, else by
  // the kind of player; another kind gives an empty name, which leaves the background as it is.
  static std::string BaseSpriteName(EFriendSupportSource source, const FriendUserData& user);

  // Fills the card as slot 0 (the search result).
  void Setup(const std::shared_ptr<FriendItemData>& data) { OnSetData(data, 0); }
  void OnSetData(const std::shared_ptr<FriendItemData>& data, int32_t slotId) override;
  void SetFriendType(const FriendItemData& data);
};

// The pooled, virtualised list of cards.
CLIENT_ENUM(EFriendSupportSource, Friend, Guild);

class CFriendSelectPage_ScrollView
    : public engine::Cloneable<CFriendSelectPage_ScrollView,
                               CUI_ScrollViewLayout<CFriendSelectPage_FriendItem, CFriendSelectPage_FriendItemData>> {};
