/*
 * Keeps one shared table as the source of texts; Source returns null until RefreshCache has set
 * one.
 */
#include "services/CLocalizationManager.h"

#include "data/CDatabase.h"

namespace {
std::shared_ptr<CB_Database_Localization> g_source;
int32_t g_refreshes = 0;
}  // namespace

void CLocalizationManager::RefreshCache(std::shared_ptr<CB_Database_Localization> table) {
  g_source = table ? std::move(table) : CDatabase::Lzdb();
  // Counts each call, even one that sets the same table again.
  ++g_refreshes;
}

std::shared_ptr<CB_Database_Localization> CLocalizationManager::Source() { return g_source; }
int32_t CLocalizationManager::RefreshCount() { return g_refreshes; }
