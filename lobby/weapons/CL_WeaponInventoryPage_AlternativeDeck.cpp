/*
 * Registers the copies strip's scroll view with the component registry.
 */
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeDeck.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponInventoryPage_AlternativeDeck);
