/*
 * Runs the chapter map: it places the chapter buttons, zooms in on a focused one, walks the avatar
 * there and lets a touch of the map lead back to the whole view. SetUp fills a pool of buttons,
 * SetChapters hands them their entries, and SetFocusChapter then sets each button's mode and moves
 * the map. Buttons pass their pointer events on to the drag area, whose down and drag events come
 * back to the controller as TryRollbackAndZoomOut. The avatar's place is stored per map chapter in
 * the player preferences.
 */
#include "lobby/stages/CL_StageSelect_MapController.h"

#include <algorithm>
#include <limits>

#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/MapRenderer.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CBranch.h"
#include "lobby/stages/QvTutorialCUIBuffonRef_MapChapterButton.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_MapController);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_MapChapterBtn);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_DraggableMap);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_MapLocation);

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
  if (engine::GameObject* x = g.Get()) x->SetActive(active);
}
void SetAlpha(const engine::Ref<engine::Text>& t, float alpha) {
  if (engine::Text* x = t.Get()) {
    engine::Color c = x->color();
    c.a = alpha;
    x->color(c);
  }
}
// Where a button without an entry waits, far outside the map.
constexpr engine::Vector3 kParked{99999.0f, 99999.0f, 0.0f};
}  // namespace

// ---- chapter button ----

std::unique_ptr<engine::Component> CL_StageSelect_MapChapterBtn::Clone() const {
  // The copied fields still point at the first button's children, and its handlers capture the
  // first button. What Bind looks up or wires is therefore cleared here, so that the copy finds
  // its own. Bind keeps lists and references that are already filled, so a view newly added to
  // Bind has to be cleared here as well.
  auto copy = std::make_unique<CL_StageSelect_MapChapterBtn>(*this);
  copy->unSubAllEvent();
  copy->OnCapturableMouseUp.Clear();
  copy->OnCapturableMouseDown.Clear();
  copy->OnCapturableMouseClick.Clear();
  copy->OnCapturableMouseExit.Clear();
  copy->crystalLight = {};
  copy->crystalActive = {};
  copy->crystalInactive = {};
  copy->Bases.clear();
  copy->attachmentTrs = {};
  copy->ExploreBoxBtn = {};
  copy->ExploreBoxWrap = {};
  copy->_branchData = nullptr;
  copy->chapterNumbers.clear();
  copy->chapterNames.clear();
  copy->MainParts.clear();
  copy->SideParts.clear();
  copy->bound_ = false;
  copy->hasEntry_ = false;
  copy->_mapChapterData = {};
  copy->_mapController = {};
  return copy;
}

void CL_StageSelect_MapChapterBtn::Awake() {
  Bind();
}

