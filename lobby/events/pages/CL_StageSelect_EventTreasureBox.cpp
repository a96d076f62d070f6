/*
 * Shows an event treasure box one phase per page, with the prizes of that phase as cells.
 * SetTreasureBox takes the box and opens the page of its present phase; SetPage, which the two
 * page buttons call as well, rebuilds the models, hands them to the list and decides which page
 * buttons show. Each cell then derives its left and complete marks from the counts in its model.
 * Awake ties the buttons to the panel and OnDestroy unties them.
 */
#include "lobby/events/pages/CL_StageSelect_EventTreasureBox.h"

#include "core/base/CLog.h"
#include "lobby/pages/ScrollListBinding.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTreasureBox_ListItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTreasureBox_List);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTreasureBox);

void CL_StageSelect_EventTreasureBox_ListItem::Awake() { EnsureController(); }

void CL_StageSelect_EventTreasureBox_ListItem::EnsureController() {
  // Reached from Awake and from OnSetData, whichever comes first; Init has to run before the first
  // ShowTrs, and the flag keeps it to one run.
  if (controllerReady_) return;
  controllerReady_ = true;
  activeController.SaveRectTransform = {ItemLeftWrap, CompleteWrap};
  activeController.Init();
}

void CL_StageSelect_EventTreasureBox_ListItem::OnSetData(
    const std::shared_ptr<CL_StageSelect_EventTreasureBox_ListItemModel>& model, int32_t) {
  if (!model) return;
  EnsureController();
  if (CItemView* view = ItemView.Get()) {
    view->Set(model->ItemId);
    view->SetText(std::to_string(model->Quantity));
  }
  leftShown_ = model->Count != 0;
  // A prize with a Count of 5 and 2 left shows the left mark, with 0 left the complete mark; a
  // Count of 0 shows neither.
  completeShown_ = model->Count != 0 && model->Left == 0;
  if (completeShown_) leftShown_ = false;
  if (engine::Text* left = ItemLeftText.Get()) left->text(std::to_string(model->Left));
  activeController.ShowTrs(ItemLeftWrap.Get(), leftShown_);
  activeController.ShowTrs(CompleteWrap.Get(), completeShown_);
}

void CL_StageSelect_EventTreasureBox::Awake() {
  // The prize grid's cell template is the first prize of the template's grid.
  if (CL_StageSelect_EventTreasureBox_List* list = BoxList.Get())
    BindToParentViewport<CL_StageSelect_EventTreasureBox_ListItem>(*list);
  activeController.SaveRectTransform.clear();
  for (const engine::Ref<IUI_Button>& b : {NextPageBtn, PreviousPageBtn})
    if (IUI_Button* button = b.Get())
      activeController.SaveRectTransform.emplace_back(dynamic_cast<engine::RectTransform*>(button->transform()));
  activeController.Init();
  engine::Ref<CL_StageSelect_EventTreasureBox> self(this);
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(CL_StageSelect_EventTreasureBox&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    // The handler keeps a Ref and not this, so a press after the panel is gone does nothing.
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (CL_StageSelect_EventTreasureBox* panel = self.Get()) act(*panel);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  for (const engine::Ref<IUI_Button>& exit : ExitBtn)
    on(exit, [](CL_StageSelect_EventTreasureBox& p) {
      if (p.OnExit) p.OnExit();
    });
  on(NextPageBtn, [](CL_StageSelect_EventTreasureBox& p) { p.SetPage(p.currentPage + 1); });
  on(PreviousPageBtn, [](CL_StageSelect_EventTreasureBox& p) { p.SetPage(p.currentPage - 1); });
}

void CL_StageSelect_EventTreasureBox::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_StageSelect_EventTreasureBox::Show(bool show, bool anim) {
  shown_ = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

void CL_StageSelect_EventTreasureBox::SetTreasureBox(std::shared_ptr<TreasureBox> box) {
  if (!box) {
    CLog::Error("treasureBox is null!");
    return;
  }
  if (box->Box.empty()) {
    // The owners never show a box without phases; keeping what was shown is the safe reading.
    CLog::Error("treasureBox.Box is null!");
    return;
  }
  // Replaced after both checks, so a refused box leaves the present one and its page in place.
  _treasureBox = std::move(box);
  const auto n = static_cast<int32_t>(_treasureBox->Box.size());
  const int32_t phase = _treasureBox->BoxPhase();
  // Caps a phase past the last one: with 3 phases, a phase of 3 opens page 2.
  SetPage(phase < n ? phase : n - 1);
}

void CL_StageSelect_EventTreasureBox::SetPage(int32_t page) {
  if (!_treasureBox || _treasureBox->Box.empty()) return;
  const auto n = static_cast<int32_t>(_treasureBox->Box.size());
  // Wraps in both directions; n is added because % keeps the sign: with 3 phases, page -1 gives
  // -1, then 2, and page 3 gives 0.
  const int32_t index = ((page % n) + n) % n;
  currentPage = index;
  models_.clear();
  // A null phase leaves the list empty instead of keeping the previous page's cells.
  if (const auto& phase = _treasureBox->Box[static_cast<size_t>(index)]) {
    for (const auto& reward : phase->GetRewards()) {
      auto model = std::make_shared<Model>();
      if (reward.Item) {
        model->ItemId = reward.Item->ItemId;
        model->Quantity = reward.Item->Quantity;
      }
      model->Count = reward.Count;
      model->Left = reward.Left;
      models_.push_back(std::move(model));
    }
  }
  if (CL_StageSelect_EventTreasureBox_List* list = BoxList.Get()) list->SetData(models_);
  // With a single phase both buttons are hidden.
  previousShown_ = index != 0;
  nextShown_ = index < n - 1;
  if (IUI_Button* prev = PreviousPageBtn.Get())
    activeController.ShowTrs(dynamic_cast<engine::RectTransform*>(prev->transform()), previousShown_);
  if (IUI_Button* next = NextPageBtn.Get())
    activeController.ShowTrs(dynamic_cast<engine::RectTransform*>(next->transform()), nextShown_);
}
