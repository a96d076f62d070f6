/*
 * Carries out the steps that weapon list pages share, as static functions that keep no state of
 * their own. What must be undone later goes into the caller's variables: OnPress appends to a list
 * that ReleasePresses empties, and BlurBehind fills the two handles that StopBlurWait needs. A
 * page therefore has to hold on to these until it lets go.
 */
#include "lobby/weapons/WeaponListControls.h"

#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "ui/widgets/CUI_UGUIButton.h"

// Changes the bytes A to Z and leaves the others as they are, so "Épée X" becomes "Épée x".
std::string WeaponListControls::LowerLatin(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool WeaponListControls::Holds(CB_ActionData& action, const std::string& lowerKey) {
  return LowerLatin(action.m_name()).find(lowerKey) != std::string::npos ||
         LowerLatin(action.m_description()).find(lowerKey) != std::string::npos;
}

bool WeaponListControls::ShowFilter(CWeaponSelectPage_WeaponFilter* filter, bool active) {
  if (!filter) return false;
  filter->Show(active, true);
  // Opening asks for no new filtering; closing stores the choices first and then reports true.
  if (active) return false;
  filter->SaveFilter();
  return true;
}

void WeaponListControls::ReleaseSearchInput(engine::Ref<engine::InputField>& input, int subscription) {
  if (engine::InputField* field = input.Get(); field && subscription >= 0) field->onValueChanged.Remove(subscription);
}

// root must not be null. A path that finds nothing is skipped and adds no entry to presses.
void WeaponListControls::OnPress(engine::Transform* root, const char* path, std::function<void()> action, Presses& presses) {
  engine::Transform* t = root->Find(path);
  if (!t) return;
  auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>();
  if (!button) button = t->gameObject()->AddComponent<CUI_UGUIButton>();
  presses.emplace_back(engine::Ref<IUI_Button>(button), button->OnPressed.Add([action](IUI_Button*) { action(); }));
}

void WeaponListControls::ReleasePresses(Presses& presses) {
  for (auto& [button, sub] : presses)
    if (IUI_Button* b = button.Get()) b->OnPressed.Remove(sub);
  presses.clear();
}

// Pages count from 0: page 0 with lastPage 2 reads "1 / 3", with the left arrow hidden and the
// right one shown.
void WeaponListControls::ShowPageControls(engine::Transform* root, int32_t page, int32_t lastPage) {
  if (engine::Transform* number = root->Find("PageNumber"))
    WeaponPageRows::SetText(number->gameObject(), ".", std::to_string(page + 1) + " / " + std::to_string(lastPage + 1));
  if (engine::Transform* left = root->Find("LeftArrow")) left->gameObject()->SetActive(page > 0);
  if (engine::Transform* right = root->Find("RightArrow")) right->gameObject()->SetActive(page < lastPage);
}

bool WeaponListControls::DetailShown(engine::Transform* root) {
  engine::Transform* detail = root->Find("Detail");
  return detail && detail->gameObject()->activeSelf();
}

void WeaponListControls::BlurBehind(bool atOnce, CLobbyManager* manager, engine::Coroutine& wait,
                                    engine::Ref<engine::MonoBehaviour>& waitOn) {
  // Without a manager there is nothing to run the wait on, so the blur starts at once.
  if (atOnce || !manager) {
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
    return;
  }
  wait = manager->StartCoroutine(CL_WeaponInventoryPage::WaitForCameraBlur(1.0f));
  waitOn = engine::Ref<engine::MonoBehaviour>(manager);
}

void WeaponListControls::StopBlurWait(engine::Coroutine& wait, engine::Ref<engine::MonoBehaviour>& waitOn) {
  // The wait is stopped on the behaviour that started it; clearing both handles makes a second
  // call do nothing.
  if (engine::MonoBehaviour* on = waitOn.Get(); on && wait) on->StopCoroutine(wait);
  wait = engine::Coroutine();
  waitOn = engine::Ref<engine::MonoBehaviour>();
}
