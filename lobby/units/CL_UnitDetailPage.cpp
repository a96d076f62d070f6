/*
 * Drives the unit detail panel from a lobby address. The static helpers pack a unit, or a unit at
 * given levels, into address parameters; Go unpacks them, shows the page, sets the panel up and
 * applies the stored view choices. The panel reports each finished set-up through a callback,
 * which updates the title and decides which raising links appear for unit_, the player's own copy
 * of the unit. Pressing a link carries that copy's inventory id to the raising page. showCount_
 * lets a later show cancel a pending switch-off, and pageChangedHandle_ keeps one leave listener
 * registered at a time.
 */
#include "services/audio/CAudioManager.h"
#include "lobby/units/CL_UnitDetailPage.h"

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/units/CL_UnitDetail.h"
#include "player/CPlayerInfo.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/CItemData.h"
#include "lobby/units/CL_UnitBredPage_UnitStar.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "lobby/units/CL_UnitUpgradePage.h"
#include "player/CPlayerInfo_CInventory.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetailPage);

namespace {

bool UnitDetailOwnsFlag(const char* flag) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  return info && info->Inventory()->ItemExist(flag, Inv::EItemType::flag, Inv::EInventoryType::REGULAR);
}

void UnitDetailPageHighlight(const engine::Ref<engine::GameObject>& ref, bool on) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(on);
}

// The first experience item of the item table that the player holds, when any.
std::string UnitDetailFirstHeldPotion() {
  // An empty result covers missing settings as well as no held item, and setUpgradeBtns reads both
  // as not ready for experience. The item table's order decides which item is found, not the
  // experience it gives.
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return {};
  auto potions = setting->GameConstant->GetObject("ExpPotionExp");
  if (!potions) return {};
  for (const auto& row : CDatabase::Item().GetAllData())
    if (row && potions->ContainsKey(row->m_id) && CL_UnitRaisingViews::Held(row->m_id) > 0) return row->m_id;
  return {};
}

void UnitDetailPageButton(const engine::Ref<IUI_Button>& ref, bool active) {
  if (IUI_Button* b = ref.Get()) b->gameObject()->SetActive(active);
}

}  // namespace

// A null unitIdList leaves the key out, and Go then hands the panel an empty list, so there is
// nothing to page through. The keys written here are the ones Go reads back, so a rename has to be
// made on both sides.
std::shared_ptr<CSON> CL_UnitDetailPage::UnitDetailParams(const std::string& unitId, const std::string& friendUserId,
                                                          const std::vector<std::string>* unitIdList,
                                                          int32_t friendSupportClass) {
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetString("UnitId", unitId);
  params->SetInt("FriendSupportClassIndex", friendSupportClass);
  params->SetString("FriendUserId", friendUserId);
  if (unitIdList) {
    auto list = std::make_shared<CSON>();
    int32_t n = 0;
    for (const auto& id : *unitIdList) list->Item(n++)->String(id);
    params->SetArray("UnitIdList", list);
  }
  return params;
}

// The levels are flattened into separate integers so that the address alone can rebuild them.
// "WithoutOwner" is what makes Go take the branch that reassembles a CUnitLevel instead of looking
// for an owned or friend's unit.
std::shared_ptr<CSON> CL_UnitDetailPage::UnitDetailWithoutOwnerParams(const std::string& unitId, const CUnitLevel& level) {
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetString("UnitId", unitId);
  params->SetBoolean("WithoutOwner", true);
  params->SetInt("BreakLevel", level.LevelBreak);
  params->SetInt("UnitLevel", level.m_UnitLevel);
  params->SetInt("SkillLevel", level.m_SkillLevel);
  params->SetInt("Passive1Level", level.m_Passive1Level);
  params->SetInt("Passive2Level", level.m_Passive2Level);
  params->SetInt("DefenseLevel", level.m_DefenseLevel);
  params->SetInt("ExtraStarLevel", level.m_ExtraStarLevel);
  return params;
}

