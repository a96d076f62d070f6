/*
 * Fills a unit's stat panel, either with its present values or with a previewed raise marked in
 * orange. The calls that take an owned unit first let the four-argument SetUnitWithComparison
 * write the eight main stats, then replace its level line and add the experience and resistances.
 * Views are bound on first use, so no separate setup call has to come before them. The owned-unit
 * SetUnit also decides whether the break swipe may run, so it has to run before the coroutine from
 * SwipeStatusAnim starts.
 */
#include "lobby/units/CL_StatusBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/text/NumberText.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "data/CLocalizationManager.h"
#include "data/CUnitLevel.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_StatusBox);

// Runs its body once, however often the other methods call it. The guard also keeps the switch
// button from collecting a second press handler, which would turn the pages twice for one press.
void CL_StatusBox::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(Level, root, "Level");
  TemplateViews::Bind(Hp, root, "Hp");
  TemplateViews::Bind(Str, root, "Str");
  TemplateViews::Bind(Def, root, "Def");
  TemplateViews::Bind(Int, root, "Int");
  TemplateViews::Bind(Res, root, "Res");
  TemplateViews::Bind(Mov, root, "Mov");
  TemplateViews::Bind(Spd, root, "Spd");
  // The further parts are in the templates that show them.
  auto optional = [root](auto& ref, const char* path) {
    // A reference that is already set is kept, and a path the template lacks leaves its reference
    // empty. Later code therefore checks the bars, pages and animator before using them.
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  optional(ExpBar, "ExpBar");
  optional(ExpBarComparison, "ExpBarComparison");
  optional(ExpToNextLv, "ExpToNextLv");
  optional(FireRes, "LowerStat1/FireRes");
  optional(WaterRes, "LowerStat1/WaterRes");
  optional(ToxicRes, "LowerStat1/ToxicRes");
  optional(EletricalRes, "LowerStat1/EletricalRes");
  optional(FireRes_Inner, "LowerStat2/FireRes");
  optional(WaterRes_Inner, "LowerStat2/WaterRes");
  optional(ToxicRes_Inner, "LowerStat2/ToxicRes");
  optional(EletricalRes_Inner, "LowerStat2/EletricalRes");
  optional(HpDetail, "Unbreak/HpDetail");
  optional(StrDetail, "Unbreak/StrDetail");
  optional(IntDetail, "Unbreak/IntDetail");
  optional(DefDetail, "Unbreak/DefDetail");
  optional(ResDetail, "Unbreak/ResDetail");
  optional(HPBouns, "Bonus/HPBouns");
  optional(StrBouns, "Bonus/StrBouns");
  optional(IntBouns, "Bonus/IntBouns");
  optional(DefBouns, "Bonus/DefBouns");
  optional(ResBouns, "Bonus/ResBouns");
  // The swipe's animator sits on the box itself, so that its states reach both stat pages.
  if (!DetailAnim)
    if (engine::Animator* anim = gameObject()->GetComponent<engine::Animator>()) DetailAnim = engine::Ref<engine::Animator>(anim);
  if (!LowerStat1 && root->Find("LowerStat1")) TemplateViews::BindObject(LowerStat1, root, "LowerStat1");
  if (!LowerStat2 && root->Find("LowerStat2")) TemplateViews::BindObject(LowerStat2, root, "LowerStat2");
  if (!SwitchLowerStat && root->Find("SwitchLowerStat")) {
    SwitchLowerStat = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "SwitchLowerStat"));
    // The handler holds a Ref instead of the bare pointer, so a press that arrives after the box
    // is gone finds null and does nothing.
    engine::Ref<CL_StatusBox> self(this);
    SwitchLowerStat->OnPressed.Add([self](IUI_Button*) {
      // The first page's own active state is the only record of which page is up. If it is active
      // the second page comes up, otherwise the first.
      if (CL_StatusBox* box = self.Get()) box->showStat1(!(box->LowerStat1 && box->LowerStat1->activeSelf()));
    });
  }
}

void CL_StatusBox::showStat1(bool show) {
  Bind();
  if (engine::GameObject* first = LowerStat1.Get()) first->SetActive(show);
  if (engine::GameObject* second = LowerStat2.Get()) second->SetActive(!show);
}

