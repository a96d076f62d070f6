/*
 * Shows the four skill levels of one owned unit with the price of the next level, and carries out
 * the raise. Go reads the URL, picks a machine by skill kind and loads the unit; the machine then
 * writes the error, the submit state and the cost back into the page. A press of the submit button
 * runs the machine's Submit: check, question, request, fresh unit, then effects, voice and
 * announcement. Page and machines share the unit, so a changed unit has to go through SetUnit.
 * Views are found by Bind, which must run before they are used.
 */
#include "lobby/units/CL_UnitUpgradePage.h"

#include <algorithm>
#include <cctype>

#include "data/CB_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "services/audio/CAudioManager.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/text/NumberText.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/tween/TweenManager.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "graphics/characters/Qv_CharFaceAnimationController.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/ui/Image.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "lobby/units/CL_UnitRaisingPages.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "lobby/units/CL_UnitUpgrade_ItemList.h"
#include "lobby/units/CL_UnitUpgrade_UnitSlot.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/QvAnnouncementPages.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitUpgradePage);

namespace {

using UpViews = CL_UnitRaisingViews;
using UpType = CL_UnitUpgradePage::EUpgradeType;
using ServerType = CL_UnitUpgradePage::ServerUpgradeType;
using InvUnitT = CPlayerInfo::CUnitInventory::Unit;

// One row per skill that can be raised, tying the page's kind to the material kind, the server's
// kind and the reader of the level. The row order counts: SetUnit pairs row i with the text at i +
// 1, so a row moved here would be labelled as another skill.
const CL_UnitUpgradePage::Kind kUpgradeKinds[] = {
    {UpType::ActiveSkill, InvUnitT::ESkillType::SKILL, ServerType::ACTIVE, [](const InvUnitT& u) { return u.SkillLevel(); }},
    {UpType::PassiveSkill, InvUnitT::ESkillType::PASSIVE_1, ServerType::PASSIVE_1, [](const InvUnitT& u) { return u.Passive1Level(); }},
    {UpType::Property, InvUnitT::ESkillType::PASSIVE_2, ServerType::PASSIVE_2, [](const InvUnitT& u) { return u.Passive2Level(); }},
    {UpType::DefenseSkill, InvUnitT::ESkillType::DEFENSE, ServerType::DEFENSE, [](const InvUnitT& u) { return u.DefenseLevel(); }},
};
// The position of a name is its enum value, since the two conversions below cast between them, and
// the 7 in both must match the length of this list. The last two names have no row in the table
// above and no machine.
const char* const kUpgradeTypeNames[] = {"None", "ActiveSkill", "PassiveSkill", "Property", "DefenseSkill", "LevelBreak", "UnitLevel"};

std::shared_ptr<InvUnitT> UpgradeUnitByInvId(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

// Stops at the top level: 3 becomes 4, while both 4 and 5 give 5.
int32_t UpgradeNextSkillLevel(int32_t level) { return std::clamp(level + 1, 1, 5); }

// The order is active, first passive, second passive, defense, so a log line of 3/1/2/1 means
// active 3 and second passive 2.
std::string UpgradeLevels(const InvUnitT& u) {
  return std::to_string(u.SkillLevel()) + "/" + std::to_string(u.Passive1Level()) + "/" + std::to_string(u.Passive2Level()) + "/" +
         std::to_string(u.DefenseLevel());
}

}  // namespace

// Each machine raises one kind of the table: its material, its level and the server's kind of it.
#define CL_UNIT_UPGRADE_MACHINE_KIND(Name, Type)                                                              \
  std::optional<CL_UnitUpgradePage::Unit::SkillUpMaterial> CL_UnitUpgradePage::Name::GetMaterial(             \
      const std::shared_ptr<Unit>& unit) {                                                                    \
    return unit ? unit->GetSkillUpMaterial(KindOf(Type)->material) : std::nullopt;                            \
  }                                                                                                           \
  CL_UnitUpgradePage::ServerUpgradeType CL_UnitUpgradePage::Name::getMachineUpgradeType() { return KindOf(Type)->serverType; } \
  int32_t CL_UnitUpgradePage::Name::getMachineSkillLevel() { return invunit ? KindOf(Type)->level(*invunit) : 0; }
// Each line defines three methods of one machine class. KindOf is dereferenced without a check
// there, so a type passed here needs its row in kUpgradeKinds. Without a unit there is no material
// and the level is 0.
CL_UNIT_UPGRADE_MACHINE_KIND(CActiveSkillUpgrade, UpType::ActiveSkill)
CL_UNIT_UPGRADE_MACHINE_KIND(CPassiveSkillUpgrade, UpType::PassiveSkill)
CL_UNIT_UPGRADE_MACHINE_KIND(CPropertyUpgrade, UpType::Property)
CL_UNIT_UPGRADE_MACHINE_KIND(CDefenseSkillUpgrade, UpType::DefenseSkill)
#undef CL_UNIT_UPGRADE_MACHINE_KIND

std::shared_ptr<CL_UnitUpgradePage::IUpgradeStateMachine_CharSkill> CL_UnitUpgradePage::MakeMachine(EUpgradeType type) {
  // Kinds that this page cannot raise give null, which callers must check. A new machine has no
  // page yet; it can validate, but it draws nothing until Bind or SetUp assigns one.
  switch (type) {
    case EUpgradeType::ActiveSkill: return std::make_shared<CActiveSkillUpgrade>();
    case EUpgradeType::PassiveSkill: return std::make_shared<CPassiveSkillUpgrade>();
    case EUpgradeType::Property: return std::make_shared<CPropertyUpgrade>();
    case EUpgradeType::DefenseSkill: return std::make_shared<CDefenseSkillUpgrade>();
    default: return nullptr;
  }
}

// The text and sprite lists start with an entry for no tab, so the tab numbers 1 to 4 index them
// directly. AllUpgradeMachine holds the same four objects as the named members and is filled from
// them, so they have to be declared before it in the class.
CL_UnitUpgradePage::CL_UnitUpgradePage()
    : SkillSyntax{"", "Lobby.TeamFormation.UnitUpgrade.ActiveLevel", "Lobby.TeamFormation.UnitUpgrade.Passive1Level",
                  "Lobby.TeamFormation.UnitUpgrade.Passive2Level", "Lobby.TeamFormation.UnitUpgrade.DefenseLevel"},
      SkillIconSpriteNamePrefix{"UI_SkillUpgrade_Icon_None", "UI_SkillUpgrade_Icon_Active", "UI_SkillUpgrade_Icon_Passive1",
                                "UI_SkillUpgrade_Icon_Passive2", "UI_SkillUpgrade_Icon_Defense"},
      SkillRibbonSpriteNamePrefix{"UI_SkillUpgrade_Ribbon_None", "UI_SkillUpgrade_Ribbon_Active", "UI_SkillUpgrade_Ribbon_Passive1",
                                  "UI_SkillUpgrade_Ribbon_Passive2", "UI_SkillUpgrade_Ribbon_Defense"},
      ActiveSkillUpgrade(MakeMachine(EUpgradeType::ActiveSkill)),
      PassiveSkillUpgrade(MakeMachine(EUpgradeType::PassiveSkill)),
      PropertyUpgrade(MakeMachine(EUpgradeType::Property)),
      DefenseSkillUpgrade(MakeMachine(EUpgradeType::DefenseSkill)),
      AllUpgradeMachine{ActiveSkillUpgrade, PassiveSkillUpgrade, PropertyUpgrade, DefenseSkillUpgrade} {}

// Null for kinds without a row; UpdateUI relies on this to empty the level texts for tab 0.
const CL_UnitUpgradePage::Kind* CL_UnitUpgradePage::KindOf(EUpgradeType type) {
  for (const auto& kind : kUpgradeKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

// The match is exact, including upper and lower case. An unknown or empty name falls back to the
// active skill, but "None" is a known name and stays None.
CL_UnitUpgradePage::EUpgradeType CL_UnitUpgradePage::ParseUpgradeType(const std::string& name) {
  for (int32_t i = 0; i < 7; ++i)
    if (name == kUpgradeTypeNames[i]) return static_cast<EUpgradeType>(i);
  return EUpgradeType::ActiveSkill;
}

// The inverse of ParseUpgradeType. SetUpgradeType stores this name in the history and Go parses it
// again, so the names must survive the round trip.
const char* CL_UnitUpgradePage::UpgradeTypeName(EUpgradeType type) {
  const auto i = static_cast<int32_t>(type);
  return i >= 0 && i < 7 ? kUpgradeTypeNames[i] : "None";
}

// Looks up the views by their paths and attaches the press handlers, once per page. The flag is
// what lets so many methods call this first: a second run would attach the handlers again and a
// single press would then act twice.
void CL_UnitUpgradePage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(Unit3DWrap, root, "Unit3D");
  TemplateViews::Bind(Unit3DController, root, "Unit3D/Model");
  TemplateViews::Bind(UnitSlot, root, "UnitSlot");
  TemplateViews::Bind(stageController, root, "Unit3D/Stage");
  TemplateViews::BindObject(QuestionMark, root, "Unit3D/QuestionMark");
  TemplateViews::BindObject(SelectCharHintRoot, root, "Unit3D/SelectHint");
  TemplateViews::BindObject(PlaceHolderImage, root, "Unit3D/PlaceHolder");
  TemplateViews::Bind(SkillBox, root, "SkillBox");
  TemplateViews::BindObject(ErrorTrs, root, "Error");
  TemplateViews::Bind(ErrorText, root, "Error/Text");
  TemplateViews::BindObject(SubmitBtnDisabled, root, "Submit/Disabled");
  TemplateViews::Bind(UnitName, root, "UnitSlot/Name");
  TemplateViews::Bind(beforeSkillText, root, "Levels/Before");
  TemplateViews::Bind(afterSkillText, root, "Levels/After");
  TemplateViews::Bind(NextLevelsText, root, "NextLevels");
  TemplateViews::Bind(CoinNeededText, root, "Cost/Coin");
  TemplateViews::Bind(ItemsText, root, "Cost/Items");
  TemplateViews::Bind(ItemList, root, "Cost/Materials");
  // The icon and the ribbon come from the unit pages' atlas unless the template gives another.
  for (auto* assigner : {SkillIcon.Get(), SkillRibbon.Get()})
    if (assigner && !assigner->AtlasCache)
      assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("UnitDetail"));
  // The effect templates are the children of two inactive holders; every machine puts copies of
  // them on the model.
  auto templates = [root](const char* path) {
    // A template without this holder gives an empty list, and the machines then simply spawn
    // nothing.
    std::vector<engine::Ref<engine::GameObject>> list;
    if (engine::Transform* holder = root->Find(path))
      for (int32_t i = 0; i < holder->childCount(); ++i) list.emplace_back(holder->GetChild(i)->gameObject());
    return list;
  };
  const auto success = templates("Unit3D/Effects/Success"), failure = templates("Unit3D/Effects/Failure");
  for (const auto& machine : AllUpgradeMachine) {
    // A page navigated before its set-up still drives its machines.
    if (!machine->UpgradePage) machine->UpgradePage = engine::Ref<CL_UnitUpgradePage>(this);
    if (machine->UpgradeChar_3DVFXList.empty()) machine->UpgradeChar_3DVFXList = success;
    if (machine->UpgradeCharFail_3DVFXList.empty()) machine->UpgradeCharFail_3DVFXList = failure;
  }
  if (!animator) {
    auto* anim = TemplateViews::On<engine::Animator>(root, ".");
    // The template's own clip (its fade) stands; a page made without one plays a bare clip of
    // the same length, so its show and hide still take their time.
    if (anim->states.empty() && !anim->HasParameter(kAnimSpeed)) {
      // This parameter sets the playback speed of the state. animController passes the same two
      // names on, so the clip made here and the controller have to agree on them.
      anim->AddParameter(kAnimSpeed, engine::AnimatorControllerParameterType::Float);
      anim->AddState(kAnimState, kAnimSeconds);
      anim->SetStateSpeedParameter(kAnimState, kAnimSpeed);
    }
    animator = engine::Ref<engine::Animator>(anim);
  }
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) { CL_UnitRaisingPages::BindButton(ref, root, path); };
  button(UnitSlotBtn, "UnitSlot");
  button(SubmitBtn, "Submit");
  button(ShowAfterBtn, "Preview/After");
  button(ShowBeforeBtn, "Preview/Before");
  button(GoToButton, "Error/GoTo");
  // Entry 0 stays empty, so a button's index equals its tab number and the value of its upgrade
  // type.
  TabButtons.resize(5);
  for (int32_t i = 1; i <= 4; ++i) button(TabButtons[static_cast<size_t>(i)], "Tabs/Tab" + std::to_string(i));
  // The handlers capture a reference that turns null with the page instead of a bare pointer, and
  // test it on each press.
  engine::Ref<CL_UnitUpgradePage> self(this);
  if (IUI_Button* b = SubmitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitUpgradePage* p = self.Get();
      if (!p || p->submitting_ || !p->UpgradeMachine) return;
      // Set before the coroutine starts, so a second press in the same frame is already ignored.
      // SubmitOnce clears it again when the machine is done.
      p->submitting_ = true;
      p->StartCoroutine(p->SubmitOnce(p->UpgradeMachine));
    });
  for (int32_t i = 1; i <= 4; ++i)
    if (IUI_Button* b = TabButtons[static_cast<size_t>(i)].Get()) b->OnPressed.Add([self, i](IUI_Button*) {
        CL_UnitUpgradePage* p = self.Get();
        // Changing tabs during a submit would swap the current machine while the old one still
        // waits for the server's answer.
        if (!p || p->submitting_) return;
        p->SetUpgradeType(static_cast<EUpgradeType>(i));
        p->UpdateUI(i);
      });
  // Switches between present and next levels and fills the page again for the same unit. The false
  // keeps the 3D model as it is, because a preview changes just numbers and texts.
  auto toggle = [self](bool preview) {
    CL_UnitUpgradePage* p = self.Get();
    if (!p) return;
    p->isPreviewingSkill = preview;
    p->SetPreviewButton(true);
    if (p->_InvUnit) p->SetUnit(p->_InvUnit->InvId(), false);
  };
  if (IUI_Button* b = ShowAfterBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(false); });
  if (IUI_Button* b = ShowBeforeBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(true); });
  // Leads to the raising page's first tab with the same unit, for a skill that is held back by the
  // unit's level.
  if (IUI_Button* b = GoToButton.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitUpgradePage* p = self.Get();
      if (!p) return;
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      cson->SetString("UnitInvId", p->_InvUnit ? p->_InvUnit->InvId() : std::string());
      cson->SetInt("TabIndex", 0);
      CUI_URL::Go("Lobby/Team/Bred", cson);
    });
  auto pressSlot = [self] {
    CL_UnitUpgradePage* p = self.Get();
    if (!p || p->submitting_) return;
    CL_UnitRaisingPages::GoToUnitSelect(*p);
  };
  // The slot takes presses of its button and taps of the model; without one the button alone.
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get())
    slot->SetUp(pressSlot);
  else if (IUI_Button* b = UnitSlotBtn.Get())
    b->OnPressed.Add([pressSlot](IUI_Button*) { pressSlot(); });
}

