/*
 * Shows a column of skill boxes, one per level and joined by arrows, as an overlay on the current
 * page. Setup has to run first: it builds the unit data for the levels and copies the template's
 * box and arrow until there are enough. ShowSkillDetail then chooses between break data and level
 * data, fills and shows the boxes that have an entry, sizes the scrolled content, hides the menus
 * and opens the overlay. While it is open, a page change callback registered with the lobby turns
 * navigation into a call of Exit.
 */
#include "lobby/units/CL_UnitDetail_SkillDetailPanel.h"

#include "data/CUnitLevel.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Mask.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_SkillDetailPanel);

namespace {

// Gives the stem of the title's localization key: ShowSkillDetail appends "Detail", so BreakSkill
// becomes "BreakSkillDetail" under "UnitDetail". A value outside the enum falls back to the active
// skill's name.
const char* SkillTypeName(CL_SkillBox::ESkillType type) {
  switch (type) {
    case CL_SkillBox::ESkillType::ActiveSkill: return "ActiveSkill";
    case CL_SkillBox::ESkillType::PassiveSkill: return "PassiveSkill";
    case CL_SkillBox::ESkillType::PropertySkill: return "PropertySkill";
    case CL_SkillBox::ESkillType::BreakSkill: return "BreakSkill";
    case CL_SkillBox::ESkillType::DefenseSkill: return "DefenseSkill";
  }
  return "ActiveSkill";
}

// The height of one box and of the arrow after it, for stacking the copies.
constexpr float kBoxHeight = 150.0f;
// Together with the box height this makes a step of 190 from one box to the next.
constexpr float kArrowHeight = 40.0f;

}  // namespace

void CL_UnitDetail_SkillDetailPanel::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  // The boxes stand in "Boxes", the content of the viewport "Scroll" when there is one.
  engine::Transform* viewport = root->Find("Scroll");
  // The same prefix serves the box and arrow lookups below, so a template works with or without
  // the viewport.
  const std::string boxes = viewport ? "Scroll/Boxes" : "Boxes";
  if (!parentTrs)
    if (engine::Transform* t = root->Find(boxes)) parentTrs = engine::Ref<engine::Transform>(t);
  TemplateViews::Bind(titleText, root, "Title");
  if (!closeButton) closeButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Close"));
  if (!blackButton) blackButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Backdrop"));
  // Only the template's first box and arrow are collected here; Setup makes the copies from them.
  if (skillBoxList.empty())
    if (auto* box = TemplateViews::On<CL_SkillBox>(root, boxes + "/Box")) skillBoxList.emplace_back(box);
  if (arrowDecoList.empty())
    if (engine::Transform* t = root->Find(boxes + "/Arrow")) arrowDecoList.emplace_back(t->gameObject());
  auto* view = dynamic_cast<engine::RectTransform*>(viewport);
  auto* content = dynamic_cast<engine::RectTransform*>(parentTrs.Get());
  // Scrolling needs both the viewport and the content as RectTransforms. Without them scrollRect
  // stays empty, and ShowSkillDetail checks for that.
  if (!scrollRect && view && content) {
    // Up and down only, and nothing of the boxes outside the viewport.
    if (!view->gameObject()->GetComponent<engine::Mask>()) view->gameObject()->AddComponent<engine::Mask>();
    engine::ScrollRect* scroll = view->gameObject()->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal(false);
    scroll->vertical(true);
    scroll->viewport(view);
    scroll->content(content);
    scrollRect = engine::Ref<engine::ScrollRect>(scroll);
  }
}

void CL_UnitDetail_SkillDetailPanel::Start() {
  Bind();
  // This flag is separate from bound_, because Bind may have run long before Start; it keeps the
  // handlers from being added twice.
  if (buttons_) return;
  buttons_ = true;
  engine::Ref<CL_UnitDetail_SkillDetailPanel> self(this);
  for (auto* ref : {&closeButton, &blackButton})
    if (IUI_Button* b = ref->Get()) b->OnPressed.Add([self](IUI_Button*) {
        if (CL_UnitDetail_SkillDetailPanel* p = self.Get()) p->Exit();
      });
}

void CL_UnitDetail_SkillDetailPanel::OnDestroy() {
  // No navigation may stay refused once the overlay is gone.
  if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && preChangeHandle_) lobby->RemovePrePageChangeCallback(preChangeHandle_);
  preChangeHandle_ = 0;
}