namespace {

// The total experience at which a level begins. The difference between two neighbouring levels is
// the span of the lower one.
int32_t T(int32_t level) { return CPlayerInfo::GetTotalExplFromLevel(level); }

// The filled part of a bar. An empty or negative span gives 0 instead of a division by zero; the
// result is not clamped at 1 here.
float Share(int64_t part, int64_t span) { return span > 0 ? static_cast<float>(static_cast<double>(part) / static_cast<double>(span)) : 0.0f; }

// Resistances are stored in hundredths of the shown number and rounded down: 250 shows as "2", and
// -50 as "-1" because floor goes away from zero for negatives.
std::string Resistance(float value) { return std::to_string(static_cast<int64_t>(std::floor(value / 100.0f))); }

std::string Label(const char* key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "UnitDetail", key});
}

}  // namespace

void CL_StatusBox::SetComparisonShow(bool show) {
  Bind();
  // Switches only the moving part of the preview bar, not the bar object itself.
  if (CUI_ProgressBar* bar = ExpBarComparison.Get())
    if (engine::RectTransform* progress = bar->ProgressTransform.Get()) progress->gameObject()->SetActive(show);
}

void CL_StatusBox::SetUnit(const std::shared_ptr<CB_UnitData>& unitData, const Unit& unitInv) {
  Bind();
  SetComparisonShow(false);
  const int32_t level = unitInv.GetLevel().m_UnitLevel, cap = unitInv.MaxLevel();
  // The same data and level on both sides leave nothing to mark, so the eight stats appear without
  // orange. With null data this call empties them, and the method stops on the next line.
  SetUnitWithComparison(unitData, unitData, level, level);
  if (!unitData) return;
  using V = CL_UnitRaisingViews;
  // Replaces the bare level written by the call above with the level out of its cap, so it has to
  // come after that call.
  V::SetText(Level, Label("Lv") + "  " + std::to_string(level) + "/" + std::to_string(cap));
  const int64_t e = unitInv.TotalExp();
  // With a level that begins at 1000, a next one at 1500 and a total of 1200, the bar stands at
  // 200 / 500 = 0.4 and the text below reads "200 / 500". The subtraction is done in 64 bits.
  if (CUI_ProgressBar* bar = ExpBar.Get()) bar->Progress(Share(e - T(level), int64_t{T(level + 1)} - T(level)));
  V::SetText(ExpToNextLv, level == cap ? Label("MaxLvAlready")
                                       : std::to_string(e - T(level)) + " / " + std::to_string(int64_t{T(level + 1)} - T(level)));
  const std::pair<engine::Ref<engine::Text>*, float> resistances[] = {
      {&FireRes, unitData->m_fireResistance},   {&WaterRes, unitData->m_waterResistance},
      {&ToxicRes, unitData->m_toxicResistance}, {&EletricalRes, unitData->m_electricResistance},
      {&FireRes_Inner, unitData->m_fireResistance},   {&WaterRes_Inner, unitData->m_waterResistance},
      {&ToxicRes_Inner, unitData->m_toxicResistance}, {&EletricalRes_Inner, unitData->m_electricResistance}};
  for (const auto& [text, value] : resistances) V::SetText(*text, Resistance(value));

  const int32_t breakLevel = unitInv.BreakLevel();
  _canSwipeDetailStat = breakLevel > 0;
  // The break is cleared on a local copy, so the owned unit keeps its own level while the stats
  // are computed as if it had no break.
  CUnitLevel unbroken = unitInv.GetLevel();
  unbroken.LevelBreak = 0;
  const std::shared_ptr<CB_UnitData> plain =
      CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unitData->m_id, &unitInv, &unbroken, false);
  if (plain) {
    // Equal present and new values make Line return just the label and the value, with no arrow.
    V::SetText(HpDetail, Line(Label("HP"), std::to_string(plain->m_hpMax), std::to_string(plain->m_hpMax)));
    V::SetText(StrDetail, Line(Label("STR"), std::to_string(plain->m_physicalAttackPower), std::to_string(plain->m_physicalAttackPower)));
    V::SetText(IntDetail, Line(Label("INT"), std::to_string(plain->m_magicalAttackPower), std::to_string(plain->m_magicalAttackPower)));
    V::SetText(DefDetail, Line(Label("DEF"), std::to_string(plain->m_physicalDefence), std::to_string(plain->m_physicalDefence)));
    V::SetText(ResDetail, Line(Label("RES"), std::to_string(plain->m_magicalDefence), std::to_string(plain->m_magicalDefence)));
  }
  for (auto* text : {&HPBouns, &StrBouns, &IntBouns, &DefBouns, &ResBouns}) V::SetText(*text, BonusText(breakLevel));
}

std::string CL_StatusBox::BonusText(int32_t breakLevel) {
  // The clamp comes before the table is read: -1 takes entry 0 and 12 takes entry 10.
  return "+" + numbertext::Float(breakBouns[std::clamp(breakLevel, 0, 10)]) + "%";
}

