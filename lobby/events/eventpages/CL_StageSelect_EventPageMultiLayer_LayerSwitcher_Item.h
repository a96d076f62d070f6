#pragma once
// One row of the layered event map's layer switcher: the layer's number and name, its frames
// (the bottom row ends the column, the others join the row below), the mark of the current layer
// and, for a layer shown while still closed, its lock.
#include <functional>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> Button;
  engine::Ref<engine::GameObject> LayerNumberGO;
  engine::Ref<engine::Text> LayerNumberText;
  engine::Ref<engine::GameObject> LayerNameGO;
  engine::Ref<engine::Text> LayerNameText;
  engine::Ref<engine::Text> LayerNameText2;
  engine::Ref<engine::Text> LayerNameText3;
  engine::Ref<engine::GameObject> InterFrameGO;
  engine::Ref<engine::GameObject> EndFrameGO;
  engine::Ref<engine::GameObject> CurrentGO;
  engine::Ref<engine::GameObject> LockGO;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item;
    return record::FieldList{CLIENT_FIELD(C, Button),        CLIENT_FIELD(C, LayerNumberGO),
                             CLIENT_FIELD(C, LayerNumberText), CLIENT_FIELD(C, LayerNameGO),
                             CLIENT_FIELD(C, LayerNameText), CLIENT_FIELD(C, LayerNameText2),
                             CLIENT_FIELD(C, LayerNameText3), CLIENT_FIELD(C, InterFrameGO),
                             CLIENT_FIELD(C, EndFrameGO),    CLIENT_FIELD(C, CurrentGO),
                             CLIENT_FIELD(C, LockGO)};
  }

  void Awake() override;
  void OnDestroy() override;

  void SetUp(const std::string& layerName, const std::string& layerNumberName, bool showlock,
             std::function<void()> callback, bool showInterFrame, bool showEndFrame, bool current);

  // Presses the row as a tap would.
  void Press();

 private:
  std::function<void()> _callback;
  int32_t pressHandle_ = 0;
  engine::Ref<IUI_Button> subscribed_;
};
