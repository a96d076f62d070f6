// What the presentation buffs show through the battle HUD: a unit's changed look in the player-turn
// panel and the turn-order bar, the speech bubble, the line over a unit and the in-battle book page.
#include "assets/CAssetLoader.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBFI_HUD_Text.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ModePresentation.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CB_DialogManager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "battle/views/CB_UnitView.h"
#include "engine/assets/Asset.h"

void CBUI_ModePresentation::ShowUnitLook(const std::shared_ptr<CB_UnitObject>& unit, const std::string& unitAssetId) {
  if (!unit) return;
  // The unit shows the asset of that id (an id the database lacks gives its empty asset): a
  // snapshot whose status names another id is given this one; the asset it kept is dropped, so it
  // is looked up again by the status.
  if (!unitAssetId.empty() && unit->GetStatusString("UnitAssetId") != unitAssetId)
    unit->m_status->SetString("UnitAssetId", unitAssetId);
  unit->CleanCachedStatus("UnitAssetId");
  // The turn panel shows the acting player unit: its portrait is refreshed when it is that unit.
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance(); panel && panel->Unit() && panel->Unit()->m_id == unit->m_id)
    panel->SetChar(unit);
  if (CBUI_UnitQueue* bar = CBUI_UnitQueue::Instance()) {
    bar->GetUnitQueueElement(unit->m_id);
    if (CBUI_UnitQueueElement* icon = bar->GetUnitQueueIcon(unit->m_id)) icon->UpdateIcon(unit);
  }
}

void CBUI_ModePresentation::ShowDialog(const std::string& iconId, const std::string& line) {
  CB_DialogManager* dialogs = CB_DialogManager::Instance();
  if (!dialogs) return;
  std::shared_ptr<const engine::Sprite> icon;
  if (!iconId.empty())
    if (auto asset = CAssetLoader::GetAsset<engine::SpriteAsset>(iconId)) icon = asset->sprite();
  dialogs->Show(std::move(icon), line);
}

void CBUI_ModePresentation::ShowUnitText(int32_t unitId, const std::string& text, float timeToDismiss) {
  CB_UnitView* view = CB_UnitView::OfUnit(unitId);
  CBFI_HUD* hud = view ? view->hud() : nullptr;
  if (CBFI_HUD_Text* line = hud ? hud->HudText() : nullptr) line->SetText(text, timeToDismiss);
}

engine::IEnumerator CBUI_ModePresentation::ShowBookPageData(const std::string& bookPageId) {
  CBUI_Manager* m = Manager();
  return m ? m->ShowBookPageData(bookPageId) : nullptr;
}
