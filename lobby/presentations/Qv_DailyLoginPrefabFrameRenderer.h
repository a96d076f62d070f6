#pragma once
// The frame of one daily login slot: a caption in the 8-slot layout, a day number with a plain or
// highlighted frame in the 28-slot layout.
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Qv_DailyLoginPrefabFrameRenderer : public engine::MonoBehaviour {
 public:
  enum class Mode : int32_t { NormalMode = 0, Day28Mode = 1 };

  engine::Ref<engine::GameObject> ModeNormalRoot;
  engine::Ref<engine::GameObject> Mode28DayRoot;
  engine::Ref<engine::Text> frameText;
  engine::Ref<engine::Text> frameTextFor28DayMode;
  engine::Ref<engine::Image> frameImageFor28DayMode;
  engine::Ref<engine::Image> frameImageFor28DayModeForImportantItem;

  static constexpr auto Fields() {
    using T = Qv_DailyLoginPrefabFrameRenderer;
    return record::FieldList{CLIENT_FIELD(T, ModeNormalRoot), CLIENT_FIELD(T, Mode28DayRoot), CLIENT_FIELD(T, frameText),
                      CLIENT_FIELD(T, frameTextFor28DayMode), CLIENT_FIELD(T, frameImageFor28DayMode),
                      CLIENT_FIELD(T, frameImageFor28DayModeForImportantItem)};
  }

  // Normal mode with no caption.
  void Reset();
  void SetMode(Mode mode);
  void SetNormalModeFrameText(const std::string& text);
  void Set28DayModeFrameText(int32_t day);
  void Set28DayModeIsImportantItem(bool important);

 protected:
  void Awake() override { Reset(); }
};

CLIENT_ENUM(Qv_DailyLoginPrefabFrameRenderer::Mode, NormalMode, Day28Mode);
