#pragma once
// Keeps Chinese and Japanese line breaks legal in a wrapped text: a closing mark (full stop,
// comma, closing bracket, small kana) must not begin a line and an opening bracket must not end
// one. Whenever the watched text changes and the player's language is one of the target
// languages, a line feed is inserted before the offending place so that the mark moves to the next
// line together with the character before it (and the colour or material tags around it). Each
// insertion changes the text, which runs the next pass; the passes end when one finds nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CUI_KanjiPunctuationBreaker : public engine::Cloneable<CUI_KanjiPunctuationBreaker, engine::MonoBehaviour> {
 public:
  static const std::vector<std::string> targetLanguages;
  // The marks as patterns of alternatives; "……" is the one mark of two characters.
  static const std::string illegalBeginningList;
  static const std::string illegalEndingList;
  // Passes one change of the text may run at most; a pass that would only add an empty line ends
  // the run sooner.
  static constexpr int32_t kMaxPasses = 256;

  engine::Text* Kanji() const { return kanji_.Get(); }
  void Kanji(engine::Text* text);

  // One pass when the player's language is a target language.
  void ReviseText();

  // One pass over the text as laid out in its box: the UTF-16 index before which a line feed goes,
  // or -1 when every line break is legal.
  static int32_t FindBreak(const std::u16string& text, const std::vector<int32_t>& lineStarts);

  static constexpr auto Fields() {
    using C = CUI_KanjiPunctuationBreaker;
    return record::FieldList{record::Member<C>("_Kanji", &C::kanji_)};
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool ReviseTextInner();

  engine::Ref<engine::Text> kanji_;
  int listener_ = 0;
  std::u16string textStr;
  bool revising_ = false;
  bool changedDuringPass_ = false;
};
