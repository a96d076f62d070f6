/*
 * Carries the page from a URL to a unit ready to be raised. Go reads the parameters, then either
 * opens the unit choice or takes the given unit through SetUnit, Show and UpdatePageUI, in that
 * order; UpdatePageUI hands the unit id to the shown tab. The tabs call back into the page for the
 * raise lock, the model effects and the voice. The calls are tied together by tab_, raising_,
 * isPreviewingUnit and showCount_. Views are fetched by Bind on first use, so Show, Go and SetUnit
 * each start with it.
 */
#include "lobby/units/CL_UnitBredPage.h"

#include <algorithm>
#include <cctype>

#include "data/CB_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "engine/assets/Asset.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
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
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"
#include "lobby/units/CL_UnitBredPage_UnitExp.h"
#include "lobby/units/CL_UnitBredPage_UnitStar.h"
#include "lobby/units/CL_UnitUpgrade_UnitSlot.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "lobby/units/CL_UnitRaisingPages.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitBredPage);

namespace {

engine::Ref<CL_UnitBredPage>& BredInstance() {
  static engine::Ref<CL_UnitBredPage> instance;
  return instance;
}

// Gives null both when there is no player info yet and when the inventory lookup yields nothing,
// so callers have one case to test.
std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> BredUnitByInvId(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

}  // namespace

CL_UnitBredPage* CL_UnitBredPage::Instance() { return BredInstance().Get(); }

void CL_UnitBredPage::Awake() {
  // Only a page whose OlderPage is false registers itself; the older pages derive from this class
  // and would otherwise replace it as Instance.
  if (!OlderPage()) BredInstance() = engine::Ref<CL_UnitBredPage>(this);
}

void CL_UnitBredPage::OnDestroy() {
  // The entry is cleared only while it still names this page, so a page that registered later
  // keeps its place.
  if (BredInstance().Get() == this) BredInstance() = {};
  // Effects left on the model and a voice set still loading go with the page.
  ClearVFX();
}

// Runs its body once, however many entry points call it. A second run would add every press
// handler again, and one press would then act twice.
void CL_UnitBredPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(Unit3DWarp, root, "Unit3D");
  TemplateViews::Bind(Unit3DController, root, "Unit3D/Model");
  TemplateViews::Bind(StageController, root, "Unit3D/Stage");
  TemplateViews::BindObject(QuestionMark, root, "Unit3D/QuestionMark");
  TemplateViews::BindObject(SelectCharHintRoot, root, "Unit3D/SelectHint");
  TemplateViews::BindObject(PlaceHolderImage, root, "Unit3D/PlaceHolder");
  // The effect templates are the children of two inactive holders; their copies go live.
  auto templates = [root](std::vector<engine::Ref<engine::GameObject>>& list, const char* path) {
    // A list that already has entries is left as it is; the holder's children only fill an empty
    // one.
    if (!list.empty()) return;
    if (engine::Transform* holder = root->Find(path))
      for (int32_t i = 0; i < holder->childCount(); ++i) list.emplace_back(holder->GetChild(i)->gameObject());
  };
  TemplateViews::Bind(costIcon, root, "CostIcon");
  if (engine::Transform* t = root->Find("TabIcon"))
    if (auto* assigner = t->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>()) {
      icon = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(assigner);
      // An assigner that brings its own atlas cache keeps it; the common atlas is only the
      // fallback.
      if (!assigner->AtlasCache)
        assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
    }
  templates(UpgradeChar_3DVFXList, "Unit3D/Effects/Success");
  templates(UpgradeCharFail_3DVFXList, "Unit3D/Effects/Failure");
  if (!_animator) {
    auto* anim = TemplateViews::On<engine::Animator>(root, ".");
    // The template's own clip (its fade) stands; a page made without one plays a bare clip of
    // the same length, so its show and hide still take their time.
    if (anim->states.empty() && !anim->HasParameter(kAnimSpeed)) {
      // The state's speed is tied to a parameter, so the code that plays the clip can change its
      // pace and direction through kAnimSpeed.
      anim->AddParameter(kAnimSpeed, engine::AnimatorControllerParameterType::Float);
      anim->AddState(kAnimState, kAnimSeconds);
      anim->SetStateSpeedParameter(kAnimState, kAnimSpeed);
    }
    _animator = engine::Ref<engine::Animator>(anim);
  }
  TemplateViews::Bind(UnitSlot, root, "UnitSlot");
  TemplateViews::Bind(UnitName, root, "UnitSlot/Name");
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) { CL_UnitRaisingPages::BindButton(ref, root, path); };
  button(UnitSlotBtn, "UnitSlot");
  button(beforeBtn, "Preview/Before");
  button(afterBtn, "Preview/After");
  TemplateViews::BindObject(ShowBtnDisabled, root, "Preview/Disabled");
  TabButtons.resize(kTabCount);
  for (int32_t i = 0; i < kTabCount; ++i) button(TabButtons[static_cast<size_t>(i)], "Tabs/Tab" + std::to_string(i));
  // The order here is the tab number: 0 experience, 1 star, 2 break. TabButtons, iconPrefix and
  // costItemIds are read with the same index, so a change of order has to be made in all of them.
  if (subBredPages.empty()) {
    subBredPages.emplace_back(TemplateViews::On<CL_UnitBredPage_UnitExp>(root, "TabExp"));
    subBredPages.emplace_back(TemplateViews::On<CL_UnitBredPage_UnitStar>(root, "TabStar"));
    subBredPages.emplace_back(TemplateViews::On<CL_UnitBredPage_UnitBreak>(root, "TabBreak"));
  }
  // The handlers below hold a Ref and not a plain pointer: a press that arrives after the page is
  // gone finds null and does nothing.
  engine::Ref<CL_UnitBredPage> self(this);
  for (auto& tab : subBredPages)
    if (UnitBredSubPage* t = tab.Get()) t->UnitBredPage = self;
  // The slot takes presses of its button and taps of the model; without one the button alone.
  auto pressSlot = [self] {
    if (CL_UnitBredPage* p = self.Get()) p->OnUnitSlotPressed();
  };
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get())
    slot->SetUp(pressSlot);
  else if (IUI_Button* b = UnitSlotBtn.Get())
    b->OnPressed.Add([pressSlot](IUI_Button*) { pressSlot(); });
  // Tab presses are ignored while a raise runs. UpdatePageUI would switch off the tab whose
  // coroutine is carrying that raise.
  for (int32_t i = 0; i < kTabCount; ++i)
    if (IUI_Button* b = TabButtons[static_cast<size_t>(i)].Get()) b->OnPressed.Add([self, i](IUI_Button*) {
        if (CL_UnitBredPage* p = self.Get(); p && !p->raising_) p->UpdatePageUI(i);
      });
  // The flag is set before SetPreviewButton, which reads it to draw the two buttons. Only the
  // shown tab is told; the others are given the unit anew when they are opened.
  auto toggle = [self](bool preview) {
    CL_UnitBredPage* p = self.Get();
    if (!p) return;
    p->isPreviewingUnit = preview;
    p->SetPreviewButton(true);
    if (UnitBredSubPage* t = p->subBredPages[static_cast<size_t>(p->tab_)].Get()) t->UnitStatusUpdate(preview);
  };
  // Pressing beforeBtn turns the preview on, and pressing afterBtn turns it off.
  if (IUI_Button* b = beforeBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(true); });
  if (IUI_Button* b = afterBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(false); });
}

