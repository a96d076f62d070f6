/*
 * Builds the smart AI's parameters from layered configuration and ranks the candidates for a
 * target rule. Defaults, the unit's settings and a parameter object are merged, the result is read
 * into typed data, and entries that name a preset are then replaced by that preset with their own
 * values on top. Scoring filters the candidates by the rule's flags, adds up weighted terms for
 * distance, hate, buffs and statuses, and returns the survivors sorted best first. Hate comes from
 * the meter the simple AI keeps.
 */
#include "battle/ai/CB_AI_Smart.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Utility.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CGameSetting.h"

namespace {

float Cube(float v) { return v * v * v; }

// Replaces entries that name a preset, in place and in order. An entry with an unknown preset is
// removed, and one without a preset stays as it is.
template <class Entry>
void Resolve(std::vector<Entry>& entries, const CSON& presets, std::shared_ptr<CSON> Entry::*source) {
  for (size_t i = 0; i < entries.size();) {
    if (entries[i].Preset.empty()) {
      ++i;
      continue;
    }
    const std::string name = entries[i].Preset;
    if (!presets.ContainsKey(name)) {
      // The index stays put, because the next entry has moved into this place.
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A copy is merged into, so the preset stays unchanged for other entries that name it.
    auto merged = presets.GetObject(name)->Clone();
    if (auto own = entries[i].*source) merged->RepaceElement(*own);
    Entry resolved;
    CSON::ToObject(*merged, resolved);
    resolved.Preset.clear();  // a resolved entry is not resolved again
    entries[i] = std::move(resolved);
    ++i;
  }
}

}  // namespace

// Gives an empty object when the settings or the key are absent, so a caller can look up keys
// without a null check.
std::shared_ptr<CSON> CB_AI_Smart::GameConstant() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("AI_Smart"))
    return std::make_shared<CSON>();
  return settings->GameConstant->GetObject("AI_Smart");
}

// Later layers win: the parameter over the unit, the unit over the defaults. Any layer may be
// null.
std::shared_ptr<CSON> CB_AI_Smart::MergeConfiguration(const CSON* defaultAI, CSON* unitAI, CSON* param) {
  auto config = defaultAI ? defaultAI->Clone() : std::make_shared<CSON>();
  if (unitAI) config->RepaceElement(*unitAI);
  if (param) config->RepaceElement(*param);
  if (config->ContainsKey("_DefaultStateAction")) {
    auto defaults = config->GetArray("_DefaultStateAction");
    auto list = config->Item("StateAction")->Array();
    // The default entries go behind the unit's own: [A] with defaults [B, C] becomes [A, B, C].
    // The key stays in the result, so merging that result again would append them twice.
    for (const auto& e : defaults->Elements())
      if (e) list->Push(e->Clone());
  }
  return config;
}

void CB_AI_Smart::ResolvePresets(CTargetBehaviour& behaviour, const CSON& presets) {
  Resolve(behaviour.TargetPriority, presets, &CTargetPriority::Param);
}

void CB_AI_Smart::ResolvePresets(std::vector<CStateAction>& entries, const CSON& presets) {
  Resolve(entries, presets, &CStateAction::OriginalParam);
}

CB_AI_Smart::UnitViewData CB_AI_Smart::Read(CSON& configuration, const CSON& targetPresets, const CSON& statePresets) {
  UnitViewData data;
  CSON::ToObject(configuration, data);
  ResolvePresets(data.TargetEnemy, targetPresets);
  ResolvePresets(data.TargetAlly, targetPresets);
  ResolvePresets(data.TargetNone, targetPresets);
  ResolvePresets(data.StateAction, statePresets);
  return data;
}

// A missing entry reads 0 here, not the simple AI's 1, so a unit that dealt no damage adds nothing
// to the hate term.
int32_t CB_AI_Smart::HateOf(CB_UnitObject& self, int32_t attackerId) { return CB_AI_Simple::Hate(self, attackerId, 0); }

