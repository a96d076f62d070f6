/*
 * Rewrites a unit's status answers while a buff is attached. Attaching drops the cached answer for
 * the affected key, so that the next query runs the hooks again; each hook compares the element's
 * key with its own and edits the value in place. A derived status starts a second query on the
 * same unit from inside a hook, and a per-thread set of running derivations stops that from
 * recursing forever. The switch buff is the exception: it reads a status once, on attach, and
 * attaches child buffs accordingly.
 */
#include "battle/buffs/status/CB_Buff_Stats.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"

namespace {

using EType = CSON::Element::EElementType;

// Lower bound first: a lower bound above the upper bound wins.
template <class T>
T Clamp(T value, T low, T high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

std::string StatName(const std::string& key) { return CLocalizationManager::GetString({"Game", "Stat", key, "Name"}); }

// A format that cannot be filled is returned as it stands, so the text never disappears.
std::string Fill(const std::string& format, std::span<const CompositeFormat::Value> args) {
  return CompositeFormat::TryFormat(format, args).value_or(format);
}

// The derivations being computed on this thread, by unit and produced key.
std::set<std::pair<int32_t, std::string>>& Deriving() {
  // One set per thread, shared by all buffs on it, because a cycle can run through several buff
  // objects.
  static thread_local std::set<std::pair<int32_t, std::string>> keys;
  return keys;
}

int32_t ToIntClamped(float v) {
  // NaN fails this comparison too, so it is sorted out here and becomes 0.
  if (!(v > -2147483648.0f)) return std::isnan(v) ? 0 : INT32_MIN;
  if (!(v < 2147483647.0f)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

// ---- StatChange ----

void CB_Buff_StatChange::OnSetup() {
  // The parameters are copied into fields here, and the hooks read those fields, not the
  // parameters.
  CB_Buff_General::OnSetup();
  StatType = ParamString("StatType", "");
  StatTypeOutput = ParamString("StatTypeOutput", "");
  BaseStat = ParamInt("BaseStat", 0);
  BaseStatMax = ParamInt("BaseStatMax", INT32_MAX);
  BaseStatMin = ParamInt("BaseStatMin", INT32_MIN);
  BaseStatFloat = ParamFloat("BaseStatFloat", 0.0f);
  BaseStatFloatMax = ParamFloat("BaseStatFloatMax", 3.4028235e38f);
  BaseStatFloatMin = ParamFloat("BaseStatFloatMin", -3.4028235e38f);
  BaseStatStr = ParamString("BaseStatStr", "");
}

bool CB_Buff_StatChange::IsCloneOnUnit(EUnitCloneMode cloneMode) {
  switch (cloneMode) {
    case EUnitCloneMode::NORMAL: return true;
    case EUnitCloneMode::ANIMATION: return ParamBool("CloneOnAnimation", true);
    case EUnitCloneMode::MOCK: return ParamBool("CloneOnMock", true);
  }
  return true;
}

void CB_Buff_StatChange::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  if (owner) {
    owner->CleanCachedStatus(StatType);
    // A derivation changes the answer of the output key, so that cached value has to go as well.
    if (!StatTypeOutput.empty()) owner->CleanCachedStatus(StatTypeOutput);
  }
  if (ParamBool("ShowAnimation", true) && !IsDead()) WaitUpdateHud(owner);
  if (!IsDead() && IsBuffCategory()) WaitShowBuffText();
}

// Bonuses add up before scaling: two of 50 give a factor of 2.0, not 2.25. Dead records are
// skipped, and without an owner the factor is 1.
float CB_Buff_StatChange::Multiplier() const {
  UnitPtr owner = unitObject();
  float bonus = 0.0f;
  if (owner) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnit(*owner, "StatChangeBonus")) {
      if (record->IsBuffDead() || !record->m_param) continue;
      if (record->m_param->GetString("StatType", "") == StatType) bonus += record->m_param->GetFloat("Bonus", 0.0f);
    }
  }
  return 1.0f + bonus / 100.0f;
}

void CB_Buff_StatChange::ComputeValue(CSON::Element& value) {
  switch (value.ElementType()) {
    // The status had no value yet, so the buff supplies one: its text if it has one, otherwise the
    // sum of both amounts as a float. Bonuses are not applied here.
    case EType::NONE:
      if (BaseStatStr.empty()) {
        float v = BaseStatFloat + static_cast<float>(BaseStat);
        v = Clamp(v, static_cast<float>(BaseStatMin), static_cast<float>(BaseStatMax));
        value.Float(Clamp(v, BaseStatFloatMin, BaseStatFloatMax));
      } else {
        value.String(std::optional<std::string>(BaseStatStr));
      }
      break;
    case EType::STRING: value.String(std::optional<std::string>(BaseStatStr)); break;
    case EType::INTEGER: {
      // Rounding down applies to the scaled amount alone, so a negative one grows in size: -5 at a
      // factor of 1.5 is -7.5 and becomes -8. The float amount plays no part for integers.
      const int64_t add = ToIntClamped(std::floor(Multiplier() * static_cast<float>(BaseStat)));
      // Added in 64 bits so that the sum cannot overflow before the bounds bring it back into
      // range.
      const int64_t v = Clamp<int64_t>(int64_t{value.Int()} + add, BaseStatMin, BaseStatMax);
      value.Int(static_cast<int32_t>(v));
      break;
    }
    case EType::FLOAT: {
      const float m = Multiplier();
      // The integer bounds act before the float amount is added and the float bounds after it. A
      // value of 1 with amounts 1 and 0.5 goes to 2, then 2.5, and a float maximum of 2.25 cuts it
      // to that.
      float v = Clamp(value.Float() + m * static_cast<float>(BaseStat), static_cast<float>(BaseStatMin),
                      static_cast<float>(BaseStatMax));
      value.Float(Clamp(v + m * BaseStatFloat, BaseStatFloatMin, BaseStatFloatMax));
      break;
    }
    case EType::GRID: {
      const float m = Multiplier();
      float v = Clamp(value.GridUnit().unit + m * static_cast<float>(BaseStat), static_cast<float>(BaseStatMin),
                      static_cast<float>(BaseStatMax));
      value.GridUnit(CGridUnit(Clamp(v + m * BaseStatFloat, BaseStatFloatMin, BaseStatFloatMax)));
      break;
    }
    case EType::BOOLEAN: value.Boolean(BaseStat == 1); break;
    default: break;
  }
}

void CB_Buff_StatChange::OnGetStatus(CSON::Element& output) {
  if (StatTypeOutput.empty()) {
    if (output.Key() == StatType) ComputeValue(output);
    return;
  }
  if (output.Key() != StatTypeOutput) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  if (StatTypeOutput == StatType) {
    CLog::Error("Buff StatChange: \"" + StatType + "\" cannot be derived from itself; the derivation is ignored");
    return;
  }
  auto& deriving = Deriving();
  const auto key = std::make_pair(owner->m_id, StatTypeOutput);
  // This key is already being derived further up the call stack, so the value is left as it is and
  // the recursion ends.
  if (deriving.count(key)) return;
  deriving.insert(key);
  // Removes the key on every way out of the function, including an exception; a key left behind
  // would switch this derivation off for the rest of the thread.
  struct Leave {
    std::set<std::pair<int32_t, std::string>>& set;
    std::pair<int32_t, std::string> key;
    ~Leave() { set.erase(key); }
  } leave{deriving, key};
  CSON::ElementPtr source = owner->GetStatus(StatType);
  // The copied source replaces whatever earlier hooks left in the output. Since the source comes
  // from a full status query, it already includes the buffs on its own key.
  if (source) source->Clone(output);
  // The element must keep answering for the produced key, so the key is set again after the copy.
  output.SetKey(StatTypeOutput);
  if (source) source->ReturnPool();
  ComputeValue(output);
}

std::optional<std::string> CB_Buff_StatChange::GetNameText() {
  const CompositeFormat::Value args[] = {StatName(StatType)};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_StatChange::GetDescText() {
  // The absolute value of INT32_MIN does not fit in an int, so the largest int stands in for it.
  const int32_t amount = BaseStat == INT32_MIN ? INT32_MAX : std::abs(BaseStat);
  // The third argument is a whole-number division, so 250 is offered as 2.
  const CompositeFormat::Value args[] = {amount, StatName(StatType), amount / 100};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- StatChangePercent ----

void CB_Buff_StatChangePercent::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  if (owner) owner->CleanCachedStatus(ParamString("StatType", ""));
  WaitUpdateHud(owner);
  if (!IsDead()) WaitShowBuffText();
}

void CB_Buff_StatChangePercent::OnGetStatus(CSON::Element& output) {
  if (output.Key() != ParamString("StatType", "")) return;
  const float percent = ParamFloat("Percent", 0.0f);
  if (output.ElementType() == EType::GRID) {
    output.GridUnit(CGridUnit(output.GridUnit().unit * (percent + 100.0f) / 100.0f));
  } else if (output.ElementType() == EType::INTEGER) {
    // Rounds up, toward the larger value: 7 at -50 percent is 3.5 and becomes 4. Grid values above
    // keep their fraction, and other types pass through untouched.
    output.Int(ToIntClamped(std::ceil((percent + 100.0f) / 100.0f * static_cast<float>(output.Int()))));
  }
}

std::optional<std::string> CB_Buff_StatChangePercent::GetNameText() {
  const CompositeFormat::Value args[] = {StatName(ParamString("StatType", ""))};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_StatChangePercent::GetDescText() {
  // The sign is dropped, so the text itself has to say whether the status rises or falls.
  const CompositeFormat::Value args[] = {std::fabs(ParamFloat("Percent", 0.0f)), StatName(ParamString("StatType", ""))};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- StatSet ----

void CB_Buff_StatSet::OnAttach() {
  CB_Buff_General::OnAttach();
  if (UnitPtr owner = unitObject()) {
    owner->CleanCachedStatus(ParamString("StatType", ""));
    WaitUpdateHud(owner);
  }
}

// Discards what earlier hooks produced, while later ones still work on the fixed value: set to 3,
// then a change of 4 gives 7.
void CB_Buff_StatSet::OnGetStatus(CSON::Element& output) {
  if (output.Key() != ParamString("StatType", "")) return;
  const int32_t value = ParamInt("BaseStat", 0);
  if (output.ElementType() == EType::GRID) output.GridUnit(CGridUnit(static_cast<float>(value)));
  else if (output.ElementType() == EType::INTEGER) output.Int(value);
}

// ---- StatSwitch ----

void CB_Buff_StatSwitch::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  // Read once, at attach; a later change of the status does not switch the children. Without an
  // owner the value counts as 0.
  const float s = owner ? owner->GetStatusFloat(ParamString("Stat", ""), 0.0f) : 0.0f;
  if (std::shared_ptr<CSON> ranges = ParamArray("ConditionBuff")) {
    for (int32_t i = 0; i < ranges->Count(); ++i) {
      CSON::ElementPtr e = ranges->Item(i);
      if (!e || e->ElementType() != EType::OBJECT) continue;
      std::shared_ptr<CSON> range = e->Object();
      if (!range) continue;
      // Both ends are included and the search goes on after a match, so overlapping ranges can
      // each attach their buffs.
      if (range->GetFloat("From", 0.0f) <= s && s <= range->GetFloat("To", 0.0f))
        if (std::shared_ptr<CSON> list = range->GetArray("Buff")) AttachBuffToTargets(UnitPtr(), list);
    }
  }
  if (GeneralBuffInfo && GeneralBuffInfo->DetachOnAttach) Detach();
}
