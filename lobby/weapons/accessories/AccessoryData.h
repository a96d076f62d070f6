#pragma once
// An accessory's record.
#include <memory>
#include <string>

class CSON;

struct AccessoryData {
  std::string Id;
  std::string Type;  // "Skin2D", "Skin3D", "Accessory3D"
  std::string Asset;
  std::string Part;  // where a 3D accessory is worn
  std::shared_ptr<CSON> Param;
  std::string Category;
};
