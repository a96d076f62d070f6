#include "services/localization/CLanguageManager.h"

#include "services/CPlayerSetting.h"

std::string CLanguageManager::CurrentLanguage() const { return CPlayerSetting::Language(); }
