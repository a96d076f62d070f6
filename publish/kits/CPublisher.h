#pragma once
// The edition a build is made for. Value 1 is reserved.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class CPublisher : int32_t {
  NoPublisher = 0,
  BrevaneCN = 2,
  BrevaneJP = 3,
  Velmora = 4,
  VelmoraEN = 5,
  Steam = 6,
  Dovrel = 7,
};

CLIENT_ENUM(CPublisher, NoPublisher, BrevaneCN, BrevaneJP, Velmora, VelmoraEN, Steam, Dovrel);
