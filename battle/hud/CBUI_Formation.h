#pragma once
// The placement of the player's units before a battle, and the editing of a stored field
// formation: the units stand in the formation set's area, the player drags them to free points
// inside it, and a confirmation hands back one offset per team slot, in the area's own frame and
// relative to the slot's default place. The border draws the allowed area while the panel is up.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/math/CGridVector.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Component_Genernal.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class GameObject;
}
class CB_UnitObject;
class CB_UnitView;
class CBS_FieldAreaData_OBB;
class CUI_UGUIButton;

class CBUI_Formation_Border : public engine::MonoBehaviour, public IBFI_Component {
 public:
  // The border's graphics are drawn for an area of 16 (y) by 12 (x) grid units.
  static constexpr float kDrawnSizeY = 16.0f;
  static constexpr float kDrawnSizeX = 12.0f;

  void Start() override;
  void OnDestroy() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Scales the border to an area of sy by sx grid units, the grid lines kept centred on it.
  void SetSize(float sy, float sx);
  // The border shows and hides as the field overlay it is (the face's Show).
  using IBFI_Component::Show;
  void ShowAllGraphics(bool show) override;

  // The grid's texture tiling and offset after the last SetSize.
  engine::Vector2 GridTiling() const { return m_tiling; }
  engine::Vector2 GridOffset() const { return m_offset; }
  // The area the border stands on, in grid units, for the look on the battle screen.
  void SetArea(CGridVector center, float rotationDegrees, float sy, float sx);

 protected:
  void FieldShow(bool show) override;

 private:
  std::vector<engine::GameObject*> BorderGO() const;
  void DrawLook();
  // While the area is drawn the battle camera keeps it in the picture between the HUD's bars,
  // as it keeps the units; hidden, it lets it go.
  void KeepFramed();
  // The area's four corners on the floor.
  std::vector<engine::Vector3> FloorCorners() const;
  bool m_registered = false;
  engine::Vector2 m_tiling{1.0f, 1.0f};
  engine::Vector2 m_offset{0.0f, 0.0f};
  CGridVector m_center;
  float m_rotation = 0.0f;
  float m_sizeY = kDrawnSizeY;
  float m_sizeX = kDrawnSizeX;
};

class CBUI_Formation : public CBUI_Component_Genernal {
 public:
  class CFormationParamSetting {
   public:
    enum class EMode : int32_t { FORMATION = 0, GAME = 1, NONE = 2 };
    EMode Mode = EMode::GAME;
    std::function<void(std::vector<CGridVector>)> Callback;
  };
  using EMode = CFormationParamSetting::EMode;

  // A press shorter than this, released nearer than kTapPixels to where it began, is a tap.
  static constexpr float kTapSeconds = 0.3f;
  static constexpr float kTapPixels = 50.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  // Starts a placement: the units of the player's team are put in the area (or at the markers),
  // the panel shows (in GAME mode after the preparation banner) and a confirmation calls back.
  void StartFormationSetting(std::shared_ptr<CFormationParamSetting> setting);
  // Hands the placement back to the setting's callback (only once the set-up has finished).
  void ConfirmBtnCB(CUI_UGUIButton* button = nullptr);
  // The first press undoes this placement's drags; a press with nothing dragged asks whether to
  // go back to the default formation.
  void ResetBtnCB();
  // Leaves with the placement as it was at the start.
  void ReturnBtnCB();
  // The listener on each placed unit's HUD; false when the event was handled here.
  bool hudEventCallback(CBFI_HUD::EHudEvent event, const CBFI_HUD::HUDEventData& data, CB_UnitView* view);
  // The nearest allowed point of the area at which the unit fits and touches nothing.
  std::optional<CGridVector> SnapToPossiblePos(CGridVector target, const std::shared_ptr<CB_UnitObject>& unit);

  // What tests and the run read.
  bool IsPlacing() const { return _param != nullptr && !m_confirmed; }
  // Placing, with the panel in view (in GAME mode once the preparation banner has handed over).
  bool IsReady() const { return IsPlacing() && (m_bannerDone || _param->Mode != EMode::GAME); }
  bool IsDragging() const;
  bool IsShown() const { return m_shown; }
  bool BorderShown() const;
  const std::vector<CGridVector>& AllowedPoints() const { return allAvaGrid; }
  std::vector<std::shared_ptr<CB_UnitObject>> PlacedUnits() const;
  CUI_UGUIButton* ConfirmButton() const;
  CUI_UGUIButton* ResetButton() const;
  CUI_UGUIButton* ReturnButton() const;
  // The placed unit whose circle holds the floor point under a screen position, if any.
  std::shared_ptr<CB_UnitObject> UnitAtScreen(engine::Vector2 screenPosition) const;

 private:
  static constexpr int32_t kListenerId = 0x464F524D;
  void _StartMoveUnit(CB_UnitView* view);
  engine::IEnumerator WaitSetUnitPos(engine::Ref<CB_UnitView> view, CGridVector position);
  engine::IEnumerator Animation();
  void PlaceUnits(bool withCustomOffset, bool& fallback);
  static void PutView(const std::shared_ptr<CB_UnitObject>& unit);
  CBUI_Formation_Border* Border() const;
  engine::GameObject* Cursor() const;
  CUI_UGUIButton* Button(const char* name) const;
  void PointerInput();

  std::shared_ptr<CFormationParamSetting> _param;
  std::vector<CGridVector> allAvaGrid;
  std::shared_ptr<CBS_FieldAreaData_OBB> spawnPoint;
  // The placed units in placement order, with where they stood when the set-up ended.
  std::vector<std::pair<std::shared_ptr<CB_UnitObject>, CGridVector>> originalUnitPos;
  std::unordered_map<int32_t, CGridVector> mouseDownPos;
  engine::Ref<CB_UnitView> _unitView;
  std::shared_ptr<CB_UnitObject> _unitObject;
  std::shared_ptr<CB_UnitObject> m_pressedUnit;  // the unit the pointer went down on
  bool m_pointerWasDown = false;
  bool m_releasedThisFrame = false;
  bool m_bannerDone = false;
  bool m_confirmed = false;
  bool m_shown = false;
  bool m_wired = false;
};