engine::IEnumerator CL_UnitBredPage::SetUp() {
  Bind();
  // The tabs are prepared after Bind, which creates the list and gives each tab its link back to
  // the page.
  for (auto& tab : subBredPages)
    if (UnitBredSubPage* t = tab.Get()) t->Setup();
  co_return;
}

// Shows or hides the page together with what hangs on it: slot presses, model, current tab and
// clip. A hide that is animated leaves the object active until the clip ends; the other hides
// switch it off at once.
void CL_UnitBredPage::Show(bool show, bool animated) {
  Bind();
  // A page coming from hidden fades in from its hidden end; one still fading out turns back.
  const bool wasShown = gameObject()->activeSelf();
  if (show) gameObject()->SetActive(true);
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) slot->Clickable(show);
  if (show && *HelpPage())
    if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && lobby->TopMenu) lobby->TopMenu->ShowInstructionBtn(true, "Character", HelpPage());
  // The unit choice is put away on a hide as well as on a show, so it never stays open over either
  // state of this page.
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(false, animated);
  CL_UnitRaisingViews::SetActive(Unit3DWarp, show);
  if (!show)
    if (UnitBredSubPage* t = subBredPages[static_cast<size_t>(tab_)].Get()) t->Show(false);
  // The shown tab stays drawn through the page's hide; showing picks the current tab alone.
  if (show)
    for (int32_t i = 0; i < kTabCount; ++i)
      if (UnitBredSubPage* t = subBredPages[static_cast<size_t>(i)].Get()) t->gameObject()->SetActive(i == tab_);
  // Each call makes the earlier hides stale. If a hide runs with count 3 and the page is shown
  // again, the count becomes 4, the test 4 == 3 fails, and the old hide no longer switches the
  // page off.
  ++showCount_;
  CUI_AnimatorController* controller = Anim();
  if (controller) controller->ShowClip(show, animated, !wasShown);
  if (show) return;
  // The page leaves once its hide has played to the end, unless it is shown again first.
  if (!animated || !controller || !gameObject()->activeInHierarchy()) {
    // Without an animation to wait for, or on an object that is not active in the hierarchy and so
    // cannot run one, the page is switched off directly.
    gameObject()->SetActive(false);
    return;
  }
  const int32_t hiding = showCount_;
  StartCoroutine(controller->SwitchOffAtEnd(engine::Ref<engine::GameObject>(gameObject()),
                                            [this, hiding] { return showCount_ == hiding; }));
}

