/*
 * Turns objects toward the battle camera, destroys objects whose time has run out, and runs the
 * battle's speech bubble. A line passes from the manager to its first bubble, which fills in
 * portrait and text, appears, and starts a coroutine that hides it again. Parts of a bubble that
 * are not set are skipped, so it works without a portrait or a transition.
 */
#include "battle/input/CB_DialogManager.h"

#include "battle/core/CB_Camera.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

CLIENT_REGISTER_COMPONENT(CBE_BillBoard);
CLIENT_REGISTER_COMPONENT(CBE_DestoryTimer);
CLIENT_REGISTER_COMPONENT(CB_Dialog);
CLIENT_REGISTER_COMPONENT(CB_DialogManager);

void CBE_BillBoard::LookAtCamera() {
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* main = camera ? camera->mainCamera.Get() : nullptr;
  engine::Transform* self = transform();
  if (!main || !main->transform() || !self) return;
  const engine::Vector3 to = main->transform()->position() - self->position();
  // With the board practically at the camera (closer than 0.00001) there is no direction to look
  // along, so the old rotation stays.
  if (engine::Vector3::Dot(to, to) <= 1e-10f) return;
  const engine::Vector3 up = main->transform()->rotation() * engine::Vector3(0.0f, 1.0f, 0.0f);
  self->rotation(engine::Quaternion::LookRotation(to, up));
}

void CBE_DestoryTimer::Start() { t = engine::Time::time(); }

void CBE_DestoryTimer::Update() {
  if (engine::Time::time() - t >= timer && gameObject()) engine::Object::DestroyImmediate(gameObject());
}

void CB_Dialog::Start() { Appear(false, false); }

void CB_Dialog::Appear(bool show, bool anim) {
  // Without a transition the bubble's own object is shown and hidden at once.
  if (CUI_Transition* tr = Transition.Get()) tr->Show(show, anim);
  else if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CB_Dialog::Show(std::shared_ptr<const engine::Sprite> iconsp, const std::string& line) {
  if (CUI_UGUIAtlasSpriteAssigner* portrait = icon.Get()) portrait->SetSprite(std::move(iconsp));
  if (engine::Text* text = dialog.Get()) text->text(line);
  Appear(true, true);
  // The countdown of the previous line has to end first. With lines at 0 s and 1 s it would
  // otherwise hide the second one at 3 s, after only 2 s on screen.
  StopAllCoroutines();
  StartCoroutine(HideLater());
}

engine::IEnumerator CB_Dialog::HideLater() {
  co_yield engine::WaitForSeconds(kShowSeconds);
  Appear(false, true);
}

void CB_DialogManager::Show(std::shared_ptr<const engine::Sprite> iconsp, const std::string& line) {
  if (Dialogs.empty()) return;
  if (CB_Dialog* bubble = Dialogs.front().Get()) bubble->Show(std::move(iconsp), line);
}
