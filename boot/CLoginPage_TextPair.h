#pragma once
// Two text views of the login screen that are set together.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CLoginPage_TextPair : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> _text1;
  engine::Ref<engine::Text> _text2;

  void SetText(const std::string& text1, const std::string& text2) {
    SetText1(text1);
    SetText(text2);
  }
  void SetText1(const std::string& text1) {
    if (engine::Text* t = _text1.Get()) t->text(text1);
  }
  // The second text alone.
  void SetText(const std::string& text2) {
    if (engine::Text* t = _text2.Get()) t->text(text2);
  }
};
