/*
 * Fills one card of the team selection screen, which has a unit face and a weapon face. SetUnit
 * resolves a team place into its inventory unit, design data and battle object, then draws the
 * face on show; the other face is drawn when SetPage turns to it. Each face remembers the unit id
 * it last drew and skips the work when nothing changed, unless MarkPageDirty was called for it.
 * Pictures arrive later through load helpers, whose callbacks look their target up again through
 * an engine::Ref and do nothing once it is gone. OnDestroy takes the button handlers off and
 * releases the sprites.
 */
#include "lobby/team/CTeamSelectPage_UnitItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/CB_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitObject.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CMath.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/MaskClipping.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/units/UnitBuffTexts.h"
#include "data/AccessoryDataCache.h"
#include "ui/views/UnitFrameData.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "data/CLocalizationManager.h"
#include "data/CActionReader.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/views/CClassIcon.h"
#include "ui/views/CStaminaBar.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_UnitItem);

namespace {

// Does nothing for a reference that resolves to null, so callers can switch optional template
// parts without testing for them first.
void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}
std::string Loc(const char* id) { return CLocalizationManager::GetString(std::string_view(id)); }

}  // namespace

// Fills the view references from fixed paths under the card and hooks up the buttons, once per
// card. SetUnit and SetPage both call it first, so whichever comes first does the work; bound_
// keeps the second call from subscribing every button again.
void CTeamSelectPage_UnitItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto object = [root](engine::Ref<engine::GameObject>& ref, const char* path) { TemplateViews::BindObject(ref, root, path); };
  // A view the template carries on the named object; none where it has none.
  auto found = [root]<class T>(engine::Ref<T>& ref, const char* path) {
    // A reference that is already set wins over the path lookup; the same holds for the list and
    // button helpers below.
    if (ref) return;
    if (engine::Transform* t = root->Find(path))
      if (T* c = t->gameObject()->template GetComponent<T>()) ref = engine::Ref<T>(c);
  };
  object(unitPart, "UnitPart");
  object(weaponPart, "WeaponPart");
  object(noUnitGO, "WeaponPart/NoUnit");
  object(Friend, "Friend");
  object(LimitBreakRoot, "UnitPart/Break");
  found(CanvasGroupUnit, "UnitPart");
  found(CanvasGroupWeapon, "WeaponPart");
  if (!Transition)
    if (auto* t = gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(t);
  TemplateViews::Bind(unitName, root, "UnitPart/Name");
  TemplateViews::Bind(level, root, "UnitPart/Level");
  TemplateViews::Bind(activeSkill, root, "UnitPart/Skill");
  TemplateViews::Bind(passiveSkill, root, "UnitPart/Passive");
  TemplateViews::Bind(property, root, "UnitPart/Property");
  TemplateViews::Bind(LimitBreak, root, "UnitPart/Break/Text");
  // Adds one object to a list only while the list is empty, so a template that lists several parts
  // of its own keeps them all.
  auto objects = [root](std::vector<engine::Ref<engine::GameObject>>& list, const char* path) {
    if (list.empty())
      if (engine::Transform* t = root->Find(path)) list.emplace_back(t->gameObject());
  };
  // A list of views left empty by the template gets the one the template carries at the path.
  auto firstOf = [root]<class T>(std::vector<engine::Ref<T>>& list, const char* path) {
    if (!list.empty()) return;
    if (engine::Transform* t = root->Find(path))
      if (T* view = t->gameObject()->template GetComponent<T>()) list.emplace_back(view);
  };
  objects(ExploreIndicators, "Explore");
  objects(BannedIndicators, "Banned");
  objects(DarkOverlays, "Dark");
  objects(Unit_Rarity5Parts, "UnitPart/RarityFrame/Rarity5");
  objects(Unit_Rarity4Parts, "UnitPart/RarityFrame/Rarity4");
  objects(Unit_Rarity3Parts, "UnitPart/RarityFrame/Rarity3");
  objects(Unit_Rarity0Parts, "UnitPart/RarityFrame/Rarity0");
  objects(Weapon_Rarity5Parts, "WeaponPart/RarityFrame/Rarity5");
  objects(Weapon_Rarity4Parts, "WeaponPart/RarityFrame/Rarity4");
  objects(Weapon_Rarity3Parts, "WeaponPart/RarityFrame/Rarity3");
  objects(Weapon_Rarity0Parts, "WeaponPart/RarityFrame/Rarity0");
  object(Unit_Rarity5StarRoot, "UnitPart/RarityFrame/Rarity5/Stars");
  object(Unit_Rarity4StarRoot, "UnitPart/RarityFrame/Rarity4/Stars");
  object(Unit_Rarity3StarRoot, "UnitPart/RarityFrame/Rarity3/Stars");
  object(RarityUnitFrameGroup, "UnitPart/RarityFrame");
  object(SkinUnitFrameGroup, "UnitPart/SkinFrame");
  object(RarityWeaponFrameGroup, "WeaponPart/RarityFrame");
  object(SkinWeaponFrameGroup, "WeaponPart/SkinFrame");
  found(UnitSkinFrame, "UnitPart/SkinFrame");
  found(SkinFrameBar, "UnitPart/SkinFrame/Bar");
  found(WeaponSkinFrame, "WeaponPart/SkinFrame");
  object(iconPart, "UnitPart/Icons");
  object(statPart, "UnitPart/Stats");
  found(ClassIcon, "UnitPart/Icons/Class");
  firstOf(unitThumb, "UnitPart/Thumb");
  firstOf(unitThumbBg, "UnitPart/ThumbBg");
  found(unitShortThumb, "WeaponPart/Thumb");
  found(unitShortThumbBg, "WeaponPart/ThumbBg");
  found(WeaponDeck, "WeaponPart/Deck");
  object(BonusTrs, "UnitPart/Bonus");
  firstOf(Bonus, "UnitPart/Bonus/Icon");
  found(BonusText, "UnitPart/Bonus/Text");
  firstOf(staminaBars, "UnitPart/Stats/Stamina");
  // The skill, passive and property paths serve three times over: for the text, for the tooltip
  // holder and, below, for the button that opens the tooltip. Moving one of these objects in the
  // template affects all three.
  auto holder = [root](engine::Ref<CUI_TooltipHolder>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<CUI_TooltipHolder>(t->gameObject()->GetComponent<CUI_TooltipHolder>());
  };
  holder(ActiveSkillTooltipHolder, "UnitPart/Skill");
  holder(PassiveSkillTooltipHolder, "UnitPart/Passive");
  holder(PassiveSkill2TooltipHolder, "UnitPart/Property");
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  if (unitEditButtons.empty() && root->Find("UnitPart/Edit"))
    unitEditButtons.emplace_back(TemplateViews::On<CUI_UGUIButton>(root, "UnitPart/Edit"));
  button(weaponEditButton, "WeaponPart/Edit");
  button(ActiveSkillTooltipBtn, "UnitPart/Skill");
  button(PassiveSkillTooltipBtn, "UnitPart/Passive");
  button(PassiveSkill2TooltipBtn, "UnitPart/Property");
  button(UnitWeaponEditButton, "UnitPart/QuickWeaponEdit");
  engine::Ref<CTeamSelectPage_UnitItem> self(this);
  // Connects a button press to an action on this card. The handler holds a Ref instead of the raw
  // pointer, so a press that arrives after the card is gone finds null and is dropped. Button and
  // handle are kept as a pair because OnDestroy needs both to unsubscribe.
  auto relay = [this, self](const engine::Ref<IUI_Button>& ref, std::function<void(CTeamSelectPage_UnitItem&)> action) {
    IUI_Button* b = ref.Get();
    if (!b) return;
    subscriptions_.emplace_back(ref, b->OnPressed.Add([self, action](IUI_Button*) {
      if (CTeamSelectPage_UnitItem* card = self.Get()) action(*card);
    }));
  };
  for (const auto& b : unitEditButtons)
    relay(b, [](CTeamSelectPage_UnitItem& c) {
      if (c._unitEditCallback) c._unitEditCallback(&c, c._teamunit);
    });
  // This button sits on the weapon face and UnitWeaponEditButton below on the unit face; each
  // passes the face it belongs to, so the edit callback learns which one the player came from.
  relay(weaponEditButton, [](CTeamSelectPage_UnitItem& c) { c.PressWeaponEdit(Page::WEAPON); });
  // A skill's tooltip: its title and description as the unit face last drew them.
  relay(ActiveSkillTooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.ActiveSkillTooltipHolder.Get()) h->ShowTooltip(c._activeSkillTooltipTitle, c._activeSkillTooltipDesc);
  });
  relay(PassiveSkillTooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.PassiveSkillTooltipHolder.Get()) h->ShowTooltip(c._passiveSkillTooltipTitle, c._passiveSkillTooltipDesc);
  });
  relay(PassiveSkill2TooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.PassiveSkill2TooltipHolder.Get()) h->ShowTooltip(c._propertyTooltipTitle, c._propertyTooltipDesc);
  });
  relay(UnitWeaponEditButton, [](CTeamSelectPage_UnitItem& c) { c.PressWeaponEdit(Page::UNIT); });
  // Hold handlers return a bool, so they cannot go through relay and have a list of their own. The
  // result is false when the card is gone or HoldUnit declines.
  for (const auto& ref : unitEditButtons)
    if (IUI_Button* b = ref.Get())
      holdSubscriptions_.emplace_back(ref, b->OnHold.Add([self](IUI_Button*) {
        CTeamSelectPage_UnitItem* card = self.Get();
        return card && card->HoldUnit();
      }));
  // Has to follow the binding above, since it reads the two canvas groups to find the graphics of
  // each face.
  CollectMaskables();
}

