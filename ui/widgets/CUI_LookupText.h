#pragma once
// Makes the marked terms of a description text tappable. A term is marked with the material tag,
// which draws nothing: "<material>" term "</material>" is explained by its own wording,
// "<material=" key ">" term "</material>" by a key. A tap finds the character under the pointer,
// cuts out the term around it (and its key) and raises OnPressed with both.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Text.h"

class CUI_LookupText : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  // (term, key); the key is empty for a term without one.
  using OnLookupTextEvent = engine::Event<const std::string&, const std::string&>;

  OnLookupTextEvent OnPressed;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::CanvasScaler> _canvasScaler;
  float scalingFactor = 1.0f;
  // Only characters inside tags can be tapped, with enlarged hit areas.
  bool onlyHandleTags = false;
  // Share of a character's size added to its hit area, half on each side.
  float clickableAreaExpansion = 0.0f;

  static constexpr const char16_t* tagBegin = u"<material>";
  static constexpr const char16_t* tagBeginWithKey1 = u"<material=";
  static constexpr const char16_t* tagBeginWithKey2 = u">";
  static constexpr const char16_t* tagEnd = u"</material>";

  static constexpr auto Fields() {
    using L = CUI_LookupText;
    return record::FieldList{CLIENT_FIELD(L, _text), CLIENT_FIELD(L, scalingFactor), CLIENT_FIELD(L, onlyHandleTags),
                             CLIENT_FIELD(L, clickableAreaExpansion)};
  }

  // The key of the last term cut out; empty when it had none.
  const std::string& extractedKey() const { return extractedKey_; }

  // The keys of every key tag, each once, in order of first appearance.
  static std::vector<std::string> GetAllTagKeys(const std::string& text);
  // The index (UTF-16 unit of the text) of the character under the ray, or -1.
  int32_t GetIndexOfClick(const engine::Ray& ray);
  int32_t GetIndexOfClickWithinTags(const engine::Ray& ray);
  // The term around the character; sets extractedKey.
  std::string GetWordAtIndex(int32_t index);
  bool IsWordAtIndexWithinTags(int32_t index) const;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  // Editor reset: the text of the same object.
  void Reset();

 protected:
  void Start() override;

 private:
  struct Quad {
    engine::Rect rect;
    float worldWidth = 0.0f;
  };
  // The character quads of the current layout in world space.
  std::vector<Quad> WorldQuads(std::vector<engine::UICharInfo>& characters) const;
  std::u16string Units() const;

  std::string extractedKey_;
};
