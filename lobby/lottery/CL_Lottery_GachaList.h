#pragma once
// The tables of the lottery's odds list: per rarity tier its chance and, inside it, every unit
// with its own chance and pick-up mark (unit pools) or every weapon class with its weapons'
// names (weapon pools). Percentages are texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CB_Database_UnitData;

class CL_Lottery_GachaList {
 public:
  struct CharEntry {
    std::shared_ptr<CB_Database_UnitData> unit;
    std::string percentage;
    bool isPickUp = false;
  };
  struct CharPoolTable {
    std::string percentage;
    int32_t rarity = -1;
    std::vector<CharEntry> entries;
  };
  struct WeaponEntry {
    std::string className;
    std::string nameParagraph;
  };
  struct WeaponPoolTable {
    std::string percentage;
    int32_t rarity = -1;
    std::vector<WeaponEntry> entries;
  };
};