void CL_UnitDetailPage::GotToUnitDetail(const std::string& unitId, const std::string& friendUserId,
                                        const std::vector<std::string>* unitIdList, int32_t friendSupportClass) {
  CUI_URL::Go(kAddress, UnitDetailParams(unitId, friendUserId, unitIdList, friendSupportClass));
  engine::Debug::Log("GotToUnitDetail (" + friendUserId + ")");
}

void CL_UnitDetailPage::GotToUnitDetailWithoutOwner(const std::string& unitId, const CUnitLevel& level) {
  CUI_URL::Go(kAddress, UnitDetailWithoutOwnerParams(unitId, level));
}

void CL_UnitDetailPage::Bind() {
  if (bound_) return;
  bound_ = true;
  TemplateViews::Bind(UnitDetail, transform(), "Detail");
  if (!animator) {
    engine::Animator* anim = gameObject()->GetComponent<engine::Animator>();
    if (!anim) {
      anim = gameObject()->AddComponent<engine::Animator>();
      anim->AddState("Play", 0.25f);
    }
    // A template's own states are made when its animator first wakes: those stand as they are.
    if (anim->states.empty() && !anim->HasParameter("Speed")) {
      anim->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
      anim->SetStateSpeedParameter("Play", "Speed");
    }
    animator = engine::Ref<engine::Animator>(anim);
  }
  CL_UnitDetail* panel = UnitDetail.Get();
  if (!panel) return;
  panel->Bind();
  engine::Ref<CL_UnitDetailPage> self(this);
  // Runs after paging to another unit too, not just after Go, so the title and the raising links
  // follow the unit shown. The page is held by reference and checked, as the panel keeps the
  // callback.
  panel->SetUpUnitCallback = [self](bool withoutOwner, const std::string& friendUserId, const std::string& unitId) {
    CL_UnitDetailPage* page = self.Get();
    if (!page) return;
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::optional<std::vector<std::string>>(
          std::vector<std::string>{"Unit", unitId, "Name"}));
    page->setUpgradeBtns(withoutOwner, friendUserId, unitId);
  };
  // The image button opens the art viewer as this page's sub page, so Back returns to the detail.
  panel->OnInspectImage = [](const std::string& imageAssetId) {
    auto params = std::make_shared<CSON>();
    params->SetBoolean("Animated", true);
    params->SetString("ImageAssetId", imageAssetId);
    CUI_URL::Go(std::string(kAddress) + "/" + CL_UnitDetail_ImageInspector::URL, params);
  };
  // The handler keeps the address as a bare pointer, so wire must be given string literals or
  // other text that outlives the button. An empty tab sends no "TabIndex"; the two links to the
  // same address differ only by tab 0 and 1.
  auto wire = [self](const engine::Ref<IUI_Button>& ref, const char* address, std::optional<int32_t> tab) {
    if (IUI_Button* b = ref.Get()) b->OnPressed.Add([self, address, tab](IUI_Button*) {
        if (CL_UnitDetailPage* page = self.Get()) page->OpenRaising(address, tab);
      });
  };
  wire(panel->ExpUpBtn, "Lobby/Team/Bred", 0);
  wire(panel->StarUpBtn, "Lobby/Team/Bred", 1);
  wire(panel->SkillUpgradeBtn, "Lobby/Team/Upgrade", std::nullopt);
}

engine::IEnumerator CL_UnitDetailPage::SetUp() {
  Bind();
  co_return;
}

// The controller is built on first use, after Bind has found or added the animator, and is then
// reused. Callers must accept null when there is no animator.
CUI_AnimatorController* CL_UnitDetailPage::Anim() {
  Bind();
  if (!_anim && animator) _anim.emplace(animator.Get(), 0, "Speed", "Play");
  return _anim ? &*_anim : nullptr;
}