void CL_StageSelect_MapChapterBtn::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(crystalLight, root, "CrystalLight");
  TemplateViews::BindObject(crystalInactive, root, "CrystalInactive");
  TemplateViews::BindObject(crystalActive, root, "CrystalActive");
  TemplateViews::BindObject(ExploreBoxWrap, root, "ExploreBox");
  if (engine::GameObject* crystal = crystalActive.Get()) {
    // The rest position is read once, before any bobbing has moved the crystal. SetActiveMode
    // returns the crystal to it and uses the raised y as the top of the bob.
    crystalActiveDefaultPos = crystal->transform()->localPosition();
    crystalActiveYMovementEndValue = crystalActiveDefaultPos.y + kCrystalBobHeight;
  }
  if (Bases.empty())
    if (engine::Transform* bases = root->Find("Bases"))
      for (int32_t i = 0; i < bases->childCount(); ++i)
        if (auto* rt = dynamic_cast<engine::RectTransform*>(bases->GetChild(i))) Bases.emplace_back(rt);
  // The first base's rest position serves for all of them when SetActiveMode moves them.
  if (!Bases.empty() && Bases.front()) BaseDefaultPos = Bases.front()->localPosition();
  if (!attachmentTrs)
    if (engine::Transform* t = root->Find("Attachment")) attachmentTrs = engine::Ref<engine::Transform>(t);
  if (!ExploreBoxBtn && root->Find("ExploreBox/Collect"))
    ExploreBoxBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "ExploreBox/Collect"));
  if (chapterNumbers.empty() && root->Find("Number")) chapterNumbers.emplace_back(TemplateViews::On<engine::Text>(root, "Number"));
  if (chapterNames.empty() && root->Find("Name")) chapterNames.emplace_back(TemplateViews::On<engine::Text>(root, "Name"));
  if (MainParts.empty())
    if (engine::Transform* t = root->Find("Main")) MainParts.emplace_back(t->gameObject());
  if (SideParts.empty())
    if (engine::Transform* t = root->Find("Side")) SideParts.emplace_back(t->gameObject());
  engine::Ref<CL_StageSelect_MapChapterBtn> self(this);
  OnPressed.Add([self](IUI_Button*) {
    CL_StageSelect_MapChapterBtn* b = self.Get();
    // A parked button has no entry, so a press on it does nothing.
    if (!b || !b->hasEntry_ || !b->_mapChapterData.OnClicked) return;
    // A copy: the handler may set this button to another entry.
    const CMapChapterData entry = b->_mapChapterData;
    entry.OnClicked(entry, b);
  });
  if (IUI_Button* collect = ExploreBoxBtn.Get())
    collect->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_MapChapterBtn* b = self.Get();
      if (!b || !b->_branchData) return;
      // Started on the global manager, so the collection does not depend on this button staying
      // active.
      if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(b->CollectExplore());
    });
}

engine::IEnumerator CL_StageSelect_MapChapterBtn::CollectExplore() {
  engine::Ref<CL_StageSelect_MapChapterBtn> self(this);
  if (!_branchData) co_return;
  const std::string branchId = _branchData->Id.str();
  engine::Ref<engine::GameObject> box = ExploreBoxWrap;
  // The box starts to shrink before the collection has answered, so the press shows at once.
  if (engine::GameObject* b = box.Get()) {
    engine::TweenManager::Kill(b->transform());
    engine::DOScale(b->transform(), engine::Vector3{0.0f, 0.0f, 0.0f}, 0.5f);
  }
  const auto& branch = CGlobalManager::PlayerInfo() ? CGlobalManager::PlayerInfo()->Branch() : nullptr;
  if (!branch) co_return;
  // Named before it is yielded: a callback that owns what it captures, built inside a yield's
  // operand, is destroyed once too often by the compiler, and its captures with it.
  auto collect = branch->CollectAllWorks(
      branchId, std::nullopt, true,
      [self] {
        CL_StageSelect_MapChapterBtn* b = self.Get();
        if (!b) return;
        b->UpdateExploreBox(true);
        if (engine::GameObject* wrap = b->ExploreBoxWrap.Get()) {
          // A shrink that is still running would carry the box back to nothing after its size is
          // restored, so it is ended first.
          engine::TweenManager::Kill(wrap->transform());
          wrap->transform()->localScale({1.0f, 1.0f, 1.0f});
        }
      },
      [self] {
        if (CL_StageSelect_MapChapterBtn* b = self.Get()) b->UpdateExploreBox(true);
      });
  co_yield collect;
}

// Shows the collect button when some work of this chapter's base has ended; without a player
// record it is hidden. The regular check from Update skips a box that is not on view. Set and
// CollectExplore force the check, because the box may be hidden at that moment and must be right
// when it appears.
void CL_StageSelect_MapChapterBtn::UpdateExploreBox(bool force) {
  if (!_branchData) return;
  engine::GameObject* box = ExploreBoxWrap.Get();
  if (!force && !(box && box->activeInHierarchy())) return;
  bool ended = false;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    if (const auto& branches = info->Branch())
      if (auto record = branches->GetBranchData(_branchData->Id.str()))
        for (const auto& work : record->Works) ended = ended || work.IsEnded();
  if (IUI_Button* collect = ExploreBoxBtn.Get()) collect->gameObject()->SetActive(ended);
}

