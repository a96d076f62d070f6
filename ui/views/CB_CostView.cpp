/*
 * Draws a step count as a gauge by setting the bar's fill, the pointer's angle and the number
 * together, and switches its look by swapping sprites, flags and colours. Widgets are reached
 * through references and skipped when unset, so a template may leave some out. The number's chosen
 * colour is kept in colorSP, from which the dimmed one is worked out.
 */
#include "ui/views/CB_CostView.h"

#include <string>

CLIENT_REGISTER_COMPONENT(CB_CostView);

namespace {

engine::Image* ImageOf(const engine::Ref<CUI_UGUIAtlasSpriteAssigner>& assigner) {
  CUI_UGUIAtlasSpriteAssigner* a = assigner.Get();
  return a ? a->Target() : nullptr;
}

}  // namespace

void CB_CostView::SetNumber(int32_t n) {
  // The cast to float comes before the division, or 3 of 12 would give 0. Here it gives a fill of
  // 0.25 and an angle of 360 - 90 = 270.
  const float share = static_cast<float>(n) / static_cast<float>(kSteps);
  if (engine::Image* bar = ImageOf(BarSpriteAssigner)) bar->fillAmount(share);
  if (engine::Transform* pointer = Pointer.Get()) pointer->localEulerAngles({0.0f, 0.0f, 360.0f - share * 360.0f});
  if (CUI_UGUITextView* number = cost.Get()) number->m_text(std::to_string(n));
}

void CB_CostView::SetType(ColorType type) {
  const bool delay = type == ColorType::Delay;
  const std::string barSprite = BarSpriteName + (delay ? DelaySpriteSuffix : NormalSpriteSuffix);
  if (CUI_UGUIAtlasSpriteAssigner* bar = BarSpriteAssigner.Get()) {
    if (SpriteAtlas)
      bar->SetSprite(SpriteAtlas->GetSprite(barSprite));
    else if (!BarSpriteName.empty())
      // A dial placed by a template alone has no cache of its own: the bar's assigner takes the
      // sprite from the atlas its template names.
      bar->SetSpriteByName(barSprite);
  }
  for (CUI_UGUIAtlasSpriteAssigner* flag : {DelayFlagSpriteAssigner.Get(), DelayFlagIconSpriteAssigner.Get()})
    if (flag) flag->gameObject()->SetActive(delay);
}

void CB_CostView::SetSPColor(engine::Color color) {
  colorSP = color;
  SetNumberColor(color);
}

void CB_CostView::SetActiveMode(bool active) {
  const float m = active ? 1.0f : 0.5f;
  for (const auto* assigner : {&PointerSpriteAssigner, &BaseSpriteAssigner, &BarSpriteAssigner, &DelayFlagSpriteAssigner,
                               &DelayFlagIconSpriteAssigner})
    if (engine::Image* image = ImageOf(*assigner)) image->color({m, m, m, 1.0f});
  // Scales colorSP rather than numberColor, so dimming twice does not darken twice: a red of 0.85
  // gives 0.425 each time.
  SetNumberColor({m * colorSP.r, m * colorSP.g, m * colorSP.b, colorSP.a});
}

void CB_CostView::SetNumberColor(engine::Color color) {
  numberColor = color;
  if (CUI_UGUITextView* number = cost.Get()) number->Color(color);
}

void CB_CostView::UseSelfCanvase(bool use) {
  if (use) return;
  if (engine::Canvas* canvas = Canvas.Get()) engine::Object::Destroy(canvas);
  Canvas = nullptr;
}
