#pragma once
// A tapped teammate's line in the dialog bubble that follows the teammate's head on the screen.
// Lines come from the unit's localised "TarnwickDialog" lines; a line's key may make it depend on
// who the teammate talks to and which units the player owns.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "ui/widgets/CUI_Dialog.h"

class CL_Tarnwick_Teammate;

class CL_Tarnwick_Dialog : public CSingleton<CL_Tarnwick_Dialog> {
 public:
  enum class DialogCondition : int32_t { TALKTO = 0, HAVE = 1, EXCEPT = 2 };

  // Placed at the speaker's head on the dialog layer.
  engine::Ref<engine::Transform> Point;
  // The bubble's local position while the head is in the left or the right half of the screen.
  engine::Vector3 LeftDialogPos;
  engine::Vector3 RightDialogPos;
  engine::Ref<CUI_Dialog> Dialog;
  // The camera of the dialog layer.
  engine::Ref<engine::Camera> _camera;
  engine::Ref<CL_Tarnwick_Teammate> _teammate;
  engine::Vector3 lastScreenPos;
  float timer = 0.0f;
  float timerOut = 2.0f;
  std::string lastTeammateId;
  int32_t lastDialog = -1;

  static constexpr auto Fields() {
    using T = CL_Tarnwick_Dialog;
    return record::FieldList{CLIENT_FIELD(T, Point), CLIENT_FIELD(T, LeftDialogPos), CLIENT_FIELD(T, RightDialogPos),
                      CLIENT_FIELD(T, Dialog), CLIENT_FIELD(T, _camera)};
  }

  // Chooses a line whose conditions hold (never the speaker's last line twice in a row) and shows it.
  void ShowDialog(CL_Tarnwick_Teammate* teammate, const std::string& targetUnitId);

  // How long the speaker's mouth moves for the line on show (its last line).
  float MouthSeconds() const { return mouthSeconds_; }

  // What a line's key asks: every part holds, one fails, or the key cannot be read and no line is said.
  enum class KeyResult : int32_t { Holds = 0, Fails = 1, Abort = 2 };
  static KeyResult CheckKey(std::string_view key, const CL_Tarnwick_Teammate& teammate, const std::string& targetUnitId);

  // Moves the bubble within its canvas so that the whole of it lies inside the screen's safe area
  // as the layer's camera shows it (a speaker near an edge keeps its line readable).
  static void KeepInsideSafeArea(engine::RectTransform* bubble, engine::Camera* layer);

 protected:
  void LateUpdate() override;

 private:
  void Forget();
  float mouthSeconds_ = 0.0f;
};

CLIENT_ENUM(CL_Tarnwick_Dialog::DialogCondition, TALKTO, HAVE, EXCEPT);