// Takes a snapshot that SetPage and ApplyClipping work from. A graphic added under a face
// afterwards is not in the list until this runs again.
void CTeamSelectPage_UnitItem::CollectMaskables() {
  // Every graphic of each face, shown or not, and the nearest mask above the card.
  auto collect = [](const engine::Ref<engine::CanvasGroup>& face, std::vector<engine::Ref<engine::Graphic>>& into) {
    into.clear();
    if (engine::CanvasGroup* group = face.Get())
      for (engine::Graphic* g : group->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) into.emplace_back(g);
  };
  collect(CanvasGroupUnit, _unitMaskables);
  collect(CanvasGroupWeapon, _weaponMaskables);
  _rectMask.Reset();
  // The search starts at the parent, so a mask on the card itself is not considered, and it stops
  // at the first ancestor that has one. With none found, _rectMask stays empty.
  for (engine::Transform* t = transform()->parent(); t && !_rectMask; t = t->parent())
    if (auto* mask = t->gameObject()->GetComponent<engine::Mask>()) _rectMask = engine::Ref<engine::Mask>(mask);
}

// Hands the mask the graphics of the current face and takes away those of the other, so the hidden
// face is neither drawn nor clipped. It reads _currentPage, so SetPage must have set the new face
// before this runs.
void CTeamSelectPage_UnitItem::ApplyClipping() {
  const bool unitShown = _currentPage == Page::UNIT;
  engine::Mask* mask = _rectMask.Get();
  // Graphics that are inactive at this moment are passed over, so one switched on later needs
  // another clipping update to be registered. The hidden face below has no such test: its graphics
  // are culled whether active or not.
  for (const auto& ref : unitShown ? _unitMaskables : _weaponMaskables)
    if (engine::Graphic* g = ref.Get(); g && g->gameObject()->activeInHierarchy()) {
      engine::MaskClipping::SetCulled(g, false);
      engine::MaskClipping::Register(mask, g);
    }
  for (const auto& ref : unitShown ? _weaponMaskables : _unitMaskables)
    if (engine::Graphic* g = ref.Get()) {
      engine::MaskClipping::SetCulled(g, true);
      engine::MaskClipping::Unregister(mask, g);
    }
}

