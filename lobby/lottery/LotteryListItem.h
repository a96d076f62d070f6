#pragma once
// A card of the recruit carousel: a billboard picture, a featured unit or a featured weapon. The
// carousel keeps idle cards in one pool per kind and tells them apart by this kind.
#include <string>

#include "engine/object/MonoBehaviour.h"

class LotteryListItem : public engine::MonoBehaviour {
 public:
  // "billboard", "char" or "weapon".
  virtual std::string ItemType() const = 0;
};