// The controller is made at the first call that finds an animator and kept from then on. The
// result is null until Bind has set _animator, so callers must test it.
CUI_AnimatorController* CL_UnitBredPage::Anim() {
  if (!_anim && _animator) _anim.emplace(_animator.Get(), 0, kAnimSpeed, kAnimState);
  return _anim ? &*_anim : nullptr;
}

void CL_UnitBredPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // A missing parameter object becomes an empty one, because it is dereferenced below and the
  // parameters then simply keep their defaults.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  CSON::ToObject(*cson, param);
  param.TabIndex = CL_UnitRaisingViews::IntParam(*cson, "TabIndex", param.TabIndex);
  param.Page = CL_UnitRaisingViews::IntParam(*cson, "Page", param.Page);
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  // The break stones the break tab spends; the older pages raise by coins and items only.
  CL_UnitRaisingPages::ShowCoins(top, !OlderPage());
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // The unit choice is a sub URL of this page: it is opened and the method ends before tab, unit
  // or view are touched.
  if (first == SUB_URL_SELECT_UNIT) {
    URL_SelectUnit(param.Animated, param.Page, param.IgnoreResetContent);
    // The unit choice takes the room of the top menu's buttons.
    if (top) top->Show(false, true);
    return;
  }
  if (top) {
    top->SetTitle(std::optional<std::vector<std::string>>(TitleIds()));
    top->Show(true, true);
  }
  // A page with a fixed tab ignores the parameter. Otherwise it is held in range: 7 becomes 2 and
  // -1 becomes 0. tab_ has to be set before Show, which activates the tab it names.
  tab_ = fixedTab_ >= 0 ? fixedTab_ : std::clamp(param.TabIndex, 0, kTabCount - 1);
  if (CL_UnitRaisingPages::Blank(param.UnitInvId)) {
    CL_UnitRaisingPages::GoWithoutUnit(*this, param._navigationType);
    return;
  }
  _currentInvId = param.UnitInvId;
  // The model is forced to refresh, since the same unit may be entered again after the stage was
  // hidden.
  SetUnit(param.UnitInvId, true);
  Show(true, param.Animated);
  UpdatePageUI(tab_);
}

