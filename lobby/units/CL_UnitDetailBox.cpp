/*
 * Runs the unit detail panel as a pop-up over another scene. SetUnitDetailBox hides the box, keeps
 * a copy of the request and sets the panel up for the unit; the caller then calls Show, which
 * plays the box's clip and fades out the scene behind, and closing fades that scene back in. Bind
 * wires the panel and the animator once and runs ahead of Start, Anim, Show and SetUnitDetailBox,
 * so a caller need not wait for Start. With no address to navigate to, the panel's art viewer is
 * opened and closed here directly.
 */
#include "lobby/units/CL_UnitDetailBox.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetailBox);

void CL_UnitDetailBox::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(UnitDetail, root, "Detail");
  // An animator found on the object keeps its own states; only a newly added one gets a
  // quarter-second "Play" state. In both cases "Speed" drives that state, which lets Anim's
  // controller run it in either direction.
  if (!animator) {
    engine::Animator* anim = gameObject()->GetComponent<engine::Animator>();
    if (!anim) {
      anim = gameObject()->AddComponent<engine::Animator>();
      anim->AddState("Play", 0.25f);
    }
    anim->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
    anim->SetStateSpeedParameter("Play", "Speed");
    animator = engine::Ref<engine::Animator>(anim);
  }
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
    // A tap on the viewer closes it over the box (there is no address to go back from) and gives
    // back what the image button hid, after the panel's delay.
    if (CL_UnitDetail_ImageInspector* viewer = panel->ImageInspector.Get())
      if (CUI_DraggableScalableArea* area = viewer->DSArea.Get()) {
        engine::Ref<CL_UnitDetailBox> self(this);
        area->OnUp.Add([self](CUI_DraggableScalableArea*) {
          CL_UnitDetailBox* box = self.Get();
          CL_UnitDetail* p = box ? box->UnitDetail.Get() : nullptr;
          if (!p) return;
          // The host is read at the tap because Bind runs before SetUnitDetailBox stores it. A
          // coroutine needs an active object to run on, so with an inactive host the hidden parts
          // are not scheduled to return, while the viewer still closes.
          engine::MonoBehaviour* host = box->host_.Get() ? box->host_.Get() : box;
          if (host->gameObject()->activeInHierarchy())
            host->StartCoroutine(p->EnableLeftAnimWrap(p->ImageInspectorHiddenComponentsEnableDelay));
          if (CL_UnitDetail_ImageInspector* v = p->ImageInspector.Get()) v->Show(false, true);
        });
      }
  }
}

void CL_UnitDetailBox::Start() {
  Bind();
  engine::Ref<CL_UnitDetailBox> self(this);
  if (IUI_Button* b = ExitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitDetailBox* box = self.Get()) box->Show(false, true);
    });
}

CUI_AnimatorController* CL_UnitDetailBox::Anim() {
  Bind();
  if (!_anim && animator) _anim.emplace(animator.Get(), 0, "Speed", "Play");
  return _anim ? &*_anim : nullptr;
}

void CL_UnitDetailBox::FadeBehind(bool show) {
  engine::GameObject* behind = CanvasGroupToHide.Get();
  if (!behind) return;
  engine::CanvasGroup* group = behind->GetComponent<engine::CanvasGroup>();
  if (!group) group = behind->AddComponent<engine::CanvasGroup>();
  // Drops a fade still in progress. Without this, a fade-out begun by opening the box could
  // complete after a quick close and switch off the scene that was just given back.
  engine::TweenManager::Kill(group);
  if (show) {
    behind->SetActive(true);
    engine::DOFade(group, 1.0f, kFadeSeconds);
    return;
  }
  engine::Ref<engine::GameObject> held(behind);
  // The scene is switched off only when the fade has ended, and through a reference checked for
  // null, since it may be gone by then.
  engine::DOFade(group, 0.0f, kFadeSeconds)->OnComplete([held] {
    if (engine::GameObject* g = held.Get()) g->SetActive(false);
  });
}

void CL_UnitDetailBox::Show(bool show, bool animated) {
  Bind();
  CL_UnitDetail* panel = UnitDetail.Get();
  if (panel) {
    if (CL_UnitDetail_ImageInspector* viewer = panel->ImageInspector.Get()) {
      if (!panel->FullImageAssetId().empty()) viewer->setImage(panel->FullImageAssetId());
      viewer->Show(false, false);
    }
    // The links go off on each call, so the Show that follows a set-up also hides those the set-up
    // may have left on.
    for (const auto& b : {panel->ExpUpBtn, panel->StarUpBtn, panel->SkillUpgradeBtn})
      if (IUI_Button* button = b.Get()) button->gameObject()->SetActive(false);
  }
  if (!show) {
    if (panel) {
      if (engine::GameObject* wrap = panel->Unit3DWrap.Get()) wrap->SetActive(false);
      panel->StopStatusBoxCoroutine();
    }
    if (CUI_AnimatorController* controller = Anim()) {
      if (animated) controller->Play(1.0f);
      else controller->SetLocation(1.0f);
    }
    FadeBehind(true);
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  // Applies the current mode again, because hiding the box switched off the model's wrap whichever
  // mode was showing.
  if (panel) panel->show2D(panel->IsShowing2D());
  if (CUI_AnimatorController* controller = Anim()) {
    // Location 0 is the clip's shown end and 1 its hidden end, so showing plays at speed -1 or
    // jumps to 0.
    if (animated) controller->Play(-1.0f);
    else controller->SetLocation(0.0f);
  }
  FadeBehind(false);
}

void CL_UnitDetailBox::SetUnitDetailBox(const UnitDetailBoxData& data, engine::MonoBehaviour* host) {
  Bind();
  engine::Debug::Log("param.UnitInv: " + data.FriendUserId);
  // Hiding first stops the previous unit's status swipe and closes the viewer before the panel
  // takes the new unit.
  Show(false, false);
  _data = data;
  CL_UnitDetail* panel = UnitDetail.Get();
  if (!panel) {
    CLog::Error("The unit detail box has no detail panel");
    return;
  }
  panel->ShouldShowStoryContent = false;
  panel->SetUpUnitIdList({});
  host_ = engine::Ref<engine::MonoBehaviour>(host);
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

// Only the stored data changes here and in showSkillTab; neither reaches the panel.
void CL_UnitDetailBox::showStat1(bool show) {
  if (_data.ShowStat1 != show) _data.ShowStat1 = show;
}

void CL_UnitDetailBox::showSkillTab(int32_t tab) {
  if (_data.SkillTab != tab) _data.SkillTab = tab;
}
