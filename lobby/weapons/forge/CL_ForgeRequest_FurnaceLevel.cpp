/*
 * Rolls a displayed experience value towards a target and derives the level, the text and the bar
 * from it. SetForgeLevel sets the target and forces a full write; Update then repeats the step
 * each frame and writes the texts only when they change. The level is always computed from the
 * rolling value, not from the target.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceLevel.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_FurnaceLevel);

namespace {
// Without a player or a forge the experience reads as 0.
float FurnacePlayerExp() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->Forge() ? static_cast<float>(player->Forge()->ForgeExp()) : 0.0f;
}
}  // namespace

void CL_ForgeRequest_FurnaceLevel::Bind() {
  engine::Transform* root = transform();
  TemplateViews::Bind(ForgeLevelNumber, root, "Level");
  TemplateViews::Bind(ForgeExpNumber, root, "Exp");
  // A fill that is already assigned is kept, so Bind can run repeatedly.
  if (!ProgressFill)
    if (engine::Transform* fill = root->Find("Bar/Fill"))
      ProgressFill = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(fill));
}

void CL_ForgeRequest_FurnaceLevel::WriteLevel(int32_t level) {
  currentForgeLevelCache = level;
  if (engine::Text* t = ForgeLevelNumber.Get())
    t->text(CLocalizationManager::GetFormattedString("Lobby.Forge.FurnaceLevel", {level}));
}

void CL_ForgeRequest_FurnaceLevel::OnEnable() {
  Bind();
  // Only the first enable writes the level directly; later ones leave it to the rolling update.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  WriteLevel(CPlayerInfo::GetForgeLevelFromTotalExp(static_cast<int32_t>(FurnacePlayerExp())));
}

void CL_ForgeRequest_FurnaceLevel::SetForgeLevel() { SetForgeLevel(FurnacePlayerExp()); }

void CL_ForgeRequest_FurnaceLevel::SetForgeLevel(float exp) {
  Bind();
  expTo = exp;
  UpdateForgeLevel(true);
}

void CL_ForgeRequest_FurnaceLevel::Update() { UpdateForgeLevel(false); }

void CL_ForgeRequest_FurnaceLevel::UpdateForgeLevel(bool force) {
  // At 0.016 s a frame the share is 0.16, so from 0 to 100 the value goes to 16, then 29.44.
  // Frames of 0.1 s or longer arrive in one step, and the clamp prevents overshooting.
  const float share = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
  expFrom += (expTo - expFrom) * share;
  // Close enough is there, so the counter settles on the player's own value.
  if (std::fabs(expTo - expFrom) < 0.5f) expFrom = expTo;
  // Rounding up switches the level slightly early: if a level starts at 100, a value of 99.2
  // already counts as in it. inLevel is then -0.8, which the cast prints as 0 and the clamp below
  // turns into an empty bar.
  const int32_t level = CPlayerInfo::GetForgeLevelFromTotalExp(static_cast<int32_t>(std::ceil(expFrom)));
  if (force || level != currentForgeLevelCache) WriteLevel(level);
  const int32_t start = CPlayerInfo::GetTotalExplFromForgeLevel(level);
  const int32_t next = CPlayerInfo::GetTotalExplFromForgeLevel(level + 1);
  const float inLevel = expFrom - static_cast<float>(start);
  const float span = static_cast<float>(std::max(next - start, 0));
  if (force || std::fabs(inLevel - currentForgeExpCache) > 0.001f) {
    currentForgeExpCache = inLevel;
    if (engine::Text* t = ForgeExpNumber.Get())
      t->text(CompositeFormat::Format("{0}/{1}", static_cast<int32_t>(inLevel), static_cast<int32_t>(span)));
  }
  // When the next level needs no more experience than this one, the span is 0; the bar shows full
  // and the division is avoided.
  progress_ = span > 0.0f ? std::clamp(inLevel / span, 0.0f, 1.0f) : 1.0f;
  if (engine::RectTransform* fill = ProgressFill.Get()) fill->anchorMax(engine::Vector2(progress_, 1.0f));
}

void CL_ForgeRequest_FurnaceLevel::Show(bool show, bool animated) { clip_.Show(*this, animator, show, animated); }
