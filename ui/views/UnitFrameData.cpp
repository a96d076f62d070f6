/*
 * Turns a text asset into a shared frame record.
 */
#include "ui/views/UnitFrameData.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

std::shared_ptr<UnitFrameData> UnitFrameData::FromText(const engine::TextFile* text) {
  if (!text) {
    engine::Debug::LogError("UnitFrameData: no frame data");
    return nullptr;
  }
  auto data = std::make_shared<UnitFrameData>();
  std::string error;
  if (!engine::ReadRecordText(text->text(), *data, error)) {
    engine::Debug::LogError(text->name() + ": unreadable unit frame data: " + error);
    // The record made above is dropped, so a caller never sees fields from a failed read.
    return nullptr;
  }
  return data;
}