// The face is read after the wait, not when the coroutine starts, so a page change during the
// delay is taken into account.
engine::IEnumerator CTeamSelectPage_UnitItem::ClippingAfter(float delay) {
  co_yield engine::WaitForSeconds(delay);
  ApplyClipping();
}

// Schedules one clipping update and replaces any that is still waiting. Delays under 0.1 seconds
// run at once: 0.05 applies the clipping inside this call, while 0.3 starts a coroutine. A caller
// that animates the turn can pass a delay that outlasts it, so the outgoing face is not culled
// halfway.
void CTeamSelectPage_UnitItem::UpdateClippingListInMask(float delay) {
  if (_clippingCoroutine) StopCoroutine(_clippingCoroutine);
  _clippingCoroutine = engine::Coroutine();
  if (delay < 0.1f) {
    ApplyClipping();
    return;
  }
  _clippingCoroutine = StartCoroutine(ClippingAfter(delay));
}

// Opens the detail page of the held unit and reports whether it did. Another player's unit and a
// card without design data give false. An empty place passes the ownership test but stops at the
// second one, because SetUnit clears _unitData for it.
bool CTeamSelectPage_UnitItem::HoldUnit() {
  if (_teamunit && _teamunit->Ownership() != CPlayerInfo::EOwnership::SELF) return false;
  if (!_unitData) return false;
  CL_UnitDetailPage::GotToUnitDetail(_unitData->m_id, std::string(), &_unitIdList,
                                     static_cast<int32_t>(CPlayerInfo::CFriendList::FriendSupportClass::Any));
  return true;
}

// Undoes what Bind and the draw methods set up. The buttons may be destroyed before the card, so
// each is looked up again before its handler is removed.
void CTeamSelectPage_UnitItem::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  for (auto& [ref, handle] : holdSubscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnHold.Remove(handle);
  holdSubscriptions_.clear();
  ReleaseBonusIcon();
  // Unloads and drops both portrait loaders; a loader is null when its face was never drawn with a
  // unit.
  for (auto* loader : {&tallSpriteLoader, &shortSpriteloader})
    if (*loader) {
      (*loader)->Unload();
      loader->reset();
    }
  if (_skinFrameLoader) _skinFrameLoader->Stop();
}

// Starts weapon editing for the unit on the card. The restore face is passed through to the
// callback unchanged. The press is ignored while the friend mark is shown, which SetUnit switches
// on for units of other players, and for a place that holds no unit id.
void CTeamSelectPage_UnitItem::PressWeaponEdit(Page restore) {
  if (Friend.Get() && Friend->activeSelf()) return;
  if (!_weaponEditCallback || !_teamunit || _teamunit->UnitInvId.empty()) return;
  _weaponEditCallback(this, _teamunit, restore);
}

// An empty place counts as the player's own, so its edit controls stay available for putting a
// unit in.
bool CTeamSelectPage_UnitItem::Selfmode() const {
  return !_teamunit || _teamunit->Ownership() == CPlayerInfo::EOwnership::SELF;
}

// Forces the next draw of one face even when the unit id is the same, as after a change of level
// or weapons that leaves the id alone. It draws nothing itself: the change shows on the next
// SetUnit or SetPage that reaches that face.
void CTeamSelectPage_UnitItem::MarkPageDirty(Page page) {
  if (page == Page::WEAPON)
    _weaponPageDirty = true;
  else
    _unitPageDirty = true;
}

// Puts a team place on the card; a null place empties it. The order matters: the draw methods read
// _invUnit, _unitData and _unitObj, so these are resolved first, and the button and mark states
// follow from the same values.
void CTeamSelectPage_UnitItem::SetUnit(std::shared_ptr<TeamUnit> teamUnit, std::vector<std::string> unitIdList) {
  Bind();
  _teamunit = std::move(teamUnit);
  _unitIdList = std::move(unitIdList);
  _invUnit = _teamunit ? _teamunit->GetInvUnit() : nullptr;
  // Cleared before the lookup so that an empty place or a failed lookup cannot leave the previous
  // unit's data behind.
  _unitData.reset();
  _unitObj.reset();
  if (_invUnit) {
    const CUnitLevel unitLevel = _invUnit->GetLevel();
    _unitData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_invUnit->UnitId, _invUnit.get(), &unitLevel, false, false);
    if (_unitData)
      _unitObj = std::make_shared<CB_UnitObject>(_unitData);
    else
      CLog::Error("CTeamSelectPage_UnitItem: _unitData " + _invUnit->UnitId + " null");
  }
  // An empty place passes an empty list, which simply puts the rarity frames back.
  SetAccessoryFrame(_invUnit ? _invUnit->AccessoryIds : std::vector<std::string>{});
  if (_currentPage == Page::UNIT)
    DrawUnitPage();
  else
    DrawWeaponPage();
  const bool self = Selfmode();
  for (const auto& g : EditButtonVisuals) SetActive(g, self);
  if (IUI_Button* b = weaponEditButton.Get()) {
    // The weapon button is visible for any unit but reacts only for the player's own, whereas the
    // quick edit button below disappears for a unit of someone else.
    b->gameObject()->SetActive(_invUnit != nullptr);
    b->enabled(self);
  }
  if (IUI_Button* b = UnitWeaponEditButton.Get()) {
    b->gameObject()->SetActive(self);
    // Gives the button an id the tutorial can find it by. Team 0 and place 2 make
    // "TeamUnitFastWeaponDeckEditButton_0_2"; a place without a team uses -1 as the team number.
    if (auto* ref = QvTutorialCUIUGUIButtonRef::On(b); ref && _teamunit)
      ref->ID = CompositeFormat::Format("TeamUnitFastWeaponDeckEditButton_{0}_{1}",
                                        _teamunit->GetTeam() ? _teamunit->GetTeam()->Index() : -1, _teamunit->IndexInTeam());
  }
  SetActive(Friend, !self);
  // Worked out anew for each unit, so a ban does not carry over from the previous one. Outside
  // PVP, or without a known season, the unit counts as not banned.
  _banned = false;
  if (GameMode == ETeamStageGameMode::PVP && _invUnit)
    if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager(); pvp && pvp->LatestSeasonId())
      if (auto season = pvp->SeasonCache.Get(*pvp->LatestSeasonId(), true)) {
        const auto banned = season->GetAttackBanList();
        _banned = std::find(banned.begin(), banned.end(), _invUnit->UnitId) != banned.end();
      }
  _exploring = _invUnit && _invUnit->ExploreMode() == CPlayerInfo::CUnitInventory::Unit::EExploreMode::On;
  for (const auto& g : ExploreIndicators) SetActive(g, _exploring);
  for (const auto& g : BannedIndicators) SetActive(g, _banned);
  // The dark overlay follows the ban alone; a unit out exploring gets its own mark but is not
  // darkened.
  for (const auto& g : DarkOverlays) SetActive(g, _banned);
}

