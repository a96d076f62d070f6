/*
 * Carries out three kinds of buff whose work is done while they attach: handing a tree to selected
 * units, detaching other buffs, and changing other buffs' counters. Each OnAttach runs the base
 * class's version first, then reads its parameters, gathers units or records into a local list,
 * and acts on that list. Because the list is fixed before acting, buffs that come or go on the way
 * do not disturb the walk. The selector ends in DetachAfterCondition, the other two in Detach.
 * Random orders draw from BattleRandom() and fall back on the global generator when it is null.
 */
#include "battle/buffs/CB_Buff_Selectors.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using EType = CSON::Element::EElementType;

// Null when there is no manager, so callers test the result; without a world, the pools built from
// it stay empty.
CB_WorldData* World() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

// Keeps the objects of a list in their order. A null list gives an empty result and elements of
// other kinds are skipped, so a position in the result need not match the position in the list.
std::vector<std::shared_ptr<CSON>> Objects(const std::shared_ptr<CSON>& list) {
  std::vector<std::shared_ptr<CSON>> out;
  for (int32_t i = 0; list && i < list->Count(); ++i)
    if (CSON::ElementPtr e = list->Item(i); e && e->ElementType() == EType::OBJECT)
      if (std::shared_ptr<CSON> o = e->Object()) out.push_back(o);
  return out;
}

template <class E>
E NameOnly(const CSON& o, std::string_view key, E defaultValue) {
  return o.GetEnum(key, defaultValue);
}

std::vector<std::string> Texts(const std::shared_ptr<CSON>& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; list && i < list->Count(); ++i)
    if (CSON::ElementPtr e = list->Item(i); e && e->ElementType() == EType::STRING && !e->StringIsNull())
      out.emplace_back(e->RawString());
  return out;
}

}  // namespace

// ---- The unit selector ----