// Made on first use, because the animator is known only after Bind. The result is null without an
// animator, and the pointer stays owned by the page.
CUI_AnimatorController* CL_UnitUpgradePage::animController() {
  Bind();
  if (!animController_ && animator) animController_.emplace(animator.Get(), 0, kAnimSpeed, kAnimState);
  return animController_ ? &*animController_ : nullptr;
}

// Gives the machines their page. It contains no wait, so it is finished after its first step.
engine::IEnumerator CL_UnitUpgradePage::SetUp() {
  Bind();
  for (auto& machine : AllUpgradeMachine) {
    CLog::Debug("AllUpgradeMachine[i].SetUp(this);");
    machine->SetUp(this);
  }
  co_return;
}

// Shows or hides the page with its fade. Whether it was visible is read before it is switched on,
// as the controller needs to know whether to start from the hidden end. Hiding takes two stages:
// the clip plays first and the object is switched off afterwards.
void CL_UnitUpgradePage::Show(bool show, bool animated) {
  Bind();
  // A page coming from hidden fades in from its hidden end; one still fading out turns back.
  const bool wasShown = gameObject()->activeSelf();
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) slot->Clickable(show);
  if (show) {
    // Effects left over from an earlier visit would otherwise reappear on the model.
    if (UpgradeMachine) UpgradeMachine->ClearVFX();
    gameObject()->SetActive(true);
    if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && lobby->TopMenu)
      lobby->TopMenu->ShowInstructionBtn(true, "Character", "SkillUpgrade");
  }
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(false, animated);
  UpViews::SetActive(Unit3DWrap, show);
  ++showCount_;
  CUI_AnimatorController* controller = animController();
  if (controller) controller->ShowClip(show, animated, !wasShown);
  if (show) return;
  // The page leaves once its hide has played to the end, unless it is shown again first.
  if (!animated || !controller || !gameObject()->activeInHierarchy()) {
    // There is no clip to wait for in this case, so the page is switched off at once.
    gameObject()->SetActive(false);
    return;
  }
  // Remembers which call started this hide. If it was call 3 and the page is shown again before
  // the clip ends, the counter is 4, the test fails and the page stays on.
  const int32_t hiding = showCount_;
  StartCoroutine(controller->SwitchOffAtEnd(engine::Ref<engine::GameObject>(gameObject()),
                                            [this, hiding] { return showCount_ == hiding; }));
}