// Turns the card to a face. The contents are drawn before the turn starts, so the incoming face
// already carries the right unit when it appears.
void CTeamSelectPage_UnitItem::SetPage(Page page, bool anim) {
  Bind();
  // The face coming up may have been culled while it was the hidden one: it is drawn again from
  // the start of its turn, and the next clipping update culls the face that went.
  for (const auto& ref : page == Page::UNIT ? _unitMaskables : _weaponMaskables)
    if (engine::Graphic* g = ref.Get()) engine::MaskClipping::SetCulled(g, false);
  _currentPage = page;
  _chanhePageAnim = anim;
  if (page == Page::WEAPON) {
    DrawWeaponPage();
  } else {
    DrawUnitPage();
    // The weapon deck is hidden here and shown again by DrawWeaponPage, which is why that method
    // shows it even when it has nothing new to draw.
    if (CTeamSelectPage_UnitItem_WeaponDeck* deck = WeaponDeck.Get()) deck->Show(false, anim);
  }
  if (!anim) {
    ShowFace(page, false);
    return;
  }
  // The cards turn one after another, by place.
  if (_changePageCoroutine) StopCoroutine(_changePageCoroutine);
  const int32_t place = _teamunit ? _teamunit->IndexInTeam() : 0;
  // Places 1, 2 and 3 wait 0.1, 0.15 and 0.18 seconds, so the gaps shrink from 0.1 to 0.05 to
  // 0.03. Place 0 and any other number start without a wait.
  const float wait = place == 1 ? 0.1f : place == 2 ? 0.15f : place == 3 ? 0.18f : 0.0f;
  engine::Ref<CTeamSelectPage_UnitItem> self(this);
  // A card that is not active in the hierarchy takes its new face at once instead of starting a
  // coroutine.
  if (!gameObject()->activeInHierarchy()) {
    ShowFace(page, false);
    return;
  }
  // The lambda captures nothing and takes everything by value. Parameters are copied into the
  // coroutine frame and last as long as it does, whereas captures would belong to the temporary
  // lambda, which is gone by the time the coroutine resumes.
  _changePageCoroutine = StartCoroutine([](engine::Ref<CTeamSelectPage_UnitItem> card, Page to, float seconds) -> engine::IEnumerator {
    if (seconds > 0.0f) co_yield engine::WaitForSeconds(seconds);
    // This second yield means that even a card with no wait turns on a later resume, not in the
    // coroutine's first step.
    co_yield nullptr;
    if (CTeamSelectPage_UnitItem* c = card.Get()) c->ShowFace(to, true);
  }(self, page, wait));
}

// Makes one face visible. With a transition component the whole change is left to it, true meaning
// the unit face, and the two parts are not touched here.
void CTeamSelectPage_UnitItem::ShowFace(Page page, bool anim) {
  if (CUI_Transition* t = Transition.Get()) {
    t->Show(page == Page::UNIT, anim);
    return;
  }
  // Without a transition the face shown is switched on, fully opaque (a row that left faded both).
  SetActive(unitPart, page == Page::UNIT);
  SetActive(weaponPart, page == Page::WEAPON);
  if (engine::CanvasGroup* g = (page == Page::UNIT ? CanvasGroupUnit : CanvasGroupWeapon).Get()) g->alpha(1.0f);
}

// Swaps the two parts directly, without a transition. _currentPage and the drawn contents stay as
// they are, so SetUnit still draws the face that SetPage chose last.
void CTeamSelectPage_UnitItem::SetDeckEditMode(bool edit) {
  weaponEdit = edit;
  SetActive(unitPart, !edit);
  SetActive(weaponPart, edit);
}

// The value is kept as well as shown, because DrawUnitPage passes it to the bars again when
// another unit is drawn.
void CTeamSelectPage_UnitItem::SetStaminaUsing(float stamina) {
  _staminaUsing = stamina;
  for (const auto& bar : staminaBars)
    if (CStaminaBar* b = bar.Get()) b->SetUnit(_invUnit, stamina);
}

