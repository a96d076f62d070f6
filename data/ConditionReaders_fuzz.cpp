// Condition and description objects from arbitrary JSON text: the readers must answer every shape
// of object (wrong types, missing keys, deep nesting) without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CLevelLimit.h"
#include "data/CLockCondition.h"
#include "data/CUnitReader.h"
#include "engine/base/Debug.h"

// libFuzzer calls this once per input. Results are dropped, because only a crash, a sanitizer
// report or an escaping exception counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so one capture lasts for the whole run instead of being set up for each input.
  static engine::LogCapture quiet;
  // The input has no terminating zero, so its size must be given.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<CSON> obj;
  try {
    obj = CSON::FromJSON(text);
  } catch (const CSON::ParseError&) {
    // Rejecting malformed text is a valid answer; other exceptions are left to escape.
    return 0;
  }
  if (!obj) return 0;
  CLockCondition::Available(*obj);
  CLockCondition::List list;
  for (const auto& e : obj->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject()) list.push_back(e->RawObject());
  CLockCondition::Available(list, list);
  // An empty first list takes a different path from a filled one.
  CLockCondition::Available({}, list);
  CLevelLimit limit = CActionReader::ReadLevelLimit(*obj);
  limit.Available(10, 1, 1, 1, 1, 0);
  CLevelLimit::CheckLevel(text, 5);
  // Reads a copy, so the later readers still get the object as parsed.
  auto area = CActionReader::ReadLineInfo(*obj->Clone());
  area->GetMaxActionDistance(CGridUnit(0.5f));
  area->GetMinActionDistance(CGridUnit(0.5f));
  area->GetActionDistanceGrade();
  area->GetActionDistanceMinGrade();
  area->GetLength();
  area->GetOffset();
  area->GetWidthGrade();
  auto effect = CActionReader::ReadActionEffectInfo(*obj->Clone(), EWeaponQuality::PREFECT);
  effect->GetMultiple("Str");
  effect->BaseStat();
  std::unordered_set<std::string> ids;
  CActionReader::GetAllDropsInDropTable(*obj, ids);
  CUnitReader::GetDrops(*obj, ids, false);
  return 0;
}
