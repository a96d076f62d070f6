/*
 * Keeps a battle unit's skill: its action, its stored charge and the cooldown that a use costs.
 * Data entries pass through Read and FromParam, loose values through FromValues, and a replaced
 * unit record through MergeSkills, which calls the other two for each entry. Charges set on these
 * paths end in the clamp of Charge, while FromCSON, Clone and ResumeState write the stored number
 * directly. MaxCharge therefore has to hold its final value before Charge is called.
 */
#include "battle/units/CB_Skill.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "data/CDatabase.h"

// The floor comes first and the ceiling second: with MaxCharge 5, 9 becomes 5 and -4 becomes 0.
// With MaxCharge -1 a value of 3 drops to -1 at the ceiling, so the sign is tested once more.
void CB_Skill::Charge(int32_t value) {
  if (value < 0) value = 0;
  if (value > MaxCharge) value = MaxCharge;
  // A skill whose maximum is below 0 holds nothing.
  _charge = value < 0 ? 0 : value;
}

std::shared_ptr<CB_Skill> CB_Skill::Clone() const {
  auto s = std::make_shared<CB_Skill>();
  // Copied straight into the field, since the new skill still has MaxCharge -1 and the clamp would
  // turn any charge into 0.
  s->_charge = _charge;
  s->MaxCharge = MaxCharge;
  s->FullCoolDown = FullCoolDown;
  s->Actionid = Actionid;
  s->SkillName = SkillName;
  s->Quality = Quality;
  s->SkillReplaceType = SkillReplaceType;
  s->Param = Param ? Param->Clone() : std::make_shared<CSON>();
  return s;
}

CB_Skill::State CB_Skill::GetCurrentState() const {
  State state;
  state._charge = _charge;
  state.MaxCharge = MaxCharge;
  state.FullCoolDown = FullCoolDown;
  state.Actionid = Actionid;
  state.SkillName = SkillName;
  state.Quality = Quality;
  // A null Param stays null in the record; ResumeState turns it back into an empty object.
  state.Param = Param ? Param->Clone() : nullptr;
  return state;
}

void CB_Skill::ResumeState(const State& state) {
  _charge = state._charge;
  MaxCharge = state.MaxCharge;
  FullCoolDown = state.FullCoolDown;
  Actionid = state.Actionid;
  SkillName = state.SkillName;
  Quality = state.Quality;
  // The skill and the record share this object afterwards, so a change to one's parameters shows
  // in the other.
  Param = state.Param ? state.Param : std::make_shared<CSON>();
}

void CB_Skill::FromCSON(CSON& cson) {
  _charge = cson.GetInt("CurrentCharge", 0);
  FullCoolDown = cson.GetInt("CoolDown", 0);
  // Corrected before MaxCharge is read, because the cooldown is the default there.
  if (FullCoolDown < 0) {
    CLog::Warn("Skill " + Actionid + ": CoolDown " + std::to_string(FullCoolDown) + " is negative; 0 serves");
    FullCoolDown = 0;
  }
  MaxCharge = cson.GetInt("MaxCharge", FullCoolDown);
  Quality = cson.GetEnum<EWeaponQuality>("Quality", EWeaponQuality::NORMAL);
  // GetEnum has already chosen the value; this block only decides on the warning. An entry without
  // the key stays silent.
  if (cson.ContainsKey("Quality")) {
    const auto text = cson.GetString("Quality");
    if (!text || !enumnames::Parse<EWeaponQuality>(*text))
      CLog::Warn("Skill " + Actionid + ": Quality \"" + text.value_or("") + "\" is not a weapon quality; NORMAL serves");
  }
  Param = cson.Clone();
}

void CB_Skill::ToCSON(CSON& cson) {
  // The entry's copy goes in first so that the live numbers written below replace the old ones it
  // carries.
  if (Param) cson.RepaceElement(*Param->Clone());
  cson.SetInt("CurrentCharge", _charge);
  cson.SetInt("MaxCharge", MaxCharge);
  cson.SetInt("CoolDown", FullCoolDown);
  cson.SetString("Quality", enumnames::Text(Quality));
}

std::shared_ptr<CB_Skill> CB_Skill::Read(CSON& entry, const std::string& unitId) {
  auto s = std::make_shared<CB_Skill>();
  CSON::ToObject(entry, *s);
  // An empty id is refused before the table is asked, and both cases end in the same error.
  if (s->Actionid.empty() || !CDatabase::Action().GetData(s->Actionid)) {
    CLog::Error("Unit " + unitId + ": skill ActionId \"" + s->Actionid + "\" names no action; the skill is left out");
    return nullptr;
  }
  return s;
}

