#pragma once
// What the unit raising page and the skill upgrade page share of their frame: the shared unit
// select opened as their sub page "SelectUnit" with the choice written back into the address
// before it, an address without a unit, the chosen unit's model on its stage, the buttons of the
// page's template, the tab buttons' colours and the top menu's coins.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CB_UnitData;
class CLobbyPageBase;
class CL_TopMenu;
class CL_Unit3DStageController;
class CL_UnitDetail_3DController;
class IUI_Button;

struct CL_UnitRaisingPages {
  static constexpr const char* kSelectUnit = "SelectUnit";

  // The button at path below root (one is added to the object without one); a bound one is kept.
  static void BindButton(engine::Ref<IUI_Button>& ref, engine::Transform* root, const std::string& path);
  // The current tab's button orange, the others grey.
  static void ColourTab(IUI_Button* button, bool current);
  // The preview pair: with show, "before" while the preview shows the raised unit, "after"
  // while it shows the unit as it is; neither without show.
  static void ShowPreviewButtons(IUI_Button* before, IUI_Button* after, bool show, bool previewing);
  // The top menu's resources bar: the coins, and the break stones when asked.
  static void ShowCoins(CL_TopMenu* top, bool breakStones);

  // Whether an address's unit id is blank (empty or only spaces).
  static bool Blank(const std::string& unitInvId);
  // An address without a unit: back once more when the player came back to it, else the page
  // hides and the unit select opens as its sub page.
  static void GoWithoutUnit(CLobbyPageBase& page, const std::string& navigationType);
  // The unit slot pressed: the unit select as the page's sub page, unless it is open already.
  static void GoToUnitSelect(CLobbyPageBase& page);

  // The unit select's set-up both pages start from: no empty slot, no team, the list's page kept
  // in the page's parameters.
  static CUnitSelectPage::SetUpParam UnitSelectParam(CLobbyPageBase& page, int32_t pageNum, bool ignoreResetContent);
  // A unit picked in the unit select: its inventory id (empty for none) and, when given, the tab
  // are written into the parameters of the address before the select's, which the lobby goes back
  // to. Nothing happens without that address or for a unit the player does not hold.
  static void ReturnPickedUnit(const std::shared_ptr<CB_UnitData>& picked, std::optional<int32_t> tabIndex);
  // Opens the unit select over the page: made first behind a delayed loading box when there is
  // none, then set up and shown where the page stands.
  static void OpenUnitSelect(engine::Ref<CLobbyPageBase> page, CUnitSelectPage::SetUpParam param, bool animated);

  // The unit's model on the viewer (the running set-up replaced), the question mark and the hint
  // while there is no unit, and the stage dressed for the unit's rarity and first class (the
  // plain stage without a design row).
  struct ModelViews {
    CL_UnitDetail_3DController* viewer = nullptr;
    CL_Unit3DStageController* stage = nullptr;
    engine::Ref<engine::GameObject>* questionMark = nullptr;
    engine::Ref<engine::GameObject>* selectHint = nullptr;
    engine::Ref<engine::GameObject>* placeHolder = nullptr;
  };
  static void ShowUnitModel(const ModelViews& views, engine::Coroutine& setUp, const std::shared_ptr<CB_UnitData>& data,
                            const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& unit);
};
