#pragma once
// The local game server's accessory rules, read from the game constants' accessory catalogue
// through the client's own reader: which ids are accessories, their categories and the units
// that may or may not wear them. Read once; tests that change the resources reset it through the
// reset registry. Safe to use from several handler threads.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace server {

class AccessoryRules {
 public:
  // An accessory this unit may not wear, or one whose held copies are all worn.
  static constexpr const char* kNotAllowed = "ERROR_ACCESSORY_NOT_ALLOWED";

  // One unit's new list of worn accessories.
  struct Wearing {
    std::string invId;
    std::string unitId;
    std::vector<std::string> accessoryIds;
  };

  // "" when the new lists keep every rule; the error code otherwise. `held` gives the copies the
  // player holds by item id; `others` the lists of the player's units the request leaves as they
  // are. An id that is no accessory of the catalogue or not held: "ERROR_ITEM_NOT_FOUND"; two of
  // one category on a unit: "ERROR_BAD_FIELD"; a unit that may not wear it, or more wearers than
  // copies counting every list: kNotAllowed.
  std::string Check(const std::vector<Wearing>& changed, const std::vector<std::vector<std::string>>& others,
                    const std::map<std::string, int64_t>& held) const;

  static std::shared_ptr<const AccessoryRules> Get();

  AccessoryRules();
  ~AccessoryRules();

 private:
  struct Catalogue;
  std::unique_ptr<Catalogue> catalogue_;
};

}  // namespace server
