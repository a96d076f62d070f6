/*
 * Deactivates its own game object unconditionally as soon as it wakes.
 */
#include "core/CStandaloneOnly.h"

#include "engine/GameObject.h"

void CStandaloneOnly::Awake() { gameObject()->SetActive(false); }
