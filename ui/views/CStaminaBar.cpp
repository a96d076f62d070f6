/*
 * Turns a unit's stored stamina into the bar's fill, marker, number, frame, mood icon and tooltip.
 * SetUnit converts to points and passes them to SetStamina, which works out the fills and lets
 * ApplyCurve place them; it also keeps the recovery time that the tooltip reads later. Update
 * repeats this every fifth frame with the remembered unit and preview, so the bar follows the unit
 * by itself. Awake must run after the references are set, since it notes once which parts exist.
 */
#include "ui/views/CStaminaBar.h"

#include <algorithm>
#include <cmath>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/loop/Time.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CStaminaBar);

namespace {
std::string TeamFormationText(const std::string& key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "TeamFormation", key});
}
template <class... A>
std::string FormatOrRaw(const std::string& format, const A&... args) {
  // Needs at least one argument, as a zero-length array is not valid C++. A format that can't be
  // filled is shown raw.
  const CompositeFormat::Value values[] = {CompositeFormat::Value(args)...};
  return CompositeFormat::TryFormat(format, std::span<const CompositeFormat::Value>(values, sizeof...(A))).value_or(format);
}
}  // namespace

// These flags are never refreshed: a part assigned after Awake stays unused. The three frames
// count only as a set.
void CStaminaBar::Awake() {
  hasFrames_ = GoldFrame && SilverFrame && BronzeFrame;
  hasMarker_ = static_cast<bool>(StaminaMarker);
  hasFill_ = static_cast<bool>(FillImage);
  hasFillUsing_ = static_cast<bool>(FillUsingImage);
  hasOver_ = static_cast<bool>(overStamina);
}

void CStaminaBar::Start() {
  if (IUI_Button* button = tooltipButton.Get()) {
    // The handler holds a Ref so that a press arriving after the bar is gone does nothing.
    engine::Ref<CStaminaBar> self(this);
    pressHandler_ = button->OnPressed.Add([self](IUI_Button*) {
      if (CStaminaBar* bar = self.Get()) {
        bar->tooltipOpened = true;
        bar->SetToolTipText();
      }
    });
  }
}

void CStaminaBar::OnDestroy() {
  if (IUI_Button* button = tooltipButton.Get()) button->OnPressed.Remove(pressHandler_);
}

void CStaminaBar::SetUnit(std::shared_ptr<Unit> unit, float usingStamina) {
  invUnit = std::move(unit);
  if (!invUnit) return;
  if (ShowBarAndNumber && hasFrames_) {
    auto row = CDatabase::Unit().GetData(invUnit->UnitId);
    // A unit missing from the table counts as rarity 0 and gets the bronze frame, as does
    // everything below 4.
    const int32_t rarity = row ? row->m_rarity : 0;
    GoldFrame->SetActive(rarity > 4);
    SilverFrame->SetActive(rarity == 4);
    BronzeFrame->SetActive(rarity < 4);
  }
  const int32_t stamina = invUnit->Stamina();
  // Stored 4321 becomes 43.21 points.
  SetStamina(static_cast<float>(stamina) * 100.0f / 10000.0f, usingStamina);
  // Full means no time left at all, and the empty optional is what switches the tooltip to its
  // "full" texts.
  if (stamina > 9999)
    staminaRecoverTimeLeft.reset();
  else
    staminaRecoverTimeLeft = invUnit->TimeToRecoverFullStamina();
}

