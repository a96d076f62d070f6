#pragma once
// Sharing through the device's share sheet.
#include "engine/object/MonoBehaviour.h"

class CShareManager : public engine::MonoBehaviour {};
