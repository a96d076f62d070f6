/*
 * Drives the support slots of the social hub: _supportTeamIndex picks the slot, and RefreshUI
 * redraws the card, class icon, dots, arrows and 3D model from the local team formation. Go either
 * shows the page itself or hides its views and hands the rest of the address to the unit or weapon
 * sub-page, which reports back through OnSave. Edits arm a page-change callback; leaving the
 * support pages fires it once and starts UploadSupportTeam. Model loads and uploads run as
 * coroutines on the managers, so they hold the page by Ref and check it again after each wait.
 */
#include "lobby/social/friends/CL_FriendSupportPage.h"

#include <algorithm>
#include <utility>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/friends/CL_FriendSupport_UnitSelect.h"
#include "lobby/social/friends/CL_FriendSupport_WeaponSelect.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/CDatabase.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "net/CGameServer.h"
#include "net/CGameServer_TeamFormation.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_PageIndicator.h"
#include "ui/widgets/IUI_Button.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(CL_FriendSupportPage);

const int32_t CL_FriendSupportPage::IsEditUnit = engine::Animator::StringToHash(CL_FriendSupportPage::kIsEditUnitName);

namespace {

using Formation = CPlayerInfo::CTeamFormation;

// The pointer is borrowed from the player info and null without one, so callers fetch it anew for
// each use instead of storing it.
Formation* Teams() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation().get() : nullptr;
}

// Prefers the lobby and falls back to the global manager, so a save can run without a lobby. With
// neither, the task is dropped.
void StartOnLobby(engine::IEnumerator task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(task));
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}

template <class T>
engine::Ref<T> Find(engine::Transform* root, const char* path) {
  // Gives an empty Ref when the child or its component is missing. A template may therefore lack
  // parts, and the users of these fields test each one before use.
  engine::Transform* t = root->Find(path);
  T* c = t ? t->gameObject()->GetComponent<T>() : nullptr;
  return c ? engine::Ref<T>(c) : engine::Ref<T>();
}

engine::Ref<engine::GameObject> FindObject(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  return t ? engine::Ref<engine::GameObject>(t->gameObject()) : engine::Ref<engine::GameObject>();
}

void SupportSetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

std::string CL_FriendSupportPage::SlotClassName(int32_t index) {
  static const char* const kNames[] = {"Any", "Sword", "Bow", "Wand", "Book"};
  // Slot numbers and names share one order, so slot 2 is "Bow". An index outside 0 to 4, such as
  // -1 or 5, falls back to "Any".
  return index >= 0 && index < 5 ? kNames[index] : "Any";
}

void CL_FriendSupportPage::Awake() { Bind(); }

void CL_FriendSupportPage::Bind() {
  // Many methods call Bind first, so they work whether or not Awake has run. Fields that already
  // hold a reference are kept; only empty ones are looked up by path.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!_unitItem) _unitItem = Find<CTeamSelectPage_UnitItem>(root, "Board/Card");
  if (!_editWeaponButton) _editWeaponButton = Find<IUI_Button>(root, "Buttons/EditWeapon");
  if (!_editWeaponButtonAnimator) _editWeaponButtonAnimator = Find<engine::Animator>(root, "Buttons/EditWeapon");
  if (!_clearButton) _clearButton = Find<IUI_Button>(root, "Buttons/Clear");
  if (!_classIcon) _classIcon = Find<CClassIcon>(root, "Board/Class");
  if (!_topArrow) _topArrow = FindObject(root, "Arrows/Right");
  if (!_bottomDarkArrow) _bottomDarkArrow = FindObject(root, "Arrows/Left");
  if (!_rightArrowButton) _rightArrowButton = Find<IUI_Button>(root, "Arrows/Right");
  if (!_leftArrowButton) _leftArrowButton = Find<IUI_Button>(root, "Arrows/Left");
  if (!_pageIndicator) _pageIndicator = Find<CUI_PageIndicator>(root, "PageIndicator");
  if (!_questionMark) _questionMark = FindObject(root, "Board/QuestionMark");
  if (!_friendSupportUnitSelect) _friendSupportUnitSelect = Find<CL_FriendSupport_UnitSelect>(root, "UnitSelection");
  if (!_friendSupportWeaponSelect)
    _friendSupportWeaponSelect = Find<CL_FriendSupport_WeaponSelect>(root, "WeaponSelection");
  if (!_centerBoard)
    if (engine::Transform* t = root->Find("Board")) _centerBoard = engine::Ref<engine::Transform>(t);
  if (!_unit3DWrap) _unit3DWrap = FindObject(root, "Unit3D");
  if (!_unit3DController) _unit3DController = Find<CL_UnitDetail_3DController>(root, "Unit3D/Model");
  if (!stageController) stageController = Find<CL_Unit3DStageController>(root, "Unit3D/Stage");
  if (!_3DSpawn)
    if (engine::Transform* t = root->Find("Unit3D/Model/World/Spawn")) _3DSpawn = engine::Ref<engine::Transform>(t);
}