namespace {

// One step of the swipe: whether the box, its object and its animator are all still there.
engine::Animator* SwipeAnimator(const engine::Ref<CL_StatusBox>& self) {
  CL_StatusBox* box = self.Get();
  if (!box || !box->gameObject()) return nullptr;
  return box->DetailAnim.Get();
}

// Takes the Ref by value, so the coroutine keeps its own handle across waits. The box can vanish
// during any wait, which is why each step goes through play and ends the coroutine when it returns
// false.
engine::IEnumerator Swipe(engine::Ref<CL_StatusBox> self) {
  auto play = [&self](const char* state) {
    engine::Animator* anim = SwipeAnimator(self);
    // A box still hidden keeps its page; the swipe goes on once it shows.
    if (anim && anim->gameObject()->activeInHierarchy()) anim->Play(engine::Animator::StringToHash(state), 0, 0.0f);
    return anim != nullptr;
  };
  // The order matters: play has just confirmed that the box exists, so self can be dereferenced.
  // The permission is read only here, and a later change of unit does not alter a running swipe.
  if (!play("Idle") || !self->CanSwipeDetailStat()) co_return;
  // Also read once. The default delay of 2 gives 3 seconds between swipes.
  const float wait = self->SwipeDelay + 1.0f;
  co_yield engine::WaitForSecondsRealtime(wait);
  if (!play("SwipeToUnbreak")) co_return;
  for (;;) {
    co_yield engine::WaitForSecondsRealtime(wait);
    if (!play("SwipeToBreak")) co_return;
    co_yield nullptr;
    co_yield engine::WaitForSecondsRealtime(wait);
    if (!play("SwipeToUnbreak")) co_return;
    co_yield nullptr;
  }
}

}  // namespace

// Not a coroutine itself, so Bind runs at the call and the animator is already looked up when
// Swipe first asks for it.
engine::IEnumerator CL_StatusBox::SwipeStatusAnim() {
  Bind();
  return Swipe(engine::Ref<CL_StatusBox>(this));
}

void CL_StatusBox::SetUnitWithComparison(const std::shared_ptr<CB_UnitData>& unitData, const Unit& unitInv,
                                         const std::shared_ptr<CB_UnitData>& unitDataNew, int32_t lvDifference,
                                         int32_t expDifference, int32_t starDifference, float timeDelay) {
  Bind();
  using V = CL_UnitRaisingViews;
  SetComparisonShow(true);
  const int32_t level = unitInv.GetLevel().m_UnitLevel, cap = unitInv.MaxLevel();
  // Clamped to the present cap, not to the one a star-up would bring.
  const int32_t shown = std::min(lvDifference, cap);
  SetUnitWithComparison(unitData, unitDataNew, level, shown);
  if (!unitData || !unitDataNew) return;
  // The cap at the previewed stars, which a star-up raises.
  const int32_t stars = std::clamp(unitInv.Star() + starDifference, 1, 5);
  const int32_t newCap = Unit::MAX_LEVEL[stars];
  std::string lv = shown == level ? std::to_string(level) + "/" : V::Orange(std::to_string(shown)) + "/";
  lv += newCap == cap ? std::to_string(cap) : V::Orange(std::to_string(newCap));
  V::SetText(Level, Label("Lv") + "  " + lv);
  const int64_t e = unitInv.TotalExp();
  const int32_t base = shown == level ? T(level) : T(shown);
  const int64_t span = int64_t{T(shown + 1)} - base;
  // Once the preview reaches a higher level, the present experience lies before that level's
  // start, so the solid bar is emptied and only the preview bar shows progress.
  if (CUI_ProgressBar* bar = ExpBar.Get()) bar->Progress(shown == level ? Share(e - base, span) : 0.0f);
  if (CUI_ProgressBar* preview = ExpBarComparison.Get()) {
    // Measured from the start of the previewed level. If that level runs from 1000 to 1500, a unit
    // with 900 that gains 250 stands at 150 / 500 = 0.3.
    const float target = Share(e + expDifference - base, span);
    if (timeDelay > 0.0f) preview->UpdateProgressSmooth(target, timeDelay);
    else preview->Progress(target);
  }
  // The notice is orange only when the raise itself reaches the cap. A star-up that raises the cap
  // puts it above the shown level, so the numbers return in place of the notice.
  if (shown == newCap) {
    V::SetText(ExpToNextLv, level == cap ? Label("MaxLvAlready") : V::Orange(Label("MaxLvAlready")));
  } else {
    const std::string gained = std::to_string(e - T(shown) + expDifference);
    V::SetText(ExpToNextLv, (expDifference >= 1 ? V::Orange(gained) : gained) + " / " + std::to_string(int64_t{T(shown + 1)} - T(shown)));
  }
  const std::pair<engine::Ref<engine::Text>*, std::pair<float, float>> inner[] = {
      {&FireRes_Inner, {unitData->m_fireResistance, unitDataNew->m_fireResistance}},
      {&WaterRes_Inner, {unitData->m_waterResistance, unitDataNew->m_waterResistance}},
      {&ToxicRes_Inner, {unitData->m_toxicResistance, unitDataNew->m_toxicResistance}},
      {&EletricalRes_Inner, {unitData->m_electricResistance, unitDataNew->m_electricResistance}}};
  // Unlike Line, a changed resistance shows only its new value, without the present one beside it.
  for (const auto& [text, values] : inner)
    V::SetText(*text, values.first == values.second ? Resistance(values.first) : V::Orange(Resistance(values.second)));
  // The outer page keeps the present values; a box previewed before it was ever shown plainly
  // takes them now.
  const std::pair<engine::Ref<engine::Text>*, float> outer[] = {
      {&FireRes, unitData->m_fireResistance}, {&WaterRes, unitData->m_waterResistance},
      {&ToxicRes, unitData->m_toxicResistance}, {&EletricalRes, unitData->m_electricResistance}};
  for (const auto& [text, value] : outer)
    if (engine::Text* t = text->Get(); t && t->text().empty()) t->text(Resistance(value));
}

