/*
 * Sizes and colours the rings of a unit's circle. Each setter returns early when its value is
 * unchanged, and otherwise passes the affected rings through Init again.
 */
#include "battle/hud/CBFI_HUD_Circle.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD_Circle);

namespace {
// Runs Init with the ring's present values, so that a changed UV rectangle is taken up.
void Rebuild(CGeo2D_Cricle* ring) {
  if (ring) ring->Init(ring->m_radius(), ring->m_thickness(), ring->m_fraction(), ring->m_color());
}
}  // namespace

void CBFI_HUD_Circle::SetSize(float s) {
  if (s == _size) return;
  _size = s;
  if (CGeo2D_Cricle* r = HudBase.Get()) r->Init(s, transparent ? 0.025f : 0.05f, 1.0f, engine::Color::white());
  // The other rings keep fixed offsets from the base: size 1 puts the shadow at 1.13, the front at
  // 1.048 and the back at 0.928.
  if (CGeo2D_Cricle* r = HudBaseShadow.Get()) r->Init(s + 0.13f, 0.25f, 1.0f, r->m_color());
  if (CGeo2D_Cricle* r = HudBaseFront.Get()) r->Init(s + 0.048f, 0.05f, 0.25f, r->m_color());
  if (CGeo2D_Cricle* r = HudBaseBack.Get()) r->Init(s - 0.047f - 0.025f, -0.025f, 0.25f, r->m_color());
}

void CBFI_HUD_Circle::SetTeam(EB_Team value) {
  if (value == team) return;
  team = value;
  const bool friendly = value == EB_Team::Player1;
  if (CGeo2D_Cricle* r = HudBase.Get()) {
    r->shouldOverrideDefaultUVToCustomAtlaRect = true;
    // Player1 uses the atlas from 0.6 to 1.0 in height, other teams 0.2 to 0.6; the marks below
    // use the strip under 0.2.
    r->normalizedCustomUVRect = engine::Rect(0.0f, friendly ? 0.6f : 0.2f, 1.0f, 0.4f);
    Rebuild(r);
  }
  for (CGeo2D_Cricle* r : {HudBaseFront.Get(), HudBaseBack.Get()}) {
    if (!r) continue;
    r->shouldOverrideDefaultUVToCustomAtlaRect = true;
    r->normalizedCustomUVRect = engine::Rect(friendly ? 0.0f : 0.0625f, 0.0f, 0.0625f, 0.2f);
    Rebuild(r);
  }
}

void CBFI_HUD_Circle::ShowFront(bool show) {
  for (CGeo2D_Cricle* r : {HudBaseFront.Get(), HudBaseBack.Get()})
    if (r && r->gameObject()) r->gameObject()->SetActive(show);
}

void CBFI_HUD_Circle::SetTransparent(bool value) {
  if (value == transparent) return;
  transparent = value;
  // SetSize derives the same thickness from the flag, so a later resize keeps it.
  if (CGeo2D_Cricle* r = HudBase.Get()) r->Init(_size, value ? 0.025f : 0.05f, 1.0f, engine::Color::white());
}
