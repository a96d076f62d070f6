#pragma once
// The four marker components of the tutorial layer: through their single instances the steps
// find the objects under which button copies, dialogues, fingers and eye hints, and rings and
// drag lines are placed. The layer lays the copy root out after the darkening, so the copies are
// drawn above it and take presses before it.
#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"

class QvOverrideButtonCloneRoot : public engine::Cloneable<QvOverrideButtonCloneRoot, CSingleton<QvOverrideButtonCloneRoot>> {};

class QvTutorialDialogRoot : public engine::Cloneable<QvTutorialDialogRoot, CSingleton<QvTutorialDialogRoot>> {};

class QvTutorialFingerRoot : public engine::Cloneable<QvTutorialFingerRoot, CSingleton<QvTutorialFingerRoot>> {};

class QvTutorialTrailRoot : public engine::Cloneable<QvTutorialTrailRoot, CSingleton<QvTutorialTrailRoot>> {};