// Entry from a URL. A missing parameter object is replaced by an empty one, so the defaults of
// URLParam apply. The upgrade type is set before the unit, so that SetUnit hands the unit to the
// right machine, and the page is shown once it is filled.
void CL_UnitUpgradePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  CSON::ToObject(*cson, param);
  param.Page = CL_UnitRaisingViews::IntParam(*cson, "Page", param.Page);
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  CL_UnitRaisingPages::ShowCoins(top, false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // The unit choice is a sub-address of this page. It returns before the type and the unit are
  // touched, so the page keeps its state underneath.
  if (first == SUB_URL_SELECT_UNIT) {
    OpenUnitSelect(param.Animated, param.Page, param.IgnoreResetContent);
    // The unit choice takes the room of the top menu's buttons.
    if (top) top->Show(false, true);
    return;
  }
  if (top) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "TeamFormation", "Main", "UnitUpgrade"}));
    top->Show(true, true);
  }
  const EUpgradeType type = ParseUpgradeType(param.UpgradeType);
  SetUpgradeType(type);
  const auto value = static_cast<int32_t>(type);
  // Values 1 to 4 have a tab. Others give 0, which SetUnit turns into tab 1 as soon as it has a
  // unit.
  tab_ = value >= 1 && value <= 4 ? value : 0;
  if (CL_UnitRaisingPages::Blank(param.UnitInvId)) {
    CL_UnitRaisingPages::GoWithoutUnit(*this, param._navigationType);
    return;
  }
  // The true asks for a new model even when the same unit was shown before.
  SetUnit(param.UnitInvId, true);
  Show(true, param.Animated);
}

