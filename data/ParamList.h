#pragma once
// Lists of parameter objects held by design-table rows (lock and unlock conditions, rewards,
// stage targets, dialogs, unit requirements): most are empty or short, so each takes one pointer,
// and each object is kept as its stored bytes until read.
#include "core/cson/KeptParam.h"
#include "engine/base/SlimList.h"

using ParamList = engine::SlimList<KeptParam>;