void CL_UnitDetailPage::Show(bool show, bool animated) {
  Bind();
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  // The art viewer opens only through its own address, over a page already shown.
  if (CL_UnitDetail* panel = UnitDetail.Get())
    if (CL_UnitDetail_ImageInspector* inspector = panel->ImageInspector.Get()) inspector->Show(false, animated);
  // A page coming from hidden fades in from its hidden end; one still fading out turns back.
  const bool wasShown = gameObject()->activeSelf();
  if (show) {
    if (top) top->ShowInstructionBtn(true, "Character", "Character");
    gameObject()->SetActive(true);
    // Hiding switches the model's wrap off in either mode, so the current mode is applied again to
    // bring the right picture back.
    if (CL_UnitDetail* panel = UnitDetail.Get()) panel->show2D(panel->IsShowing2D());
  }
  // Each show or hide takes a new number. If a hide takes 5 and the page is shown before the clip
  // ends, the count becomes 6, the waiting check 6 == 5 fails and the page stays on.
  ++showCount_;
  CUI_AnimatorController* controller = Anim();
  if (controller) controller->ShowClip(show, animated, !wasShown);
  if (show) return;
  if (CL_UnitDetail* panel = UnitDetail.Get()) {
    if (engine::GameObject* wrap = panel->Unit3DWrap.Get()) wrap->SetActive(false);
    panel->StopStatusBoxCoroutine();
  }
  // The page leaves once its hide has played to the end, unless it is shown again first.
  if (!animated || !controller || !gameObject()->activeInHierarchy()) {
    // Switched off at once when there is nothing to wait for: no animation wanted, no controller,
    // or an inactive parent, under which this object could not run the coroutine.
    gameObject()->SetActive(false);
    return;
  }
  const int32_t hiding = showCount_;
  StartCoroutine(controller->SwitchOffAtEnd(engine::Ref<engine::GameObject>(gameObject()),
                                            [this, hiding] { return showCount_ == hiding; }));
}

// Jumps straight to the clip's shown end, without Show's steps for the top menu, the art viewer
// and the picture mode, and without setting a unit up.
void CL_UnitDetailPage::KeepShown() {
  Bind();
  ++showCount_;  // a pending switch-off of the hide no longer applies
  gameObject()->SetActive(true);
  if (CUI_AnimatorController* controller = Anim()) controller->SetLocation(0.0f);
}

void CL_UnitDetailPage::OnPageChanged(const std::string& url) {
  // The change that opened the detail (or one of its own sub-addresses) is not a leave.
  const std::string own = CUI_URL::CombineUrl(ParentUrl(), Url());
  // The art viewer's address starts with this page's own, so opening it keeps the listener and the
  // voices. With an empty own address the test is skipped and any change counts as a leave.
  if (!own.empty() && url.starts_with(own)) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->StopAllVoice();
  // The model speaks on its viewer's own channel: its line ends with the leave as well.
  if (CL_UnitDetail* panel = UnitDetail.Get())
    if (CL_UnitDetail_3DController* viewer = panel->Unit3DController.Get()) viewer->stopCVAndReact();
  // The listener removes itself on leaving, and the zeroed handle lets the next Go register a new
  // one.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(pageChangedHandle_);
  pageChangedHandle_ = 0;
}

