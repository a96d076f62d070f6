#pragma once
// The logo of the event logo templates: pictures whose sprite ids name the player's language,
// loaded one after another when the entry view is set up.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/events/eventpages/IL_StageSelect_EventEntryPage_Logo.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

class CL_StageSelect_EventEntryPage_LogoSimple : public IL_StageSelect_EventEntryPage_Logo {
 public:
  engine::Ref<CUI_Transition> Transition;
  std::vector<engine::Ref<IUI_AtlasSpriteAssigner_Single>> Image;
  // "{0}" in an id takes the current language code.
  std::vector<std::string> ImageSpriteAssetIds;
  bool ShouldLoadLogoMaterial = false;
  std::vector<std::string> ImageMaterialAssetIds;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventEntryPage_LogoSimple;
    return record::FieldList{CLIENT_FIELD(C, Transition), CLIENT_FIELD(C, Image), CLIENT_FIELD(C, ImageSpriteAssetIds),
                             CLIENT_FIELD(C, ShouldLoadLogoMaterial), CLIENT_FIELD(C, ImageMaterialAssetIds)};
  }

  bool IsShow() const override { return _show; }
  void Show(bool show, bool anim) override;
  engine::IEnumerator SetUp() override;

  // The id format with "{0}" replaced by the language code; a format that does not read as one
  // is taken as it stands.
  static std::string LocalizedAssetId(const std::string& format, const std::string& language);

 private:
  bool _show = false;
};
