#pragma once
// The localisation manager's source of texts: the localisation table that the registry hands over.
#include <memory>

class CB_Database_Localization;

class CLocalizationManager {
 public:
  // Makes the table (or, for none, the registry's) the source of texts and resets the text cache.
  static void RefreshCache(std::shared_ptr<CB_Database_Localization> table = nullptr);
  static std::shared_ptr<CB_Database_Localization> Source();
  static int32_t RefreshCount();
};
