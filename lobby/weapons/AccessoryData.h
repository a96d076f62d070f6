#pragma once
// An accessory's design record: its kind ("Skin2D", "Skin3D", "Accessory3D"), asset, part,
// parameters and category.
#include <memory>
#include <string>

#include "core/CSON.h"

struct AccessoryData {
  std::string Id;
  std::string Type;
  std::string Asset;
  std::string Part;
  std::shared_ptr<CSON> Param = std::make_shared<CSON>();
  std::string Category;
};
