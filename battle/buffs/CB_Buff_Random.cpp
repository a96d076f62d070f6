/*
 * Picks among the "RandomBuff" entries of a buff when it attaches, hands the picked tree to the
 * unit and then detaches the buff itself. One variant makes a single weighted draw; the other
 * tries entries in shuffled order until one takes hold. The queries for tags, assets and database
 * rows draw nothing and go through the children of all entries, since any of them may be picked
 * later.
 */
#include "battle/buffs/CB_Buff_Random.h"

#include <algorithm>

#include "battle/units/CB_UnitObject.h"
#include "engine/base/Random.h"

namespace {
using EType = CSON::Element::EElementType;
}

// Items that are not objects are dropped, so an index into the result need not match the index in
// the parameter list. A missing list gives an empty result.
std::vector<std::shared_ptr<CSON>> CB_Buff_RandomChoice::Entries() const {
  std::vector<std::shared_ptr<CSON>> out;
  if (std::shared_ptr<CSON> list = ParamArray("RandomBuff"))
    for (int32_t i = 0; i < list->Count(); ++i)
      if (CSON::ElementPtr e = list->Item(i); e && e->ElementType() == EType::OBJECT)
        if (std::shared_ptr<CSON> entry = e->Object()) out.push_back(entry);
  return out;
}

// Null means no usable tree, and the callers differ on it: the weighted draw attaches nothing, the
// shuffled one falls back to the buff's own "Buff".
std::shared_ptr<CSON> CB_Buff_RandomChoice::TreeOf(const CSON& entry) {
  const int32_t i = entry.IndexOfKey("Buff");
  if (i < 0 || entry.Elements()[static_cast<size_t>(i)]->ElementType() != EType::ARRAY) return nullptr;
  return entry.GetArray("Buff");
}

// The range includes min but not max. The battle's own generator goes first; the global one serves
// only when there is none.
int32_t CB_Buff_RandomChoice::Draw(int32_t min, int32_t max) {
  if (CMath::Random* random = BattleRandom()) return random->NextInteger(min, max);
  return CMath::GlobalRandom().NextInteger(min, max);
}

namespace {

// Asks every child of every entry's tree through a probe, as the general tree queries do.
template <class Ask>
void ForEachEntryChild(const std::vector<std::shared_ptr<CSON>>& entries, Ask&& ask) {
  for (const auto& entry : entries) {
    std::shared_ptr<CSON> tree = entry->GetArray("Buff");
    for (int32_t i = 0; tree && i < tree->Count(); ++i) {
      CSON::ElementPtr e = tree->Item(i);
      if (!e || e->ElementType() != EType::OBJECT) continue;
      CB_Buff_General::Probe(*e->Object(), ask);
    }
  }
}

}  // namespace

void CB_Buff_RandomChoice::GetBuffTag(std::unordered_set<std::string>& output) {
  CB_Buff_General::GetBuffTag(output);
  ForEachEntryChild(Entries(), [&output](const std::shared_ptr<CB_Buff>& b) { b->GetBuffTag(output); });
}

void CB_Buff_RandomChoice::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& output_assets) {
  // Children are asked in FULL mode whatever mode the caller gave.
  ForEachEntryChild(Entries(),
                    [&output_assets](const std::shared_ptr<CB_Buff>& b) { b->GetAssetIds(EDependencyMode::FULL, output_assets); });
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_RandomChoice::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>());
  ForEachEntryChild(Entries(), [&rows](const std::shared_ptr<CB_Buff>& b) {
    if (auto more = b->GetSubDatabaseRowIds())
      for (const auto& r : *more)
        if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
  });
  // An empty result is reported as no value, not as an empty list.
  if (rows.empty()) return std::nullopt;
  return rows;
}

// Returns the first index whose running sum reaches r. Weights {2, 0, 3} give index 0 for r 1 to 2
// and index 2 for 3 to 5; a weight of 0 adds nothing and is passed over. If no sum reaches r, the
// first entry wins.
size_t CB_Buff_Random::Choose(const std::vector<int32_t>& weights, int64_t r) {
  int64_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum >= r) return i;
  }
  return 0;
}

void CB_Buff_Random::OnAttach() {
  CB_Buff_General::OnAttach();
  const auto entries = Entries();
  if (!entries.empty()) {
    std::vector<int32_t> weights;
    // Summed in 64 bits so that large weights cannot wrap before the range check. Weights 1 and 3
    // draw from 1 to 4: 1 takes the first entry, 2 to 4 the second.
    int64_t total = 0;
    for (const auto& entry : entries) {
      weights.push_back(entry->GetInt("Weight", 1));
      total += weights.back();
    }
    // Weights are meant to be 0 or more; a total of 0 (or a total beyond the draw) draws 1.
    const int64_t r = total >= 1 && total < INT32_MAX ? Draw(1, static_cast<int32_t>(total) + 1) : 1;
    const auto& chosen = entries[Choose(weights, r)];
    if (std::shared_ptr<CSON> tree = TreeOf(*chosen)) AttachBuffToTargets(unitObject(), tree);
  }
  Detach();
}

void CB_Buff_RandomUntil::OnAttach() {
  CB_Buff_General::OnAttach();
  auto entries = Entries();
  // A Fisher-Yates shuffle: every order can occur.
  for (size_t i = entries.size(); i > 1; --i) std::swap(entries[i - 1], entries[static_cast<size_t>(Draw(0, static_cast<int32_t>(i)))]);
  for (const auto& entry : entries) {
    std::shared_ptr<CSON> tree = TreeOf(*entry);
    if (!tree) tree = ParamArray("Buff");
    if (!tree) continue;
    // Fresh for each entry, so only this entry's records decide whether to stop.
    BuffList attached;
    AttachBuffToTargets(unitObject(), tree, nullptr, &attached);
    // An entry that attached nothing, or only records already dead, does not count, and the next
    // one is tried.
    if (std::any_of(attached.begin(), attached.end(), [](const BuffDataPtr& r) { return !r->IsBuffDead(); })) break;
  }
  Detach();
}
