/*
 * Turns the layer records into a column of rows: rows already there are reused, the first is
 * cloned while there are too few, and the surplus is hidden. A press travels from the row to the
 * callback held here, which is looked up only at that moment, so it may be set before or after the
 * rows.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer_LayerSwitcher.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Object.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPageMultiLayer_LayerSwitcher);

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher::Show(bool show, bool anim) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

void CL_StageSelect_EventPageMultiLayer_LayerSwitcher::SetUpLayers(const std::vector<CLayerData>& layerData) {
  // Empty references go first, because the code below dereferences the remaining rows unchecked.
  std::erase_if(Layers, [](const auto& r) { return !r; });
  if (Layers.empty()) {
    if (!layerData.empty()) CLog::Error("Layer switcher: the template has no row to show the layers with");
    return;
  }
  const size_t n = layerData.size();
  CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item* first = Layers.front().Get();
  while (Layers.size() < n) {
    auto* copy = engine::Object::Instantiate(first, first->transform()->parent());
    Layers.emplace_back(copy);
  }
  for (size_t i = n; i < Layers.size(); ++i) Layers[i]->gameObject()->SetActive(false);
  engine::Ref<CL_StageSelect_EventPageMultiLayer_LayerSwitcher> self(this);
  for (size_t i = 0; i < n; ++i) {
    CL_StageSelect_EventPageMultiLayer_LayerSwitcher_Item* item = Layers[i].Get();
    const CLayerData& data = layerData[i];
    item->gameObject()->SetActive(true);
    item->transform()->SetAsLastSibling();
    // With itemHeight at -109 and three layers, y runs -218, -109, 0, so the first layer is
    // lowest.
    item->transform()->localPosition(engine::Vector3(0.0f, itemHeight * static_cast<float>(n - i - 1), 0.0f));
    const std::string layerId = data.LayerId;
    item->SetUp(
        data.LayerNameText, data.LayerNumberText, data.ShowLock,
        [self, layerId]() {
          if (auto* switcher = self.Get())
            if (switcher->_callback) switcher->_callback(layerId);
        },
        i != 0, i == 0, data.CurrentLayer);
  }
  // The rows were just moved to the end of the sibling order, so the frame has to follow them.
  if (engine::RectTransform* top = TopFrame.Get()) top->SetAsLastSibling();
}