void CL_FriendSupportPage::Connect() {
  // SetUp and Go both come here. Without this guard a second pass would subscribe twice, and one
  // press of an arrow would move two slots.
  if (connected_) return;
  connected_ = true;
  engine::Ref<CL_FriendSupportPage> self(this);
  auto on = [&](engine::Ref<IUI_Button>& button, std::function<void(CL_FriendSupportPage&)> fn) {
    // The handle is stored beside its button because OnDestroy needs both to unsubscribe. The
    // handler itself goes through the Ref, so a late press finds no page instead of a dangling
    // pointer.
    if (IUI_Button* b = button.Get())
      subscriptions_.emplace_back(button, b->OnPressed.Add([self, fn](IUI_Button*) {
        if (CL_FriendSupportPage* p = self.Get()) fn(*p);
      }));
  };
  on(_rightArrowButton, [](CL_FriendSupportPage& p) { p.ShowSlot(p._supportTeamIndex + 1); });
  on(_leftArrowButton, [](CL_FriendSupportPage& p) { p.ShowSlot(p._supportTeamIndex - 1); });
  on(_clearButton, [](CL_FriendSupportPage& p) { p.ClearSlot(); });
  // This button only turns the card between its unit and weapon faces. The edit sub-pages open
  // from the card's own callbacks below.
  on(_editWeaponButton, [](CL_FriendSupportPage& p) { p.ToggleCardPage(); });
  if (CUI_PageIndicator* dots = _pageIndicator.Get())
    indicatorHandle_ = dots->OnPressed.Add([self](int32_t page) {
      if (CL_FriendSupportPage* p = self.Get()) p->ShowSlot(page);
    });
  if (CTeamSelectPage_UnitItem* card = _unitItem.Get()) {
    card->SetUnitEditCallback([self](CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>) {
      if (CL_FriendSupportPage* p = self.Get()) p->OpenEditPage("EditUnit");
    });
    card->SetWeaponEditCallback([self](CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>, CTeamSelectPage_UnitItem::Page) {
      if (CL_FriendSupportPage* p = self.Get()) p->OpenEditPage("EditWeapon");
    });
    // Tutorials point at the card's unit face.
    for (const auto& b : card->unitEditButtons)
      if (auto* ref = QvTutorialCUIUGUIButtonRef::On(b.Get())) ref->ID = "SupportUnitThumb";
  }
}

