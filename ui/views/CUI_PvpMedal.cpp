#include "ui/views/CUI_PvpMedal.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(CUI_PvpMedal);

std::string CUI_PvpMedal::LabelFor(const PVP::PvpMedal& medal) {
  if (medal.Medal.empty()) return "";
  return medal.Medal + " " + std::to_string(medal.MedalLevel);
}

void CUI_PvpMedal::SetMedal(const PVP::PvpMedal& medal, AnimationOption option) {
  _medal = medal;
  _lastOption = option;
  engine::Transform* label = transform()->Find("Name");
  if (engine::Text* text = label ? label->gameObject()->GetComponent<engine::Text>() : GetComponent<engine::Text>())
    text->text(LabelFor(medal));
  if (option == AnimationOption::None) return;
  static constexpr const char* kStates[] = {"", "WholeMedalUp", "MedalRankUp", "MedalRankDown"};
  if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->Play(kStates[static_cast<int32_t>(option)]);
}