// Shows the frame parts of one rarity and fills its star row. Rarity 4 with 2 stars switches on
// the Rarity4 parts, switches off those of 5, 3 and 0, and leaves the first two children of the
// four-star row on and the rest off. Rarity 0 is the empty frame and has no stars, so it returns
// early.
void CTeamSelectPage_UnitItem::ShowRarity(int32_t rarity, int32_t stars) {
  for (auto [parts, r] : {std::pair{&Unit_Rarity5Parts, 5}, std::pair{&Unit_Rarity4Parts, 4}, std::pair{&Unit_Rarity3Parts, 3}})
    for (const auto& g : *parts) SetActive(g, rarity == r);
  for (const auto& g : Unit_Rarity0Parts) SetActive(g, rarity == 0);
  if (rarity == 0) return;
  // The star row of the rarity (the five-star row for any other), its first stars shown.
  engine::GameObject* root = (rarity == 4 ? Unit_Rarity4StarRoot : rarity == 3 ? Unit_Rarity3StarRoot : Unit_Rarity5StarRoot).Get();
  if (!root) return;
  engine::Transform* t = root->transform();
  // At most five children are touched, so anything else placed after the stars in the row keeps
  // its state.
  for (int32_t i = 0; i < std::min(t->childCount(), 5); ++i) t->GetChild(i)->gameObject()->SetActive(i < stars);
}

namespace {

// Empties an image and makes it fully transparent. The tween is stopped first, since a fade still
// running would raise the alpha again; the next portrait's load callback fades the image back in.
void ClearImage(engine::Image* image) {
  if (!image) return;
  engine::TweenManager::Kill(image);
  image->sprite(nullptr);
  image->color(engine::Color(1, 1, 1, 0));
}
void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool on) {
  for (const auto& g : list) SetActive(g, on);
}

}  // namespace

// Draws the unit face for the unit SetUnit resolved. There are four outcomes: no place, same unit
// as last time, a place without an inventory unit, which blanks the face, and a full draw.
void CTeamSelectPage_UnitItem::DrawUnitPage() {
  if (!_teamunit) {
    // Overwrites the remembered id, so the same unit coming back after an empty place is drawn
    // again instead of being taken for unchanged.
    unitPage_unitInvId = "Null";
    return;
  }
  if (_teamunit->UnitInvId == unitPage_unitInvId && !_unitPageDirty) return;
  _unitPageDirty = false;
  unitPage_unitInvId = _teamunit->UnitInvId;
  if (!_invUnit) {
    for (auto* t : {&unitName, &level, &activeSkill, &passiveSkill, &property}) SetText(*t, "");
    ReleaseBonusIcon();
    for (const auto& g : Bonus)
      if (CUI_UGUIAtlasSpriteAssigner* icon = g.Get()) icon->gameObject()->SetActive(false);
    SetActive(BonusTrs, false);
    for (const auto& image : unitThumb) ClearImage(image.Get());
    SetActive(LimitBreakRoot, false);
    ShowRarity(0, 0);
    SetActive(statPart, false);
    SetActive(iconPart, false);
    return;
  }
  // A place whose unit has no design row draws nothing more (the row's absence was logged).
  if (!_unitData) return;
  const std::shared_ptr<CB_UnitData>& data = _unitData;
  SetText(unitName, data->m_name());
  // The background is chosen by appending the rarity to a name prefix, so a unit of rarity 5 uses
  // the sprite whose name ends in 5.
  for (const auto& bg : unitThumbBg)
    if (CUI_UGUIAtlasSpriteAssigner* a = bg.Get()) a->SetSpriteByName(UnitBgSpriteNameFormatLong + std::to_string(data->m_rarity));
  // The tall portrait: a portrait not yet at hand first blanks the images, so no other unit's
  // picture shows while it loads.
  const auto asset = data->UnitAsset();
  const std::string tallId = asset ? asset->TallThumbId : std::string();
  if (tallSpriteLoader) {
    tallSpriteLoader->Unload();
    if (!CPerSceneCache::Contain(tallId))
      for (const auto& image : unitThumb) ClearImage(image.Get());
  }
  engine::Ref<CTeamSelectPage_UnitItem> self(this);
  tallSpriteLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(tallId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
    CTeamSelectPage_UnitItem* card = self.Get();
    if (!card) return;
    // All images are checked before the first is changed, so the portrait goes onto every one of
    // them or onto none.
    for (const auto& ref : card->unitThumb)
      if (!ref) return;
    for (const auto& ref : card->unitThumb) {
      engine::Image* image = ref.Get();
      image->sprite(sprite ? sprite->sprite() : nullptr);
      engine::DOFade(image, 1.0f, 0.3f);
    }
  });
  tallSpriteLoader->Load();
  const std::string levelFormat = Loc("Lobby.TeamFormation.TeamFormation.SkillLevel");
  // The active skill: the first skill the action table knows.
  _activeSkillTooltipTitle = Loc("UnitDetail.NoActiveSkill");
  _activeSkillTooltipDesc.clear();
  std::string skillText = _activeSkillTooltipTitle;
  // Only the front element of the "Skill" array is looked at. If it is not an object, or its
  // ActionId is not in the action table, the "no active skill" texts set above stay, whatever
  // later elements hold. When it is found, the card shows the skill level while the name and
  // description go to the tooltip.
  if (data->m_param && data->m_param->ContainsKey("Skill"))
    if (auto skills = data->m_param->GetArray("Skill"); skills && skills->Count() > 0)
      if (auto first = skills->Elements().front(); first && first->ElementType() == CSON::Element::EElementType::OBJECT)
        if (auto action = CDatabase::Action().GetData(first->Object()->GetString("ActionId", ""))) {
          skillText = CompositeFormat::Format(levelFormat, _invUnit->SkillLevel());
          _activeSkillTooltipTitle = action->m_name();
          _activeSkillTooltipDesc = action->m_description();
        }
  SetText(activeSkill, skillText);
  const auto buffs = unitbuffs::Entries(*data);
  // The passive: the first buff with a description.
  _passiveSkillTooltipTitle = Loc("UnitDetail.NoPassiveSkill");
  _passiveSkillTooltipDesc.clear();
  std::string passiveText = _passiveSkillTooltipTitle;
  // Buffs with no description id, or an empty one, are passed over. Without a match both the card
  // and the tooltip keep the "no passive skill" text.
  for (const auto& [desc, entry] : buffs)
    if (desc.BuffDescId && !desc.BuffDescId->empty()) {
      passiveText = CompositeFormat::Format(levelFormat, _invUnit->Passive1Level());
      _passiveSkillTooltipTitle = unitbuffs::Text(*desc.BuffDescId, "Name");
      _passiveSkillTooltipDesc = unitbuffs::Text(*desc.BuffDescId, "Desc");
      break;
    }
  SetText(passiveSkill, passiveText);
  // The property: the first unit property that the second passive's level opens.
  _propertyTooltipTitle = Loc("UnitDetail.NoProperty");
  _propertyTooltipDesc.clear();
  std::string propertyText = _propertyTooltipTitle;
  // The test is whether the entry has the key "Passive2Level"; its value is not compared here. A
  // match without a description id still shows the level on the card, but the tooltip keeps the
  // "no property" title and an empty description.
  for (const auto& [desc, entry] : buffs)
    if (desc.Category == CBuffDescData::CategoryType::UNIT_PROPERTY && entry->ContainsKey("Passive2Level")) {
      propertyText = CompositeFormat::Format(levelFormat, _invUnit->Passive2Level());
      if (desc.BuffDescId) {
        _propertyTooltipTitle = unitbuffs::Text(*desc.BuffDescId, "Name");
        _propertyTooltipDesc = unitbuffs::Text(*desc.BuffDescId, "Desc");
      }
      break;
    }
  SetText(property, propertyText);
  DrawEventBonus();
  if (CClassIcon* icon = ClassIcon.Get(); icon && !data->m_class.empty()) icon->SetClassIcon(data->m_class.front());
  // Keeps the count within the five stars a row can show: a value of 7 becomes 5 and a negative
  // one becomes 0.
  const int32_t s = std::clamp(_invUnit->Star(), 0, 5);
  ShowRarity(data->m_rarity, s);
  // Stamina is shown for the player's own units only. The bar still receives the unit before it is
  // hidden.
  const bool own = _invUnit->Ownership() == CPlayerInfo::EOwnership::SELF;
  for (const auto& bar : staminaBars)
    if (CStaminaBar* b = bar.Get()) {
      b->SetUnit(_invUnit, _staminaUsing);
      b->gameObject()->SetActive(own);
    }
  const int32_t breakLevel = _invUnit->BreakLevel();
  SetText(LimitBreak, CMath::toRomanSafe(breakLevel, ""));
  SetActive(LimitBreakRoot, breakLevel > 0);
  SetText(level, CompositeFormat::Format(Loc("Lobby.TeamFormation.TeamFormation.UnitLevel"), _invUnit->GetLevel().m_UnitLevel,
                                         _invUnit->MaxLevel()));
  // Switched back on here because the branch for a place without a unit turns both parts off.
  SetActive(iconPart, true);
  SetActive(statPart, true);
}