void CL_FriendSupportPage::OnDestroy() {
  // Reload3D started this load on the lobby, so it has to be stopped there; it does not belong to
  // this page's object.
  if (_load3DCoroutine)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StopCoroutine(_load3DCoroutine);
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // A handle of -1 means the dots were never subscribed.
  if (CUI_PageIndicator* dots = _pageIndicator.Get(); dots && indicatorHandle_ >= 0) dots->OnPressed.Remove(indicatorHandle_);
  if (_flashArrowSequence) _flashArrowSequence->Kill(false);
  _flashArrowSequence.reset();
  // The page may go while an edit waits to be sent: the watcher must not outlive it.
  if (_pageChangerHandle >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(_pageChangerHandle);
  _pageChangerHandle = -1;
}

engine::IEnumerator CL_FriendSupportPage::SetUp() {
  Bind();
  Connect();
  engine::Ref<CL_FriendSupportPage> self(this);
  // The sub-pages are set up one after the other, and the page is looked up again after each wait
  // because it may be destroyed meanwhile. The flag passed to OnSubPageSaved tells which of the
  // two saved, and so which refresh follows.
  if (CL_FriendSupport_UnitSelect* step = _friendSupportUnitSelect.Get()) {
    auto setUp = step->SetUp();
    co_yield std::move(setUp);
    step->OnSave = [self](int32_t index) {
      if (CL_FriendSupportPage* p = self.Get()) p->OnSubPageSaved(index, false);
    };
  }
  if (CL_FriendSupportPage* p = self.Get())
    if (CL_FriendSupport_WeaponSelect* step = p->_friendSupportWeaponSelect.Get()) {
      auto setUp = step->SetUp();
      co_yield std::move(setUp);
      step->OnSave = [self](int32_t index) {
        if (CL_FriendSupportPage* page = self.Get()) page->OnSubPageSaved(index, true);
      };
    }
  if (CL_FriendSupportPage* p = self.Get()) {
    // The card starts on its unit face, and the flag is cleared with it so that the button's label
    // matches from the start.
    if (CTeamSelectPage_UnitItem* card = p->_unitItem.Get()) card->SetPage(CTeamSelectPage_UnitItem::Page::UNIT, false);
    p->SetEditUnitFlag(false);
    if (CL_UnitDetail_3DController* viewer = p->_unit3DController.Get()) viewer->SetAllToWorldSpaceCenter();
  }
}

void CL_FriendSupportPage::OnSubPageSaved(int32_t index, bool weapons) {
  // Usually armed already by OpenEditPage. It matters when a sub-page was reached directly through
  // its address, since Go accepts "EditUnit" and "EditWeapon" without that call.
  ArmUploadHook();
  _supportTeamIndex = std::clamp(index, 0, std::max(0, _maxPageCount - 1));
  // A weapon edit redraws only the card and its marks, while a unit edit needs the full refresh
  // with a new 3D model.
  if (weapons)
    DiscardAndRefreshWeaponView();
  else
    RefreshUI();
}

void CL_FriendSupportPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  Connect();
  URLParam param;
  CSON::ToObject(*cson, param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // Only the page's own address replaces the stored parameters. Those of an edit step are passed
  // on to the sub-page and leave _URLParam as it was.
  if (first != "EditUnit" && first != "EditWeapon") _URLParam = param;
  if (first == "EditUnit" || first == "EditWeapon") {
    // Must come before the sub-page's Go: Show hides both sub-pages, so the other order would
    // close the one just opened.
    Show(false, true);
    StopVoice();
    CLobbyPageBase* step = first == "EditUnit" ? static_cast<CLobbyPageBase*>(_friendSupportUnitSelect.Get())
                                               : static_cast<CLobbyPageBase*>(_friendSupportWeaponSelect.Get());
    if (step) {
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    // With no sub-page to open, control falls through and the page's own view comes back, so the
    // player is not left on an empty screen.
    CLog::Error(first + " selection == null, Go");
  }
  // Redraws the slot before the views appear. The model load started here may still be running
  // when Show sets shown_, and it reads that flag when it ends.
  RefreshUI();
  Show(true, _URLParam.Animated);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby.Friend.FriendSupport.FriendSupport"});
      top->Show(true, _URLParam.Animated);
      top->ShowBar(true, _URLParam.Animated);
    }
}

void CL_FriendSupportPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(true);
  if (CL_FriendSupport_UnitSelect* step = _friendSupportUnitSelect.Get()) step->Show(false, false);
  if (CL_FriendSupport_WeaponSelect* step = _friendSupportWeaponSelect.Get()) step->Show(false, false);
  // The page's own views go while a sub-page borrows the screen; the object stays for them. The
  // card's board slides out instead (and in again when the page comes back).
  for (const char* part : {"Arrows", "Buttons", "PageIndicator", "Backdrop"})
    if (engine::Transform* t = transform()->Find(part)) t->gameObject()->SetActive(show);
  // Load3D reads this flag when a model arrives, so a load that finishes after the page was hidden
  // does not bring the 3D view back.
  shown_ = show;
  ShowUnitItem(show, animated);
  SupportSetActive(_unit3DWrap, show);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get(); top && show) top->ShowInstructionBtn(true, "Social", "Support");
  if (show) {
    if (CTeamSelectPage_UnitItem* card = _unitItem.Get()) {
      // Applies the card's current face again without animation, then brings the button's flag and
      // labels in line with it.
      card->SetPage(card->CurrentPage(), false);
      SetEditUnitFlag(card->CurrentPage() == CTeamSelectPage_UnitItem::Page::WEAPON);
    }
    // Called by hand because hiding the page leaves its object active, so showing it again need
    // not cause an enable event. The sequence paused on hiding is replaced by a new one here.
    OnEnable();
  } else if (_flashArrowSequence) {
    _flashArrowSequence->Pause();
  }
}

