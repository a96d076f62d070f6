#pragma once
// The stage select page's switch between the campaign map and the event page: it shows the icons
// of where it leads and tells its listeners, with that mode, when it is pressed.
#include <cstdint>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventBtn : public engine::MonoBehaviour {
 public:
  enum class EIconMode : int32_t { MAIN = 0, EVENT = 1 };

  engine::Ref<IUI_Button> Button;
  std::vector<engine::Ref<engine::GameObject>> MainIcons;
  std::vector<engine::Ref<engine::GameObject>> EventIcons;
  engine::Ref<CUI_Transition> Transition;
  engine::Event<CL_StageSelect_EventBtn*, EIconMode> OnPressed;

  void SetIcon(EIconMode mode);
  EIconMode IconMode() const { return _iconMode; }
  void Show(bool show, bool anim);
  bool IsShow() const { return shown_; }

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  EIconMode _iconMode = EIconMode::EVENT;
  bool shown_ = false;
  bool bound_ = false;
  int32_t pressHandle_ = 0;
};
CLIENT_ENUM(CL_StageSelect_EventBtn::EIconMode, MAIN, EVENT);
