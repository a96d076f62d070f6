#pragma once
// The base of the event map pages: the event's full-screen background picture, loaded by asset id
// and scaled to the screen's shape, and the transition that shows and hides it.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/ui/RawImage.h"
#include "lobby/stages/IL_StageSelect_3DMapEventPage.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_EventPageGeneral : public IL_StageSelect_3DMapEventPage {
 public:
  // Screens narrower than 16:9 scale the background up so that it still covers them.
  static constexpr float kWideAspect = 1.7777778f;

  engine::Ref<CUI_Transition> BackgroundTransaction;
  std::vector<engine::Ref<engine::RawImage>> BackgroundRawImages;

  // The background's scale for a screen of that shape (width ÷ height).
  static float BackgroundScale(float aspect) { return aspect < kWideAspect ? kWideAspect / aspect : 1.0f; }

  // Loads the texture and gives it to every background image; a texture that does not load
  // leaves the images and their scale as they were.
  engine::IEnumerator LoadBackground(std::string bgAssetId);
  void ShowBackground(bool show, bool anim);
};