// Handles two kinds of address: one whose first part names the art viewer, which is passed on and
// returns early, and the plain page, which sets up a unit. Missing parameters are replaced by an
// empty object, so the code below can use cson without checking it.
void CL_UnitDetailPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  CSON::ToObject(*cson, param);
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  if (top)
    if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
      bar->ClearAllResources();
      bar->UpdateResourcesBarCount();
    }
  CL_UnitDetail* panel = UnitDetail.Get();
  if (!panel) {
    CLog::Error("The unit detail page has no detail panel");
    return;
  }
  // Returning before the set-up keeps the unit, its id list and the leave listener as they were.
  // The viewer receives this page's address joined with its own name as parent, and what remains
  // of the address as its own.
  if (auto [first, rest] = CUI_URL::UrlSeparateFirst(url); first == CL_UnitDetail_ImageInspector::URL) {
    // The picture takes the screen: the model's line stops and the viewer opens on the unit kept.
    if (CL_UnitDetail_3DController* viewer = panel->Unit3DController.Get()) viewer->stopCVAndReact();
    if (CL_UnitDetail_ImageInspector* inspector = panel->ImageInspector.Get())
      inspector->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
    else
      CLog::Warn("The unit detail page has no art viewer");
    return;
  }
  // Coming back from the art viewer runs Go again while the listener is still registered; the
  // handle check prevents a second one.
  if (lobby && !pageChangedHandle_) {
    engine::Ref<CL_UnitDetailPage> self(this);
    pageChangedHandle_ = lobby->AddPostPageChangeCallback([self](const std::string& target, const std::shared_ptr<CSON>&) {
      if (CL_UnitDetailPage* page = self.Get()) page->OnPageChanged(target);
    });
  }
  std::vector<std::string> ids;
  // Null entries and those that are not strings are skipped, and without the key the list stays
  // empty.
  if (auto list = cson->GetArray("UnitIdList"))
    for (const auto& e : list->Elements())
      if (e)
        if (auto id = e->String()) ids.push_back(*id);
  panel->SetUpUnitIdList(std::move(ids));
  // The page shows before the set-up so that the 3D viewer starts on an active object.
  Show(true, param.Animated);
  if (param.WithoutOwner) {
    CUnitLevel level;
    // The reverse of UnitDetailWithoutOwnerParams: a level added to one has to be added to the
    // other.
    level.LevelBreak = param.BreakLevel;
    level.m_ExtraStarLevel = param.ExtraStarLevel;
    level.m_UnitLevel = param.UnitLevel;
    level.m_SkillLevel = param.SkillLevel;
    level.m_Passive1Level = param.Passive1Level;
    level.m_Passive2Level = param.Passive2Level;
    level.m_DefenseLevel = param.DefenseLevel;
    // On failure the links are updated from here. Passing true for withoutOwner clears unit_,
    // which hides all three links and makes OpenRaising do nothing, so no link can act on the unit
    // shown before.
    if (!panel->SetUpUnit(param.UnitId, level, lobby)) setUpgradeBtns(true, "", param.UnitId);
  } else if (!panel->SetUpUnit(param.UnitId, param.FriendUserId, param.FriendSupportClassIndex, lobby)) {
    // True is passed even for a unit asked for as the player's own, because one that was not found
    // has nothing to raise. The title is blanked too, so the previous unit's name does not stay.
    setUpgradeBtns(true, param.FriendUserId, param.UnitId);
    if (top) top->SetTitle(std::string());
  }
  // The stored view choices are applied after the set-up, whether it succeeded or not, so they act
  // on the unit now in the panel.
  setPagingCurrentPage(param.Page);
  show2D(param.Show2D);
  showStat1(param.ShowStat1);
  showSkillTab(param.SkillTab);
  // Coming back from the art viewer: what its button hid returns after a moment.
  if (lobby) lobby->StartCoroutine(panel->EnableLeftAnimWrap(panel->ImageInspectorHiddenComponentsEnableDelay));
  if (top) {
    top->Show(false, param.Animated);
    top->ShowBar(true, param.Animated);
  }
}

// Writes the mode into the page's parameters as well as the panel, so that returning to this
// address restores it. setPagingCurrentPage does the same for the section.
void CL_UnitDetailPage::show2D(bool show) {
  if (PageCson()) PageCson()->SetBoolean("Show2D", show);
  if (CL_UnitDetail* panel = UnitDetail.Get()) panel->show2D(show);
}

void CL_UnitDetailPage::setPagingCurrentPage(int32_t page) {
  if (PageCson()) PageCson()->SetInt("Page", page);
  if (CL_UnitDetail* panel = UnitDetail.Get()) panel->setPagingCurrentPage(page);
}

// A missing key reads as false, so true is then written while false leaves the key out. The panel
// itself is not told.
void CL_UnitDetailPage::showStat1(bool show) {
  if (PageCson() && PageCson()->GetBoolean("ShowStat1", false) != show) PageCson()->SetBoolean("ShowStat1", show);
}