std::vector<CB_Buff::UnitPtr> CB_Buff_UnitSelector::Select() {
  // The owner may be null: ALLY and ENEMY filters then match nobody, and a distance sort scores
  // everyone 0.
  UnitPtr owner = unitObject();
  std::vector<UnitPtr> pool;
  CB_WorldData* world = World();
  switch (ParamEnumName("TargetPool", ESelectorPool::TARGETABLE)) {
    case ESelectorPool::ACTION_TARGET: pool = _GetHitTargets(); break;
    case ESelectorPool::TARGETABLE: _fillAttachBuffUnitPool(CBuffDescData::Target::ALL, pool); break;
    case ESelectorPool::ALL:
      if (world) {
        // Of what the world lists, only living entries whose data marks them as units enter the
        // pool.
        std::vector<UnitPtr> all;
        world->GetAllUnits(all);
        for (const UnitPtr& u : all)
          if (u && u->unitData && u->unitData->m_isUnit && u->IsAlive()) pool.push_back(u);
      }
      break;
  }
  const auto filters = Objects(ParamArray("Filter"));
  std::vector<UnitPtr> selected;
  // An absent "Filter" and one without objects mean the same: the whole pool is selected, in pool
  // order.
  if (filters.empty()) {
    selected = pool;
  } else {
    // Filters are alternatives, while the conditions inside one filter must all hold. With the
    // filters outside and the pool inside, the result is grouped by filter: matches of the first
    // filter come first, even when the pool lists them later.
    for (const auto& f : filters)
      for (const UnitPtr& u : pool) {
        // A unit that an earlier filter took keeps its earlier place and is not added twice.
        if (std::find(selected.begin(), selected.end(), u) != selected.end()) continue;
        const ESelectorTeam team = NameOnly(*f, "Team", ESelectorTeam::ANY);
        if (team == ESelectorTeam::ALLY && (!owner || u->m_team != owner->m_team)) continue;
        if (team == ESelectorTeam::ENEMY && (!owner || u->m_team == owner->m_team)) continue;
        if (auto id = f->GetString("BuffIdExist"); id && CB_Buff::GetBuffIdCount(*u, *id) < 1) continue;
        // The comparison applies only when a status is named. The compare type defaults to None
        // and the value compared with to 0, so a filter should give both.
        if (auto stat = f->GetString("UnitStatusName")) {
          const float value = u->GetStatusFloat(*stat, f->GetFloat("UnitStatusValueDefault", 0.0f));
          if (!CMath::Compare(value, NameOnly(*f, "UnitStatusCompareType", CMath::ECompareType::None),
                              f->GetFloat("UnitStatusValue", 0.0f)))
            continue;
        }
        selected.push_back(u);
      }
  }
  const auto sorts = Objects(ParamArray("Sort"));
  if (!sorts.empty() && selected.size() > 1) {
    // Each key scores every unit first; a Random key gives each unit a random rank from the
    // battle's generator. Ties under every key keep the list order, so runs repeat.
    std::vector<std::vector<float>> scores(sorts.size(), std::vector<float>(selected.size(), 0.0f));
    for (size_t k = 0; k < sorts.size(); ++k) {
      const CSON& s = *sorts[k];
      if (s.GetBoolean("Random", false)) {
        std::vector<size_t> order(selected.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        CMath::Random* random = BattleRandom();
        // Shuffles the index list from the back. The draw has to stay below i to be a valid index:
        // three units take one draw below 3 and one below 2.
        for (size_t i = order.size(); i > 1; --i) {
          const int32_t j = random ? random->NextInteger(0, static_cast<int32_t>(i))
                                   : CMath::GlobalRandom().NextInteger(0, static_cast<int32_t>(i));
          std::swap(order[i - 1], order[static_cast<size_t>(j)]);
        }
        // Ranks are negated because higher scores sort first, so rank 0 leads. They are also
        // distinct, which leaves no ties for the keys after a Random one.
        for (size_t rank = 0; rank < order.size(); ++rank) scores[k][order[rank]] = -static_cast<float>(rank);
        continue;
      }
      const std::string stat = s.GetString("Stat", "");
      // The sort is descending, so flipping the sign turns it round: distances 5, 3, 1 become -5,
      // -3, -1 and the nearest unit leads.
      const float sign = s.GetBoolean("Inverse", false) ? -1.0f : 1.0f;
      for (size_t i = 0; i < selected.size(); ++i) {
        const UnitPtr& u = selected[i];
        float score = 0.0f;
        // Distance is the gap between the edges, not the centres: centres 5 apart with radii 1 and
        // 0.5 score 3.5, and overlapping units score below 0.
        if (stat == DISTANCE) {
          if (owner)
            score = CGridVector::Distance(u->m_position, owner->m_position).unit - u->m_radius.unit - owner->m_radius.unit;
        } else if (!stat.empty()) {
          score = u->GetStatusFloat(stat, s.GetFloat("DefaultValue", 0.0f));
        }
        scores[k][i] = sign * score;
      }
    }
    // Sorts indices instead of units, since the scores are addressed by a unit's place in the
    // unsorted list.
    std::vector<size_t> index(selected.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    // The first key on which two units differ decides; later keys matter only for ties.
    std::stable_sort(index.begin(), index.end(), [&scores](size_t a, size_t b) {
      for (const auto& key : scores)
        if (key[a] != key[b]) return key[a] > key[b];
      return false;
    });
    std::vector<UnitPtr> sorted;
    for (size_t i : index) sorted.push_back(selected[i]);
    selected = std::move(sorted);
  }
  return selected;
}

void CB_Buff_UnitSelector::OnAttach() {
  CB_Buff_General::OnAttach();
  const std::vector<UnitPtr> selected = Select();
  std::shared_ptr<CSON> params = Params();
  // The raw element is read so that an absent "MaxCount" or one that is not an integer counts as
  // unlimited.
  const CSON::Element* e = Element(params.get(), "MaxCount");
  const int32_t maxCount = e && e->ElementType() == EType::INTEGER ? e->RawInt() : MAX_COUNT_UNLIMITED;
  // Unlimited hands over the whole list in one call, while a limit makes one call per unit. A
  // child aimed at SELF is therefore attached once in the first case and once per chosen unit in
  // the second.
  if (maxCount == MAX_COUNT_UNLIMITED) {
    AttachBuffToTargets(selected);
  } else if (maxCount > 0) {
    // The limit is positive here, so the cast cannot wrap. Zero and negatives other than -1 reach
    // neither branch and hand out nothing.
    const size_t n = std::min(selected.size(), static_cast<size_t>(maxCount));
    for (size_t i = 0; i < n; ++i) AttachBuffToTargets(selected[i]);
  }
  DetachAfterCondition(false);
}

// ---- Buff removal ----

void CB_Buff_RemoveBuff::OnAttach() {
  CB_Buff_General::OnAttach();
  std::shared_ptr<CSON> params = Params();
  const ERemoveMode mode = ParamEnum("RemoveMode", ERemoveMode::SELF);
  const ERemoveCondition condition = ParamEnum("RemoveCondition", ERemoveCondition::ALL);
  const ERemoveOrder order = ParamEnum("RemoveOrder", ERemoveOrder::RANDOM);
  const int32_t count = ParamInt("RemoveCount", -1);
  const bool showAnimation = ParamBool("ShowAnimation", true);
  const auto ids = ParamStrings("BuffIds"), tags = ParamStrings("BuffTags"), classes = ParamStrings("BuffClassNames");
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  std::vector<UnitPtr> units;
  // Two modes search the owner alone; ALL_BUFF_CAST_BY_SELF searches the living units of the
  // battle. The caster itself is checked later, in passes.
  if (mode == ERemoveMode::SELF || mode == ERemoveMode::BUFF_CAST_BY_CASTER) {
    if (owner) units.push_back(owner);
  } else if (mode == ERemoveMode::ALL_BUFF_CAST_BY_SELF) {
    if (CB_WorldData* world = World()) {
      std::vector<UnitPtr> all;
      world->GetAllUnits(all);
      for (const UnitPtr& u : all)
        if (u && u->unitData && u->unitData->m_isUnit && u->IsAlive()) units.push_back(u);
    }
  }
  // Ids, tags and classes are alternatives: each lookup receives the list so far and returns it
  // for the next one. With no criteria, nothing is looked up.
  BuffList candidates;
  for (const UnitPtr& u : units) {
    for (const std::string& id : ids) candidates = CB_Buff::GetBuffOnUnitByBuffId(*u, id, std::move(candidates));
    for (const std::string& tag : tags) candidates = CB_Buff::GetBuffOnUnitByTag(*u, tag, std::move(candidates));
    for (const std::string& cls : classes) candidates = CB_Buff::GetBuffOnUnit(*u, cls, std::move(candidates));
  }
  // Decides whether a found record may go. "Removable" counts as true when absent, so protection
  // has to be written as false.
  const auto passes = [&](const BuffDataPtr& r) {
    if (mode == ERemoveMode::ALL_BUFF_CAST_BY_SELF && (!owner || r->m_casterID != owner->m_id)) return false;
    if (mode == ERemoveMode::BUFF_CAST_BY_CASTER && (!self || r->m_casterID != self->m_casterID)) return false;
    if (r->m_param && !r->m_param->GetBoolean("Removable", true)) return false;
    if (condition == ERemoveCondition::WITH_DURATION) {
      const auto& buff = r->m_buff();
      if (!buff || !buff->HasDurationOrTimes()) return false;
    }
    return true;
  };
  bool removed = false;
  // A buff that is already dead is left alone and does not set the flag, so the HUD wait below
  // follows a real removal.
  const auto remove = [&removed](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff(); buff && !buff->IsDead()) {
      buff->Detach();
      removed = true;
    }
  };
  // Counts below 1, the default -1 among them, remove every match, so the order is not used.
  if (count < 1) {
    for (const BuffDataPtr& r : candidates)
      if (passes(r)) remove(r);
  } else {
    // The shuffle covers the candidates before they are filtered. Filtering first would change the
    // number of draws, and with it what the battle's generator gives next.
    if (order == ERemoveOrder::RANDOM) {
      // From the battle's generator: which buff goes changes the battle.
      for (size_t i = candidates.size(); i > 1; --i) {
        CMath::Random* random = BattleRandom();
        const int32_t j = random ? random->NextInteger(0, static_cast<int32_t>(i))
                                 : CMath::GlobalRandom().NextInteger(0, static_cast<int32_t>(i));
        std::swap(candidates[i - 1], candidates[static_cast<size_t>(j)]);
      }
    } else if (order == ERemoveOrder::LASTEST) {
      // Higher instance ids come first.
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const BuffDataPtr& a, const BuffDataPtr& b) { return a->m_buffInstanceID > b->m_buffInstanceID; });
    }
    // Counts records that pass, so a protected buff at the front is skipped without using up the
    // count.
    int32_t handled = 0;
    for (const BuffDataPtr& r : candidates) {
      if (handled >= count) break;
      if (!passes(r)) continue;
      remove(r);
      ++handled;
    }
  }
  if (removed && showAnimation && owner) WaitUpdateHud(owner);
  Detach();
}

