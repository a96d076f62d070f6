/*
 * Fits a list of buttons to a page's items and slides the buttons between two x positions. Setup()
 * clones, fills and hides buttons; Show() then moves whatever ButtonList holds, so buttons made by
 * Setup() take part in the slide.
 */
#include "lobby/shell/CL_SubPageList.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_SubPageList);

// Each item fewer narrows the spacing by another 170, from -50 at four items to -390 at two.
std::optional<float> CL_SubPageList::SpacingFor(size_t count) {
  switch (count) {
    case 4:
      return -50.0f;
    case 3:
      return -220.0f;
    case 2:
      return -390.0f;
    default:
      return std::nullopt;
  }
}

void CL_SubPageList::Setup(const std::vector<PageItem>& items) {
  // The first button is the template for clones; without it nothing can be filled.
  if (ButtonList.empty() || !ButtonList.front()) return;
  while (ButtonList.size() < items.size()) {
    engine::GameObject* made =
        engine::Object::Instantiate(ButtonList.front()->gameObject(), parentTransform ? parentTransform.Get() : transform());
    auto* button = made ? made->GetComponent<CL_SubPageList_SubPageButton>() : nullptr;
    // A clone without the button component would never let the list grow, so the loop ends; items
    // beyond the buttons are then left out.
    if (!button) break;
    ButtonList.push_back(engine::Ref<CL_SubPageList_SubPageButton>(button));
  }
  if (auto spacing = SpacingFor(items.size()))
    if (CUI_VerticalLayoutGroup* group = layoutGroup.Get()) group->spacing(*spacing);
  for (size_t i = items.size(); i < ButtonList.size(); ++i)
    if (auto* button = ButtonList[i].Get()) button->gameObject()->SetActive(false);
  for (size_t i = 0; i < items.size() && i < ButtonList.size(); ++i)
    if (auto* button = ButtonList[i].Get()) {
      button->Setup(items[i]);
      button->gameObject()->SetActive(true);
    }
}

void CL_SubPageList::Show(bool show, bool animated) {
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  const float x = show ? (on ? on->localPosition().x : 0.0f) : (off ? off->localPosition().x : 0.0f);
  const size_t n = ButtonList.size();
  for (size_t i = 0; i < n; ++i) {
    // Shown in list order, hidden last button first.
    const size_t index = show ? i : n - 1 - i;
    CL_SubPageList_SubPageButton* button = ButtonList[index].Get();
    engine::Transform* slide = button ? button->transition.Get() : nullptr;
    if (!slide) continue;
    // An earlier slide still running would fight over the position.
    engine::TweenManager::Kill(slide);
    if (!animated) {
      slide->localPosition(engine::Vector3(x, 0.0f, 0.0f));
      continue;
    }
    engine::Vector3 to = slide->localPosition();
    to.x = x;
    // Hiding four buttons starts the last at once and the first after 0.3 s.
    engine::DOLocalMove(slide, to, kSlideSeconds)->SetDelay(static_cast<float>(i) * kSlideStagger);
  }
}
