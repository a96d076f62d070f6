#pragma once
// The overlay an event map shows beside its stage lists: the icons of the event's resources and
// how many of each the player holds, refreshed every 20 frames.
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CL_StageSelect_EventStageListOverlaySimple : public IL_StageSelect_StageListOverlay {
 public:
  struct CResources {
    engine::Ref<CUI_UGUIAtlasSpriteAssigner> IconAssigner;
    engine::Ref<engine::Text> UIText;
    std::string ItemId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CResources, IconAssigner), CLIENT_FIELD(CResources, UIText),
                               CLIENT_FIELD(CResources, ItemId)};
    }
  };

  engine::Ref<CUI_Transition> Transition;
  std::vector<CResources> Resources;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventStageListOverlaySimple;
    return record::FieldList{CLIENT_FIELD(C, Transition), CLIENT_FIELD(C, Resources)};
  }

  CL_StageSelect_EventStageListOverlaySimple() = default;
  // A copy (an instantiated template) takes the settings and none of the running loads.
  CL_StageSelect_EventStageListOverlaySimple(const CL_StageSelect_EventStageListOverlaySimple& other)
      : IL_StageSelect_StageListOverlay(other), Transition(other.Transition), Resources(other.Resources) {}

  void Show(bool show, bool anim) override;
  // Every resource's count as the player's regular inventory holds it ("0" without one).
  void RefreshCounts();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Item icons come from the shared item atlas, which this loader knows.
  std::vector<std::shared_ptr<CLoadHelper<engine::SpriteAsset>>> itemIconLoaders;
};