// Makes the machine of this kind the current one and gives it the unit on display, which redraws
// error and cost. Setting the present type again does nothing. The tab's texts are not redrawn
// here; callers follow with UpdateUI or SetUnit.
void CL_UnitUpgradePage::SetUpgradeType(EUpgradeType type) {
  if (type == upgradeType_) return;
  upgradeType_ = type;
  // Keeps the open tab in the newest history entry, so returning to that address through Go opens
  // the same skill.
  if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetString("UpgradeType", std::string(UpgradeTypeName(type)));
  switch (type) {
    case EUpgradeType::ActiveSkill: UpgradeMachine = ActiveSkillUpgrade; break;
    case EUpgradeType::PassiveSkill: UpgradeMachine = PassiveSkillUpgrade; break;
    case EUpgradeType::Property: UpgradeMachine = PropertyUpgrade; break;
    case EUpgradeType::DefenseSkill: UpgradeMachine = DefenseSkillUpgrade; break;
    default: break;  // the kinds of other pages keep the machine
  }
  if (UpgradeMachine) UpgradeMachine->SetUnit(_InvUnit);
}

void CL_UnitUpgradePage::SetPreviewButton(bool show) {
  CL_UnitRaisingPages::ShowPreviewButtons(ShowBeforeBtn.Get(), ShowAfterBtn.Get(), show, isPreviewingSkill);
}

// Loads the unit afresh from the inventory and fills the page in order: name, levels, tab, skill
// box, machine, model. An unknown id is allowed and shows the empty page with its hint. Pass true
// to force a new 3D model; false rebuilds it just for another unit or unit level.
void CL_UnitUpgradePage::SetUnit(const std::string& unitInvId, bool forceUpdate3D) {
  Bind();
  auto previous = _InvUnit;
  _InvUnit = UpgradeUnitByInvId(unitInvId);
  // Everything below needs the design data, so a unit without its row is treated like no unit at
  // all.
  if (_InvUnit && !_InvUnit->UnitData()) {
    CLog::Error("The skill upgrade page found no design row for unit " + _InvUnit->UnitId);
    _InvUnit.reset();
  }
  std::shared_ptr<CB_UnitData> plain =
      _InvUnit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false, true) : nullptr;
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) {
    slot->SetUpUnitInfo(_InvUnit, false);
  } else {
    UpViews::SetText(UnitName, plain ? plain->m_name() : UpViews::Text("UnitUpgrade", "SelectCharacter"));
  }
  if (_InvUnit) {
    CLog::Info("Levels: " + UpgradeLevels(*_InvUnit));
    CUnitLevel shown = _InvUnit->GetLevel();
    // All four levels of the copy go up by one, not just that of the open tab, so the skill box
    // can compare the whole unit. The unit itself keeps its levels.
    if (isPreviewingSkill) {
      shown.m_SkillLevel = UpgradeNextSkillLevel(shown.m_SkillLevel);
      shown.m_Passive1Level = UpgradeNextSkillLevel(shown.m_Passive1Level);
      shown.m_Passive2Level = UpgradeNextSkillLevel(shown.m_Passive2Level);
      shown.m_DefenseLevel = UpgradeNextSkillLevel(shown.m_DefenseLevel);
    }
    if (tab_ == 0) tab_ = 1;
    UpdateUI(tab_);
    if (CL_SkillBox* box = SkillBox.Get())
      box->SetUnitWithComparison(CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), &shown, false, true),
                                 *_InvUnit);
    // Every skill's level now and, while previewing, next.
    std::string levels;
    // Row i of the table goes with text i + 1, as text 0 stands for no skill. While previewing,
    // level 3 shows 3 followed by 4 in orange; level 5 gets no second part.
    for (size_t i = 0; i < 4; ++i) {
      const std::string& syntax = i + 1 < SkillSyntax.size() ? SkillSyntax[i + 1] : std::string();
      const int32_t now = kUpgradeKinds[i].level(*_InvUnit);
      std::string line = CLocalizationManager::GetFormattedString(syntax, {now});
      if (isPreviewingSkill && now < 5) line += "  >  " + UpViews::Orange(CLocalizationManager::GetFormattedString(syntax, {UpgradeNextSkillLevel(now)}));
      levels += (levels.empty() ? "" : "\n") + line;
    }
    UpViews::SetText(NextLevelsText, levels);
  } else {
    tab_ = 0;
    UpdateUI(0);
    UpViews::SetText(NextLevelsText, "");
  }
  // Skill levels are left out of the comparison on purpose of the model: a raised skill alone does
  // not make the unit look different.
  const bool same = previous && _InvUnit && previous->InvId() == _InvUnit->InvId() &&
                    previous->GetLevel().m_UnitLevel == _InvUnit->GetLevel().m_UnitLevel;
  if (!forceUpdate3D && same) {
    // Leaves without ClearVFX. Submit depends on this, because it spawns the success effects and
    // then calls SetUnit with false; clearing here would remove them at once.
    if (UpgradeMachine) UpgradeMachine->SetUnit(_InvUnit);
    return;
  }
  if (UpgradeMachine) {
    UpgradeMachine->ClearVFX();
    UpgradeMachine->SetUnit(_InvUnit);
  }
  // The machine leaves these two views alone when it gets no unit, so the page disables submitting
  // and hides the preview buttons itself.
  if (!_InvUnit) {
    UpViews::SetActive(SubmitBtnDisabled, true);
    SetPreviewButton(false);
  }
  CL_UnitRaisingPages::ShowUnitModel({Unit3DController.Get(), stageController.Get(), &QuestionMark, &SelectCharHintRoot, &PlaceHolderImage},
                                     unit3DCoroutine, plain, _InvUnit);
}

