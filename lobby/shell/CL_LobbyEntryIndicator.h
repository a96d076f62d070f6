#pragma once
// The pulsing marker with a button in the lobby's 3D scene: shown and pressable only on the
// lobby home.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "ui/widgets/IUI_Button.h"

class CL_LobbyEntryIndicator : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> Indicator;
  engine::Ref<IUI_Button> Button;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_LobbyEntryIndicator, Indicator), CLIENT_FIELD(CL_LobbyEntryIndicator, Button)};
  }

  // The alpha of the pulse at a time since the scene loaded: between 1 and 0.3.
  static float PulseAlpha(float timeSinceLevelLoad);
  void pageChanged(const std::string& url);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator StartUp(engine::Ref<CL_LobbyEntryIndicator> self);
  int callback_ = 0;
};