void CStaminaBar::SetStamina(float stamina, float usingStamina) {
  // Both values are kept even when the bar is hidden: the tooltip title uses the first and Update
  // passes the second back in.
  _stamina = stamina;
  _usingStamina = usingStamina;
  if (!ShowBarAndNumber) return;
  if (engine::Text* number = staminaNumber.Get()) number->text(std::to_string(static_cast<int32_t>(std::floor(stamina))));
  // What would remain after spending. The number shows the stamina before spending; the main fill,
  // the colour and the over-full part follow this remainder.
  const float r = stamina - usingStamina;
  if (hasFill_ && FillImage) FillImage->gameObject()->SetActive(r < 100.0f);
  if (hasOver_ && overStamina) overStamina->SetActive(r >= 100.0f);
  if (r < 100.0f) {
    NormalizedCurveX = std::clamp(r / 100.0f, 0.0f, 1.0f);
    // Red when nothing would remain, including exactly zero: 43.21 points with 50 to spend leave
    // -6.79, so the fill is 0 and the number red.
    SetStaminaColor(r > 0.0f ? engine::Color::white() : engine::Color(1, 0, 0, 1));
  } else {
    SetStaminaColor(engine::Color::white());
    NormalizedCurveX = 1.0f;
  }
  bool overlay = false;
  if (usingStamina > 0.0f) {
    // The overlay reaches up to the current stamina, capped at a full bar. With 105 points and 10
    // to spend, the fill is 0.95 and the overlay 1.0; with 120 and 10 the remainder is 110, past
    // the cap, so no overlay shows.
    const float a = std::clamp(r + usingStamina, 0.0f, 100.0f);
    if (a > r) {
      overlay = true;
      NormalizedCurveXUsing = a / 100.0f;
    }
  }
  if (hasFillUsing_ && FillUsingImage) FillUsingImage->gameObject()->SetActive(overlay);
  ApplyCurve();
}

void CStaminaBar::ApplyCurve() {
  _normalizedCurveY = Curve.Evaluate(NormalizedCurveX);
  if (hasFill_ && FillImage) FillImage->fillAmount(NormalizedCurveX);
  if (hasFillUsing_ && FillUsingImage) FillUsingImage->fillAmount(NormalizedCurveXUsing);
  // The marker's x follows the fill linearly across CurveRect; its height comes from the curve at
  // that x.
  if (hasMarker_ && StaminaMarker)
    StaminaMarker->transform()->localPosition({CurveRect.xMin() + CurveRect.width * NormalizedCurveX,
                                               CurveRect.yMin() + CurveRect.height * _normalizedCurveY, 0.0f});
}

void CStaminaBar::SetStaminaColor(engine::Color color) {
  numberColor_ = color;
  if (engine::Text* number = staminaNumber.Get()) number->color(color);
}

void CStaminaBar::SetToolTipText() {
  CUI_TooltipHolder* holder = tooltipHolder.Get();
  if (!holder) return;
  std::string title, body;
  if (staminaRecoverTimeLeft) {
    const int64_t total = staminaRecoverTimeLeft->count();
    title = FormatOrRaw(TeamFormationText("StaminaRecoverTimeLeft"), static_cast<int32_t>(std::floor(_stamina)));
    // 7509 seconds give 2, 5 and 9 for hours, minutes and seconds.
    body = FormatOrRaw(TeamFormationText("StaminaRecoverTimeLeftFullDesc"), static_cast<int32_t>(total / 3600),
                       static_cast<int32_t>(total / 60 % 60), static_cast<int32_t>(total % 60));
  } else {
    title = TeamFormationText("StaminaRecoverFull");
    body = TeamFormationText("StaminaRecoverFullDesc");
  }
  holder->ShowTooltip(title, body);
}

void CStaminaBar::ShowMood(EHappiness mood) {
  // Stops at the shorter of the two lists, so a template with fewer icons is fine. A mood outside
  // HappinessOrder hides them all.
  for (size_t i = 0; i < HappinessIcons.size() && i < std::size(HappinessOrder); ++i)
    if (engine::GameObject* icon = HappinessIcons[i].Get()) icon->SetActive(HappinessOrder[i] == mood);
}

void CStaminaBar::Update() {
  // The panel closes itself on any new input; the bar must stop filling it on the same input, or
  // the next refresh opens it again.
  if (tooltipOpened && CUI_Tooltip::AnyInputBegan()) tooltipOpened = false;
  if (engine::Time::frameCount() % 5 != 0 || !invUnit) return;
  SetUnit(invUnit, _usingStamina);
  if (!invUnit) return;
  const EHappiness mood = invUnit->Happiness();
  // Icons are switched only when the mood changes; the empty optional makes the first refresh
  // always count as a change.
  if (!_prevHappiness || *_prevHappiness != mood) {
    _prevHappiness = mood;
    ShowMood(mood);
  }
  // Runs after SetUnit so that an open tooltip counts down with the fresh recovery time.
  if (tooltipOpened) SetToolTipText();
}