void CL_FriendSupportPage::ToggleCardPage() {
  using CardPage = CTeamSelectPage_UnitItem::Page;
  // The flag is set from the page being turned to, not from the one on view, so the button's label
  // changes together with the start of the animation.
  CTeamSelectPage_UnitItem* card = _unitItem.Get();
  if (!card) return;
  const CardPage next = card->CurrentPage() == CardPage::UNIT ? CardPage::WEAPON : CardPage::UNIT;
  card->SetPage(next, true);
  SetEditUnitFlag(next == CardPage::WEAPON);
}

void CL_FriendSupportPage::SetEditUnitFlag(bool weaponPage) {
  Bind();
  if (engine::Animator* animator = _editWeaponButtonAnimator.Get()) {
    // A template without the controller still gets the flag, so the state is never lost.
    if (!animator->HasParameter(kIsEditUnitName))
      animator->AddParameter(kIsEditUnitName, engine::AnimatorControllerParameterType::Bool);
    animator->SetBool(kIsEditUnitName, weaponPage);
  }
  // The label names where the button leads: to the weapons from the unit, back to the unit.
  if (IUI_Button* button = _editWeaponButton.Get()) {
    if (engine::Transform* label = button->transform()->Find("Weapon")) label->gameObject()->SetActive(!weaponPage);
    if (engine::Transform* label = button->transform()->Find("Unit")) label->gameObject()->SetActive(weaponPage);
  }
}

void CL_FriendSupportPage::SetArrowAlpha(float alpha) {
  for (engine::Ref<IUI_Button>* arrow : {&_rightArrowButton, &_leftArrowButton})
    if (IUI_Button* b = arrow->Get())
      if (auto* image = b->gameObject()->GetComponent<engine::Image>()) {
        // Only the alpha is replaced, which keeps the tint the template gave the image.
        auto c = image->color();
        c.a = alpha;
        image->color(c);
      }
}

void CL_FriendSupportPage::OnEnable() {
  // The arrows blink: out at once, hold, in at once, hold, for as long as the page is shown.
  if (_flashArrowSequence) _flashArrowSequence->Kill(false);
  // This method can run while an earlier sequence still exists, since Show calls it on every
  // showing. The old one is killed above so that two sequences never drive the same arrows.
  engine::Ref<CL_FriendSupportPage> self(this);
  _flashArrowSequence = engine::TweenManager::CreateSequence();
  _flashArrowSequence->AppendCallback([self] {
    if (CL_FriendSupportPage* p = self.Get()) p->SetArrowAlpha(0.0f);
  });
  // With the default interval of 1 second the arrows are gone for one second and visible for the
  // next, a cycle of 2 seconds.
  _flashArrowSequence->AppendInterval(_arrowFlashingInterval);
  _flashArrowSequence->AppendCallback([self] {
    if (CL_FriendSupportPage* p = self.Get()) p->SetArrowAlpha(1.0f);
  });
  _flashArrowSequence->AppendInterval(_arrowFlashingInterval);
  _flashArrowSequence->SetLoops(-1);
}

void CL_FriendSupportPage::OnDisable() {
  if (_flashArrowSequence) _flashArrowSequence->Kill(false);
  _flashArrowSequence.reset();
  // The sequence may have been killed during its dark half, so the arrows are made visible again.
  SetArrowAlpha(1.0f);
}

void CL_FriendSupportPage::ShowSlot(int32_t index) {
  // With 5 slots, 5 becomes 4 and -1 becomes 0, so the arrows stop at the ends instead of wrapping
  // round. The inner max keeps the upper bound at 0 or more when the count is 0, because
  // std::clamp needs bounds in order.
  _supportTeamIndex = std::clamp(index, 0, std::max(0, _maxPageCount - 1));
  RefreshUI();
}

