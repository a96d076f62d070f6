/*
 * Answers the story line's queries that need more than a comparison: whether a command is to be
 * carried out, and whether a text is a dummy. An invalid command is logged and counts as not
 * needed, so a bad script line does not stop the story. The "N/A" of a command not given is
 * invalid here too, so callers should ask the matching Defined query first.
 */
#include "story/player/CB_StoryDialogData.h"

#include <algorithm>
#include <cctype>

#include "core/text/NumberText.h"
#include "engine/base/Debug.h"

namespace {

void Invalid(const std::string& value, const char* rest) { engine::Debug::LogError(value + rest); }

// "on" is needed, "off" is not; any other value is not needed and logged.
bool OnOff(const std::string& value, const char* rest) {
  if (value == "on") return true;
  if (value != "off") Invalid(value, rest);
  return false;
}

}  // namespace

bool CB_StoryDialogData::isCameraMoveOnceNeeded() const {
  // "on" is the only value accepted; a script leaves the command out instead of writing "off",
  // which would be logged.
  if (m_CameraMoveOnce == "on") return true;
  Invalid(m_CameraMoveOnce, " <- is not a valid CameraMoveOnce command, assume off");
  return false;
}

bool CB_StoryDialogData::isCameraZoomToNeeded() const {
  // Zero, negative values and minus infinity all end in the log; 1.5 passes.
  if (m_CameraZoomTo > 0.0f) return true;
  Invalid(numbertext::Float(m_CameraZoomTo), " <- is not a valid CameraZoomTo value, ignored");
  return false;
}

bool CB_StoryDialogData::isCameraShackOnceNeeded() const {
  if (m_CameraShackOnce == "on") return true;
  Invalid(m_CameraShackOnce, " <- is not a valid CameraShackOnce command, assume Off");
  return false;
}

bool CB_StoryDialogData::isCameraShackLoopNeeded() const {
  return OnOff(m_CameraShackLoop, " <- is not a valid CameraShackLoop command, assume off");
}

bool CB_StoryDialogData::isActiveCharAutoMoveTowardsCenterNeeded() const {
  return OnOff(m_ShouldActiveCharAutoMoveTowardsCenter,
               " is not a valid ShouldActiveCharAutoMoveTowardsCenter command, assume false");
}

bool CB_StoryDialogData::isDummyDialog() const {
  if (m_Dialog.empty()) {
    engine::Debug::Log("IsNullOrEmpty will treat as DUMMY dialog also");
    return true;
  }
  // The cast to unsigned char is needed: bytes of UTF-8 text above 127 may be negative as char,
  // which isspace does not allow.
  if (std::all_of(m_Dialog.begin(), m_Dialog.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
    engine::Debug::Log("IsNullOrWhiteSpace will treat as DUMMY dialog also");
    return true;
  }
  // "DUMMY" has five bytes, so other lengths are ruled out before a copy is made. "Dummy" matches
  // in any case, but "Dummy " with a trailing space does not.
  if (m_Dialog.size() != 5) return false;
  std::string upper = m_Dialog;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "DUMMY";
}

bool CB_StoryDialogData::isHideDialogLogNeeded() const {
  return OnOff(m_HideDialogLog, " is not a valid HideDialogLog command, assume off");
}

bool CB_StoryDialogData::isSingleDialogModeNeeded() const {
  return OnOff(m_SingleDialogMode, " is not a valid SingleDialogMode command, assume off");
}

bool CB_StoryDialogData::isHideAllCharNeeded() const {
  return OnOff(m_HideAllCharGlobal, " is not a valid m_HideAllChar command, assume off");
}

bool CB_StoryDialogData::isShowItemOverlayNeeded() const {
  return OnOff(m_ShowItemOverlayGlobal, " is not a valid ShowItemOverlay command, assume off");
}
