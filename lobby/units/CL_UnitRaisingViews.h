#pragma once
// What the raising pages share of their views: orange previews, white-or-red counts, the player's
// holdings of an item, and the texts of the raising ids.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

class CB_UnitData;
class CSON;

struct CL_UnitRaisingViews {
  static std::string Orange(const std::string& text) { return "<color=\"orange\">" + text + "</color>"; }
  // The count in white when the player holds at least need, in red otherwise.
  static std::string Enough(int64_t held, int64_t need, const std::string& text);
  static void SetText(engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text(value);
  }
  static void SetActive(engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
  }
  // The player's regular holding of an item (0 when none).
  static int32_t Held(const std::string& itemId);
  static int32_t Coins();
  // The text of "Lobby.TeamFormation.<part>.<key>".
  static std::string Text(const char* part, const char* key);
  // The item's name, or its id without a text.
  static std::string ItemName(const std::string& itemId);
  // A whole-number page parameter, also when the address carried it as text ("TabIndex=2").
  static int32_t IntParam(const CSON& cson, const char* key, int32_t defaultValue);
  // The unit's name and its stars as marks.
};