void CL_FriendSupportPage::RefreshUI() {
  Bind();
  // This index is static on the unit selection and is kept equal to the slot shown here on every
  // refresh.
  CL_FriendSupport_UnitSelect::CurrentTeamIndex = _supportTeamIndex;
  Formation* teams = Teams();
  std::shared_ptr<Team> team = teams ? teams->GetSupportTeam(_supportTeamIndex) : nullptr;
  // A support slot uses only the first unit of its team. A missing formation, team or unit all end
  // as null and are drawn as an empty slot.
  std::shared_ptr<TeamUnit> unit = team && !team->Units.empty() ? team->Units[0] : nullptr;
  if (CTeamSelectPage_UnitItem* card = _unitItem.Get()) card->SetUnit(unit, {});
  if (CClassIcon* icon = _classIcon.Get()) icon->SetClassIcon(SlotClassName(_supportTeamIndex));
  if (CUI_PageIndicator* dots = _pageIndicator.Get()) dots->Set(_supportTeamIndex, _maxPageCount);
  // The arrows go at the ends: with 5 slots the left one is off at index 0 and the right one at
  // index 4, where 4 + 1 is no longer below 5.
  if (IUI_Button* left = _leftArrowButton.Get()) left->gameObject()->SetActive(_supportTeamIndex != 0);
  if (IUI_Button* right = _rightArrowButton.Get()) right->gameObject()->SetActive(_supportTeamIndex + 1 < _maxPageCount);
  // The slot counts as filled only if its entry leads to a unit in the inventory. An entry without
  // one still shows the question mark.
  if (engine::GameObject* mark = _questionMark.Get()) mark->SetActive(!(unit && unit->GetInvUnit()));
  Reload3D(unit);
}

void CL_FriendSupportPage::StopVoice() {
  if (CL_UnitDetail_3DController* viewer = _unit3DController.Get()) viewer->stopCVAndReact();
}

void CL_FriendSupportPage::Reload3D(std::shared_ptr<TeamUnit> teamUnit) {
  Bind();
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> inv = teamUnit ? teamUnit->GetInvUnit() : nullptr;
  std::shared_ptr<CB_UnitData> data;
  if (inv) {
    SupportSetActive(_questionMark, false);
    data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(inv->UnitId, inv.get(), nullptr, false);
    if (!data) {
      CLog::Error("The support page found no design row for unit " + inv->UnitId);
      return;
    }
    // Hides the previous model while the stage changes. Load3D turns the view on again if the page
    // is shown.
    SupportSetActive(_unit3DWrap, false);
    if (CL_Unit3DStageController* stage = stageController.Get()) stage->SetVisualForUnit(data->m_rarity, data->DefaultClass());
  } else {
    SupportSetActive(_questionMark, true);
    if (CL_Unit3DStageController* stage = stageController.Get()) stage->SetVisual(3, false, "");
  }
  // Set before the load starts, so the viewer already knows during its SetUp whether this slot may
  // play voices.
  if (CL_UnitDetail_3DController* viewer = _unit3DController.Get()) viewer->allowPlayCV = data != nullptr;
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  // Stops the load of the slot left behind. Without this, quick paging could let an earlier slot's
  // model arrive last and stand under the wrong card.
  if (_load3DCoroutine) lobby->StopCoroutine(_load3DCoroutine);
  _load3DCoroutine = lobby->StartCoroutine(Load3D(engine::Ref<CL_FriendSupportPage>(this), std::move(data), std::move(inv)));
}

engine::IEnumerator CL_FriendSupportPage::Load3D(engine::Ref<CL_FriendSupportPage> self, std::shared_ptr<CB_UnitData> data,
                                                 std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit) {
  CL_FriendSupportPage* page = self.Get();
  // The page or its viewer may already be gone when this starts, and then there is nothing to load
  // into.
  CL_UnitDetail_3DController* viewer = page ? page->_unit3DController.Get() : nullptr;
  if (!viewer) co_return;
  // A filled slot shows its view before the model loads, an empty one only afterwards. In the
  // empty case the voice of the former unit is cut off first.
  if (data) {
    if (page->shown_) SupportSetActive(page->_unit3DWrap, true);
  } else {
    viewer->stopCVAndReact();
  }
  // An empty slot empties the stage.
  auto setUp = data ? viewer->SetUp(std::move(data), std::move(invUnit)) : viewer->SetUp();
  co_yield std::move(setUp);
  if (CL_FriendSupportPage* p = self.Get()) {
    // The empty stage shows once the model has gone, unless the page was hidden meanwhile.
    if (p->shown_) SupportSetActive(p->_unit3DWrap, true);
    // Clearing the handle makes Loading3D report false and leaves nothing for the next Reload3D to
    // stop.
    p->_load3DCoroutine = {};
  }
}