int32_t CB_Skill::RandomCharge(int32_t charge, int32_t maxCharge, float r) {
  const float c = static_cast<float>(charge);
  // A charge of 4 with maximum 10 and r 0.5 gives 4 + 0.5 * 6 = 7; the cast cuts any fraction off.
  if (r > 0.0f) return static_cast<int32_t>(c + std::min(r, 1.0f) * (static_cast<float>(maxCharge) - c));
  // A charge of 4 and r -0.25 gives 0.25 * 4 = 1.
  if (r < 0.0f) return static_cast<int32_t>(std::min(-r, 1.0f) * c);
  return charge;
}

std::shared_ptr<CB_Skill> CB_Skill::FromParam(CSON& param, const std::string& unitId, CMath::Random* random) {
  auto read = Read(param, unitId);
  if (!read) return nullptr;
  // A fresh object takes over chosen fields only, so Quality stays NORMAL and the replace type
  // None whatever the entry says.
  auto n = std::make_shared<CB_Skill>();
  n->Actionid = read->Actionid;
  n->MaxCharge = read->MaxCharge;
  n->FullCoolDown = read->FullCoolDown;
  n->SkillName = read->SkillName;
  n->Param = param.Clone();
  // This must come before the clamp: cooldown 3 with MaxCharge -1 gives maximum 3, and a stored
  // charge of 5 then becomes 3.
  if (n->MaxCharge < 0) n->MaxCharge = n->FullCoolDown;
  n->Charge(read->_charge);
  if (param.GetString("CurrentChargeMode", "NORMAL") == "RANDOM") {
    const float sigma = param.GetFloat("CurrentChargeModeSigma", 0.5f);
    const float r = CMath::GenerateNormalRandom(0.0f, sigma, -1, 1, random);
    // The draw starts from the charge already clamped, and its result passes the clamp again.
    n->Charge(RandomCharge(n->_charge, n->MaxCharge, r));
  }
  return n;
}

std::shared_ptr<CB_Skill> CB_Skill::FromValues(const std::string& actionId, EWeaponQuality quality, int32_t coolDown,
                                               int32_t maxCharge, int32_t currentCharge, const CSON* param) {
  auto n = std::make_shared<CB_Skill>();
  n->Actionid = actionId;
  n->Quality = quality;
  n->MaxCharge = maxCharge;
  n->FullCoolDown = coolDown;
  n->Param = param ? param->Clone() : std::make_shared<CSON>();
  if (n->MaxCharge < 0) n->MaxCharge = n->FullCoolDown;
  n->Charge(currentCharge);
  return n;
}

void CB_Skill::MergeSkills(std::vector<std::shared_ptr<CB_Skill>>& skills, CSON& newUnitParam, const std::string& unitId,
                           CMath::Random* random) {
  if (!newUnitParam.ContainsKey("Skill")) return;
  auto entries = newUnitParam.GetArray("Skill");
  for (const auto& e : entries->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    CSON& entry = *e->RawObject();
    auto s = Read(entry, unitId);
    if (!s) continue;
    switch (s->SkillReplaceType) {
      case ESkillReplaceType::ReplaceSameSkillName:
        for (auto& mine : skills) {
          // Null slots are passed over. The skill found keeps its own name and Param, and the
          // search ends there, so a second skill of that name is untouched.
          if (!mine || mine->SkillName != s->SkillName) continue;
          mine->Actionid = s->Actionid;
          mine->MaxCharge = s->MaxCharge;
          mine->FullCoolDown = s->FullCoolDown;
          mine->Quality = s->Quality;
          mine->Charge(mine->_charge);
          break;
        }
        break;
      case ESkillReplaceType::AddSkill:
        if (auto added = FromParam(entry, unitId, random)) skills.push_back(added);
        break;
      default:
        break;
    }
  }
}

// The order of the tests decides. The status lock beats everything, and own and NPC units are free
// before the guild rule is looked at. Under "GUILD" membership alone settles the rest, so a friend
// outside the guild is locked; under another rule, or none, only strangers are.
bool CB_Skill::Locked(bool skillLocked, CPlayerInfo::EOwnership ownership, bool isOwnerGuildMember,
                      const std::optional<std::string>& playerSkillLockedBy) {
  using EOwnership = CPlayerInfo::EOwnership;
  if (skillLocked) return true;
  if (ownership == EOwnership::SELF || ownership == EOwnership::NPC) return false;
  if (playerSkillLockedBy && *playerSkillLockedBy == "GUILD") return !isOwnerGuildMember;
  return ownership == EOwnership::STRANGER;
}
