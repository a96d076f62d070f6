#pragma once
// The button on the campaign map that collects the finished work of every explore base at once,
// offering to send the same units out again. It shows only while some work has ended, and checks
// again on a few frames of every eleven and after each collection.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_MainPage_ExploreCollectAllBtn : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCheckEvery = 11;
  static constexpr int32_t kCheckFrame = 3;

  // The button, on an object of its own: this component keeps checking while it is hidden.
  engine::Ref<IUI_Button> Btn;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_MainPage_ExploreCollectAllBtn, Btn)}; }

  // Shows the button when a work of any of the player's explore bases has ended.
  void CheckBranches();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::IEnumerator CollectAll();
  bool wired_ = false;
};