void CL_StageSelect_MapChapterBtn::Update() {
  CUI_UGUIButton::Update();
  if (engine::Time::frameCount() % kExploreRefreshEvery == kExploreRefreshFrame) UpdateExploreBox(false);
}

void CL_StageSelect_MapChapterBtn::SetAttachment(engine::Transform* attachment) {
  Bind();
  // Passing false keeps the attachment's local placement, so it sits at the same offset on
  // whichever button it is hung.
  if (attachment && attachmentTrs) attachment->SetParent(attachmentTrs.Get(), false);
}

void CL_StageSelect_MapChapterBtn::OnTutorialCloneButton() {
  CLog::Info("Set map to null, only apply to tutorial cloned button");
  // Clearing the flag is enough to cut the button off from the map, as ForwardToMap tests it
  // first; the controller reference stays. A later Set with an entry turns the flag on again.
  sendMapControlEvent = false;
}

// The button receives these pointer events itself, so a drag that begins on a chapter button
// reaches the map through here. The parameter names the drag area's handler to call. Parked
// buttons and tutorial copies send nothing.
void CL_StageSelect_MapChapterBtn::ForwardToMap(void (CL_StageSelect_DraggableMap::*message)()) {
  if (!sendMapControlEvent) return;
  CL_StageSelect_MapController* controller = _mapController.Get();
  if (CL_StageSelect_DraggableMap* drag = controller ? controller->DraggableMap.Get() : nullptr) (drag->*message)();
}

void CL_StageSelect_MapChapterBtn::OnPointerDown(engine::PointerEventData& eventData) {
  CUI_UGUIButton::OnPointerDown(eventData);
  ForwardToMap(&CL_StageSelect_DraggableMap::OnMouseDown);
}
void CL_StageSelect_MapChapterBtn::OnPointerUp(engine::PointerEventData& eventData) {
  CUI_UGUIButton::OnPointerUp(eventData);
  ForwardToMap(&CL_StageSelect_DraggableMap::OnMouseUpIndirect);
}
void CL_StageSelect_MapChapterBtn::OnDrag(engine::PointerEventData&) {
  ForwardToMap(&CL_StageSelect_DraggableMap::OnMouseDrag);
}

// Gives a pooled button its entry, or clears and parks it for null. An entry without stage data
// counts as none, so code that has seen an entry can use ChapterStageData without a further check.
void CL_StageSelect_MapChapterBtn::Set(const CMapChapterData* entry, CL_StageSelect_MapController* controller) {
  Bind();
  _mapController = engine::Ref<CL_StageSelect_MapController>(controller);
  hasEntry_ = entry && entry->ChapterStageData;
  _mapChapterData = hasEntry_ ? *entry : CMapChapterData{};
  // An entry whose m_id is "c1" gets the id "chaptersItem-c1".
  tutorialId_ = hasEntry_ ? "chaptersItem-" + _mapChapterData.ChapterStageData->m_id : std::string("enpty");
  // The tutorials find the chapter button by that id.
  auto* ref = gameObject()->GetComponent<QvTutorialCUIBuffonRef_MapChapterButton>();
  // The component is added once and reused, so a button handed to another chapter changes its id
  // and does not gather a second reference.
  if (!ref) ref = gameObject()->AddComponent<QvTutorialCUIBuffonRef_MapChapterButton>();
  ref->ButtonRef = engine::Ref<IUI_Button>(this);
  ref->ID = tutorialId_;
  if (!hasEntry_) {
    sendMapControlEvent = false;
    _branchData = nullptr;
    SetActive(ExploreBoxWrap, false);
    transform()->localPosition(kParked);
    return;
  }
  const CB_ChapterStageData& stage = *_mapChapterData.ChapterStageData;
  auto mapChapter = stage.ChapterData();
  // An entry whose map chapter is not found counts as a main one.
  const bool side = mapChapter && mapChapter->m_id == "_Chapter_SideQuest";
  for (auto& g : MainParts) SetActive(g, !side);
  for (auto& g : SideParts) SetActive(g, side);
  if (auto chapter = CDatabase::Chapter().GetData(stage.m_levelId.view())) {
    for (auto& t : chapterNumbers)
      if (engine::Text* x = t.Get()) x->text(chapter->ChapterNumber());
    for (auto& t : chapterNames)
      if (engine::Text* x = t.Get()) x->text(chapter->ChapterName());
  }
  sendMapControlEvent = true;
  transform()->localPosition(_mapChapterData.Pos);
  // Cleared first, so a chapter without a region does not keep the explore base of the entry this
  // button held before.
  _branchData = nullptr;
  if (auto chapter = CDatabase::Chapter().GetData(stage.m_levelId.view())) {
    const std::string region = chapter->m_param()->GetString("Region", "");
    if (!region.empty()) _branchData = CDatabase::Branch().GetByRegion(region);
  }
  // The order matters: the collect button is brought up to date while the box may still be hidden,
  // then SetActiveMode decides from _branchData whether the box shows. Applying the present mode
  // again also gives the new texts the right alpha.
  UpdateExploreBox(true);
  SetActiveMode(_mode);
}

