// Localised texts of design-table rows, looked up by category, row id and field.
#include "core/app/CGlobalManager.h"
#include "core/cson/CParametricString.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CB_LevelData.h"
#include "data/CBranchData.h"
#include "data/CItemData.h"
#include "data/AccessoryDataCache.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {
// The path goes on as separate keys, so a row id is not joined into a dotted string here.
std::string Text(std::initializer_list<std::string> path) { return CLocalizationManager::GetString(std::vector<std::string>(path)); }

// The blank goes before every part but the first, even when a part is empty: "Gold" and "Ring"
// give "Gold Ring" with blanks and "GoldRing" without.
std::string Join(std::initializer_list<std::string> parts, bool withBlanks) {
  std::string out;
  bool first = true;
  for (const auto& p : parts) {
    if (!first && withBlanks) out += ' ';
    out += p;
    first = false;
  }
  return out;
}

// Compares plain bytes, so no locale is involved and no byte of a multi-byte UTF-8 character
// matches.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string CItemData::m_nameRaw() const { return Text({"Item", m_id, "Name"}); }
std::string CItemData::m_descRaw() const { return Text({"Item", m_id, "Desc"}); }

std::string CItemData::m_name() const {
  if (m_type != ITEM_TYPE_ACCESSORY) return m_nameRaw();
  return Join({Text({"ItemView", "Accessory", "NamePrefix"}), m_nameRaw()}, CPlayerSetting::Language() == "en");
}

std::string CItemData::m_desc() const {
  if (m_type != ITEM_TYPE_ACCESSORY) return m_descRaw();
  // The accessory's category from the accessory cache; the empty text for one it does not know.
  std::string category;
  // Either the cache or the accessory may be absent; category then stays empty and is looked up as
  // an empty key below Category.
  if (::AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache())
    if (auto accessory = cache->GetData(m_id)) category = accessory->Category;
  return Join({Text({"ItemView", "Accessory", "Category", category}), Text({"ItemView", "Accessory", "DescPrefix"}), m_descRaw()},
              CPlayerSetting::Language() == "en");
}

std::string CItemData::m_descLong() const {
  std::string text = Text({"Item", m_id, "DescLong"});
  // For an accessory the fallback is the composed description, with its category and prefix. A
  // DescLong found in the default language counts as present, so it wins over a short text in the
  // current language.
  return text.empty() ? m_desc() : text;
}

std::string CB_LevelData::GetName(const std::string& levelId) { return Text({"Stage", levelId, "Name"}); }

std::string CB_ActionDescriptor::m_name() const { return Text({"Card", m_id, "Name"}); }

std::string CB_ActionDescriptor::m_cutinName() const {
  std::string out;
  // Each blank becomes three, so "Fire Ball" turns into "Fire   Ball"; other bytes pass unchanged.
  for (char c : m_name()) {
    if (c == ' ')
      out += "   ";
    else
      out += c;
  }
  return out;
}

std::string CB_ActionDescriptor::m_desc() const {
  std::string text = Text({"Card", m_id, "Desc"});
  // [b, e) is the part to keep. The e > b bound stops the second loop on a text of blanks only,
  // which gives an empty result.
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string CB_ActionData::m_description() {
  // Without a descriptor the text is empty. Otherwise it arrives trimmed with its placeholders
  // still raw, and they are filled from the parameters next: |@d:Damage@| with Damage 120 reads
  // 120.
  std::string text = m_desc ? m_desc->m_desc() : std::string();
  return CParametricString::ReadParametricString(text, *m_param());
}

std::string CBranchData::Name() const { return Text({"Branch", Id.str(), "Name"}); }
std::string CBranchData::Desc() const { return Text({"Branch", Id.str(), "Desc"}); }
// Work schemes have a top-level category of their own, not one below "Branch".
std::string CBranchData::CBranchWorkScheme::GetName(const std::string& id) { return Text({"BranchWorkScheme", id, "Name"}); }
std::string CBranchData::CBranchWorkScheme::GetDesc(const std::string& id) { return Text({"BranchWorkScheme", id, "Desc"}); }