void CL_UnitDetail_SkillDetailPanel::Exit() {
  // A set OnExit replaces the default hide, so it has to lead to Show(false, ...) itself; until
  // then the page change callback stays registered and navigation stays refused.
  if (OnExit)
    OnExit();
  else
    Show(false, true);
}

void CL_UnitDetail_SkillDetailPanel::Setup(const std::string& unitId, int32_t breakLevel) {
  Bind();
  // The old unit's data goes before the database check, so without a loaded database both lists
  // are empty and ShowSkillDetail shows no box.
  _unitDatas.clear();
  _unitBreakDatas.clear();
  if (!CDatabase::Unit().IsLoaded()) return;
  // Entry b - 1 holds the unit at break b, ten entries in all; a null result keeps its place, so
  // the index still matches the level.
  for (int32_t b = 1; b <= 10; ++b) {
    CUnitLevel level;
    level.LevelBreak = b;
    _unitBreakDatas.push_back(CDatabase::Unit().GetUnitDataWithLevel(unitId, &level, true, false, false));
  }
  for (int32_t i = 1; i <= 5; ++i) {
    // The five entries differ only in i, while the caller's breakLevel is the same in each.
    CUnitLevel level(1, i, i, i, breakLevel, 0, 1, i);
    _unitDatas.push_back(CDatabase::Unit().GetUnitDataWithLevel(unitId, &level, true, false, false));
  }
  if (skillBoxList.empty() || arrowDecoList.empty() || !parentTrs) return;
  // Each pass adds a box, and an arrow unless that box was the last: one box and one arrow grow to
  // kBoxCount boxes and one arrow fewer. A later Setup finds the list full and adds nothing.
  while (static_cast<int32_t>(skillBoxList.size()) < kBoxCount) {
    skillBoxList.emplace_back(engine::Object::Instantiate(skillBoxList.front().Get(), parentTrs.Get()));
    if (static_cast<int32_t>(skillBoxList.size()) < kBoxCount)
      arrowDecoList.emplace_back(engine::Object::Instantiate(arrowDecoList.front().Get(), parentTrs.Get()));
  }
  Layout();
}

void CL_UnitDetail_SkillDetailPanel::Layout() {
  // Box j and below it arrow j, which leads to box j + 1.
  for (size_t j = 0; j < skillBoxList.size(); ++j) {
    // Box 0 stands at 0 with its arrow at -150, box 1 at -190 with its arrow at -340, and so on
    // downwards.
    const float y = -static_cast<float>(j) * (kBoxHeight + kArrowHeight);
    if (CL_SkillBox* box = skillBoxList[j].Get())
      if (auto* rect = dynamic_cast<engine::RectTransform*>(box->transform())) rect->anchoredPosition({0, y});
    if (j < arrowDecoList.size())
      if (engine::GameObject* arrow = arrowDecoList[j].Get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(arrow->transform())) rect->anchoredPosition({0, y - kBoxHeight});
  }
}

void CL_UnitDetail_SkillDetailPanel::ShowSkillDetail(CL_SkillBox::ESkillType type) {
  Bind();
  const bool isBreak = type == CL_SkillBox::ESkillType::BreakSkill;
  const auto& datas = isBreak ? _unitBreakDatas : _unitDatas;
  const int32_t levels = LevelCount(type);
  for (size_t i = 0; i < skillBoxList.size(); ++i) {
    CL_SkillBox* box = skillBoxList[i].Get();
    if (!box) continue;
    // A box shows only when the type has that many levels, the list reaches that far and the entry
    // is not null.
    const bool shown = static_cast<int32_t>(i) < levels && i < datas.size() && datas[i];
    box->gameObject()->SetActive(shown);
    // The arrow before a box shows with it.
    if (i > 0 && i - 1 < arrowDecoList.size())
      if (engine::GameObject* arrow = arrowDecoList[i - 1].Get()) arrow->SetActive(shown);
    if (shown) box->SetUnit(datas[i]);
  }
  // Arrows that lead to no existing box are hidden too. With 3 boxes and 4 arrows, i runs from 3
  // to 4 and switches off the arrows at index 2 and 3.
  for (size_t i = skillBoxList.size(); i <= arrowDecoList.size(); ++i)
    if (i > 0 && i - 1 < arrowDecoList.size())
      if (engine::GameObject* arrow = arrowDecoList[i - 1].Get()) arrow->SetActive(false);
  // The content is filled in a second pass, when the boxes to be shown are already active and have
  // their unit.
  for (auto& ref : skillBoxList)
    if (CL_SkillBox* box = ref.Get(); box && box->gameObject()->activeSelf()) box->ShowSkillContent(type);
  if (engine::Text* title = titleText.Get())
    title->text(CLocalizationManager::GetString(std::vector<std::string>{"UnitDetail", std::string(SkillTypeName(type)) + "Detail"}));
  Layout();
  // The content holds the shown boxes and the arrows between them, and opens at the first box.
  const int32_t shown = ShownBoxes();
  if (auto* content = dynamic_cast<engine::RectTransform*>(parentTrs.Get())) {
    // Three boxes give 3 * 150 + 2 * 40 = 530; the check for zero avoids a height of -40.
    const float height = shown > 0 ? static_cast<float>(shown) * kBoxHeight + static_cast<float>(shown - 1) * kArrowHeight : 0.0f;
    content->sizeDelta({content->sizeDelta().x, height});
    content->anchoredPosition({content->anchoredPosition().x, 0.0f});
  }
  // Any scroll movement left from the last opening would otherwise carry the content away from the
  // first box.
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->StopMovement();
  // This has to come before Show, which sets shown_: the menus' state is recorded only while
  // shown_ is still false.
  ShowLobbyMenus(false, true);
  Show(true, true);
}

