#include "lobby/lottery/CL_Lottery_StepEvent.h"

#include <cmath>

#include "core/cson/CSON.h"

std::vector<CL_Lottery_StepEvent::StepItem> CL_Lottery_StepEvent::ReadSteps(const CSON& eventData) {
  std::vector<StepItem> steps;
  if (auto list = eventData.GetArray("StepParam"))
    for (const auto& e : list->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->Object()) continue;
      const CSON& o = *e->Object();
      StepItem s;
      s.GachaRequire = o.GetInt("GachaRequire", 0);
      s.ZCoinPrice = o.GetInt("ZCoinPrice", 0);
      s.StepType = o.GetString("StepType", "Normal");
      s.RequireProductId = o.GetString("RequireProductId", "");
      s.productId = o.GetString("productId", "");
      steps.push_back(std::move(s));
    }
  PrepareSteps(steps);
  return steps;
}

void CL_Lottery_StepEvent::PrepareSteps(std::vector<StepItem>& steps) {
  if (steps.empty()) return;
  steps.front().StepType = "Begin";
  steps.back().StepType = "End";
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool edge = i == 0 || i + 1 == steps.size();
    steps[i].GachaRequireBuffer =
        edge ? static_cast<float>(steps[i].GachaRequire)
             : static_cast<float>(steps[i].GachaRequire + (steps[i + 1].GachaRequire - steps[i].GachaRequire) / 2);
  }
}

std::vector<float> CL_Lottery_StepEvent::Fills(const std::vector<StepItem>& steps, int32_t draws) {
  std::vector<float> out;
  const float c = static_cast<float>(draws);
  float p = 0.0f;
  bool blocked = false;
  auto ratio = [](float a, float b) {
    const float r = a / b;
    return std::isfinite(r) ? r : 0.0f;
  };
  for (const StepItem& s : steps) {
    float amount = 0.0f;
    bool reached = false;
    if (blocked) {
      out.push_back(0.0f);
      continue;
    }
    if (c >= s.GachaRequireBuffer) {
      out.push_back(1.0f);
      p = s.GachaRequireBuffer;
      continue;
    }
    if (c < static_cast<float>(s.GachaRequire)) {
      amount = ratio(c - p, static_cast<float>(s.GachaRequire) - p);
    } else {
      amount = ratio(c - static_cast<float>(s.GachaRequire), s.GachaRequireBuffer - static_cast<float>(s.GachaRequire));
      reached = true;
    }
    blocked = true;
    float fill = 0.0f;
    if (s.StepType == "Begin") fill = (reached ? 1.0f : 0.0f) + 1.0f * amount;
    else if (s.StepType == "Normal") fill = (reached ? 0.85f : 0.0f) + 0.15f * amount;
    else if (s.StepType == "Highlight") fill = (reached ? 0.8f : 0.0f) + 0.2f * amount;
    else if (s.StepType == "End") fill = (reached ? 1.0f : 0.0f) + 0.25f * amount;
    out.push_back(fill);
  }
  return out;
}

std::vector<CL_Lottery_StepEvent::LockState> CL_Lottery_StepEvent::Locks(
    const std::vector<StepItem>& steps, int32_t draws, const std::function<bool(const std::string&)>& bought) {
  static const std::string kNotReach = "Lobby.Lottery.GachaEventStep.NotReach";
  static const std::string kTraded = "Lobby.Lottery.GachaEventStep.Traded";
  std::vector<LockState> out(steps.size());
  bool blocked = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepItem& s = steps[i];
    if (s.productId.empty()) continue;
    if (blocked) {
      out[i] = {true, kNotReach};
    } else if (bought && bought(s.productId)) {
      out[i] = {true, kTraded};
    } else if (s.RequireProductId.empty()) {
      if (draws >= s.GachaRequire) out[i] = {false, ""};
      else out[i] = {true, kNotReach};
      blocked = true;
    } else if (bought && bought(s.RequireProductId) && draws >= s.GachaRequire) {
      out[i] = {false, ""};
    } else {
      out[i] = {true, kNotReach};
      blocked = true;
    }
  }
  return out;
}
