#pragma once
// The layered event map's layer switcher: a column of layer rows, the first layer lowest, with
// the top frame above them. Pressing a row reports its layer id.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_EventPageMultiLayer_LayerSwitcher : public engine::MonoBehaviour {
 public:
  struct CLayerData {
    std::string LayerId;
    std::string LayerNameText;
    std::string LayerNumberText;
    bool CurrentLayer = false;
    bool ShowLock = false;
  };

  engine::Ref<CUI_Transition> Transition;
  // The template holds at least the first row; more are cloned from it.
  std::vector<engine::Ref<CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item>> Layers;
  engine::Ref<engine::RectTransform> TopFrame;
  float itemHeight = -109.0f;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPageMultiLayer_LayerSwitcher;
    return record::FieldList{CLIENT_FIELD(C, Transition), CLIENT_FIELD(C, Layers), CLIENT_FIELD(C, TopFrame),
                             CLIENT_FIELD(C, itemHeight)};
  }

  void SetCallback(std::function<void(const std::string&)> callback) { _callback = std::move(callback); }
  void Show(bool show, bool anim);
  void SetUpLayers(const std::vector<CLayerData>& layerData);

 private:
  std::function<void(const std::string&)> _callback;
};