// Draws the tab colours, ribbon, icon and the level before and after for one tab; it does not
// choose the machine. Index 0 means no tab: it uses the leading list entries and empties both
// texts.
void CL_UnitUpgradePage::UpdateUI(int32_t index) {
  Bind();
  tab_ = index;
  for (int32_t i = 1; i <= 4; ++i) CL_UnitRaisingPages::ColourTab(TabButtons[static_cast<size_t>(i)].Get(), i == index);
  const auto at = [index](const std::vector<std::string>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
  };
  if (CUI_UGUIAtlasSpriteAssigner* ribbon = SkillRibbon.Get()) ribbon->SetSpriteByName(at(SkillRibbonSpriteNamePrefix));
  if (CUI_UGUIAtlasSpriteAssigner* icon = SkillIcon.Get()) icon->SetSpriteByName(at(SkillIconSpriteNamePrefix));
  const Kind* kind = KindOf(static_cast<EUpgradeType>(index));
  if (!kind || !_InvUnit) {
    UpViews::SetText(beforeSkillText, "");
    UpViews::SetText(afterSkillText, "");
    return;
  }
  const int32_t now = kind->level(*_InvUnit);
  const std::string syntax = at(SkillSyntax);
  UpViews::SetText(beforeSkillText, CLocalizationManager::GetFormattedString(syntax, {now}));
  // At level 5 this text would repeat 5, but the machine's SetUnit hides it for a finished skill.
  UpViews::SetText(afterSkillText, UpViews::Orange(CLocalizationManager::GetFormattedString(syntax, {UpgradeNextSkillLevel(now)})));
}

// Called by the machine whenever its unit changes. The cost is shown, marked by whether the
// player's coins cover it; 0 with no items resets the display.
void CL_UnitUpgradePage::SetItemRequired(int32_t coin, const std::vector<CPlayerInfo::CGeneralItem>& items) {
  Bind();
  UpViews::SetText(CoinNeededText, UpViews::Enough(UpViews::Coins(), coin, std::to_string(coin)));
  ShowMaterials(items);
}

void CL_UnitUpgradePage::ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items) {
  if (CL_UnitUpgrade_ItemList* list = ItemList.Get()) {
    list->SetItems(items);
    return;
  }
  // Without a list view the materials become text, one line each with held and needed amounts: 3
  // held of 5 needed reads "3 / 5" after the name.
  std::string text;
  for (const auto& item : items) {
    const int32_t held = UpViews::Held(item.ItemId);
    text += (text.empty() ? "" : "\n") + UpViews::ItemName(item.ItemId) + "  " +
            UpViews::Enough(held, item.Quantity, std::to_string(held)) + " / " + std::to_string(item.Quantity);
  }
  UpViews::SetText(ItemsText, text);
}

// One skill below 5 is enough: a unit at 5/5/4/5 can be picked, one at 5/5/5/5 cannot, nor can an
// id that is not in the inventory.
bool CL_UnitUpgradePage::UnitCanShow(const std::string& unitInvId) {
  auto unit = UpgradeUnitByInvId(unitInvId);
  if (!unit) return false;
  return unit->SkillLevel() <= 4 || unit->Passive1Level() <= 4 || unit->Passive2Level() <= 4 || unit->DefenseLevel() <= 4;
}

bool CL_UnitUpgradePage::Validate(bool mute) const { return UpgradeMachine && UpgradeMachine->Validate(mute); }

// Checks a unit without an open page. The temporary machine has no page, so its SetUnit stores the
// unit and returns before it would touch any view. Error messages still appear unless mute is set.
bool CL_UnitUpgradePage::Validate(const std::shared_ptr<Unit>& unit, EUpgradeType type, bool mute) {
  auto machine = MakeMachine(type);
  if (!machine) return false;
  machine->SetUnit(unit);
  return machine->Validate(mute);
}

// Wraps the machine's Submit so that the submitting flag is cleared after success, refusal and
// cancel alike. The machine is held by value across the wait, and the page is looked up again
// afterwards because it may be gone by then.
engine::IEnumerator CL_UnitUpgradePage::SubmitOnce(std::shared_ptr<IUpgradeStateMachine_CharSkill> machine) {
  engine::Ref<CL_UnitUpgradePage> self(this);
  co_yield machine->Submit();
  if (CL_UnitUpgradePage* p = self.Get()) p->submitting_ = false;
}

// Plays the announcement for the raised skill, with the kind translated from the server's to the
// announcement's own; anything but the three named kinds counts as active. The flag set here stays
// up until the announcement reports its end or turns out not to exist.
void CL_UnitUpgradePage::OnUnitUpgraded() {
  using Type = QvCharSkillLevelUpPrefab::Data::Type;
  const ServerType server = UpgradeMachine ? UpgradeMachine->getMachineUpgradeType() : ServerType::ACTIVE;
  const Type type = server == ServerType::PASSIVE_1   ? Type::P1
                    : server == ServerType::PASSIVE_2 ? Type::P2
                    : server == ServerType::DEFENSE   ? Type::Defense
                                                      : Type::Active;
  const std::string charID = _InvUnit ? _InvUnit->UnitId : std::string();
  charSkillLevelUpPrefabInstanceShow = true;
  if (QvCharSkillLevelUpPrefab* announcement = charSkillLevelUpPrefabInstance.Get()) {
    announcement->PlayNow({charID, type});
    return;
  }
  // The first raise makes the announcement from its template, which takes a few frames.
  StartCoroutine(MakeAndPlaySkillLevelUp(charID, static_cast<int32_t>(type)));
}