// Looks the unit up again and refreshes the slot on each call, but rebuilds the model only when
// forced or when the inventory id changed. A refresh after a raise can thus keep the model
// standing.
void CL_UnitBredPage::SetUnit(const std::string& unitInvId, bool forceUpdate3D) {
  Bind();
  _currentInvId = unitInvId;
  auto previous = _InvUnit;
  _InvUnit = BredUnitByInvId(unitInvId);
  SetUpUnitInfo(_InvUnit, false);
  if (!forceUpdate3D && previous && _InvUnit && previous->InvId() == _InvUnit->InvId()) return;
  std::shared_ptr<CB_UnitData> data;
  if (_InvUnit && CDatabase::Unit().IsLoaded())
    data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false);
  if (_InvUnit && !data) CLog::Error("The raising page found no design row for unit " + _InvUnit->UnitId);
  // This is also reached without a unit or a design row; data is null then, and the call still
  // gets the question mark, hint and placeholder to work with.
  CL_UnitRaisingPages::ShowUnitModel({Unit3DController.Get(), StageController.Get(), &QuestionMark, &SelectCharHintRoot, &PlaceHolderImage},
                                     _unit3DCoroutine, data, _InvUnit);
}

void CL_UnitBredPage::UpdatePageUI(int32_t index) {
  Bind();
  index = fixedTab_ >= 0 ? fixedTab_ : std::clamp(index, 0, kTabCount - 1);
  // The leaving tab is told first, while tab_ still names it; after the next line its number is
  // lost.
  if (UnitBredSubPage* leaving = subBredPages[static_cast<size_t>(tab_)].Get()) leaving->Show(false);
  tab_ = index;
  if (CUI_UGUIAtlasSpriteAssigner* assigner = icon.Get(); assigner && static_cast<size_t>(index) < iconPrefix.size())
    assigner->SetSpriteByName(iconPrefix[static_cast<size_t>(index)]);
  // The parameters of the current entry remember the tab, so that going back reopens it.
  if (auto* history = CLobbyManager::History(); WritesTabIndex() && history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetInt("TabIndex", index);
  // The objects are switched before SetUnit and Show reach the chosen tab, so that tab is already
  // active when it fills its views.
  for (int32_t i = 0; i < kTabCount; ++i)
    if (UnitBredSubPage* t = subBredPages[static_cast<size_t>(i)].Get()) t->gameObject()->SetActive(i == index);
  for (int32_t i = 0; i < kTabCount; ++i) CL_UnitRaisingPages::ColourTab(TabButtons[static_cast<size_t>(i)].Get(), i == index);
  if (UnitBredSubPage* t = subBredPages[static_cast<size_t>(index)].Get()) {
    t->SetUnit(_currentInvId);
    t->Show(true);
  }
  // The tab's cost item; one the item table does not know shows no icon.
  if (CItemView* view = costIcon.Get()) {
    // A tab number beyond the list gives an empty id, which counts as unknown and hides the icon.
    const std::string id = static_cast<size_t>(index) < costItemIds.size() ? costItemIds[static_cast<size_t>(index)] : std::string();
    const bool known = !id.empty() && CDatabase::Item().IsLoaded() && CDatabase::Item().GetData(id);
    view->gameObject()->SetActive(known);
    if (known) view->Set(id);
  }
}

void CL_UnitBredPage::SetPreviewButton(bool canPreview) {
  Bind();
  CL_UnitRaisingPages::ShowPreviewButtons(beforeBtn.Get(), afterBtn.Get(), canPreview, isPreviewingUnit);
}

void CL_UnitBredPage::SetUpUnitInfo(const std::shared_ptr<Unit>& unit, bool extraStar) {
  Bind();
  using V = CL_UnitRaisingViews;
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) {
    // A unit whose design row is missing is passed on as no unit, so the slot never receives one
    // it could not look up.
    slot->SetUpUnitInfo(unit && unit->UnitData() ? unit : nullptr, extraStar);
    return;
  }
  if (!unit || !unit->UnitData()) {
    V::SetText(UnitName, V::Text("UnitUpgrade", "SelectCharacter"));
    return;
  }
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, true);
  // The stars are the slot's star pictures; a page without its slot names the unit only.
  V::SetText(UnitName, data ? data->m_name() : unit->UnitId);
}

