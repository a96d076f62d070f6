#pragma once
// Runs a nested step task to its end inside the calling step task, handing on every value it
// yields, so that the hooks of a view run one after another as one routine.
#include "engine/loop/IEnumerator.h"

#define CB_VIEW_RUN(routine)                                              \
  for (engine::IEnumerator inner_view_ = (routine); inner_view_.MoveNext();) \
  co_yield inner_view_.Current()
