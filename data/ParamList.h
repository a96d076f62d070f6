#pragma once
// Lists of parameter objects held by design-table rows (lock and unlock conditions, rewards,
// stage targets, dialogs, unit requirements): most are empty or short, so each takes one pointer.
#include <memory>

#include "engine/base/SlimList.h"

class CSON;

using ParamList = engine::SlimList<std::shared_ptr<CSON>>;
