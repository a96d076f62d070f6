#pragma once
// A frame-by-frame animation at 8 frames per second: the children of its root are its frames,
// one shown at a time; it loops, or destroys its own object at the end.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CL_StageQuickClearFullScreenUGUI_FrameAnimator
    : public engine::Cloneable<CL_StageQuickClearFullScreenUGUI_FrameAnimator, engine::MonoBehaviour> {
 public:
  bool shouldLoop = true;
  bool shouldAutoDestorySelfWhenFinish = true;
  bool shoyldAutoDestorySelfWhenDisable = true;
  bool AutoAnimOnStart = false;
  engine::Ref<engine::Transform> findChildRoot;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_FrameAnimator, shouldLoop), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_FrameAnimator, shouldAutoDestorySelfWhenFinish), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_FrameAnimator, shoyldAutoDestorySelfWhenDisable), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_FrameAnimator, AutoAnimOnStart), CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_FrameAnimator, findChildRoot)}; }

  engine::Transform* GetRoot() const;
  void StartAnim();
  void StopAnim();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  engine::IEnumerator FrameTask();
};
