#include "lobby/weapons/accessories/CAccessoryPreview.h"

#include <algorithm>

#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitViewRef.h"
#include "core/base/CLog.h"
#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/AccessoryData.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CAccessoryPreview);

namespace {
void PreviewActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
void ResetLocal(engine::GameObject* object) {
  if (!object) return;
  object->transform()->localPosition(engine::Vector3());
  object->transform()->localRotation(engine::Quaternion());
  object->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}
// The blur behind the overlay: 60 frames to blur, half a megabyte of picture, no tint.
constexpr int32_t kBlurFrames = 60;
constexpr float kBlurBudget = 0.5f;
constexpr float kBlurFadeOutSeconds = 1.0f;
}  // namespace

void CAccessoryPreview::Awake() { Bind(); }

void CAccessoryPreview::Bind() {
  if (bound_) return;
  bound_ = true;
  // The template names the parts; a part it lacks stays empty.
  engine::Transform* root = transform();
  TemplateViews::Bind(_transition, root, "Panel");
  if (!_exitButton)
    if (root->Find("Panel/Exit")) _exitButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Exit"));
  if (!_black)
    if (root->Find("Panel/Black")) _black = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Black"));
  TemplateViews::BindObject(_unit3DWrap, root, "Panel/Unit3D");
  if (root->Find("Panel/Unit3D/Model")) TemplateViews::Bind(_unit3DController, root, "Panel/Unit3D/Model");
  if (root->Find("Panel/Unit3D/Stage")) TemplateViews::Bind(_stageController, root, "Panel/Unit3D/Stage");
  TemplateViews::BindObject(_questionMark, root, "Panel/Unit3D/QuestionMark");
  TemplateViews::BindObject(_unitThumbViewRoot, root, "Panel/Thumb");
  if (root->Find("Panel/Thumb/View")) TemplateViews::Bind(_unitThumbView, root, "Panel/Thumb/View");
  // The thumbnail's parts by name: its picture, its rarity frame and the frame an accessory
  // draws in its place.
  if (CUnitThumbView* thumb = _unitThumbView.Get()) {
    engine::Transform* at = thumb->transform();
    if (!thumb->UnitIcon && at->Find("Icon")) TemplateViews::Bind(thumb->UnitIcon, at, "Icon");
    TemplateViews::BindObject(thumb->RarityFrameGroup, at, "Rarity");
    TemplateViews::BindObject(thumb->SkinFrameGroup, at, "Skin");
    if (!thumb->SkinFrameTall && at->Find("Skin/Tall")) TemplateViews::Bind(thumb->SkinFrameTall, at, "Skin/Tall");
    if (!thumb->SkinFrameDefault && at->Find("Skin/Default")) TemplateViews::Bind(thumb->SkinFrameDefault, at, "Skin/Default");
    if (!thumb->Level && at->Find("Level")) TemplateViews::Bind(thumb->Level, at, "Level");
  }
  TemplateViews::BindObject(_fullImageRoot, root, "Panel/FullImage");

  engine::Ref<CAccessoryPreview> self(this);
  auto close = [self](IUI_Button*) {
    if (CAccessoryPreview* p = self.Get()) p->Show(false, true);
  };
  if (IUI_Button* b = _exitButton.Get()) subscriptions_[0] = b->OnPressed.Add(close);
  if (IUI_Button* b = _black.Get()) subscriptions_[1] = b->OnPressed.Add(close);
  // The headless viewer draws the model inside its own rectangle, so the 3D holder stays in the
  // overlay's layout and is only set straight under it.
  if (engine::GameObject* wrap = _unit3DWrap.Get()) {
    wrap->transform()->localRotation(engine::Quaternion());
    wrap->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  }
  if (CL_UnitDetail_3DController* viewer = _unit3DController.Get()) ResetLocal(viewer->WorldZeroObject.Get());
}

void CAccessoryPreview::OnDestroy() {
  if (IUI_Button* b = _exitButton.Get()) b->OnPressed.Remove(subscriptions_[0]);
  if (IUI_Button* b = _black.Get()) b->OnPressed.Remove(subscriptions_[1]);
  if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && _load3DTask) lobby->StopCoroutine(_load3DTask);
  _load3DTask = {};
  // A preview closed by being destroyed still gives the scene back.
  if (_shown) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kBlurFadeOutSeconds);
}

std::shared_ptr<CB_UnitData> CAccessoryPreview::UnitDataOf(const std::shared_ptr<Unit>& unit) {
  return unit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false) : nullptr;
}

void CAccessoryPreview::Setup(const std::shared_ptr<Unit>& invUnit, const std::shared_ptr<AccessoryData>& accessory, bool showNow) {
  Bind();
  _invUnit = invUnit;
  _accessoryData = accessory;
  _displayingUnit = invUnit;
  _showAfterSetup = showNow;
  PreviewUnit(accessory);
}