// Every new icon load goes through here first, so the card holds at most one bonus icon loader at
// a time.
void CTeamSelectPage_UnitItem::ReleaseBonusIcon() {
  if (BonusIconLoader) BonusIconLoader->Unload();
  BonusIconLoader.reset();
}

// Loads a bonus icon and puts it on the first bonus view. With thenShow the icon and its group are
// switched on once the sprite has arrived, as on a first draw; the swap in LateUpdate passes false
// because the mark is already up.
void CTeamSelectPage_UnitItem::LoadBonusIcon(const std::string& assetId, bool thenShow) {
  ReleaseBonusIcon();
  engine::Ref<CTeamSelectPage_UnitItem> self(this);
  BonusIconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(assetId, [self, thenShow](std::shared_ptr<engine::SpriteAsset> sprite) {
    CTeamSelectPage_UnitItem* card = self.Get();
    CUI_UGUIAtlasSpriteAssigner* icon = card && !card->Bonus.empty() ? card->Bonus.front().Get() : nullptr;
    if (!icon) return;
    icon->SetSprite(sprite ? sprite->sprite() : nullptr);
    if (engine::Image* image = icon->Target())
      if (auto* rect = image->rectTransform()) rect->sizeDelta({105.0f, 105.0f});
    if (!thenShow) return;
    icon->gameObject()->SetActive(true);
    SetActive(card->BonusTrs, true);
  });
  BonusIconLoader->Load();
}

namespace {
// The bonus percent as the mark shows it: none below 1.
void BonusPercent(engine::Text* text, int32_t percent, float alpha) {
  if (!text) return;
  if (percent >= 1) {
    text->text(std::to_string(percent) + "%");
    text->color(engine::Color(1, 1, 1, alpha));
  } else {
    text->color(engine::Color(1, 1, 1, 0));
  }
}
}  // namespace