// Puts the button into the look for the whole map, for being focused, or for standing beside a
// focused one. It first undoes what an earlier focus left behind, so it can go from any mode to
// any other, or be applied twice.
void CL_StageSelect_MapChapterBtn::SetActiveMode(EMode mode) {
  _mode = mode;
  if (engine::GameObject* crystal = crystalActive.Get()) {
    // The bob loops without end, so it must be killed here or it would go on after the focus has
    // left. Returning to the rest position keeps the next bob from starting part way up.
    engine::TweenManager::Kill(crystal->transform());
    crystal->transform()->localPosition(crystalActiveDefaultPos);
  }
  for (auto& base : Bases)
    if (engine::RectTransform* b = base.Get()) {
      engine::TweenManager::Kill(b);
      engine::DOLocalMove(b, BaseDefaultPos, BaseYMovementTime);
    }
  SetActive(crystalLight, mode == EMode::Focus);
  SetActive(crystalInactive, mode != EMode::Focus);
  // The explore box belongs to the whole map view and needs a base; zooming in on any chapter
  // hides it on every button.
  SetActive(ExploreBoxWrap, mode == EMode::Map && _branchData != nullptr);
  if (mode == EMode::Focus) {
    // Later siblings are drawn on top, so the focused button is not covered by its neighbours.
    transform()->SetAsLastSibling();
    if (engine::GameObject* crystal = crystalActive.Get()) {
      engine::Vector3 top = crystalActiveDefaultPos;
      top.y = crystalActiveYMovementEndValue;
      engine::DOLocalMove(crystal->transform(), top, 0.5f)->SetEase(engine::Ease::OutCubic).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto& base : Bases)
      if (engine::RectTransform* b = base.Get()) {
        engine::Vector3 sunk = BaseDefaultPos;
        sunk.y += BaseActiveYDisplacement;
        engine::DOLocalMove(b, sunk, BaseYMovementTime);
      }
  }
  // Just the number and name fade, and only while another chapter has the focus.
  const float alpha = mode == EMode::NonFocus ? kNonFocusAlpha : 1.0f;
  for (auto& t : chapterNumbers) SetAlpha(t, alpha);
  for (auto& t : chapterNames) SetAlpha(t, alpha);
}

// ---- map controller ----

