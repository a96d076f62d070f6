/*
 * Registers four tutorial root components with the engine's component registry.
 */
#include "story/tutorial/QvTutorialRoots.h"

CLIENT_REGISTER_COMPONENT(QvOverrideButtonCloneRoot);
CLIENT_REGISTER_COMPONENT(QvTutorialDialogRoot);
CLIENT_REGISTER_COMPONENT(QvTutorialFingerRoot);
CLIENT_REGISTER_COMPONENT(QvTutorialTrailRoot);
