#include "ui/popups/CUI_CostBox_Cost.h"

#include <array>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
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
  if (CItemView* view = ItemView.Get()) view->Set(itemId);
  SetUsage(usage);
  if (PossessionLabel) {
    const std::array<CompositeFormat::Value, 1> args{std::string()};
    PossessionLabel->text(
        CompositeFormat::FormatLenient(CLocalizationManager::GetString({"Lobby", "CostBox", "Possession"}), args));
  }
  if (!Possession) return;
  std::shared_ptr<CItemData> item = CDatabase::Item().GetData(itemId);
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
  if (Possession)
    Possession->color(validatePossesion && possession < usage ? engine::Color(1.0f, 0.0f, 0.0f, 1.0f)
                                                              : possessionSufficientColor);
}