// The arguments are taken by value because they must outlive the caller across the wait. The
// instance is tested again after it, as another raise may have stored one meanwhile; the end
// handler is then already attached and must not be added twice.
engine::IEnumerator CL_UnitUpgradePage::MakeAndPlaySkillLevelUp(std::string charID, int32_t type) {
  engine::Ref<CL_UnitUpgradePage> self(this);
  if (!charSkillLevelUpPrefabInstance) {
    co_yield QvAnnouncementPages::CreateInstance<QvCharSkillLevelUpPrefab>(charSkillLevelUpPrefab.id, false, false);
    if (!self) co_return;
  }
  if (!charSkillLevelUpPrefabInstance) {
    QvCharSkillLevelUpPrefab* made = QvCharSkillLevelUpPrefab::Instance();
    if (made == nullptr) {
      // Without its template the raise stands; only its announcement is missing.
      CLog::Error("The skill level-up announcement " + charSkillLevelUpPrefab.id + " could not be made");
      charSkillLevelUpPrefabInstanceShow = false;
      co_return;
    }
    charSkillLevelUpPrefabInstance = made;
    made->OnAllFinished.Add([self] {
      if (CL_UnitUpgradePage* p = self.Get()) p->charSkillLevelUpPrefabInstanceShow = false;
    });
  }
  charSkillLevelUpPrefabInstance->PlayNow({charID, static_cast<QvCharSkillLevelUpPrefab::Data::Type>(type)});
}

// The announcement is an object of its own, so the page has to destroy it explicitly. The machines
// drop their effect copies and voice loader here too.
void CL_UnitUpgradePage::OnDestroy() {
  if (QvCharSkillLevelUpPrefab* announcement = charSkillLevelUpPrefabInstance.Get())
    engine::Object::Destroy(announcement->gameObject());
  for (const auto& machine : AllUpgradeMachine)
    if (machine) machine->ClearVFX();
  CLobbyPageBase::OnDestroy();
}

// Units with nothing left to raise are disabled in the choice. The picked unit comes back by
// navigation and not by a direct call, so the handlers need no hold on this page.
void CL_UnitUpgradePage::OpenUnitSelect(bool anim, int32_t pageNum, bool ignoreResetContent) {
  CUnitSelectPage::SetUpParam param = CL_UnitRaisingPages::UnitSelectParam(*this, pageNum, ignoreResetContent);
  param.UnitEnableFunc = [](const CUnitSelectPage::UnitInventoryData& d) { return UnitCanShow(d.InvId()); };
  param.onUnitSelectItemSelected = [](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    CL_UnitRaisingPages::ReturnPickedUnit(picked, std::nullopt);
  };
  CL_UnitRaisingPages::OpenUnitSelect(engine::Ref<CLobbyPageBase>(this), std::move(param), anim);
}

// ---- The upgrade machines ----

CL_UnitUpgradePage::IUpgradeStateMachine::~IUpgradeStateMachine() {
  // The callback may still be pending when the machine goes, so its sequence is ended along with
  // it.
  if (autoKillVFXSequence) autoKillVFXSequence->Kill();
  if (loader) loader->Unload();
}

void CL_UnitUpgradePage::IUpgradeStateMachine::SetUp(CL_UnitUpgradePage* upgradePage) {
  ClearVFX();
  UpgradePage = engine::Ref<CL_UnitUpgradePage>(upgradePage);
}

// Removes the effect copies and also unloads the voice set, so it must run before LoadVoiceSet and
// not after. Copies that have vanished with the model read as null and are skipped. A pending
// sequence is left running.
void CL_UnitUpgradePage::IUpgradeStateMachine::ClearVFX() {
  for (auto& spawned : spawnedVFXGOToClear)
    if (engine::GameObject* go = spawned.Get()) engine::Object::Destroy(go);
  spawnedVFXGOToClear.clear();
  if (loader) loader->Unload();
  loader.reset();
}

