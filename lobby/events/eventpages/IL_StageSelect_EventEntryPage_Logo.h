#pragma once
// The logo of an event's entry view: it is shown and hidden with the view, and may load its
// pictures once when the view is set up.
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class IL_StageSelect_EventEntryPage_Logo : public engine::MonoBehaviour {
 public:
  virtual bool IsShow() const = 0;
  virtual void Show(bool show, bool anim) = 0;
  // Ends at once unless a logo has something to load.
  virtual engine::IEnumerator SetUp() { co_return; }
};
