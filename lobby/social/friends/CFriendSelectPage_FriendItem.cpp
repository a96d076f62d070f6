/*
 * Turns one player's data into a friend card: name, message, last login, card background, lent
 * unit with its levels and weapons, and the buttons the list allows. Two kinds of card share one
 * template, one for recycled scroll items and one for a plain item list. Both enter through their
 * own setup call, which picks the fill rules and ends in FillCard. Binding to the template's
 * widgets and wiring of the buttons happen at most once per game object, before the first fill.
 * The button handlers read the stored player and callbacks when pressed, so a refill needs no new
 * wiring.
 */
#include "lobby/social/friends/CFriendSelectPage_FriendItem.h"

#include <algorithm>
#include <chrono>

#include "battle/units/CB_UnitObject.h"
#include "core/math/CColorExtension.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/social/friends/CFriendSelectPage.h"
#include "lobby/social/friends/CFriendSelectPage_FriendList.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage_FriendItem);
CLIENT_REGISTER_COMPONENT(CFriendSelectPage_ScrollView);
CLIENT_REGISTER_COMPONENT(CFriendSelectPage_FriendListItem);
CLIENT_REGISTER_COMPONENT(CFriendSelectPage_FriendList);

namespace {
using FriendCardFriends = CPlayerInfo::CFriendList;

// A null root and a path the template lacks both give null, so the callers below treat an absent
// widget as an empty reference instead of failing.
engine::GameObject* FriendCardObject(engine::Transform* root, const char* path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}
// Points the reference at the view on the named object below the card, or at nothing: a copy of a
// card must never keep the widgets of the card it was copied from.
template <class T>
void FriendCardBind(engine::Ref<T>& ref, engine::Transform* root, const char* path) {
  engine::GameObject* go = FriendCardObject(root, path);
  ref = engine::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}
void FriendCardBindObject(engine::Ref<engine::GameObject>& ref, engine::Transform* root, const char* path) {
  ref = engine::Ref<engine::GameObject>(FriendCardObject(root, path));
}
// For a reference to a game object this overload wins over the template below. An empty reference
// is skipped, so a template may leave out widgets.
void FriendCardSetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
// Switches the whole object the component sits on, children included, not just the component.
template <class T>
void FriendCardSetActive(const engine::Ref<T>& c, bool on) {
  if (T* v = c.Get()) v->gameObject()->SetActive(on);
}
}  // namespace