// Goes through the unit's "EventBonus" entries and collects the icons of running events in
// _BonusIconId; with two or more, LateUpdate takes over and rotates them. _invUnit must be set, as
// it is read for the item bonus: DrawUnitPage returns before this call when it is null.
void CTeamSelectPage_UnitItem::DrawEventBonus() {
  ReleaseBonusIcon();
  if (!_unitData || !_unitData->m_param || !_unitData->m_param->ContainsKey("EventBonus")) {
    SetActive(BonusTrs, false);
    return;
  }
  _BonusIconId.clear();
  _bonusAnimIndex = 0;
  _isBonusSwap = false;
  CUI_UGUIAtlasSpriteAssigner* icon = Bonus.empty() ? nullptr : Bonus.front().Get();
  CGameEventManager* events = CGlobalManager::GameEvent();
  const auto entries = _unitData->m_param->GetArray("EventBonus");
  // A missing array is walked as an empty list.
  for (const auto& element : entries ? entries->Elements() : decltype(entries->Elements()){}) {
    const auto entry = element && element->ElementType() == CSON::Element::EElementType::OBJECT ? element->Object() : nullptr;
    if (!entry) continue;
    const std::string eventId = entry->GetString("EventId", "");
    // Entries of events that are not running are skipped, and all of them are when there is no
    // event manager.
    if (!events || !events->IsGameEventActive(eventId)) continue;
    if (auto type = entry->GetString("BonusType"); type && !type->empty()) {
      if (icon) {
        icon->SetSpriteByName(*type);
        icon->gameObject()->SetActive(true);
      }
      SetActive(BonusTrs, true);
    } else if (auto iconId = entry->GetString("IconAssetId"); iconId && !iconId->empty()) {
      // Stays -1 when the entry names no item or the settings are not available, and BonusPercent
      // then hides the text.
      int32_t percent = -1;
      if (auto item = entry->GetString("ItemDrops"); item && !item->empty())
        if (auto settings = CGameSetting::Get())
          percent = settings->ItemBonus.GetUnitEventItemBonus(*item, _invUnit->UnitId, _invUnit->GetLevel());
      // The mark is taken down while the sprite loads, so an old icon does not stand in for the
      // new one; the load callback brings both objects back. Each further entry releases the
      // loader of the one before it, so the last entry's loader is the one left.
      if (icon) icon->gameObject()->SetActive(false);
      SetActive(BonusTrs, false);
      LoadBonusIcon(*iconId, true);
      _BonusIconId.emplace_back(*iconId, percent);
    }
  }
  // A single icon stays still at full alpha, because LateUpdate returns early for fewer than two.
  if (_BonusIconId.size() == 1) {
    if (icon) icon->SetColor(engine::Color::white());
    BonusPercent(BonusText.Get(), _BonusIconId.front().second, 1.0f);
  } else if (_BonusIconId.empty()) {
    if (engine::Text* text = BonusText.Get()) text->color(engine::Color(1, 1, 1, 0));
    if (icon) icon->gameObject()->SetActive(false);
  }
}

void CTeamSelectPage_UnitItem::LateUpdate() {
  // Several bonuses take turns: each icon shows for one period, fading out and in at its ends.
  if (_BonusIconId.size() < 2 || _bonusAnimTime <= 0.0f) return;
  if (_bonusAnimIndex < 0 || static_cast<size_t>(_bonusAnimIndex) >= _BonusIconId.size()) _bonusAnimIndex = 0;
  // The position within the current period, from 0 up to 1. It comes from the real-time clock, so
  // cards with the same period change in step and a changed time scale does not affect them. With
  // a period of 4 seconds, a clock of 10 gives a remainder of 2 and t = 0.5.
  const float t =
      static_cast<float>(std::fmod(engine::Time::realtimeSinceStartupAsDouble(), static_cast<double>(_bonusAnimTime))) / _bonusAnimTime;
  // The icon changes in the last half percent of the period, where the alpha worked out below is
  // down to about 0.03, so the switch is hardly seen. Several frames can fall into this stretch;
  // _isBonusSwap lets the first one load the icon and holds the others back until the next period
  // clears it.
  if (t >= 0.995f) {
    if (!_isBonusSwap) {
      _isBonusSwap = true;
      const auto [iconId, percent] = _BonusIconId[static_cast<size_t>(_bonusAnimIndex)];
      LoadBonusIcon(iconId, false);
      BonusPercent(BonusText.Get(), percent, 1.0f);
      _bonusAnimIndex = (_bonusAnimIndex + 1) % static_cast<int32_t>(_BonusIconId.size());
    }
  } else {
    _isBonusSwap = false;
  }
  // Half a sine wave, doubled: 0 at both ends of the period, 1 at t = 1/6 and again at 5/6, and 2
  // in the middle. The value is therefore at or above 1 for the middle two thirds, and the visible
  // fades take up the first and last sixth.
  const float alpha = std::fabs(std::sin(t * std::numbers::pi_v<float>)) * 2.0f;
  if (!Bonus.empty())
    if (CUI_UGUIAtlasSpriteAssigner* icon = Bonus.front().Get())
      if (engine::Image* image = icon->Target()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->color(c);
      }
  BonusPercent(BonusText.Get(), _BonusIconId[static_cast<size_t>(_bonusAnimIndex)].second, alpha);
}

// The rarity passed in is that of the unit, not of a weapon. There is no star row on this face,
// and a value other than 5, 4, 3 or 0 leaves all four groups off.
void CTeamSelectPage_UnitItem::ShowWeaponRarity(int32_t rarity) {
  ShowAll(Weapon_Rarity5Parts, rarity == 5);
  ShowAll(Weapon_Rarity4Parts, rarity == 4);
  ShowAll(Weapon_Rarity3Parts, rarity == 3);
  ShowAll(Weapon_Rarity0Parts, rarity == 0);
}

