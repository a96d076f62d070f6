/*
 * Destroys the whole game object, not just this component, from Start.
 */
#include "lobby/shell/CL_DestoryOnStart.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_DestoryOnStart);

void CL_DestoryOnStart::Start() { engine::Object::Destroy(gameObject()); }