void CL_UnitDetail_SkillDetailPanel::ShowLobbyMenus(bool show, bool animated) {
  // Outside the lobby (a unit draw's detail box) only the overlay's own top menu, when it has one.
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : TopMenu.Get();
  CL_TopBackBtn* back = lobby && top ? top->BackButton.Get() : nullptr;
  CL_BottomMenu* bottom = lobby ? lobby->BottomMenu.Get() : nullptr;
  // A second hide while open keeps what the first one found.
  if (!show && !shown_)
    menusBefore_ = {top && top->IsShowed(), top && top->IsShowedBar(), back && back->IsShowed(), bottom && bottom->IsShowMenuButton()};
  // Only menus that were visible when the overlay opened are touched, so bringing them back does
  // not reveal one that the page itself had hidden.
  if (top && menusBefore_[0]) top->Show(show, animated);
  if (top && menusBefore_[1]) top->ShowBar(show, animated);
  if (back && menusBefore_[2]) back->Show(show, animated);
  if (bottom && menusBefore_[3]) bottom->ShowMenuButton(show, animated);
}

void CL_UnitDetail_SkillDetailPanel::Show(bool show, bool animated) {
  Bind();
  shown_ = show;
  // The object is activated before the test below, since the transition runs only on an object
  // active in the hierarchy. Under an inactive parent a hide takes effect at once, without a
  // transition.
  if (show) gameObject()->SetActive(true);
  if (CUI_Transition* transition = Transition.Get(); transition && gameObject()->activeInHierarchy()) {
    engine::Ref<CL_UnitDetail_SkillDetailPanel> self(this);
    // A show that comes before the hide has played keeps the overlay.
    transition->Show(show, animated, [self, show] {
      if (CL_UnitDetail_SkillDetailPanel* p = self.Get(); p && !show && !p->shown_) p->gameObject()->SetActive(false);
    });
  } else if (!show) {
    gameObject()->SetActive(false);
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  // A handle of 0 means that no callback is registered, so showing an open overlay again does not
  // add a second one.
  if (show && !preChangeHandle_) {
    engine::Ref<CL_UnitDetail_SkillDetailPanel> self(this);
    // A navigation while open only closes the overlay.
    preChangeHandle_ = lobby->AddPrePageChangeCallback([self](const std::string&, const std::shared_ptr<CSON>&) {
      if (CL_UnitDetail_SkillDetailPanel* p = self.Get()) {
        p->Exit();
        return false;
      }
      // With the overlay destroyed there is nothing to close, and the navigation may go on.
      return true;
    });
  } else if (!show && preChangeHandle_) {
    lobby->RemovePrePageChangeCallback(preChangeHandle_);
    preChangeHandle_ = 0;
  }
}

int32_t CL_UnitDetail_SkillDetailPanel::ShownBoxes() const {
  int32_t n = 0;
  // Counts by the box's own active flag, not the hierarchy's, because ShowSkillDetail asks while
  // the overlay itself may still be inactive. An empty reference counts as 0.
  for (const auto& ref : skillBoxList) n += ref && ref.Get()->gameObject()->activeSelf();
  return n;
}

int32_t CL_UnitDetail_SkillDetailPanel::ShownArrows() const {
  int32_t n = 0;
  for (const auto& ref : arrowDecoList) n += ref && ref.Get()->activeSelf();
  return n;
}
