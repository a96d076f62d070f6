#pragma once
// Mouth shapes of character faces: one shape (a generated mouth texture and where it sits on the
// face), a character's talking group (the closed mouth and the open ones), and the game's global
// list of shapes, found by 1-based id.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

struct Qv_FaceAnimation_MouthData {
  std::string name;
  std::string generatedMouthTexture;
  engine::Vector2 NormalizeRectSize{1.0f, 1.0f};
  engine::Vector2 NormalizeRectOffset;
  static constexpr auto Fields() {
    using M = Qv_FaceAnimation_MouthData;
    return record::FieldList{CLIENT_FIELD(M, name), CLIENT_FIELD(M, generatedMouthTexture), CLIENT_FIELD(M, NormalizeRectSize),
                      CLIENT_FIELD(M, NormalizeRectOffset)};
  }
};

struct Qv_FaceAnimation_TalkingMouthGroupData {
  std::string closeMouth;
  std::vector<std::string> allOpenMouths;
  bool operator==(const Qv_FaceAnimation_TalkingMouthGroupData&) const = default;
};

class QvCharFaceMouthDataContainer {
 public:
  // The shape of the 1-based id: none for 0 or below; none, with the error "Error", beyond the list.
  static std::shared_ptr<const Qv_FaceAnimation_MouthData> GetMouthData(int32_t id);
  // The global list (the game's content sets it).
  static std::vector<std::shared_ptr<const Qv_FaceAnimation_MouthData>>& All();
};