// The default of -1 lies outside the usual tab numbers, so tab 0 is still written when the key is
// missing.
void CL_UnitDetailPage::showSkillTab(int32_t tab) {
  if (PageCson() && PageCson()->GetInt("SkillTab", -1) != tab) PageCson()->SetInt("SkillTab", tab);
}

void CL_UnitDetailPage::DoGoToSubPage(const std::string& subUrl, std::shared_ptr<CSON> cson) {
  GoToSubPage(subUrl, std::move(cson));
}

void CL_UnitDetailPage::setUpgradeBtns(bool withoutOwner, const std::string& friendUserId, const std::string& unitId) {
  CL_UnitDetail* panel = UnitDetail.Get();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // unit_ stays null for a unit without owner, a friend's unit, missing player data or a unit the
  // player does not hold. It is set before the panel check because OpenRaising relies on it.
  unit_ = withoutOwner || !friendUserId.empty() || !info ? nullptr : info->UnitInventory()->GetUnitByUnitId(unitId, true);
  if (!panel) return;
  if (!unit_) {
    for (const auto& b : {panel->ExpUpBtn, panel->StarUpBtn, panel->SkillUpgradeBtn}) UnitDetailPageButton(b, false);
    // With unit_ null this switches the skill highlight off.
    setSkillUpgradeHighlight();
    return;
  }
  const int32_t level = unit_->GetLevel().m_UnitLevel, max = unit_->MaxLevel(), star = unit_->Star();
  const std::string potion = UnitDetailFirstHeldPotion();
  bool expReady = level < max && !potion.empty();
  // The cost is asked for a single potion, and only once one is known to be held, so an empty id
  // is not passed on. At level 39 of 40 with a potion costing 300 coins, 300 coins light the
  // highlight and 299 do not.
  if (expReady) expReady = CL_UnitRaisingViews::Coins() >= unit_->CoinNeededForLevelUp({{potion, 1}});
  UnitDetailPageHighlight(panel->ExpUpBtnHighlight, expReady);
  UnitDetailPageHighlight(panel->StarUpBtnHighlight, CL_UnitBredPage_UnitStar::Validate(unit_, true));
  setSkillUpgradeHighlight();
  UnitDetailPageButton(panel->SkillUpgradeBtn, UnitDetailOwnsFlag("_Flag_UnlockSkillUp"));
  // The experience and star links exclude each other. At level 39 of 40 only experience can show,
  // and only with its flag; at 40 of 40 with 4 stars only the star link shows, and with 5 stars
  // neither does. The skill link depends on its flag alone.
  UnitDetailPageButton(panel->ExpUpBtn, UnitDetailOwnsFlag("_Flag_UnlockAddExp") && level < max);
  UnitDetailPageButton(panel->StarUpBtn, level >= max && star < 5);
}

void CL_UnitDetailPage::setSkillUpgradeHighlight() {
  CL_UnitDetail* panel = UnitDetail.Get();
  if (!panel) return;
  bool ready = false;
  if (unit_) {
    using Type = CL_UnitUpgradePage::EUpgradeType;
    // Stops at the first kind of upgrade that validates, as one is enough to light the highlight;
    // when none does, ready ends as false.
    for (Type type : {Type::ActiveSkill, Type::PassiveSkill, Type::Property, Type::DefenseSkill})
      if ((ready = CL_UnitUpgradePage::Validate(unit_, type, true))) break;
  }
  UnitDetailPageHighlight(panel->SkillUpgradeBtnHighlight, ready);
}

// Does nothing without an owned unit. The raising page is given the inventory id, which names the
// player's own copy, rather than the unit id used by the detail address.
void CL_UnitDetailPage::OpenRaising(const std::string& address, std::optional<int32_t> tabIndex) {
  if (!unit_) return;
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetString("UnitInvId", unit_->InvId());
  if (tabIndex) params->SetInt("TabIndex", *tabIndex);
  CUI_URL::Go(address, params);
}
