/*
 * Shows and hides the mode panels as the battle UI changes state, and fills them from the modes'
 * custom events. A panel starts hidden, joins the battle UI in Start and from then on listens to
 * its states; OnDestroy gives the listener back. The events travel apart from the states: they
 * only write a tick or a text, so a hidden panel is kept up to date too.
 */
#include "battle/modes/CB_FieldBuffView_Survival.h"

#include "battle/modes/CB_FieldBuff_Survival.h"
#include "battle/modes/IB_ModePresentation.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"

// A state outside 0 to 8 gives no answer, and OnUIState then leaves the panel as it stands.
std::optional<bool> CB_FieldBuffView_PanelShownIn(IB_BattleUI::EUIState state) {
  const int32_t n = static_cast<int32_t>(state);
  if (n < 0 || n > 8) return std::nullopt;
  // PlayerTurn, NoUnitTurn, EnemyTurn and Formation.
  constexpr int32_t kShownMask = (1 << 2) | (1 << 4) | (1 << 5) | (1 << 8);
  // The mask is 4 + 16 + 32 + 256 = 308. State 5 gives 308 >> 5 = 9, an odd number, so shown;
  // state 3 gives 38, even, so hidden.
  return ((kShownMask >> n) & 1) != 0;
}

void CB_FieldBuffView_Survival_RequirementItem::Set(bool tick, const std::string& text) {
  if (engine::GameObject* box = Box.Get()) box->SetActive(!tick);
  if (engine::Image* ticked = BoxWithTick.Get()) {
    ticked->gameObject()->SetActive(tick);
    // Only the step from unticked to ticked animates; a repeated event with the tick still set
    // must not play it again.
    if (tick && !lastTick) {
      ++tickPlays_;
      engine::Transform* t = ticked->transform();
      // A tween still running on the transform would go on writing the scale, so it is ended
      // before the start value is set.
      engine::TweenManager::Kill(t);
      t->localScale(engine::Vector3(3.0f, 3.0f, 3.0f));
      engine::DOScale(t, 1.0f, 0.3f)->SetUpdate(true);
      engine::TweenManager::Kill(ticked);
      ticked->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
      engine::DOFade(ticked, 1.0f, 0.3f)->SetUpdate(true);
    }
  }
  // Remembered even without a tick image, since the next call compares against it.
  lastTick = tick;
  if (engine::Text* description = Description.Get()) description->text(text);
}

void CB_FieldBuffView_ModePanel::Awake() { Show(false, false); }

void CB_FieldBuffView_ModePanel::Start() {
  IB_ModePresentation* p = IB_ModePresentation::Current();
  // Without a presentation, or when the adoption is refused, no listener is added and listener_
  // stays -1, which OnDestroy checks.
  if (!p || !p->AdoptIntoBattleUI(gameObject())) return;
  listener_ = p->AddUIStateListener([this](IB_BattleUI::EUIState state) {
    OnUIState(state, true);
    return true;
  });
}

void CB_FieldBuffView_ModePanel::OnDestroy() {
  if (IB_ModePresentation* p = IB_ModePresentation::Current(); p && listener_ >= 0) p->RemoveUIStateListener(listener_);
  listener_ = -1;
}

void CB_FieldBuffView_ModePanel::OnUIState(IB_BattleUI::EUIState state, bool animate) {
  if (const std::optional<bool> shown = CB_FieldBuffView_PanelShownIn(state)) Show(*shown, animate);
}

void CB_FieldBuffView_ModePanel::Show(bool show, bool animate) {
  shown_ = show;
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animate);
}

engine::IEnumerator CB_FieldBuffView_Survival::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  // Other modes' events, and an event without data, leave the requirement untouched.
  if (eventName != CB_FieldBuff_Survival::EVENT_SURVIVAL_UI || !param) return nullptr;
  const std::string text =
      CLocalizationManager::GetFormattedString("Battle.Survival.Requirement", {param->GetInt("WaveNeeded", 0)});
  if (CB_FieldBuffView_Survival_RequirementItem* item = RequirementItem.Get()) item->Set(param->GetBoolean("Finished", false), text);
  return nullptr;
}

engine::IEnumerator CB_FieldBuffView_Text::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  if (eventName != CB_FieldBuff_Text::EVENT_TEXT_UI || !param) return nullptr;
  if (engine::Text* desc = Desc.Get()) desc->text(param->GetString("Text", ""));
  return nullptr;
}

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Survival_RequirementItem);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Survival);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Text);