void CL_StageSelect_MapController::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto rect = [root](engine::Ref<engine::RectTransform>& ref, const char* path) {
    if (ref) return;
    // An object that is missing or is not a RectTransform leaves the reference empty, which the
    // code using it tests for.
    if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
  };
  rect(wrap, "Wrap");
  rect(FocusCenterRt, "FocusCenter");
  rect(Avator, "Wrap/Avator");
  rect(AvatorImage, "Wrap/Avator/Image");
  // One button in the template is enough, as AddButton copies the first to make the others.
  if (ChapterBtns.empty())
    if (root->Find("Wrap/Buttons/ChapterBtn"))
      ChapterBtns.emplace_back(TemplateViews::On<CL_StageSelect_MapChapterBtn>(root, "Wrap/Buttons/ChapterBtn"));
  if (!mapRenderer)
    if (engine::Transform* t = root->Find("Wrap/World")) mapRenderer = engine::Ref<MapRenderer>(t->gameObject()->GetComponent<MapRenderer>());
  if (!DraggableMap) DraggableMap = engine::Ref<CL_StageSelect_DraggableMap>(gameObject()->GetComponent<CL_StageSelect_DraggableMap>());
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
}

// Copies the first button beside itself; Clone sees to it that the copy binds its own views.
// Returns null when there is no first button, which ends the growing loop in SetChapters.
CL_StageSelect_MapChapterBtn* CL_StageSelect_MapController::AddButton() {
  CL_StageSelect_MapChapterBtn* first = ChapterBtns.empty() ? nullptr : ChapterBtns.front().Get();
  if (!first) return nullptr;
  CL_StageSelect_MapChapterBtn* copy = engine::Object::Instantiate(first, first->transform()->parent());
  if (copy) ChapterBtns.emplace_back(copy);
  return copy;
}

engine::IEnumerator CL_StageSelect_MapController::SetUp() {
  Bind();
  for (int32_t i = 0; i < InitChapterBtnsSize; ++i) AddButton();
  // Set with null parks every button outside the map until SetChapters gives it an entry.
  for (auto& b : ChapterBtns)
    if (CL_StageSelect_MapChapterBtn* x = b.Get()) x->Set(nullptr, this);
  co_return;
}

// Shares the entries out to the buttons in order. The pool grows when needed and does not shrink:
// with five buttons and three entries, the first three are filled, the other two are parked, and
// last is the third. It also sets mapChapterId, under which SetFocusChapter later saves the
// avatar's place.
void CL_StageSelect_MapController::SetChapters(const std::string& mapChapter, const std::vector<CMapChapterData>& entries) {
  Bind();
  mapChapterId = mapChapter;
  while (ChapterBtns.size() < entries.size())
    if (!AddButton()) break;
  CL_StageSelect_MapChapterBtn* last = nullptr;
  for (size_t i = 0; i < ChapterBtns.size(); ++i) {
    CL_StageSelect_MapChapterBtn* b = ChapterBtns[i].Get();
    if (!b) continue;
    b->Set(i < entries.size() ? &entries[i] : nullptr, this);
    if (i < entries.size()) last = b;
  }
  // With nothing stored yet the avatar goes to the last filled button, and that place is saved.
  // Otherwise it goes to the stored place. With no entries it is not saved, so a map that is still
  // empty does not store (0, 0) and block the first placing later.
  if (!CPlayerPrefs::HasPlayerPrefs(mapChapter, kAvatorX) && last) {
    SetAvatorPos(mapChapter, last, true);
  } else {
    SetAvatorPos(mapChapter, CPlayerPrefs::GetPlayerPrefs(mapChapter, kAvatorX, 0.0f),
                 CPlayerPrefs::GetPlayerPrefs(mapChapter, kAvatorY, 0.0f), last != nullptr);
  }
}

void CL_StageSelect_MapController::SetAvatorPos(const std::string& mapChapter, CL_StageSelect_MapChapterBtn* button, bool save) {
  if (!button) return;
  auto* rt = dynamic_cast<engine::RectTransform*>(button->transform());
  // The avatar is moved by its anchored position, so the button's is read too; the local position
  // stands in when the button has no RectTransform. The button must already have been placed by
  // Set.
  const engine::Vector2 at = rt ? rt->anchoredPosition() : engine::Vector2(button->transform()->localPosition().x,
                                                                             button->transform()->localPosition().y);
  SetAvatorPos(mapChapter, at.x + AvatorDisplacement.x, at.y + AvatorDisplacement.y, save);
}

