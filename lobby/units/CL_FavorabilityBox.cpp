/*
 * Turns an owned unit's favorability into widgets: the level picks the label and the two sprite
 * names, while the points feed the bar's fill and the text of what is missing. The heart and the
 * bar share the atlas cache in sprites_. A widget the template lacks is skipped, and the others
 * are still filled.
 */
#include "lobby/units/CL_FavorabilityBox.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "data/CLocalizationManager.h"
#include "data/CUnitLevel.h"
#include "engine/ui/Image.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_FavorabilityBox);

float CL_FavorabilityBox::Fill(int32_t points, int32_t level) {
  // Level ten is the top, so the threshold of a level eleven is never asked for.
  if (level >= 10) return 1.0f;
  const int32_t from = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(level);
  const int32_t to = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(level + 1);
  // Thresholds from data that do not rise leave the bar empty rather than divide by nothing.
  if (to <= from) return 0.0f;
  // With thresholds 100 and 300, 150 points give 50 / 200 = 0.25. Nothing is clamped here: points
  // outside the two thresholds give a value below 0 or above 1.
  return static_cast<float>(static_cast<double>(points - from) / static_cast<double>(to - from));
}

void CL_FavorabilityBox::SetUnit(const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& unitInv) {
  // Without an owned unit the box keeps what it showed before.
  if (!unitInv) return;
  const int32_t level = unitInv->GetLevel().m_FavorabilityLevel;
  if (engine::Text* label = lvLabel.Get()) label->text(std::to_string(level) + "/10");
  // The heart and the bar are pictures of the common atlas, unless the template names another.
  if (CUI_UGUIAtlasSpriteAssigner* heart = heartImage.Get()) {
    heart->SetSpriteByName(heartImagePrefix + std::to_string(level));
    CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(heart->gameObject(), sprites_, "common");
  }
  CUI_UGUIAtlasSpriteAssigner* bar = heartBar.Get();
  if (bar) {
    bar->SetSpriteByName(barImagePrefix + std::to_string(level));
    CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(bar->gameObject(), sprites_, "common");
  }
  if (engine::Image* fill = bar ? bar->TargetImage.Get() : nullptr) fill->fillAmount(Fill(unitInv->Favorability(), level));
  if (engine::Text* next = nextLvLabel.Get()) {
    if (level >= 10) {
      next->text("");
    } else {
      // Counted from the total points: with the next threshold at 300 and 150 points gathered, 150
      // are missing.
      const int32_t missing = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(level + 1) - unitInv->Favorability();
      next->text(CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitDetail.NextFavorability", {missing}));
    }
  }
}