// Compares the finished texts, not the numbers behind them, so a change too small to alter the
// display gets no arrow.
std::string CL_StatusBox::Line(const std::string& label, const std::string& now, const std::string& after) {
  std::string line = label + "  " + now;
  if (after != now) line += "  >  " + CL_UnitRaisingViews::Orange(after);
  return line;
}

std::string CL_StatusBox::MoveText(float move) {
  // Works in whole hundredths so that the digits can be taken apart as integers: 3.5 becomes 350,
  // then whole 3 and part 50.
  const auto hundredths = static_cast<int64_t>(std::nearbyint(static_cast<double>(move) * 100.0));
  const int64_t whole = hundredths / 100, part = std::llabs(hundredths % 100);
  // Integer division drops the sign when the whole part is 0, so it is put back here: -0.25 gives
  // -25, whole 0, and the text "-0.25".
  std::string text = (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (part == 0) return text;
  // A trailing zero is cut, so part 50 gives ".5"; a part below 10 needs a leading zero, so part 5
  // gives ".05".
  text += part % 10 == 0 ? "." + std::to_string(part / 10) : (part < 10 ? ".0" : ".") + std::to_string(part);
  return text;
}

void CL_StatusBox::SetUnit(const std::shared_ptr<CB_UnitData>& now, int32_t level) {
  SetUnitWithComparison(now, now, level, level);
}

void CL_StatusBox::SetUnitWithComparison(const std::shared_ptr<CB_UnitData>& now, const std::shared_ptr<CB_UnitData>& after,
                                         int32_t level, int32_t previewLevel) {
  Bind();
  using V = CL_UnitRaisingViews;
  auto label = [](const char* key) {
    return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "UnitDetail", key});
  };
  // One missing side is enough to empty all eight texts, so the stats of a unit shown earlier do
  // not stay on the panel.
  if (!now || !after) {
    for (auto* text : {&Level, &Hp, &Str, &Def, &Int, &Res, &Mov, &Spd}) V::SetText(*text, "");
    return;
  }
  auto n = [](int32_t v) { return std::to_string(v); };
  V::SetText(Level, Line(label("Lv"), n(level), n(previewLevel)));
  V::SetText(Hp, Line(label("HP"), n(now->m_hpMax), n(after->m_hpMax)));
  V::SetText(Str, Line(label("STR"), n(now->m_physicalAttackPower), n(after->m_physicalAttackPower)));
  V::SetText(Def, Line(label("DEF"), n(now->m_physicalDefence), n(after->m_physicalDefence)));
  V::SetText(Int, Line(label("INT"), n(now->m_magicalAttackPower), n(after->m_magicalAttackPower)));
  V::SetText(Res, Line(label("RES"), n(now->m_magicalDefence), n(after->m_magicalDefence)));
  V::SetText(Mov, Line(label("MOV"), MoveText(now->m_moveDistance), MoveText(after->m_moveDistance)));
  V::SetText(Spd, Line(label("SPD"), n(now->Speed()), n(after->Speed())));
}