void CL_StageSelect_MapController::SetAvatorPos(const std::string& mapChapter, float x, float y, bool save) {
  if (engine::RectTransform* avatar = Avator.Get()) {
    engine::TweenManager::Kill(avatar);
    // Read after the kill, so a walk that was cut short turns from where the avatar now stands.
    // With the avatar at x 100, a target of 40 mirrors it to face left, and one of 160 faces it
    // right. An equal x keeps the way it faces.
    const float current = avatar->anchoredPosition().x;
    if (x != current) {
      const bool right = x >= current;
      avatar->localScale({right ? 1.0f : -1.0f, 1.0f, 1.0f});
      // Mirroring flips the picture about the avatar's pivot, so the image is shifted while facing
      // left.
      if (engine::RectTransform* image = AvatorImage.Get())
        image->anchoredPosition(right ? engine::Vector2(0.0f, 0.0f) : AvatorImageReversedDisplacement);
    }
    engine::DOAnchorPos(avatar, {x, y}, AvatorMovementTime);
  }
  if (save) {
    // The target is saved, not the place reached so far, so leaving in the middle of a walk still
    // brings the avatar back at its end.
    CPlayerPrefs::SetPlayerPrefs(mapChapter, kAvatorX, x);
    CPlayerPrefs::SetPlayerPrefs(mapChapter, kAvatorY, y);
  }
}

// Parked buttons have no entry and are passed over. Returns null for a chapter that is not on this
// map, and the callers then treat it as no focus.
CL_StageSelect_MapChapterBtn* CL_StageSelect_MapController::GetMapChapterButton(const std::string& chapterStageId) {
  for (auto& b : ChapterBtns)
    if (CL_StageSelect_MapChapterBtn* x = b.Get())
      if (const CMapChapterData* e = x->MapChapterData(); e && e->ChapterStageData->m_id == chapterStageId) return x;
  return nullptr;
}

// Focuses the map on one chapter, or shows the whole map for an empty id. It works on the buttons
// as SetChapters filled them, so that call has to come first.
void CL_StageSelect_MapController::SetFocusChapter(const std::string& chapterStageId) {
  // Focusing the same chapter again does nothing. An empty id always goes on, so the whole view
  // can be laid out again for new entries even when no chapter was focused.
  if (!chapterStageId.empty() && chapterStageId == currentChapterId) return;
  currentChapterId = chapterStageId;
  for (auto& ref : ChapterBtns) {
    CL_StageSelect_MapChapterBtn* b = ref.Get();
    if (!b || !b->MapChapterData()) continue;
    if (chapterStageId.empty()) {
      b->SetActiveMode(CL_StageSelect_MapChapterBtn::EMode::Map);
      b->SetEnable(true);
    } else if (b->MapChapterData()->ChapterStageData->m_id == chapterStageId) {
      b->SetActiveMode(CL_StageSelect_MapChapterBtn::EMode::Focus);
      // The focused button takes no presses, while the others stay enabled so that the player can
      // go straight to another chapter.
      b->SetEnable(false);
      SetAvatorPos(mapChapterId, b, true);
    } else {
      b->SetActiveMode(CL_StageSelect_MapChapterBtn::EMode::NonFocus);
      b->SetEnable(true);
    }
  }
  // Ends the move and scale still running from the last focus, as UpdateMapPosScale starts new
  // ones on the same wrap without stopping the old.
  if (engine::RectTransform* w = wrap.Get()) engine::TweenManager::Kill(w);
  UpdateCamera(chapterStageId);
  UpdateMapPosScale(chapterStageId);
}

