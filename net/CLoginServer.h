#pragma once
// The login-server client.
#include "engine/object/MonoBehaviour.h"

class CLoginServer : public engine::MonoBehaviour {};