// ---- Duration change ----

void CB_Buff_BuffDuration::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  std::shared_ptr<CSON> params = Params();
  // A bound that is absent or not an integer is not applied.
  const auto bound = [&params](const char* key) { return params ? params->GetInt(key) : std::nullopt; };
  // Adds the change, applies the cap, then the floor, and returns true when the counter has run
  // out. With 3 left, no change, a maximum of 3 and a minimum of 5, the result is 5.
  const auto adjust = [&](int32_t& value, const char* alter, const char* maxKey, const char* minKey) {
    // The sum goes through unsigned values because signed overflow is undefined.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(ParamInt(alter, 0)));
    if (auto max = bound(maxKey)) value = std::min(value, *max);
    // The lower bound comes last: with Min above Max the result is Min.
    if (auto min = bound(minKey)) value = std::max(value, *min);
    return value <= 0;
  };
  if (owner) {
    const BuffList records = CB_Buff::GetBuffOnUnitByBuffId(*owner, ParamString("TargetedBuffId", ""));
    for (const BuffDataPtr& r : records) {
      if (!r->HasBuff()) continue;
      auto* general = dynamic_cast<CB_Buff_General*>(r->m_buff().get());
      // Only general buffs have counters to change.
      if (!general || !general->GeneralBuffInfo) continue;
      CGeneralBuffInfo& info = *general->GeneralBuffInfo;
      // Times are handled before the duration: a buff that runs out here is detached and its
      // duration is left as it was.
      if (info.TimesLimit && adjust(info.Times, "TimesAtler", "TimesMax", "TimesMin")) {
        general->Detach();
        continue;
      }
      // Turns and ticks share the Duration field; DurationType decides which set of keys applies,
      // so turn keys do nothing to a buff counted in ticks.
      if (info.DurationType == EDurationType::Turn && adjust(info.Duration, "TurnsAtler", "TurnsMax", "TurnsMin")) {
        general->Detach();
        continue;
      }
      if (info.DurationType == EDurationType::Tick && adjust(info.Duration, "TicksAtler", "TicksMax", "TicksMin"))
        general->Detach();
    }
    WaitUpdateHud(owner);
  }
  Detach();
}