std::shared_ptr<CAccessoryPreview::Unit> CAccessoryPreview::PreviewUnit(const std::shared_ptr<AccessoryData>& accessory) {
  if (!_invUnit) {
    CLog::Warn("The accessory preview was given no unit", "CAccessoryPreview");
    PreviewActive(_unit3DWrap, true);
    PreviewActive(_questionMark, true);
    PreviewActive(_unitThumbViewRoot, false);
    PreviewActive(_fullImageRoot, false);
    return nullptr;
  }
  auto copy = _invUnit->Clone();
  if (accessory) {
    auto& ids = copy->AccessoryIds;
    if (std::find(ids.begin(), ids.end(), accessory->Id) == ids.end()) ids.push_back(accessory->Id);
  }
  SetPreview(copy, accessory);
  return copy;
}

void CAccessoryPreview::SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory) {
  _displayingUnit = unit;
  if (accessory && (accessory->Category == "UnitFrame" || accessory->Category == "Skin2D")) {
    PreviewActive(_unit3DWrap, false);
    PreviewActive(_unitThumbViewRoot, true);
    PreviewActive(_fullImageRoot, false);
    auto data = UnitDataOf(unit);
    if (!data) CLog::Warn("The accessory preview found no design row for unit " + unit->UnitId, "CAccessoryPreview");
    if (CUnitThumbView* thumb = _unitThumbView.Get()) thumb->SetUnitData(data, unit, CUnitThumbView::EFrameSize::LARGE);
    return;
  }
  Set3DUnit(unit);
  PreviewActive(_unitThumbViewRoot, false);
  PreviewActive(_fullImageRoot, false);
}

void CAccessoryPreview::Set3DUnit(const std::shared_ptr<Unit>& unit) {
  PreviewActive(_unit3DWrap, true);
  auto data = UnitDataOf(unit);
  if (!data) {
    CLog::Warn("The accessory preview found no design row for unit " + (unit ? unit->UnitId : std::string()), "CAccessoryPreview");
    PreviewActive(_questionMark, true);
    return;
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (lobby && _load3DTask) lobby->StopCoroutine(_load3DTask);
  _load3DTask = {};
  // The load runs on the lobby manager, so a preview hidden meanwhile does not cut it off.
  if (lobby && _unit3DController) _load3DTask = lobby->StartCoroutine(SetUp3DController(unit, data));
  if (CL_Unit3DStageController* stage = _stageController.Get())
    stage->SetVisualForUnit(data->m_rarity, data->m_class.empty() ? std::string() : data->m_class.front());
  PreviewActive(_questionMark, false);
}

engine::IEnumerator CAccessoryPreview::SetUp3DController(std::shared_ptr<Unit> unit, std::shared_ptr<CB_UnitData> unitData) {
  engine::Ref<CAccessoryPreview> self(this);
  engine::Ref<CL_UnitDetail_3DController> viewerRef = _unit3DController;
  engine::Ref<engine::Camera> cameraRef = viewerRef ? viewerRef.Get()->renderCamera : engine::Ref<engine::Camera>();
  // The camera stays off while the model is built, so no half-dressed unit is drawn.
  if (engine::Camera* camera = cameraRef.Get()) camera->gameObject()->SetActive(false);
  if (CL_UnitDetail_3DController* viewer = viewerRef.Get()) {
    engine::IEnumerator setUp = viewer->SetUp(unitData, unit);
    co_yield std::move(setUp);
  }
  if (engine::Camera* camera = cameraRef.Get()) camera->gameObject()->SetActive(true);
  CAccessoryPreview* preview = self.Get();
  if (!preview) co_return;
  // The stage draws in the layer the spawned model draws in.
  if (CL_UnitDetail_3DController* viewer = viewerRef.Get())
    if (CB_UnitViewRef* view = viewer->UnitView())
      if (engine::Renderer* renderer = view->rendererComponent.Get())
        if (CL_Unit3DStageController* stage = preview->_stageController.Get())
          GameObjectExtension::SetLayerRecursively(stage->gameObject(), renderer->gameObject()->layer());
  preview->_load3DTask = {};
  // Shown already (the store shows it at once): the show transition does not play a second time.
  if (preview->_showAfterSetup && !preview->_shown) preview->Show(true, true);
}

void CAccessoryPreview::Show(bool show, bool animated) {
  Bind();
  const bool was = _shown;
  _shown = show;
  if (CUI_Transition* t = _transition.Get())
    t->Show(show, animated);
  else if (engine::Transform* root = transform())
    for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetActive(show);
  if (!show) {
    PreviewActive(_unit3DWrap, false);
    // A preview closed before its model was ready stays closed when the model comes.
    _showAfterSetup = false;
  }
  if (_onShow) _onShow(show, animated);
  // The lobby's bars come back only when the preview itself goes: a hidden preview asked to hide
  // again (the store page's own show and hide) leaves the page's bars as that page set them.
  if (show == was) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->ShowBar(!show, animated);
      if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(!show, animated);
    }
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(!show, animated);
  }
  if (show)
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(kBlurFrames, kBlurBudget, std::nullopt);
  else
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kBlurFadeOutSeconds);
}
