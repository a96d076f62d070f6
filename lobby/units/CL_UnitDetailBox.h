#pragma once
// The unit detail panel as a box over a scene (the lottery's unit thumbnails): no lobby address,
// no paging, raising links, story or accessory button. The box hides the scene behind it while it
// shows and gives it back when it closes.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "ui/widgets/CUI_AnimatorController.h"

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_UnitDetail;

class CL_UnitDetailBox : public engine::MonoBehaviour {
 public:
  struct UnitDetailBoxData {
    bool Animated = false;
    std::string UnitId;
    std::string FriendUserId;
    int32_t FriendSupportClassIndex = 0;
    int32_t Page = 0;
    bool Show2D = true;
    bool ShowStat1 = true;
    int32_t SkillTab = 0;
  };

  engine::Ref<IUI_Button> ExitBtn;
  // The box's show and hide: one state "Play", run backwards to show and forwards to hide.
  engine::Ref<engine::Animator> animator;
  CUI_AnimatorController* Anim();
  // The scene behind the box: its canvas group fades out (then the scene is switched off) while
  // the box shows, and fades back in as the box closes. A scene without a canvas group gets one.
  engine::Ref<engine::GameObject> CanvasGroupToHide;
  static constexpr float kFadeSeconds = 0.5f;
  engine::Ref<CL_UnitDetail> UnitDetail;

  void Show(bool show, bool animated);
  // Sets the panel up for the data's unit (hidden; the caller shows the box). The panel's 3D
  // viewer is set up on host, which must be active and live as long as the box (the box itself,
  // hidden here, cannot run it); without one it is set up on the box.
  void SetUnitDetailBox(const UnitDetailBoxData& data, engine::MonoBehaviour* host = nullptr);
  const UnitDetailBoxData& Data() const { return _data; }
  // Record a value into the stored data only when it differs from it.
  void setPagingCurrentPage(int32_t page) { _data.Page = page; }
  void show2D(bool show);
  void showStat1(bool show);
  void showSkillTab(int32_t tab);

  void Bind();

 protected:
  void Start() override;

 private:
  void FadeBehind(bool show);
  bool bound_ = false;
  UnitDetailBoxData _data;
  std::optional<CUI_AnimatorController> _anim;
  // Runs the panel's tasks that outlive a hidden box (the lottery scene's manager).
  engine::Ref<engine::MonoBehaviour> host_;
};
