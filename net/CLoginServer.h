#pragma once
// The login-server client.
#include "engine/MonoBehaviour.h"

class CLoginServer : public engine::MonoBehaviour {};
