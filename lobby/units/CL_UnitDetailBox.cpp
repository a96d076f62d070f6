#include "lobby/units/CL_UnitDetailBox.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetailBox);

void CL_UnitDetailBox::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(UnitDetail, root, "Detail");
  if (!ExitBtn && root->Find("Exit")) ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Exit"));
  if (CL_UnitDetail* panel = UnitDetail.Get()) {
    panel->Bind();
    // Over a scene without lobby addresses the box shows the panel's art viewer itself.
    engine::Ref<CL_UnitDetail> held(panel);
    panel->OnInspectImage = [held](const std::string& imageAssetId) {
      CL_UnitDetail* p = held.Get();
      CL_UnitDetail_ImageInspector* viewer = p ? p->ImageInspector.Get() : nullptr;
      if (!viewer) return;
      viewer->setImage(imageAssetId);
      viewer->Show(true, true);
    };
  }
}

void CL_UnitDetailBox::Start() {
  Bind();
  engine::Ref<CL_UnitDetailBox> self(this);
  if (IUI_Button* b = ExitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitDetailBox* box = self.Get()) box->Show(false, true);
    });
}

void CL_UnitDetailBox::Show(bool show, bool animated) {
  (void)animated;
  Bind();
  if (CL_UnitDetail* panel = UnitDetail.Get())
    for (const auto& b : {panel->ExpUpBtn, panel->StarUpBtn, panel->SkillUpgradeBtn})
      if (IUI_Button* button = b.Get()) button->gameObject()->SetActive(false);
  if (engine::GameObject* behind = CanvasGroupToHide.Get()) behind->SetActive(!show);
  gameObject()->SetActive(show);
  if (show)
    if (CL_UnitDetail* panel = UnitDetail.Get()) panel->show2D(panel->IsShowing2D());
}

void CL_UnitDetailBox::SetUnitDetailBox(const UnitDetailBoxData& data, engine::MonoBehaviour* host) {
  Bind();
  engine::Debug::Log("param.UnitInv: " + data.FriendUserId);
  Show(false, false);
  _data = data;
  CL_UnitDetail* panel = UnitDetail.Get();
  if (!panel) {
    CLog::Error("The unit detail box has no detail panel");
    return;
  }
  panel->ShouldShowStoryContent = false;
  panel->SetUpUnitIdList({});
  panel->SetUpUnit(data.UnitId, data.FriendUserId, data.FriendSupportClassIndex, host ? host : this);
  setPagingCurrentPage(data.Page);
  show2D(data.Show2D);
  showStat1(data.ShowStat1);
  showSkillTab(data.SkillTab);
  panel->ShouldShowAccessoryButton = false;
  if (IUI_Button* b = panel->AccessoryButton.Get()) b->gameObject()->SetActive(false);
}

void CL_UnitDetailBox::show2D(bool show) {
  if (_data.Show2D == show) return;
  _data.Show2D = show;
  if (CL_UnitDetail* panel = UnitDetail.Get()) panel->show2D(show);
}

void CL_UnitDetailBox::showStat1(bool show) {
  if (_data.ShowStat1 != show) _data.ShowStat1 = show;
}

void CL_UnitDetailBox::showSkillTab(int32_t tab) {
  if (_data.SkillTab != tab) _data.SkillTab = tab;
}
