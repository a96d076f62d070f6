#pragma once
// Local notifications of the device.
#include "engine/MonoBehaviour.h"

class CNotificationManager : public engine::MonoBehaviour {};
