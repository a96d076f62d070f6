/*
 * Shows one item of a trade with its usage and the player's possession, and enlarges and darkens
 * the item while it is held down. Set stores the possession and the validate flag and then calls
 * SetUsage, which the cost box calls again whenever the amount changes, so the warning colour
 * follows the total. Start hooks the item's button and OnDestroy unhooks it and stops the running
 * tween.
 */
#include "ui/popups/CUI_CostBox_Cost.h"

#include <array>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CItemView.h"

engine::Color CUI_CostBox_Cost::possessionSufficientColor(1.0f, 1.0f, 1.0f, 1.0f);

void CUI_CostBox_Cost::Set(const std::string& itemId_, int32_t usage, int32_t possession_, bool validate,
                           std::function<void()> onGoToStage) {
  itemId = itemId_;
  possession = possession_;
  validatePossesion = validate;
  onGoToStage_ = std::move(onGoToStage);
  if (CItemView* view = ItemView.Get()) {
    view->Set(itemId);
    // The item's detail popup offers the stages that drop it; following one answers the box.
    engine::Ref<CUI_CostBox_Cost> self(this);
    // The view holds this callback, so it resolves the row when called and skips one that is gone.
    view->stageGotoCallback = [self] {
      if (CUI_CostBox_Cost* row = self.Get()) row->GoToStage();
    };
  }
  // Must follow the possession and validate assignments above, because SetUsage picks the colour
  // from them.
  SetUsage(usage);
  if (PossessionLabel) {
    const std::array<CompositeFormat::Value, 1> args{std::string()};
    PossessionLabel->text(
        CompositeFormat::FormatLenient(CLocalizationManager::GetString({"Lobby", "CostBox", "Possession"}), args));
  }
  if (!Possession) return;
  std::shared_ptr<CItemData> item = CDatabase::Item().GetData(itemId);
  // Items without data or parameters show their count.
  const bool hideCount = item && item->m_param() && item->m_param()->GetBoolean("HideOwnedCount", false);
  if (hideCount)
    Possession->text("-- ");
  else if (possession > kMaxShownPossession)
    Possession->text(std::to_string(kMaxShownPossession) + "+");
  else
    Possession->text(std::to_string(possession));
}

void CUI_CostBox_Cost::SetUsage(int32_t usage) {
  usage_ = usage;
  if (CItemView* view = ItemView.Get()) view->SetText(std::to_string(usage));
  // Red only for a checked row that falls short: possession 12 against usage 15 is red, while
  // exactly 15 keeps the normal colour.
  if (Possession)
    Possession->color(validatePossesion && possession < usage ? engine::Color(1.0f, 0.0f, 0.0f, 1.0f)
                                                              : possessionSufficientColor);
}

void CUI_CostBox_Cost::Start() {
  CItemView* view = ItemView.Get();
  IUI_Button* button = view ? view->Button.Get() : nullptr;
  if (!button) return;
  engine::Ref<CUI_CostBox_Cost> self(this);
  // The returned handles are kept because OnDestroy needs them to remove exactly these handlers.
  downHandler_ = button->OnDown.Add([self](IUI_Button*) {
    if (CUI_CostBox_Cost* row = self.Get()) row->OnItemViewDown();
  });
  upHandler_ = button->OnUp.Add([self](IUI_Button*) {
    if (CUI_CostBox_Cost* row = self.Get()) row->OnItemViewUp();
  });
}

void CUI_CostBox_Cost::OnDestroy() {
  // A tween left running would go on scaling the view after the row is gone.
  if (scaleTween_) scaleTween_->Kill();
  scaleTween_.reset();
  CItemView* view = ItemView.Get();
  if (IUI_Button* button = view ? view->Button.Get() : nullptr) {
    button->OnDown.Remove(downHandler_);
    button->OnUp.Remove(upHandler_);
  }
}

// The tint keeps each image's own alpha, so an icon still loading stays invisible.
void CUI_CostBox_Cost::OnItemViewDown() {
  CItemView* view = ItemView.Get();
  if (!view) return;
  view->SetImageColorRGB(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  // Stops a release still in progress, so two tweens never drive the same scale.
  if (scaleTween_) scaleTween_->Kill();
  scaleTween_ = engine::DOScale(view->transform(), itemViewInitialScale * itemViewExpandRatio, 0.5f);
}

void CUI_CostBox_Cost::OnItemViewUp() {
  CItemView* view = ItemView.Get();
  if (!view) return;
  view->SetImageColorRGB(engine::Color::white());
  if (scaleTween_) scaleTween_->Kill();
  // Targets the stored initial scale rather than undoing the ratio, so quick repeated presses
  // cannot make the size drift.
  scaleTween_ = engine::DOScale(view->transform(), itemViewInitialScale, 0.5f);
}
