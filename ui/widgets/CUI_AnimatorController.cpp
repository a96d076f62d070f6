#include "ui/widgets/CUI_AnimatorController.h"

#include <algorithm>

#include "engine/object/GameObject.h"

CUI_AnimatorController::CUI_AnimatorController(engine::Animator* a, int32_t layer, std::string_view speedParameter,
                                               std::string_view stateName)
    : _paramHash(engine::Animator::StringToHash(speedParameter)),
      _statNamehash(engine::Animator::StringToHash(stateName)),
      _layer(layer),
      anim(a) {}

bool CUI_AnimatorController::Usable() const {
  engine::Animator* a = anim.Get();
  return a && a->gameObject() && a->gameObject()->activeSelf();
}

void CUI_AnimatorController::Play(float speed) {
  if (!Usable()) return;
  _speed = speed;
  anim->SetFloat(_paramHash, speed);
  const float t = anim->GetCurrentAnimatorStateInfo(_layer).normalizedTime;
  const float clamped = std::clamp(t, 0.0f, 1.0f);
  if (clamped != t) anim->Play(_statNamehash, _layer, clamped);
}

void CUI_AnimatorController::SetLocation(float normalizedTime) {
  if (!Usable()) return;
  anim->Play(_statNamehash, _layer, normalizedTime);
  anim->SetFloat(_paramHash, 0.0f);
}
