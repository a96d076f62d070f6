#include "lobby/units/CL_StatusBox.h"

#include <cmath>
#include <cstdlib>

#include "data/CB_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_StatusBox);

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
}

std::string CL_StatusBox::Line(const std::string& label, const std::string& now, const std::string& after) {
  std::string line = label + "  " + now;
  if (after != now) line += "  >  " + CL_UnitRaisingViews::Orange(after);
  return line;
}

std::string CL_StatusBox::MoveText(float move) {
  const auto hundredths = static_cast<int64_t>(std::nearbyint(static_cast<double>(move) * 100.0));
  const int64_t whole = hundredths / 100, part = std::llabs(hundredths % 100);
  std::string text = (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (part == 0) return text;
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
