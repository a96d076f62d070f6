/*
 * Shows a chosen unit's name and stars, and turns presses into a request for another unit.
 * Enabling the slot wires the button and the model viewer to Press, which calls onPress;
 * destroying it removes both handlers. The id overload finds the unit and passes it to the pointer
 * overload, which does the drawing and records shownStars_.
 */
#include "lobby/units/CL_UnitUpgrade_UnitSlot.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "player/CPlayerInfo.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_UnitUpgrade_UnitSlot);

void CL_UnitUpgrade_UnitSlot::Wire() {
  // OnEnable can run many times. A second wiring would make one press call Press twice and
  // overwrite the first handles, which OnDestroy needs.
  if (wired_) return;
  wired_ = true;
  engine::Ref<CL_UnitUpgrade_UnitSlot> self(this);
  if (IUI_Button* b = UnitSelectBtn.Get()) buttonHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitUpgrade_UnitSlot* slot = self.Get()) slot->Press();
    });
  if (CL_UnitDetail_3DController* viewer = controller3D.Get()) viewerHandle_ = viewer->OnClicked.Add([self] {
      if (CL_UnitUpgrade_UnitSlot* slot = self.Get()) slot->Press();
    });
}

void CL_UnitUpgrade_UnitSlot::OnEnable() { Wire(); }

void CL_UnitUpgrade_UnitSlot::OnDestroy() {
  if (IUI_Button* b = UnitSelectBtn.Get()) b->OnPressed.Remove(buttonHandle_);
  if (CL_UnitDetail_3DController* viewer = controller3D.Get()) viewer->OnClicked.Remove(viewerHandle_);
}

void CL_UnitUpgrade_UnitSlot::Press() {
  if (clickable_ && onPress) onPress();
}

void CL_UnitUpgrade_UnitSlot::ShowLabels(const std::string& text) {
  if (engine::Text* t = On.Get()) t->text(text);
  if (engine::Text* t = Off.Get()) t->text(text);
}

void CL_UnitUpgrade_UnitSlot::SetUpUnitInfo(const std::string& unitInvId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // Without player info the unit is null, so the empty slot shows.
  SetUpUnitInfo(info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr, false);
}

void CL_UnitUpgrade_UnitSlot::SetUpUnitInfo(const std::shared_ptr<Unit>& invUnit, bool extraStar) {
  if (!invUnit) {
    shownStars_ = 0;
    if (engine::GameObject* group = StarGOGroup.Get()) group->SetActive(false);
    ShowLabels(CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitUpgrade.SelectCharacter")));
    return;
  }
  // A unit of 4 stars with extraStar shows 5, one of 5 stays at 5, and 0 is raised to 1.
  shownStars_ = std::clamp(invUnit->Star() + (extraStar ? 1 : 0), 1, 5);
  if (engine::GameObject* group = StarGOGroup.Get()) group->SetActive(true);
  for (size_t i = 0; i < StarGOs.size(); ++i)
    if (engine::GameObject* star = StarGOs[i].Get()) {
      // With 3 stars shown, indices 0 to 2 are on and later ones off.
      star->SetActive(static_cast<int32_t>(i) < shownStars_);
      if (static_cast<int32_t>(i) < shownStars_) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(star, starSprites_, "common");
    }
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(invUnit->UnitId, invUnit.get(), nullptr, true);
  // Without design data the id stands in for the name.
  ShowLabels(data ? data->m_name() : invUnit->UnitId);
}
