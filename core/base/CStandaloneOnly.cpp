/*
 * Deactivates its own game object on Awake, with no platform check.
 */
#include "core/base/CStandaloneOnly.h"

#include "engine/object/GameObject.h"

void CStandaloneOnly::Awake() { gameObject()->SetActive(false); }
