/*
 * Looks up its parts on Awake or on the first Show, whichever comes first, filling in only what
 * was not assigned. A press goes out through OnPressed with the mode held at that moment, so
 * SetIcon decides both which icons are visible and what the listeners receive.
 */
#include "lobby/stages/CL_StageSelect_EventBtn.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventBtn);

void CL_StageSelect_EventBtn::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Button) Button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  if (MainIcons.empty())
    if (engine::Transform* t = root->Find("MainIcon")) MainIcons.emplace_back(t->gameObject());
  if (EventIcons.empty())
    if (engine::Transform* t = root->Find("EventIcon")) EventIcons.emplace_back(t->gameObject());
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  if (IUI_Button* b = Button.Get()) {
    engine::Ref<CL_StageSelect_EventBtn> self(this);
    pressHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_EventBtn* btn = self.Get()) btn->OnPressed.Invoke(btn, btn->_iconMode);
    });
  }
  // Applies the mode held so far, so a SetIcon made before binding is carried over to icons found
  // here.
  SetIcon(_iconMode);
}

void CL_StageSelect_EventBtn::OnDestroy() {
  if (IUI_Button* b = Button.Get()) b->OnPressed.Remove(pressHandle_);
  pressHandle_ = 0;
}

void CL_StageSelect_EventBtn::SetIcon(EIconMode mode) {
  _iconMode = mode;
  for (auto& icon : MainIcons)
    if (engine::GameObject* g = icon.Get()) g->SetActive(mode == EIconMode::MAIN);
  for (auto& icon : EventIcons)
    if (engine::GameObject* g = icon.Get()) g->SetActive(mode == EIconMode::EVENT);
}

void CL_StageSelect_EventBtn::Show(bool show, bool anim) {
  // Binding first lets a Show that precedes Awake find the Transition.
  Bind();
  shown_ = show;
  if (CUI_Transition* t = Transition.Get())
    t->Show(show, anim);
  else
    gameObject()->SetActive(show);
}