void CL_FriendSupportPage::ShowUnitItem(bool show, bool anim) {
  Bind();
  if (show) gameObject()->SetActive(true);
  engine::Transform* board = _centerBoard.Get();
  engine::Transform* spawn = _3DSpawn.Get();
  // Only the face the card shows now is faded; the canvas group of the other face is not touched.
  engine::CanvasGroup* face = nullptr;
  if (CTeamSelectPage_UnitItem* card = _unitItem.Get())
    face = (card->CurrentPage() == CTeamSelectPage_UnitItem::Page::UNIT ? card->CanvasGroupUnit : card->CanvasGroupWeapon).Get();
  // Slides still running on these targets are ended first. A hide lasts 0.8 s and a show starts
  // moving after 0.3 s, so both would otherwise pull at the same objects for a while.
  for (engine::Object* target : {static_cast<engine::Object*>(board), static_cast<engine::Object*>(spawn),
                                 static_cast<engine::Object*>(face)})
    if (target) engine::TweenManager::Kill(target);
  const float alpha = show ? 1.0f : 0.0f;
  if (show) {
    // The shown position is local x = 0 with y and z kept, so it follows the parent. The hidden
    // positions further down are in world x instead.
    auto local = [](engine::Transform* t) {
      engine::Vector3 p = t->localPosition();
      p.x = 0;
      return p;
    };
    if (!anim) {
      if (board) board->localPosition(local(board));
      if (spawn) spawn->localPosition(local(spawn));
      if (face) face->alpha(alpha);
      return;
    }
    // The three tweens share one delay, length and ease, so board, model and face arrive together,
    // 0.7 s after the call.
    if (board) engine::DOLocalMove(board, local(board), 0.4f)->SetEase(engine::Ease::OutExpo).SetDelay(0.3f);
    if (spawn) engine::DOLocalMove(spawn, local(spawn), 0.4f)->SetEase(engine::Ease::OutExpo).SetDelay(0.3f);
    if (face) engine::DOFade(face, alpha, 0.4f)->SetEase(engine::Ease::OutExpo).SetDelay(0.3f);
    return;
  }
  auto world = [](engine::Transform* t, float x) {
    engine::Vector3 p = t->position();
    p.x = x;
    return p;
  };
  // With the defaults the board goes to world x -1500 and the model to world x 1. The two use
  // different scales, so each has its own field.
  const float boardX = -static_cast<float>(_2DFadeOutEndPointX), spawnX = static_cast<float>(_3DFadeOutEndPointX);
  if (!anim) {
    if (board) board->position(world(board, boardX));
    if (spawn) spawn->position(world(spawn, spawnX));
    if (face) face->alpha(alpha);
    return;
  }
  if (board) engine::DOMove(board, world(board, boardX), 0.8f)->SetEase(engine::Ease::OutExpo);
  if (spawn) engine::DOMove(spawn, world(spawn, spawnX), 0.8f)->SetEase(engine::Ease::OutExpo);
  if (face) engine::DOFade(face, alpha, 0.8f)->SetEase(engine::Ease::OutExpo);
}

void CL_FriendSupportPage::DiscardAndRefreshWeaponView() {
  // The narrower refresh after a weapon edit: it draws the card, class icon and question mark from
  // the formation again, but leaves the arrows, the dots and the 3D model alone, unlike RefreshUI.
  Formation* teams = Teams();
  std::shared_ptr<Team> team = teams ? teams->GetSupportTeam(_supportTeamIndex) : nullptr;
  std::shared_ptr<TeamUnit> unit = team && !team->Units.empty() ? team->Units[0] : nullptr;
  if (CTeamSelectPage_UnitItem* card = _unitItem.Get()) {
    // Without a unit first, so the card draws its weapons anew.
    card->SetUnit(nullptr, {});
    card->SetUnit(unit, {});
  }
  if (CClassIcon* icon = _classIcon.Get()) icon->SetClassIcon(SlotClassName(_supportTeamIndex));
  if (engine::GameObject* mark = _questionMark.Get()) mark->SetActive(!(unit && unit->GetInvUnit()));
}