// Tells the listeners where the focus went, using the button's place inside the map. An id without
// a button releases the focus, and the release sends a fixed point whatever the entries are.
void CL_StageSelect_MapController::UpdateCamera(const std::string& chapterStageId) {
  if (CL_StageSelect_MapChapterBtn* b = chapterStageId.empty() ? nullptr : GetMapChapterButton(chapterStageId)) {
    const engine::Vector3 p = b->transform()->localPosition();
    OnFocusToPos.Invoke(engine::Vector2(p.x, p.y));
  } else {
    OnReleaseFocus.Invoke(engine::Vector2(-460.0f, 230.0f));
  }
}

void CL_StageSelect_MapController::UpdateMapPosScale(const std::string& chapterStageId) {
  engine::RectTransform* w = wrap.Get();
  if (!w) return;
  CL_StageSelect_MapChapterBtn* b = chapterStageId.empty() ? nullptr : GetMapChapterButton(chapterStageId);
  if (b) {
    const engine::Vector3 centre = FocusCenterRt ? FocusCenterRt->localPosition() : engine::Vector3{};
    const engine::Vector3 at = b->transform()->localPosition();
    // The enlarged map carries the button's offset enlarged too, so the wrap moves back by that
    // offset times the scale. Supposing a scale of 2, a centre at (100, 0) and a button at (300,
    // 50), the wrap goes to (-400, -100). The centre is multiplied as well, while z is not, since
    // the scale leaves z at 1.
    engine::DOLocalMove(w, {(centre.x - at.x) * kFocusScale, (centre.y - at.y) * kFocusScale, centre.z - at.z}, 0.5f);
    engine::DOScale(w, engine::Vector3{kFocusScale, kFocusScale, 1.0f}, 0.6f);
  } else {
    engine::DOLocalMove(w, defaultWrapAnchorPos(), 0.5f);
    engine::DOScale(w, defaultWrapScale, 0.6f);
  }
}

void CL_StageSelect_MapController::Show(bool show, bool anim) {
  Bind();
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  // The world picture has its own fade, which is started whether or not anim is set.
  if (MapRenderer* r = mapRenderer.Get()) {
    if (show)
      r->fadeinMap();
    else
      r->fadeoutMap();
  }
}

// Brings back just the size; the wrap's position returns when UpdateMapPosScale runs without a
// focus.
void CL_StageSelect_MapController::ResetMapScale() {
  if (engine::RectTransform* w = wrap.Get()) engine::DOScale(w, defaultWrapScale, 0.6f);
}

// Finds the wrap position that centres the filled buttons, by the middle of the box around them
// and not by their average. Buttons at x 100 and 500 and y 0 and 200 have their middle at (300,
// 100), which is taken off the adjustment.
engine::Vector3 CL_StageSelect_MapController::defaultWrapAnchorPos() {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  // The limits start out reversed, so the first button sets all four.
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  bool any = false;
  for (auto& ref : ChapterBtns) {
    CL_StageSelect_MapChapterBtn* b = ref.Get();
    // Parked buttons must be left out, or their far-off position would pull the middle away from
    // the map.
    if (!b || !b->MapChapterData()) continue;
    const engine::Vector3 p = b->transform()->localPosition();
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    any = true;
  }
  const engine::Vector3& a = defaultWrapAnchorPosAdjustement;
  if (!any) return a;
  return {a.x - (minX + (maxX - minX) / 2.0f), a.y - (minY + (maxY - minY) / 2.0f), a.z};
}