// Puts a copy of each template on the model and records it for ClearVFX. Without a page, viewer or
// parent it spawns nothing, and the rest of the raise goes on.
void CL_UnitUpgradePage::IUpgradeStateMachine::SpawnVFX(const std::vector<engine::Ref<engine::GameObject>>& templates) {
  CL_UnitUpgradePage* page = UpgradePage.Get();
  CL_UnitDetail_3DController* viewer = page ? page->Unit3DController.Get() : nullptr;
  for (const auto& templ : templates) {
    CLog::Debug(std::string("UpgradePage: ") + numbertext::Bool(page == nullptr));
    CLog::Debug(std::string("UpgradePage.Unit3DController: ") + numbertext::Bool(viewer == nullptr));
    engine::Transform* parent = viewer ? viewer->SpawnParent() : nullptr;
    const engine::GameObject* original = templ.Get();
    if (!parent || !original) continue;
    engine::GameObject* copy = engine::Object::Instantiate(original, parent);
    if (!copy) continue;
    spawnedVFXGOToClear.emplace_back(copy);
    // A copy starts with its template's own placement; the reset puts it at the parent's origin,
    // unturned and at normal scale.
    copy->transform()->localPosition({0, 0, 0});
    copy->transform()->localScale({1, 1, 1});
    copy->transform()->localRotation(engine::Quaternion::identity());
    copy->SetActive(true);
    // The layer whose bit is the highest of the viewer's target mask (base-2 logarithm, rounded up).
    if (const uint32_t mask = static_cast<uint32_t>(viewer->targetLayer); mask != 0) {
      // A mask of 256 gives layer 8, since 1 << 8 is the first power not below it. The limit of 31
      // keeps the shift within 32 bits. Children are moved too, even inactive ones.
      int32_t layer = 0;
      while (layer < 31 && (1u << layer) < mask) ++layer;
      for (engine::Transform* t : copy->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->layer(layer);
    }
  }
}

// Shows the success on the model, by voice and by announcement. Old effects go first, because
// ClearVFX would also unload the voice set that is loaded further down.
void CL_UnitUpgradePage::IUpgradeStateMachine::OnUpgradeSucceed(ServerUpgradeType, int32_t, const std::string& charID,
                                                                const std::shared_ptr<Unit>& unit) {
  ClearVFX();
  SpawnVFX(UpgradeChar_3DVFXList);
  // The timer of an earlier success would fire during this one and clear the new effects too soon.
  if (autoKillVFXSequence) autoKillVFXSequence->Kill();
  std::weak_ptr<IUpgradeStateMachine> weak = weak_from_this();
  autoKillVFXSequence = engine::TweenManager::CreateSequence();
  autoKillVFXSequence->AppendInterval(kSuccessEffectSeconds);
  autoKillVFXSequence->AppendCallback([weak] {
    if (auto self = weak.lock()) self->ClearVFX();
  });
  LoadVoiceSet(charID, unit, true);
  if (CL_UnitUpgradePage* page = UpgradePage.Get()) page->OnUnitUpgraded();
}

// The counterpart for a failure. It sets no timer, so these effects stay until something else
// calls ClearVFX, such as the next raise or a change of unit.
void CL_UnitUpgradePage::IUpgradeStateMachine::OnUpgradeFailed(ServerUpgradeType, int32_t, const std::string& charID,
                                                               const std::shared_ptr<Unit>& unit) {
  ClearVFX();
  // A success's clearing still pending would take the failure's effects away with it.
  if (autoKillVFXSequence) autoKillVFXSequence->Kill();
  autoKillVFXSequence.reset();
  SpawnVFX(UpgradeCharFail_3DVFXList);
  LoadVoiceSet(charID, unit, false);
}

// Loads the unit's soundboard and continues in one of the two methods below once it is there. A
// unit without data ends it silently. Any earlier loader is unloaded first, so one voice set is
// held at a time.
void CL_UnitUpgradePage::IUpgradeStateMachine::LoadVoiceSet(const std::string& charID, const std::shared_ptr<Unit>& unit, bool succeeded) {
  std::shared_ptr<CB_UnitData> data =
      charID.empty() ? nullptr : CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(charID, unit.get(), nullptr, false);
  if (!data) return;
  if (loader) loader->Unload();
  loader.reset();
  const auto asset = data->UnitAsset();
  const std::string boardId = asset ? asset->SoundBoardId : std::string();
  // The machine owns the loader and the loader owns this callback, so a strong pointer here would
  // close a circle and neither would be freed.
  std::weak_ptr<IUpgradeStateMachine> weak = weak_from_this();
  loader = std::make_shared<CLoadHelper<CB_UnitSoundboard>>(boardId, [weak, succeeded](std::shared_ptr<CB_UnitSoundboard> sb) {
    auto self = weak.lock();
    if (succeeded) {
      if (!self || !sb) {
        CLog::Error("this == null || sb == null");
        return;
      }
      self->OnSucceedVoiceSet(sb);
    } else if (self && sb) {
      self->OnFailedVoiceSet(sb);
    }
  });
  loader->Load();
}

void CL_UnitUpgradePage::IUpgradeStateMachine::OnSucceedVoiceSet(const std::shared_ptr<CB_UnitSoundboard>& sb) {
  CB_UnitSoundboard::ClipPtr soundClip = sb->GetRandomClipById("Level Up");
  if (!soundClip) {
    CLog::Error("soundClip == null");
    return;
  }
  // The voice plays before the model is looked up, so a missing model or face costs just the mouth
  // movement and not the sound.
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(soundClip);
  CL_UnitUpgradePage* page = UpgradePage.Get();
  CL_UnitDetail_3DController* viewer = page ? page->Unit3DController.Get() : nullptr;
  engine::Transform* spawnParent = viewer ? viewer->spawnParent.Get() : nullptr;
  if (!spawnParent) {
    CLog::Error("UpgradePage == null || UpgradePage.Unit3DController == null || UpgradePage.Unit3DController.spawnParent == null");
    return;
  }
  CB_UnitViewRef* unitViewRef = spawnParent->gameObject()->GetComponentInChildren<CB_UnitViewRef>(true);
  Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance();
  if (!unitViewRef || !lipSync || !unitViewRef->UnitViewAsset) {
    CLog::Error("unitViewRef == null|| Qv_ConvertAudioClipToMouthAnimation.Instance == null || unitViewRef.UnitViewAsset == null");
    return;
  }
  // The mouth may still be following an earlier clip, so that movement is ended before the new one
  // begins.
  lipSync->StopAllPlayingAnimation();
  lipSync->StartPlayDummyCVToUpdateMouthAnimation(
      soundClip, unitViewRef->faceController(),
      Qv_FaceAnimation_TalkingMouthGroupData::FromNames(unitViewRef->UnitViewAsset->talkingMouth.closedMouth,
                                                        unitViewRef->UnitViewAsset->talkingMouth.openMouths));
}

// The soundboard itself goes unused; its arrival merely decides when the face changes. A missing
// lip sync is tolerated, since there is nothing to stop then.
void CL_UnitUpgradePage::IUpgradeStateMachine::OnFailedVoiceSet(const std::shared_ptr<CB_UnitSoundboard>&) {
  CL_UnitUpgradePage* page = UpgradePage.Get();
  CL_UnitDetail_3DController* viewer = page ? page->Unit3DController.Get() : nullptr;
  engine::Transform* spawnParent = viewer ? viewer->spawnParent.Get() : nullptr;
  if (!spawnParent) return;
  CB_UnitViewRef* unitViewRef = spawnParent->gameObject()->GetComponentInChildren<CB_UnitViewRef>(true);
  if (!unitViewRef) {
    CLog::Error("unitViewRef == null");
    return;
  }
  if (Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance()) lipSync->StopAllPlayingAnimation();
  // The hurt face without blinks for a moment; no voice.
  viewer->ShowDamagedFace();
}

// Stores the unit and redraws everything that depends on this skill. Without a page it just
// stores, which is what the static Validate needs. Missing coins or materials do not disable the
// submit button here; Validate reports them on the press.
void CL_UnitUpgradePage::IUpgradeStateMachine_CharSkill::SetUnit(std::shared_ptr<Unit> unit) {
  invunit = std::move(unit);
  CL_UnitUpgradePage* page = UpgradePage.Get();
  if (!page) return;
  if (!invunit) {
    UpViews::SetActive(page->ErrorTrs, false);
    page->SetItemRequired(0, {});
    return;
  }
  const int32_t level = getMachineSkillLevel();
  const int32_t unitLevel = invunit->GetLevel().m_UnitLevel;
  // The skill is at its top level: no next level, preview or submit. The way to the level page is
  // still offered as long as the unit's own level can rise.
  if (level > 4) {
    UpViews::SetActive(page->ErrorTrs, true);
    UpViews::SetText(page->ErrorText, CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitUpgrade.SkillMax")));
    if (IUI_Button* b = page->GoToButton.Get()) b->gameObject()->SetActive(unitLevel < invunit->MaxLevel());
    if (engine::Text* after = page->afterSkillText.Get()) after->gameObject()->SetActive(false);
    page->SetPreviewButton(false);
    UpViews::SetActive(page->SubmitBtnDisabled, true);
  } else {
    if (engine::Text* after = page->afterSkillText.Get()) after->gameObject()->SetActive(true);
    page->SetPreviewButton(true);
    // Enabled first and disabled again below if the unit's level is too low, so the state left by
    // the previous unit does not linger. With 20 needed and a unit at 15, the error names 20 and
    // submitting is off.
    UpViews::SetActive(page->SubmitBtnDisabled, false);
    const int32_t needed = CUnitRaisingRules::SkillUpLevelNeeded(*invunit, level);
    if (unitLevel < needed) {
      UpViews::SetActive(page->ErrorTrs, true);
      UpViews::SetText(page->ErrorText, CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitUpgrade.LevelNeeded", {needed}));
      if (IUI_Button* b = page->GoToButton.Get()) b->gameObject()->SetActive(true);
      UpViews::SetActive(page->SubmitBtnDisabled, true);
    } else {
      UpViews::SetActive(page->ErrorTrs, false);
    }
  }
  auto material = GetMaterial(invunit);
  if (material)
    page->SetItemRequired(material->Coin, material->Items);
  else
    page->SetItemRequired(0, {});
}

// Tells whether the raise can be paid and is permitted. No unit, no material or level 5 fail
// without a message. The rest is checked in the order unit level, coins, materials, and the first
// shortage alone is reported; an amount exactly equal to the cost is enough.
bool CL_UnitUpgradePage::IUpgradeStateMachine_CharSkill::Validate(bool mute) {
  if (!invunit) return false;
  auto material = GetMaterial(invunit);
  const int32_t level = getMachineSkillLevel();
  if (!material || level >= 5) return false;
  auto fail = [mute](const char* code) {
    if (!mute) CL_UnitRaisingFlow::ErrorCode(code);
    return false;
  };
  if (invunit->GetLevel().m_UnitLevel < CUnitRaisingRules::SkillUpLevelNeeded(*invunit, level)) return fail("ERROR_UNIT_LEVEL_NOT_ENOUGH");
  if (UpViews::Coins() < material->Coin) return fail("ERROR_COIN_NOT_ENOUGH");
  for (const auto& item : material->Items)
    if (UpViews::Held(item.ItemId) < item.Quantity) return fail("ERROR_MATERIAL_NOT_ENOUGH");
  return true;
}

// Asks the player and leaves the answer in confirmationResult, where empty means still waiting.
// Without a material it answers no at once, because Submit would otherwise wait for a dialog that
// was not opened.
void CL_UnitUpgradePage::IUpgradeStateMachine_CharSkill::Confirm() {
  auto material = GetMaterial(invunit);
  if (!material) {
    confirmationResult = false;
    return;
  }
  std::vector<CL_UnitRaisingFlow::CostLine> lines{{CPlayerInfo::CInventory::COIN, material->Coin}};
  for (const auto& item : material->Items) lines.push_back({item.ItemId, item.Quantity});
  // The dialog can outlast the machine, so a late answer finds the weak pointer empty and is
  // dropped.
  std::weak_ptr<IUpgradeStateMachine> weak = weak_from_this();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitUpgrade.Confirmation", lines, [weak](bool yes) {
    if (auto self = std::static_pointer_cast<IUpgradeStateMachine_CharSkill>(weak.lock())) self->confirmationResult = yes;
  });
}

engine::IEnumerator CL_UnitUpgradePage::IUpgradeStateMachine_CharSkill::Submit() {
  // The task holds the machine: a page that goes away takes the task with it.
  auto keep = shared_from_this();
  // Kind, unit and id are taken before the first wait, because invunit may be replaced while the
  // dialog or the request is open.
  const ServerUpgradeType type = getMachineUpgradeType();
  auto unit = invunit;
  const std::string charID = unit ? unit->UnitId : std::string();
  bool failed = !Validate(false);
  if (!failed) {
    CLog::Debug("Before upgrade: " + UpgradeLevels(*unit));
    // An answer from an earlier attempt would pass the wait below at once. It has to be emptied
    // before Confirm, which may already set it during the call.
    confirmationResult.reset();
    Confirm();
    while (!confirmationResult.has_value()) co_yield nullptr;
    // A declined question is no failure, so it ends without effects or voice.
    if (!*confirmationResult) co_return;
    CUI_Utility* ui = CGlobalManager::UIUtility();
    auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    CGameServer* server = CGlobalManager::GameServer();
    auto request = server ? server->UnitInventory()->API_SkillUp() : nullptr;
    if (request) co_yield CB_Coroutine::StartNewCoroutine(request->Request(unit->InvId(), type));
    // Reads the unit again after any reply, also a refusal, so levels and cost show what the
    // inventory now holds.
    SetUnit(UpgradeUnitByInvId(unit->InvId()));
    // The utility is fetched anew because it may have gone during the wait; the box must be closed
    // before an error code is shown.
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    if (!request || request->isError()) {
      const std::string code = request ? request->err : std::string("ERROR_NETWORK");
      CL_UnitRaisingFlow::ErrorCode(code);
      CLog::Error("Skill upgrade refused: " + code);
      failed = true;
    } else {
      // If the unit is no longer in the inventory, the one from before the request serves for the
      // effects and the log.
      if (invunit) unit = invunit;
      OnUpgradeSucceed(type, getMachineSkillLevel(), charID, unit);
      // Called after the effects were spawned, with false, so the page shows the new levels
      // without clearing them.
      if (CL_UnitUpgradePage* page = UpgradePage.Get()) page->SetUnit(unit->InvId(), false);
      CLog::Debug("After upgrade: " + UpgradeLevels(*unit));
      co_return;
    }
  }
  // Reached by a failed check and by a refused request, but not by a declined question. The
  // message has been given already; this adds the effects and the hurt face.
  OnUpgradeFailed(type, getMachineSkillLevel(), charID, invunit ? invunit : unit);
}
