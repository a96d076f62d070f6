#pragma once
// Local notifications of the device.
#include "engine/object/MonoBehaviour.h"

class CNotificationManager : public engine::MonoBehaviour {};