// Leaves a focused chapter by stepping the page history back to the map. It is called for each
// down and drag event, so it returns early when no chapter is focused or the current page is
// already "Main".
void CL_StageSelect_MapController::TryRollbackAndZoomOut() {
  if (currentChapterId.empty()) return;
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto* history = CLobbyManager::History();
  if (!lobby || !history) return;
  auto last = [history]() -> std::string {
    // The history is tested before its current entry is read, as it may be empty.
    if (history->Urls.empty()) return std::string();
    return CUI_URL::UrlSeparateLast(history->CurrentUrl().url).second;
  };
  if (last() == "Main") return;
  // From ".../Main/Stage" one step back reaches ".../Main" and the loop stops. "StageSelect" and
  // "Lobby" stop it too, so it does not go back past the stage pages when the history holds no
  // "Main". The limit of 12 ends the loop even if UrlBack leaves the history unchanged.
  for (int32_t i = 0; i < 12; ++i) {
    if (history->Urls.empty() || history->CurrentUrl().url.empty()) break;
    const std::string segment = last();
    if (segment == "Main" || segment == "StageSelect" || segment == "Lobby") break;
    lobby->UrlBack();
  }
  ResetMapScale();
}

// ---- drag area ----

void CL_StageSelect_DraggableMap::Awake() {
  if (wired_) return;
  wired_ = true;
  if (!DSArea) DSArea = engine::Ref<CUI_DraggableScalableArea>(gameObject()->GetComponent<CUI_DraggableScalableArea>());
  if (!mapController) mapController = engine::Ref<CL_StageSelect_MapController>(gameObject()->GetComponent<CL_StageSelect_MapController>());
  CUI_DraggableScalableArea* area = DSArea.Get();
  if (!area) return;
  engine::Ref<CL_StageSelect_DraggableMap> self(this);
  // Pressing and dragging share one handler; the repeated drag events cost little, because
  // TryRollbackAndZoomOut returns early once the map page is reached.
  auto leave = [self](CUI_DraggableScalableArea*) {
    if (CL_StageSelect_DraggableMap* d = self.Get()) d->TryRollbackAndZoomOut();
  };
  area->OnDown.Add(leave);
  area->OnDrag.Add(leave);
  // The map's own positioning camera when its template gives one; else the UI camera of the scene.
  if (!area->cameraForPositioning)
    if (CBUI_Camera* camera = CBUI_Camera::Instance()) area->cameraForPositioning = camera->mainCamera;
}

// Fits the map's own camera to the canvas on each frame, so a change of the window size or canvas
// scale is followed. A perspective camera is left alone.
void CL_StageSelect_DraggableMap::LateUpdate() {
  CUI_DraggableScalableArea* area = DSArea.Get();
  engine::Camera* camera = area ? area->cameraForPositioning.Get() : nullptr;
  if (!camera || !camera->orthographic()) return;
  // The scene's shared UI camera is not the map's to size; the map's own positioning camera is.
  if (CBUI_Camera* ui = CBUI_Camera::Instance(); ui && ui->mainCamera.Get() == camera) return;
  // The walk goes on to the top and keeps the last canvas found, which is the outermost one.
  engine::Canvas* canvas = nullptr;
  for (engine::Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) canvas = c;
  // A canvas that has no scale yet would make the division below meaningless.
  if (!canvas || canvas->scaleFactor() <= 0.0f) return;
  // The orthographic size is half the height in view, so one world unit matches one canvas unit. A
  // screen 1080 high with a scale factor of 1.5 gives 360.
  const float size = static_cast<float>(engine::Screen::height()) * 0.5f / canvas->scaleFactor();
  if (camera->orthographicSize() != size) camera->orthographicSize(size);
}

// Chapter buttons reach this through ForwardToMap, so a press on a button counts for the area as a
// press on the map itself.
void CL_StageSelect_DraggableMap::OnMouseDown() {
  if (CUI_DraggableScalableArea* area = DSArea.Get()) area->OnMouseDown();
}

// Ends a press that OnMouseDown passed on, so the area gets both halves of a press made on a
// button.
void CL_StageSelect_DraggableMap::OnMouseUpIndirect() {
  if (CUI_DraggableScalableArea* area = DSArea.Get()) area->OnMouseUp();
}

void CL_StageSelect_DraggableMap::TryRollbackAndZoomOut() {
  if (CL_StageSelect_MapController* controller = mapController.Get()) controller->TryRollbackAndZoomOut();
}