// A unit can be raised while at least one of the three tabs has something left for it. With 5
// stars, break level 10 and level 79 of 80 it still qualifies; at level 80 it does not.
bool CL_UnitBredPage::UnitCanShow(const std::string& unitInvId) {
  auto unit = BredUnitByInvId(unitInvId);
  if (!unit) return false;
  return unit->Star() < 5 || unit->BreakLevel() < 10 || unit->GetLevel().m_UnitLevel < unit->MaxLevel();
}

void CL_UnitBredPage::OnUnitSlotPressed() {
  // Changing the unit is barred both during a raise and while a tab has set blockUnitSelect for
  // its presentation.
  if (blockUnitSelect || raising_) return;
  CL_UnitRaisingPages::GoToUnitSelect(*this);
}

void CL_UnitBredPage::URL_SelectUnit(bool anim, int32_t pageNum, bool ignoreResetContent) {
  CUnitSelectPage::SetUpParam param = CL_UnitRaisingPages::UnitSelectParam(*this, pageNum, ignoreResetContent);
  param.OverrideSortingByType = UnitSelectSorting();
  engine::Ref<CL_UnitBredPage> self(this);
  // Should the page be gone while the list is still open, the general rule stands in for the
  // page's own OffersUnit.
  param.UnitEnableFunc = [self](const CUnitSelectPage::UnitInventoryData& d) {
    CL_UnitBredPage* p = self.Get();
    return p ? p->OffersUnit(d.InvId()) : UnitCanShow(d.InvId());
  };
  param.onUnitSelectItemSelected = [self](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    CL_UnitBredPage* p = self.Get();
    if (!p) return;
    // The tab goes back with the picked unit only if the page writes its tab into the parameters;
    // otherwise an empty option is passed.
    CL_UnitRaisingPages::ReturnPickedUnit(picked, p->WritesTabIndex() ? std::optional<int32_t>(p->tab_) : std::nullopt);
  };
  CL_UnitRaisingPages::OpenUnitSelect(engine::Ref<CLobbyPageBase>(this), std::move(param), anim);
}

// A caller that gets false does not hold the raise and must not call EndRaise, which would free
// the raise of another run.
bool CL_UnitBredPage::BeginRaise() {
  if (raising_) return false;
  raising_ = true;
  return true;
}

