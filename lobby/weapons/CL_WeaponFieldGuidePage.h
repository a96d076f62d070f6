#pragma once
// The weapon field guide ("Lobby/Warehouse/FieldGuide/WeaponFieldGuide"): every weapon of the
// action table that a player can own (a weapon or a character weapon), as cards by rarity; a
// weapon the player holds or has forged shows its name, any other reads as not yet obtained in
// grey.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ActionData.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/WeaponPageRows.h"

class CL_WeaponFieldGuidePage : public CLobbyPageBase {
 public:
  static constexpr int32_t kCardsPerLine = 4;
  static constexpr int32_t kShownCards = 24;

  struct Entry {
    std::shared_ptr<CB_ActionData> ActionData;
    bool Obtained = false;
  };
  // The catalogue: the weapon rows in table order, highest rarity first; obtained(id) says
  // whether the player holds or has forged the weapon.
  template <class Obtained>
  static std::vector<Entry> Catalogue(const std::vector<std::shared_ptr<CB_ActionData>>& rows, Obtained obtained);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void BuildCatalogue();

  const std::vector<Entry>& Entries() const { return entries_; }
  const WeaponPageRows& Cards() const { return cards_; }

 private:
  std::vector<Entry> entries_;
  WeaponPageRows cards_;
};

template <class Obtained>
std::vector<CL_WeaponFieldGuidePage::Entry> CL_WeaponFieldGuidePage::Catalogue(
    const std::vector<std::shared_ptr<CB_ActionData>>& rows, Obtained obtained) {
  std::vector<Entry> out;
  for (const auto& row : rows) {
    if (!row || !row->m_desc) continue;
    const auto type = row->m_desc->m_type;
    if (type != CB_ActionDescriptor::EType::WEAPON && type != CB_ActionDescriptor::EType::CHAR_WEAPON) continue;
    out.push_back({row, obtained(row->m_desc->m_id)});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Entry& a, const Entry& b) { return a.ActionData->m_desc->m_rarity > b.ActionData->m_desc->m_rarity; });
  return out;
}
