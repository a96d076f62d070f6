/*
 * Keeps one shared settings record and builds records from an asset's text. Instance() fills the
 * shared slot on first use, falling back to a default-constructed record, so its caller gets a
 * non-null pointer. The registered reset empties the slot, and the next Instance() call loads
 * again.
 */
#include "core/math/CB_Setting.h"

#include <cmath>

#include "core/base/CLog.h"
#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/base/ResetRegistry.h"

namespace {
std::shared_ptr<CB_Setting>& Kept() {
  static std::shared_ptr<CB_Setting> kept;
  return kept;
}
const engine::ResetRegistry::Registration kReset_CB_Setting{"CB_Setting", [] { Kept().reset(); }};
}  // namespace

const std::shared_ptr<CB_Setting>& CB_Setting::Instance() {
  auto& kept = Kept();
  if (!kept) {
    kept = engine::Resources::Load<CB_Setting>(kAssetName);
    if (!kept) kept = std::make_shared<CB_Setting>();
  }
  // This refers to the slot itself: a reference held across a reset reads null until Instance() is
  // called again.
  return kept;
}

std::shared_ptr<CB_Setting> CB_Setting::FromDataAsset(const engine::DataAsset& data) {
  if (data.parts.empty() || !data.parts[0]) {
    CLog::Error(data.name + ": the battle settings asset has no text");
    return nullptr;
  }
  auto made = std::make_shared<CB_Setting>();
  std::string error;
  if (!engine::ReadRecordText(data.parts[0]->bytes, *made, error)) {
    CLog::Error(data.name + ": unreadable battle settings: " + error);
    return nullptr;
  }
  // Positions are divided by the grid scale: zero, negative or not a number would give none.
  if (!(made->m_gameToWorldUnit > 0.0f) || !std::isfinite(made->m_gameToWorldUnit)) {
    // Only the scale is replaced; the other values read from the text stay, and the record is
    // still returned.
    CLog::Error(data.name + ": m_gameToWorldUnit must be a positive number; " +
                                     "0.5 serves");
    made->m_gameToWorldUnit = kDefaultGameToWorldUnit;
  }
  return made;
}