void CL_UnitBredPage::SpawnVFX(const std::vector<engine::Ref<engine::GameObject>>& templates) {
  CL_UnitDetail_3DController* viewer = Unit3DController.Get();
  engine::Transform* parent = viewer ? viewer->SpawnParent() : nullptr;
  if (!parent) return;
  // The viewer's target layer is a one-layer mask: its layer is the index of the set bit.
  int32_t layer = -1;
  // With a mask of 256 the loop stops at layer 8, since 256 >> 8 is 1. A mask of 0 leaves layer at
  // -1, and the copies then keep the layers of their template.
  if (const uint32_t mask = static_cast<uint32_t>(viewer->targetLayer); mask != 0) {
    layer = 0;
    while (layer < 31 && (mask >> layer) != 1u) ++layer;
  }
  for (const auto& templ : templates) {
    const engine::GameObject* original = templ.Get();
    if (!original) continue;
    engine::GameObject* copy = engine::Object::Instantiate(original, parent);
    if (!copy) continue;
    // The copy is noted as soon as it exists, because ClearVFX destroys only what stands in this
    // list.
    spawnedVFXGOToClear.emplace_back(copy);
    copy->transform()->localPosition({0, 0, 0});
    copy->transform()->localScale({1, 1, 1});
    copy->transform()->localRotation(engine::Quaternion::identity());
    copy->SetActive(true);
    if (layer >= 0)
      for (engine::Transform* t : copy->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->layer(layer);
  }
}

void CL_UnitBredPage::UpgradeSucceedVFX() {
  Bind();
  // ClearVFX also drops a voice set that is loading, so a caller that wants the voice has to call
  // PlayRaiseVoice after this method, not before it.
  ClearVFX();
  SpawnVFX(UpgradeChar_3DVFXList);
  // A newer success takes over the clearing; the older timer ends without clearing anything.
  if (autoKillVFX_) StopCoroutine(autoKillVFX_);
  autoKillVFX_ = StartCoroutine(ClearSuccessLater());
}

void CL_UnitBredPage::UpgradeFailedVFX() {
  Bind();
  ClearVFX();
  // Failure effects stay until the next raise clears them.
  SpawnVFX(UpgradeCharFail_3DVFXList);
  if (!OlderPage()) {
    if (CL_UnitDetail_3DController* viewer = Unit3DController.Get()) viewer->ShowDamagedFace();
    return;
  }
  // The older pages hurt the face once their own voice set has come: the face reaction waits on
  // the same load as a voice would, and a clear before it arrives cancels it.
  LoadVoiceSet([](CL_UnitBredPage& page, const std::shared_ptr<CB_UnitSoundboard>&) {
    CL_UnitDetail_3DController* viewer = page.Unit3DController.Get();
    if (!viewer || !viewer->spawnParent) {
      CLog::Error("Unit3DController == null || Unit3DController.spawnParent == null");
      return;
    }
    if (Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance())
      lipSync->StopAllPlayingAnimation();
    viewer->ShowDamagedFace();
  });
}

// Destroys the spawned copies that still exist, skipping those already gone, and lets go of the
// voice loader. It may be called repeatedly: the second call finds an empty list and no loader.
void CL_UnitBredPage::ClearVFX() {
  for (auto& spawned : spawnedVFXGOToClear)
    if (engine::GameObject* go = spawned.Get()) engine::Object::Destroy(go);
  spawnedVFXGOToClear.clear();
  if (loader) loader->Unload();
  loader.reset();
}

void CL_UnitBredPage::PlayRaiseVoice(const std::string& voiceId) {
  CL_UnitDetail_3DController* viewer = Unit3DController.Get();
  if (!OlderPage()) {
    if (viewer) viewer->playCVAndReact(voiceId);
    return;
  }
  LoadVoiceSet([voiceId](CL_UnitBredPage& page, const std::shared_ptr<CB_UnitSoundboard>& board) {
    CL_UnitDetail_3DController* shown = page.Unit3DController.Get();
    if (!shown) {
      CLog::Error("Unit3DController == null || Unit3DController.spawnParent == null");
      return;
    }
    // A voice set without a clip for this id leaves the unit silent and is not treated as an
    // error.
    auto clip = board->GetRandomClipById(voiceId);
    if (!clip) return;
    shown->playCVAndReact(clip);
  });
}

void CL_UnitBredPage::LoadVoiceSet(std::function<void(CL_UnitBredPage&, const std::shared_ptr<CB_UnitSoundboard>&)> arrived) {
  // Only one voice set is awaited at a time; the earlier request is unloaded before the checks
  // below, so it is dropped even when no new load follows.
  if (loader) loader->Unload();
  loader.reset();
  std::shared_ptr<CB_UnitData> data =
      _InvUnit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false) : nullptr;
  if (!data) {
    CLog::Error("ud == null");
    return;
  }
  const auto asset = data->UnitAsset();
  const std::string boardId = asset ? asset->SoundBoardId : std::string();
  if (boardId.empty()) {
    CLog::Error("sb == null || this == null || gameObject == null");
    return;
  }
  engine::Ref<CL_UnitBredPage> self(this);
  // The helper is stored in the member before Load is called, so that ClearVFX can reach and
  // unload it while the set is on its way.
  loader = std::make_shared<CLoadHelper<CB_UnitSoundboard>>(boardId, [self, arrived](std::shared_ptr<CB_UnitSoundboard> board) {
    CL_UnitBredPage* page = self.Get();
    if (!board || !page) {
      CLog::Error("sb == null || this == null || gameObject == null");
      return;
    }
    arrived(*page, board);
  });
  loader->Load();
}

engine::IEnumerator CL_UnitBredPage::ClearSuccessLater() {
  // The wait is 2 seconds. UpgradeSucceedVFX stops this coroutine when a newer success comes, so
  // the newer effects get their full time.
  co_yield engine::WaitForSeconds(kSuccessEffectSeconds);
  ClearVFX();
}
