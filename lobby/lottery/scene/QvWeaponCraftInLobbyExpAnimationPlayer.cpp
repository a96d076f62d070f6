/*
 * Fills up to two copies of a template box with forge experience gains and starts their fade.
 * Awake looks up the scene references that are not already set. StartNow removes the previous
 * boxes before it makes new ones, and ExitNow removes them through the same CleanUp.
 */
#include "lobby/lottery/scene/QvWeaponCraftInLobbyExpAnimationPlayer.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbySingleExpBox.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCraftInLobbyExpAnimationPlayer);

void QvWeaponCraftInLobbyExpAnimationPlayer::Awake() {
  CSingleton<QvWeaponCraftInLobbyExpAnimationPlayer>::Awake();
  engine::Transform* root = transform();
  if (!canvaus) canvaus = engine::Ref<engine::Transform>(root);
  if (!firstCraftSpawnPos) firstCraftSpawnPos = engine::Ref<engine::Transform>(root->Find("FirstPos"));
  if (!highestQualitySpawnPos) highestQualitySpawnPos = engine::Ref<engine::Transform>(root->Find("SecondPos"));
  if (!expBox)
    if (engine::Transform* t = root->Find("BoxTemplate"))
      expBox = engine::Ref<QvWeaponCraftInLobbySingleExpBox>(t->gameObject()->GetComponent<QvWeaponCraftInLobbySingleExpBox>());
}

std::string QvWeaponCraftInLobbyExpAnimationPlayer::BoxText(const CL_ForgeRequest::ForgeCompleteInfo::ExpInfo& e) {
  // The event is the last part of the localisation key, looked up under Lobby and WeaponCraftExp.
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "WeaponCraftExp", e.Event}) + "+" + std::to_string(e.Exp);
}

void QvWeaponCraftInLobbyExpAnimationPlayer::CleanUp() {
  // A box destroys itself after its fade-out, so its reference may be empty by now and is checked
  // before use.
  for (auto& box : expBoxes)
    if (QvWeaponCraftInLobbySingleExpBox* b = box.Get()) engine::Object::Destroy(b->gameObject());
  expBoxes.clear();
}

void QvWeaponCraftInLobbyExpAnimationPlayer::StartNow(const std::vector<CL_ForgeRequest::ForgeCompleteInfo::ExpInfo>& exps) {
  CleanUp();
  QvWeaponCraftInLobbySingleExpBox* tpl = expBox.Get();
  // CleanUp has already run here, so a missing template or parent leaves the list empty.
  if (!tpl || !canvaus) return;
  // Two places only: later gains are not shown.
  for (size_t i = 0; i < exps.size() && i < 2; ++i) {
    engine::GameObject* made = engine::Object::Instantiate(tpl->gameObject(), canvaus.Get());
    made->SetActive(true);
    auto* box = made->GetComponent<QvWeaponCraftInLobbySingleExpBox>();
    if (!box) continue;
    if (engine::Text* t = box->text.Get()) t->text(BoxText(exps[i]));
    // Gain 0 stands at firstCraftSpawnPos and gain 1 at highestQualitySpawnPos; without its marker
    // a copy keeps the position it was made with.
    engine::Transform* at = i == 0 ? firstCraftSpawnPos.Get() : highestQualitySpawnPos.Get();
    if (at) made->transform()->localPosition(at->localPosition());
    made->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    box->FadeIn();
    expBoxes.emplace_back(box);
  }
}
