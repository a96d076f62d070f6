/*
 * Fills one row of the switcher and passes its presses on. The button is subscribed to once, in
 * Awake, while SetUp only swaps the stored callback, so a reused row can be filled again without a
 * second handler firing.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item);

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item::Awake() {
  IUI_Button* button = Button.Get();
  if (!button) return;
  engine::Ref<CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item> self(this);
  pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
    if (auto* item = self.Get()) item->Press();
  });
  // Remembers the button that was actually subscribed to, so OnDestroy takes the handle off that
  // one even if Button has been pointed elsewhere.
  subscribed_ = engine::Ref<IUI_Button>(button);
}

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item::OnDestroy() {
  if (IUI_Button* button = subscribed_.Get()) button->OnPressed.Remove(pressHandle_);
  pressHandle_ = 0;
}

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item::Press() {
  // A row pressed before its first SetUp has no callback yet and does nothing.
  if (_callback) _callback();
}

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item::SetUp(const std::string& layerName,
                                                                  const std::string& layerNumberName, bool showlock,
                                                                  std::function<void()> callback, bool showInterFrame,
                                                                  bool showEndFrame, bool current) {
  _callback = std::move(callback);
  // An empty number hides its object and leaves the name at y 0; "Layer 2" shows it and puts the
  // name at -12.
  const bool hasNumber = !layerNumberName.empty();
  if (engine::GameObject* go = LayerNumberGO.Get()) go->SetActive(hasNumber);
  if (engine::Text* t = LayerNumberText.Get()) t->text(layerNumberName);
  // The name moves down a little to leave room for the number above it.
  if (engine::GameObject* go = LayerNameGO.Get())
    go->transform()->localPosition(engine::Vector3(0.0f, hasNumber ? -12.0f : 0.0f, 0.0f));
  // The same name goes into three texts, any of which the template may omit.
  for (engine::Text* t : {LayerNameText.Get(), LayerNameText2.Get(), LayerNameText3.Get()})
    if (t) t->text(layerName);
  if (engine::GameObject* go = InterFrameGO.Get()) go->SetActive(showInterFrame);
  if (engine::GameObject* go = EndFrameGO.Get()) go->SetActive(showEndFrame);
  if (engine::GameObject* go = CurrentGO.Get()) go->SetActive(current);
  if (engine::GameObject* go = LockGO.Get()) go->SetActive(showlock);
}
