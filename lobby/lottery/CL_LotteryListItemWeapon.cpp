/*
 * Shows a featured weapon on its carousel card: a turning model, the one light that matches its
 * rarity, blinking light trails and the weapon's description. Setup records the weapon and fills
 * the card at once if it is active; otherwise OnEnable fills it later. InnerSetup does the work
 * and skips a weapon it already shows, while LateUpdate animates the trails and turns the model
 * each frame.
 */
#include "lobby/lottery/CL_LotteryListItemWeapon.h"

#include <cmath>

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CWeaponDescription.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryListItemWeapon);

void CL_LotteryListItemWeapon::Awake() { Bind(); }

// Runs once, from Awake or from Setup, whichever comes first, since a card can be set up before it
// has been awake.
void CL_LotteryListItemWeapon::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(LightRoot, root, "LightRoot");
  TemplateViews::Bind(Weapon3D, root, "Weapon3D");
  TemplateViews::BindObject(Star1_2Light, root, "Lights/Star1_2Light");
  TemplateViews::BindObject(Star3Light, root, "Lights/Star3Light");
  TemplateViews::BindObject(Star4Light, root, "Lights/Star4Light");
  TemplateViews::BindObject(Star5Light, root, "Lights/Star5Light");
  TemplateViews::Bind(WeaponDescription, root, "Info/Weapon");
  // Trails assigned beforehand are kept; otherwise the children of "Trails" are taken in order,
  // and that order sets their blink phase.
  if (LightTrails.empty())
    if (engine::Transform* trails = root->Find("Trails"))
      for (int32_t i = 0; i < trails->childCount(); ++i)
        if (auto* g = trails->GetChild(i)->GetComponent<engine::Graphic>()) LightTrails.emplace_back(g);
}

void CL_LotteryListItemWeapon::Setup(LotteryListItemWeaponData data) {
  Bind();
  // Set up first while shown, then keep the record for the next enabling.
  if (gameObject()->activeInHierarchy()) {
    _data = data;
    InnerSetup();
  }
  _data = std::move(data);
}

void CL_LotteryListItemWeapon::OnEnable() {
  if (!_data.actionId.empty()) InnerSetup();
}

void CL_LotteryListItemWeapon::InnerSetup() {
  auto action = CDatabase::Action().GetData(_data.actionId);
  if (!action) {
    CLog::Error("weaponData.ActionData == null, Setup(LotteryListItemWeaponData data)", "Lottery");
    return;
  }
  // The id is stored only after the lookup succeeds, so re-enabling the card with the same weapon
  // leaves its model alone.
  if (_data.actionId == _actionId) return;
  _actionId = _data.actionId;
  Show3D(false);
  // Stage() has to run before the restart, because it creates the showcase_ that the next line
  // hands over.
  Stage().rotateSpeed = RotateSpeed;
  LotteryWeaponStage::Restart(_spawnWeaponCoroutine, showcase_, Weapon3D, _actionId, Scale);
  // A weapon without a description counts as rarity 0 and gets the 1-2 star light; a rarity above
  // 5 lights none.
  const int32_t rarity = action->m_desc ? action->m_desc->m_rarity : 0;
  const std::pair<engine::GameObject*, bool> lights[] = {{Star1_2Light.Get(), rarity < 3},
                                                         {Star3Light.Get(), rarity == 3},
                                                         {Star4Light.Get(), rarity == 4},
                                                         {Star5Light.Get(), rarity == 5}};
  for (const auto& [light, on] : lights)
    if (light) light->SetActive(on);
  if (CWeaponDescription* d = WeaponDescription.Get()) d->SetWeapon(action, EWeaponQuality::PREFECT);
}

float CL_LotteryListItemWeapon::TrailAlpha(float t, int32_t i, float speed) {
  // A triangle wave: at speed 1, trail 0 has alpha 1 at t = 0, 0 at t = 1 and 1 again at t = 2.
  // fmod keeps the sign of its input, hence the added 2 for negative values.
  const float x = std::fmod((t + static_cast<float>(i)) * speed, 2.0f);
  return std::fabs((x < 0.0f ? x + 2.0f : x) - 1.0f);
}

void CL_LotteryListItemWeapon::Show3D(bool show) {
  if (engine::Transform* t = Weapon3D.Get()) t->gameObject()->SetActive(show);
  if (engine::GameObject* go = LightRoot.Get()) go->SetActive(show);
}

void CL_LotteryListItemWeapon::OnDestroy() { LotteryWeaponStage::Stop(_spawnWeaponCoroutine); }

void CL_LotteryListItemWeapon::LateUpdate() {
  const float t = engine::Time::time();
  for (size_t i = 0; i < LightTrails.size(); ++i)
    if (engine::Graphic* g = LightTrails[i].Get())
      g->color(engine::Color(1, 1, 1, TrailAlpha(t, static_cast<int32_t>(i), LightTrailsBlinkSpeed)));
  CL_WeaponInventoryPage::TurnWeaponModel(Stage());
}

LotteryWeaponStage::Showcase& CL_LotteryListItemWeapon::Stage() {
  if (!showcase_ || showcaseOwner_ != this) {
    showcase_ = std::make_shared<LotteryWeaponStage::Showcase>();
    showcaseOwner_ = this;
  }
  return *showcase_;
}