std::vector<CB_AI_Smart::Scored> CB_AI_Smart::ScoreTargets(const UnitPtr& self, const CTargetPriority& rule,
                                                           std::vector<UnitPtr> candidates, CMath::Random& random) {
  std::vector<Scored> out;
  if (!self) return out;
  // The status ranges are taken over every candidate, before any is filtered out.
  std::vector<std::pair<float, float>> ranges;
  for (const auto& m : rule.UnitStatusMultiplier) {
    float lo = 0.0f, hi = 0.0f;
    // The first candidate sets both bounds; starting from 0 would stretch the range of a status
    // whose values all lie well above it.
    bool first = true;
    for (const auto& c : candidates) {
      if (!c) continue;
      const float v = c->GetStatusFloat(m.StatusName, 0.0f);
      lo = first ? v : std::min(lo, v);
      hi = first ? v : std::max(hi, v);
      first = false;
    }
    ranges.emplace_back(lo, hi);
  }
  // Shuffling comes before the stable sort, so candidates with equal scores end up in random
  // order. Without randomness they keep the caller's order.
  if (rule.Random != 0.0f) CB_Utility::ShuffleList(candidates, &random);
  for (const auto& c : candidates) {
    if (!c) continue;
    const bool isSelf = c->m_id == self->m_id;
    const bool ally = c->m_team == self->m_team;
    if (isSelf && !rule.IncludeSelf) continue;
    // The unit is on its own team, so IncludeSelf alone does not admit it; IncludeAlly must be set
    // too.
    if (ally && !rule.IncludeAlly) continue;
    if (!ally && !rule.IncludeEnemy) continue;
    if (!c->GetStatusBool("Queueable", false) && !rule.IncludeNonQueueable) continue;
    if (rule.IncludeIgnorance && self->GetEnemyTargetScore(c, 1.0f) < 0.0f) continue;
    const float d = CGridVector::Distance(c->m_position, self->m_position).unit;
    // At distance 8 both cubes are 0.125. At 20 the near term sits on its floor of 0.01³, while
    // the far term has no cap and reaches about 1.95.
    float s = rule.DistanceMultiplier * Cube(std::max((16.0f - d) / 16.0f, 0.01f)) +
              rule.FarDistanceMultiplier * Cube(std::max(d / 16.0f, 0.01f)) +
              rule.HateMultiplier * static_cast<float>(HateOf(*self, c->m_id));
    for (const auto& tag : rule.BuffTagMultiplier)
      if (!CB_Buff::GetBuffOnUnitByTag(*c, tag.Tag).empty()) s += tag.Multiplier;
    for (size_t i = 0; i < rule.UnitStatusMultiplier.size(); ++i) {
      const auto& m = rule.UnitStatusMultiplier[i];
      const auto [lo, hi] = ranges[i];
      const float v = c->GetStatusFloat(m.StatusName, 0.0f);
      // Scales the status to its share of the range: 200 between 100 and 500 gives 0.25, or 0.75
      // when inverse. If all values are equal the top is 0, and the 0.01 prevents a division by
      // zero.
      s += m.Multiplier * (m.Inverse ? hi - v : v - lo) / std::max(hi - lo, 0.01f);
    }
    s = self->GetEnemyTargetScore(c, s);
    if (rule.Random != 0.0f) s *= random.NextFloat(1.0f - rule.Random, 1.0f + rule.Random);
    // The unit itself takes only SelfMultiplier; the ally and enemy factors apply to others.
    s *= isSelf ? rule.SelfMultiplier : rule.NonSelfMultiplier * (ally ? rule.AllyMultiplier : rule.EnemyMultiplier);
    out.push_back({c, s});
  }
  // Zero and negative scores stay in the list, so the caller decides whether such a target is
  // acceptable.
  std::stable_sort(out.begin(), out.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
  return out;
}