// Draws the weapon face: the short portrait, the frame and the deck. It remembers the team index
// next to the unit id, because the deck is filled from the team place and the same unit in another
// team has to be drawn again.
void CTeamSelectPage_UnitItem::DrawWeaponPage() {
  CTeamSelectPage_UnitItem_WeaponDeck* deck = WeaponDeck.Get();
  if (!_teamunit) {
    SetActive(noUnitGO, true);
    weaponPage_unitInvId = "Null";
    weaponPage_teamIndex = -1;
    return;
  }
  const int32_t teamIndex = _teamunit->GetTeam() ? _teamunit->GetTeam()->Index() : -1;
  // Nothing needs loading again, but the deck may have been hidden by a turn to the unit face and
  // the "no unit" object may still be on from an empty place, so both are set here.
  if (!_weaponPageDirty && _teamunit->UnitInvId == weaponPage_unitInvId && teamIndex == weaponPage_teamIndex) {
    SetActive(noUnitGO, !_invUnit);
    if (deck && _invUnit) deck->Show(true, false);
    return;
  }
  _weaponPageDirty = false;
  weaponPage_unitInvId = _teamunit->UnitInvId;
  weaponPage_teamIndex = teamIndex;
  engine::Image* shortThumb = unitShortThumb.Get();
  if (!_invUnit) {
    ShowWeaponRarity(0);
    ClearImage(shortThumb);
    if (CUI_UGUIAtlasSpriteAssigner* bg = unitShortThumbBg.Get()) bg->gameObject()->SetActive(false);
    if (deck) deck->Show(false, false);
    SetActive(noUnitGO, true);
    return;
  }
  const int32_t rarity = _unitData ? _unitData->m_rarity : 0;
  if (CUI_UGUIAtlasSpriteAssigner* bg = unitShortThumbBg.Get()) {
    bg->SetSpriteByName(UnitBgSpriteNameFormatEdit + std::to_string(rarity));
    bg->gameObject()->SetActive(true);
  }
  const auto asset = _unitData ? _unitData->UnitAsset() : nullptr;
  const std::string shortId = asset ? asset->ShortThumbId : std::string();
  // A picture already in the scene cache replaces the old one directly. Otherwise the old one is
  // released and the image blanked, so the previous unit is not shown while the new picture loads.
  if (shortSpriteloader && !CPerSceneCache::Contain(shortId)) {
    shortSpriteloader->Unload();
    ClearImage(shortThumb);
  }
  engine::Ref<engine::Image> image(shortThumb);
  shortSpriteloader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(shortId, [image](std::shared_ptr<engine::SpriteAsset> sprite) {
    engine::Image* target = image.Get();
    if (!target) return;
    target->sprite(sprite ? sprite->sprite() : nullptr);
    // Stops any tween still running on the image, so that two of them do not drive its color at
    // once. The new one goes from the current color, transparent after ClearImage, to white in 0.3
    // seconds.
    engine::TweenManager::Kill(target);
    engine::DOColor(target, engine::Color::white(), 0.3f);
  });
  shortSpriteloader->Load();
  ShowWeaponRarity(rarity);
  if (deck) {
    CTeamSelectPage* page = CTeamSelectPage::IsInstanceExist() ? CTeamSelectPage::Instance() : nullptr;
    CTeamSelectPage_UnitItem_WeaponDeck::DescriptionCallback describe;
    if (page) {
      engine::Ref<CTeamSelectPage> view(page);
      // Passes a tapped weapon on to the page. The page is held by Ref, so a tap after it has
      // closed does nothing; with no page at all the callback stays empty.
      describe = [view](engine::GameObject* anchor, std::shared_ptr<CB_ActionData> action, EWeaponQuality quality) {
        if (CTeamSelectPage* v = view.Get()) v->ShowWeaponDescription(anchor, std::move(action), quality);
      };
    }
    // The place is known to exist here, because a null _teamunit returned at the top. _unitObj is
    // null when the unit has no design data.
    deck->SetWeaponList(_unitObj, *_teamunit, std::move(describe));
    deck->Show(true, false);
  }
  SetActive(noUnitGO, false);
}

// Puts the rarity frames up first and replaces them with a skin frame only after everything it
// needs has loaded: the accessory's text file, then the three sprites named in it. Until then, and
// after a failure on the way, the rarity frames stay visible.
void CTeamSelectPage_UnitItem::SetAccessoryFrame(const std::vector<std::string>& accessoryIds) {
  SetActive(RarityWeaponFrameGroup, true);
  SetActive(RarityUnitFrameGroup, true);
  SetActive(SkinWeaponFrameGroup, false);
  SetActive(SkinUnitFrameGroup, false);
  AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  for (const std::string& id : accessoryIds) {
    std::shared_ptr<AccessoryData> accessory = cache ? cache->GetData(id) : nullptr;
    if (!accessory) {
      CLog::L(CLog::LogLevel::Warn, "Accessory with id " + id + " not found, ignoring");
      continue;
    }
    if (accessory->Type != "UnitFrame") continue;
    // With several "UnitFrame" accessories, each one stops the loader of the one before it, so the
    // last in the list decides the frame.
    if (_skinFrameLoader) _skinFrameLoader->Stop();
    engine::Ref<CTeamSelectPage_UnitItem> self(this);
    _skinFrameLoader = std::make_shared<CPerSceneCacheQueueHelper<engine::TextFile>>(accessory->Asset, [self](std::shared_ptr<engine::TextFile> text) {
      CTeamSelectPage_UnitItem* card = self.Get();
      if (!card) return;
      std::shared_ptr<UnitFrameData> frame = UnitFrameData::FromText(text.get());
      // Text that gives no frame data ends the chain here and leaves the rarity frames in place.
      if (!frame) return;
      // The frame names its three sprites; the skin shows once all three are on their images.
      auto pending = std::make_shared<int32_t>(3);
      const std::pair<std::string, engine::Ref<engine::Image>> parts[] = {
          {frame->FullFront, card->UnitSkinFrame}, {frame->FullBack, card->WeaponSkinFrame}, {frame->FullBar, card->SkinFrameBar}};
      for (const auto& [spriteId, target] : parts) {
        engine::Ref<engine::Image> image = target;
        CPerSceneCacheQueueHelper<engine::SpriteAsset> request(spriteId, [self, image, pending](std::shared_ptr<engine::SpriteAsset> sprite) {
          CTeamSelectPage_UnitItem* c = self.Get();
          if (!c) return;
          if (engine::Image* img = image.Get()) img->sprite(sprite ? sprite->sprite() : nullptr);
          // The three callbacks share one counter, which goes from 3 to 2, 1 and 0, and the last
          // to arrive carries on, in whatever order they come. A null sprite counts down as well.
          if (--*pending > 0) return;
          // The skin needs all three images in the template; if one is not bound, the card keeps
          // its rarity frames.
          if (!c->UnitSkinFrame || !c->WeaponSkinFrame || !c->SkinFrameBar) return;
          SetActive(c->RarityWeaponFrameGroup, false);
          SetActive(c->RarityUnitFrameGroup, false);
          SetActive(c->SkinWeaponFrameGroup, true);
          SetActive(c->SkinUnitFrameGroup, true);
        });
        request.Load();
      }
    });
    _skinFrameLoader->Load();
  }
}