template <class Base>
void CFriendSelectPage_FriendCard<Base>::BindCard() {
  // Compares with the object, not a plain flag: a copied card carries the original's value, so the
  // test fails on the copy and it looks up its own widgets. On later calls for the same object the
  // lookups are skipped.
  if (boundTo_ == this->gameObject()) return;
  boundTo_ = this->gameObject();
  engine::Transform* root = this->transform();
  FriendCardBind(SelectBtn, root, "Select");
  FriendCardBind(DetailsBtn, root, "Details");
  FriendCardBind(RequestBtn, root, "Request");
  FriendCardBind(UnfriendBtn, root, "Unfriend");
  FriendCardBind(AcceptRequestBtn, root, "Accept");
  FriendCardBind(DeleteRequestBtn, root, "Delete");
  FriendCardBindObject(RequestBtnDim, root, "Request/Dim");
  FriendCardBind(PlayerName, root, "Name");
  FriendCardBind(PlayerMessage, root, "Message");
  FriendCardBind(PlayerLastLoginTime, root, "LastLogin");
  // The background assigner sits on the card's own object, not on a child like the other widgets.
  BaseASA = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(this->gameObject()->template GetComponent<CUI_UGUIAtlasSpriteAssigner>());
  FriendCardBindObject(FriendPointDisplay, root, "FriendPointDisplay");
  UnitThumb = engine::Ref<CUnitThumbView>(CFriendSelectPage::BindUnitThumb(root, "Unit/UnitThumb"));
  FriendCardBindObject(NoCharacter, root, "Unit/NoCharacter");
  // The details button is the parent of both the thumbnail and the NoCharacter object, so it stays
  // in place whichever of the two is shown.
  FriendCardBind(UnitDetailsBtn, root, "Unit");
  FriendCardBind(UnitActiveIcon, root, "UnitActiveIcon");
  FriendCardBind(UnitActive, root, "UnitActive");
  FriendCardBind(UnitPassive, root, "UnitPassive");
  FriendCardBind(UnitProperty, root, "UnitProperty");
  FriendCardBindObject(WeaponDisplay, root, "WeaponDisplay");
  FriendCardBind(WeaponDeck, root, "WeaponDisplay/Deck");
  // Names and messages are the players' own texts: never read as markup.
  for (engine::Text* text : {PlayerName.Get(), PlayerMessage.Get()})
    if (text) text->supportRichText(false);
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::Awake() {
  Base::Awake();
  BindCard();
  Wire();
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::Start() {
  Base::Start();
  // Does nothing when Awake or a fill has already wired this object.
  Wire();
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::OnDestroy() {
  // The handlers come off while the card is still whole, before the base class ends it.
  Unwire();
  Base::OnDestroy();
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::Wire() {
  BindCard();
  // A copy of a card starts with its own buttons, which carry none of the original's handlers.
  if (wiredTo_ == this->gameObject()) return;
  wiredTo_ = this->gameObject();
  // Only forgets the entries and removes no handler: on a copy they name the original's buttons,
  // and removing them there would leave the original card dead.
  subscriptions_.clear();
  // The handlers hold this reference rather than a bare pointer, and do nothing once it yields no
  // card.
  engine::Ref<CFriendSelectPage_FriendCard<Base>> self(this);
  // Adds one press handler and records it for Unwire. A button the template lacks is skipped. The
  // handler looks up the player and callbacks at the press, so a recycled card acts for the player
  // it shows now, and a card not yet filled ignores the press.
  auto onPress = [&](const engine::Ref<IUI_Button>& button, auto action) {
    IUI_Button* b = button.Get();
    if (!b) return;
    Subscription s;
    s.button = button;
    s.pressed = b->OnPressed.Add([self, action](IUI_Button*) {
      CFriendSelectPage_FriendCard<Base>* card = self.Get();
      if (card && card->_param && card->_friendData) action(*card);
    });
    subscriptions_.push_back(s);
  };
  // The only press that also passes the class, since the borrower needs to know which of the
  // player's lent units was chosen.
  onPress(SelectBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnSelectBtn) c._param->OnSelectBtn(c._friendData, c._currentFriendSupportClass);
  });
  onPress(DetailsBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnDetailsBtn) c._param->OnDetailsBtn(c._friendData);
  });
  onPress(RequestBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnRequestBtn) c._param->OnRequestBtn(c._friendData);
  });
  onPress(UnfriendBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnUnfriendBtn) c._param->OnUnfriendBtn(c._friendData);
  });
  onPress(AcceptRequestBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnAcceptRequestBtn) c._param->OnAcceptRequestBtn(c._friendData);
  });
  onPress(DeleteRequestBtn, [](CFriendSelectPage_FriendCard<Base>& c) {
    if (c._param->OnDeleteRequestBtn) c._param->OnDeleteRequestBtn(c._friendData);
  });
  if (IUI_Button* b = UnitDetailsBtn.Get()) {
    // The unit darkens while pressed. A hold asks for its details and lights it again; the last
    // handler answers, so the hold leaves the press its click.
    Subscription s;
    s.button = UnitDetailsBtn;
    // The tint multiplies the present colour, so each darkening must be undone by its inverse: a
    // white face goes from 1.0 to 0.5 on the press and back to 1.0 with the factor 2. One more
    // doubling leaves white at 1.0 because of the clamp.
    s.down = b->OnDown.Add([self](IUI_Button*) {
      if (auto* card = self.Get()) card->SetUnitThumbColorTint(0.5f);
    });
    s.up = b->OnUp.Add([self](IUI_Button*) {
      if (auto* card = self.Get()) card->SetUnitThumbColorTint(2.0f);
    });
    s.hold1 = b->OnHold.Add([self](IUI_Button*) {
      auto* card = self.Get();
      if (card && card->_param && card->_friendData && card->_param->OnHoldUnitDetailsBtn)
        card->_param->OnHoldUnitDetailsBtn(card->_friendData);
      return true;
    });
    // Must be added after the handler above, as its false is the answer that counts. Swapping the
    // two would make the hold answer true.
    s.hold2 = b->OnHold.Add([self](IUI_Button*) {
      if (auto* card = self.Get()) card->SetUnitThumbColorTint(2.0f);
      return false;
    });
    subscriptions_.push_back(s);
  }
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::Unwire() {
  // A copy that never wired holds the original's list: it removes nothing.
  if (wiredTo_ != this->gameObject()) return;
  // An entry fills only the handles it used: one for a plain button, four for the unit button. The
  // rest stay empty and are skipped, as are buttons that no longer exist. wiredTo_ stays set, so a
  // later Wire on the same object adds nothing.
  for (Subscription& s : subscriptions_) {
    IUI_Button* b = s.button.Get();
    if (!b) continue;
    if (s.pressed) b->OnPressed.Remove(s.pressed);
    if (s.down) b->OnDown.Remove(s.down);
    if (s.up) b->OnUp.Remove(s.up);
    if (s.hold1) b->OnHold.Remove(s.hold1);
    if (s.hold2) b->OnHold.Remove(s.hold2);
  }
  subscriptions_.clear();
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::SetUnitThumbColorTint(float multiplier) {
  CFriendSelectPage::SetUnitThumbColorTint(UnitThumb.Get(), multiplier);
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::SetLastLoginTime(bool fromLastOnline) {
  engine::Text* text = PlayerLastLoginTime.Get();
  // Without account data there is no time to tell, and the text is left alone.
  if (!text || !_friendData || !_friendData->AccountInfo) return;
  const auto& account = *_friendData->AccountInfo;
  const auto since = fromLastOnline ? account.LastOnlineTime() : account.LastLoginTime;
  // Measured against the server's clock, not the device's: a login at 11:55:00 with a server time
  // of 12:00:00 gives a span of 300000 ms.
  text->text(CFriendSelectPage::LastLoginText(
      std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerTime() - since)));
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::SetTypeLook(const FriendUserData& friendData, bool guildLook) {
  // The guild look wins over the friend type for the background only. A type with no suffix leaves
  // the present sprite in place.
  const auto type = friendData.FriendType;
  std::string suffix;
  if (guildLook)
    suffix = CFriendSelectPage_FriendItem::baseSpriteKey_GuildSuffix;
  else if (type == FriendCardFriends::EFriendType::SYSTEM)
    suffix = baseSpriteKey_SystemSuffix;
  else if (type == FriendCardFriends::EFriendType::STRANGER)
    suffix = baseSpriteKey_StrangerSuffix;
  else if (type == FriendCardFriends::EFriendType::FRIEND)
    suffix = baseSpriteKey_FriendSuffix;
  if (CUI_UGUIAtlasSpriteAssigner* base = BaseASA.Get(); base && !suffix.empty()) {
    // An assigner that already has an atlas cache keeps it. Otherwise it gets the one held in
    // baseSprites_, which is made on first need and then reused.
    if (!base->AtlasCache) {
      if (!baseSprites_) baseSprites_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
      base->AtlasCache = baseSprites_;
    }
    base->SetSpriteByName(std::string(baseSpriteKey) + suffix);
  }
  // Goes by the friend type even under the guild look, so a guild member who is also a friend
  // still shows it.
  FriendCardSetActive(FriendPointDisplay, type == FriendCardFriends::EFriendType::FRIEND);
  FriendCardSetActive(PlayerLastLoginTime, type != FriendCardFriends::EFriendType::SYSTEM);
  if (guildLook) return;
  // A stranger's unit is lent at a lower rank: its active skill reads grey.
  const engine::Color skill =
      type == FriendCardFriends::EFriendType::STRANGER ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color(1, 1, 1, 1);
  // White is written as well as grey, so a card that showed a stranger before gets its normal
  // colour back here.
  if (engine::Image* i = UnitActiveIcon.Get()) i->color(skill);
  if (engine::Text* t = UnitActive.Get()) t->color(skill);
}

template <class Base>
void CFriendSelectPage_FriendCard<Base>::FillCard(const std::shared_ptr<FriendUserData>& friendData,
                                                  const std::shared_ptr<CParam>& param, FriendSupportClass supportClass,
                                                  const FillRules& rules) {
  // A fill may come before Awake, so it binds and wires by itself; both calls return at once when
  // already done. Neither friendData nor param may be null here, which both callers check.
  BindCard();
  Wire();
  _param = param;
  // Must be stored before SetLastLoginTime, which reads the player from this field and not from an
  // argument.
  _friendData = friendData;
  _currentFriendSupportClass = supportClass;
  // A button is shown exactly when its callback is set: a param with only OnSelectBtn gives a card
  // with Select and none of the other five.
  FriendCardSetActive(SelectBtn, static_cast<bool>(param->OnSelectBtn));
  FriendCardSetActive(DetailsBtn, static_cast<bool>(param->OnDetailsBtn));
  FriendCardSetActive(RequestBtn, static_cast<bool>(param->OnRequestBtn));
  FriendCardSetActive(UnfriendBtn, static_cast<bool>(param->OnUnfriendBtn));
  FriendCardSetActive(AcceptRequestBtn, static_cast<bool>(param->OnAcceptRequestBtn));
  FriendCardSetActive(DeleteRequestBtn, static_cast<bool>(param->OnDeleteRequestBtn));
  if (friendData->AccountInfo) {
    if (engine::Text* t = PlayerName.Get()) t->text(friendData->AccountInfo->PlayerName());
    if (engine::Text* t = PlayerMessage.Get()) t->text(friendData->AccountInfo->PlayerMessage());
  }
  SetLastLoginTime(rules.fromLastOnline);
  SetTypeLook(*friendData, rules.guildLook);

  // A card filled again shows nothing of the player it showed before.
  for (engine::Text* t : {UnitProperty.Get(), UnitPassive.Get(), UnitActive.Get()})
    if (t) t->text("0");
  if (CTeamSelectPage_UnitItem_WeaponDeck* deck = WeaponDeck.Get()) deck->Show(false, false);
  // The card starts from its "no unit" look, and only the last two lines of a complete fill swap
  // it. An early return below therefore leaves NoCharacter on and the thumbnail off.
  FriendCardSetActive(UnitThumb, false);
  FriendCardSetActive(NoCharacter, true);

  auto support = friendData->GetSupportUnit(static_cast<int32_t>(supportClass));
  // An entry whose unit has an empty id counts as no unit lent, the same as a missing entry.
  if (!support || !support->Unit || support->Unit->UnitId.empty()) {
    FriendCardSetActive(WeaponDisplay, false);
    return;
  }
  // Kept in a local because its address goes into the lookup. The same level then feeds the three
  // numbers, so they match the unit data.
  const CUnitLevel level = support->Unit->GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(support->Unit->UnitId, support->Unit.get(), &level,
                                                               rules.partialUnitData, false);
  if (!data) return;
  if (CUnitThumbView* thumb = UnitThumb.Get()) thumb->SetUnitData(data, support->Unit, CUnitThumbView::EFrameSize::SMALL);
  // Skill level 5, first passive 3 and second passive 2 read as 5 in UnitActive, 3 in UnitPassive
  // and 2 in UnitProperty.
  if (engine::Text* t = UnitActive.Get()) t->text(std::to_string(level.m_SkillLevel));
  if (engine::Text* t = UnitPassive.Get()) t->text(std::to_string(level.m_Passive1Level));
  if (engine::Text* t = UnitProperty.Get()) t->text(std::to_string(level.m_Passive2Level));
  FriendCardSetActive(WeaponDisplay, true);
  if (CTeamSelectPage_UnitItem_WeaponDeck* deck = WeaponDeck.Get()) {
    CTeamSelectPage_UnitItem_WeaponDeck::DescriptionCallback tooltip;
    // Without a page at fill time the deck gets an empty callback. The page is looked up again
    // when the callback runs, since it may be gone by then.
    if (CFriendSelectPage::IsInstanceExist())
      tooltip = [](engine::GameObject* anchor, std::shared_ptr<CB_ActionData> action, EWeaponQuality quality) {
        if (CFriendSelectPage* page = CFriendSelectPage::Instance()) page->ShowWeaponDescription(anchor, std::move(action), quality);
      };
    deck->SetWeaponList(std::make_shared<CB_UnitObject>(data), CFriendSelectPage::OrderSupportWeapons(support->Weapons),
                        std::move(tooltip));
    deck->Show(true, false);
  }
  FriendCardSetActive(UnitThumb, true);
  FriendCardSetActive(NoCharacter, false);
}

// The template's bodies live in this source file, so a card on another base class needs its own
// line here or it will not link.
template class CFriendSelectPage_FriendCard<BaseScrollViewItem<CFriendSelectPage_FriendItemData>>;
template class CFriendSelectPage_FriendCard<CUI_ItemListItem>;

// Gives the sprite name by the same rule as SetTypeLook, but without a card, so the two must
// change together. The guild sprite needs both the guild source and membership: a guild member
// listed from the friend source gets the sprite of his friend type. An unlisted type gives an
// empty name.
std::string CFriendSelectPage_FriendItem::BaseSpriteName(EFriendSupportSource source, const FriendUserData& user) {
  if (source == EFriendSupportSource::Guild && user.IsGuildMember()) return std::string(baseSpriteKey) + baseSpriteKey_GuildSuffix;
  switch (user.FriendType) {
    case FriendCardFriends::EFriendType::SYSTEM: return std::string(baseSpriteKey) + baseSpriteKey_SystemSuffix;
    case FriendCardFriends::EFriendType::STRANGER: return std::string(baseSpriteKey) + baseSpriteKey_StrangerSuffix;
    case FriendCardFriends::EFriendType::FRIEND: return std::string(baseSpriteKey) + baseSpriteKey_FriendSuffix;
    default: return {};
  }
}

// Refreshes only what depends on the friend type; texts, unit and buttons stay as the last fill
// left them.
void CFriendSelectPage_FriendItem::SetFriendType(const FriendItemData& data) {
  if (!data.friendData) return;
  SetTypeLook(*data.friendData, data.Source == EFriendSupportSource::Guild && data.friendData->IsGuildMember());
}

// Incomplete data returns before anything is touched. The slot number ends the tutorial id of the
// select button, so slot 3 gives the prefix followed by "3", and a recycled card takes a new id
// with each slot.
void CFriendSelectPage_FriendItem::OnSetData(const std::shared_ptr<FriendItemData>& data, int32_t slotId) {
  if (!data || !data->friendData || !data->param) return;
  BindCard();
  FriendCardBind(PlayerTitle, transform(), "PlayerTitle");
  if (engine::GameObject* select = SelectBtn ? SelectBtn->gameObject() : nullptr) {
    // A reference component already on the button is reused; On is called only when there is none.
    tutorialButtonScript = engine::Ref<QvTutorialCUIUGUIButtonRef>(select->GetComponent<QvTutorialCUIUGUIButtonRef>());
    if (!tutorialButtonScript) tutorialButtonScript = engine::Ref<QvTutorialCUIUGUIButtonRef>(QvTutorialCUIUGUIButtonRef::On(SelectBtn.Get()));
  }
  FillRules rules;
  rules.guildLook = data->Source == EFriendSupportSource::Guild && data->friendData->IsGuildMember();
  if (const auto& account = data->friendData->AccountInfo)
    if (CPlayerTitle* title = PlayerTitle.Get()) title->SetTitle(account->Title);
  // The tutorial id is set before the unit part, which may end the fill early.
  if (QvTutorialCUIUGUIButtonRef* ref = tutorialButtonScript.Get()) ref->ID = std::string(kSelectTutorialPrefix) + std::to_string(slotId);
  // Comes last, as it stores the data and fills everything but the title and tutorial id handled
  // above.
  FillCard(data->friendData, data->param, data->FriendSupportClass, rules);
}

// Here PlayerTitle is a plain text that takes the title's name, while the scroll card hands the
// whole title to a title view.
void CFriendSelectPage_FriendListItem::Setup(const std::shared_ptr<FriendUserData>& friendData, const std::shared_ptr<CParam>& param) {
  if (!friendData || !param) return;
  BindCard();
  FriendCardBind(PlayerTitle, transform(), "PlayerTitle");
  if (friendData->AccountInfo)
    if (engine::Text* t = PlayerTitle.Get()) t->text(friendData->AccountInfo->Title.TitleName());
  FillRules rules;
  // Counts from the last login instead of the last time online.
  rules.fromLastOnline = false;
  rules.partialUnitData = false;
  // The plain list never chooses a class: it shows the unit lent for Any.
  FillCard(friendData, param, _currentFriendSupportClass, rules);
}

void CFriendSelectPage_FriendList::SetUp(const std::shared_ptr<CParam>& param, const std::vector<std::shared_ptr<FriendUserData>>& friends) {
  // All cards share one param, so they show the same set of buttons. The loop stops at the shorter
  // of the two lists and skips null cards, so a list that returns fewer cards than asked for is
  // not overrun.
  std::vector<CFriendSelectPage_FriendListItem*> cards = SetItemListCount(static_cast<int32_t>(friends.size()));
  for (size_t i = 0; i < cards.size() && i < friends.size(); ++i)
    if (cards[i]) cards[i]->Setup(friends[i], param);
}