void CL_FriendSupportPage::ClearSlot() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  // The answer comes later, when the page may have gone. Then nothing is cleared, but the box is
  // still dismissed.
  engine::Ref<CL_FriendSupportPage> self(this);
  ui->MessageBox(CLocalizationManager::GetString(std::string_view("Lobby.Friend.FriendSupport.Message_ClearSupport")),
                 CUI_MessageBox::MessageBoxType::YES_NO, [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   CL_FriendSupportPage* p = self.Get();
                   if (result == CUI_MessageBox::Result::YES && p) {
                     // Armed only after YES, so a refused question does not cause an upload.
                     p->ArmUploadHook();
                     p->StopVoice();
                     int32_t index = 0;
                     if (Formation* teams = Teams())
                       if (std::shared_ptr<Team> team = teams->GetSupportTeam(p->_supportTeamIndex)) {
                         if (!team->Units.empty() && team->Units[0]) {
                           // The unit's entry stays in the team and only its ids are emptied. The
                           // changed team is then handed back to the formation before Save starts,
                           // so that the saved data contains the cleared slot.
                           team->Units[0]->UnitInvId.clear();
                           team->Units[0]->WeaponInvIds.clear();
                         }
                         teams->SetSupportTeam(*team);
                         // The page stays on the cleared slot by the team's own index. Without a
                         // formation or team it goes to slot 0.
                         index = team->Index();
                         StartOnLobby(teams->Save());
                       }
                     if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) StartOnLobby(info->UnitInventory()->Save());
                     p->_supportTeamIndex = index;
                     p->RefreshUI();
                   }
                   if (box) box->Dismiss();
                 });
}

void CL_FriendSupportPage::OpenEditPage(const char* subPage) {
  // Armed on opening, before anything is saved, so leaving the support pages after a visit to an
  // edit page sends the slots even if nothing was changed.
  ArmUploadHook();
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("TeamIndex", _supportTeamIndex);
  // Always 0, because a support slot uses only the first unit of its team.
  cson->SetInt("UnitIndex", 0);
  GoToSubPage(subPage, cson);
}

void CL_FriendSupportPage::ArmUploadHook() {
  // The flag allows one callback at a time, however many edits are made before the player leaves.
  if (_addedPageChanger) return;
  _addedPageChanger = true;
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  engine::Ref<CL_FriendSupportPage> self(this);
  _pageChangerHandle = lobby->AddPostPageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>& cson) {
    if (CL_FriendSupportPage* p = self.Get()) p->OnPageChanged(url, cson);
  });
}

// Takes off the callback only. The flag _addedPageChanger stays set until UploadSupportTeam has
// finished and clears it.
void CL_FriendSupportPage::RemoveUploadHook() {
  if (_pageChangerHandle >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(_pageChangerHandle);
  _pageChangerHandle = -1;
}

void CL_FriendSupportPage::OnPageChanged(const std::string& url, const std::shared_ptr<CSON>&) {
  // Moves between the slots' own pages do not count as leaving:
  // "Lobby/Friend/FriendSupport/EditWeapon" keeps waiting, while "Lobby/Friend/Guild" starts the
  // upload.
  if (url.find("FriendSupport") != std::string::npos) return;
  // The watcher goes at once, so one leave sends once; the upload outlives the page change.
  RemoveUploadHook();
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(UploadSupportTeam());
}

engine::IEnumerator CL_FriendSupportPage::UploadSupportTeam(std::function<void()> cb) {
  engine::Ref<CL_FriendSupportPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // The slots are copied before the request waits, so this upload carries the state at the moment
  // of leaving.
  std::vector<Formation::TeamFormationInfo> saved;
  if (Formation* teams = Teams())
    if (auto record = teams->GetRawData()) saved = record->SupTeams;
  std::string err;
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto request = server->TeamFormation()->API_UpdateSup();
    auto send = request->Request(std::move(saved));
    co_yield std::move(send);
    // The error is known only once the request has finished. An empty text counts as success
    // below.
    err = request->err;
  }
  // Looked up again after the wait rather than reusing the pointer from above. The box and the
  // error message are handled even if the page no longer exists.
  if (CUI_Utility* u = CGlobalManager::UIUtility()) {
    u->DismissLoadingBox(box);
    if (!err.empty()) u->MessageBoxErrorCode(err);
  }
  if (CL_FriendSupportPage* p = self.Get()) {
    // The flag has to be cleared before arming again, since ArmUploadHook returns at once while it
    // is set.
    p->RemoveUploadHook();
    p->_addedPageChanger = false;
    // The server kept its old slots: the next leave sends the local ones again.
    if (!err.empty()) p->ArmUploadHook();
  }
  // Runs after success and failure alike, and also when the page has gone, so a caller cannot take
  // it as a sign that the server accepted the slots.
  if (cb) cb();
}
