#pragma once
// Marks the object that hosts the desktop store SDK's manager; it has no members.
#include "engine/object/MonoBehaviour.h"

class CSteamManager : public engine::MonoBehaviour {};
