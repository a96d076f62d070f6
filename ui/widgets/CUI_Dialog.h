#pragma once
// The speech bubble of a character, in the lobby and in the new-unit presentation: a name, a
// message typed in letter by letter, an optional automatic hide, and a pointer that can face any
// corner. A new show or hide first completes whatever animation runs (with its end actions), so
// lines never mix.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CUI_Dialog : public engine::MonoBehaviour {
 public:
  enum class PointerDirection : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };

  engine::Ref<engine::Image> Background;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> Message;
  std::shared_ptr<engine::Tween> showSeq;
  std::shared_ptr<engine::Tween> hideSeq;
  std::shared_ptr<engine::Tween> waitSeq;
  float minHeight = 294.0f;
  float msgTopPadding = 135.0f;
  float msgBottomPadding = 20.0f;
  engine::Ref<engine::RectTransform> rt;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_Dialog, Background),   CLIENT_FIELD(CUI_Dialog, Name),
                      CLIENT_FIELD(CUI_Dialog, Message),      CLIENT_FIELD(CUI_Dialog, minHeight),
                      CLIENT_FIELD(CUI_Dialog, msgTopPadding), CLIENT_FIELD(CUI_Dialog, msgBottomPadding)};
  }

  void Show(const std::string& name, const std::string& message);
  // As Show, and hides the bubble durationUntilHide seconds later unless another line or a hide
  // comes first.
  void Show(const std::string& name, const std::string& message, float durationUntilHide);
  void Hide();
  void CompleteAllShowTweenNow();
  void SetPointerDirection(PointerDirection direction);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CompleteAllTween();
  // The colours the bubble was made with, taken before its first animation changes them: a hide
  // gives them back, so each line reads as the first did (a bubble tinted in its template keeps its
  // tint, and texts drawn dark over a light bubble stay dark).
  void KeepRestingColours();
  // Sets the bubble's height from the message's laid-out height.
  void UpdateHeight();

  bool restingKept_ = false;
  engine::Color restingBackground_ = engine::Color::white();
  engine::Color restingName_ = engine::Color::white();
  engine::Color restingMessage_ = engine::Color::white();
};

CLIENT_ENUM(CUI_Dialog::PointerDirection, UpperLeft, UpperRight, LowerLeft, LowerRight);
