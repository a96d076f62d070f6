#pragma once
// The chat screen over the lobby: its tabs with the world channel chosen, and the newest messages
// of the shown room as one line each (author and text; the service's own notes by their text).
// The messages come from the chat page controller (CChatPage) on the page's object.
#include <cstdint>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"

class CChatPage;

class CL_ChatPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Chat";
  // Lines shown at once: the newest of the room.
  static constexpr int32_t kVisibleLines = 12;
  static constexpr float kLineHeight = 56;

  // Where the message lines go, top down.
  engine::Ref<engine::RectTransform> MessageList;
  // The world tab's label, marked while the world channel is shown.
  engine::Ref<engine::Text> WorldTab;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ChatPage, MessageList), CLIENT_FIELD(CL_ChatPage, WorldTab)};
  }

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Update() override;

  CChatPage* Controller() const;
  // The texts of the lines now shown, top down.
  std::vector<std::string> ShownLines() const;

 private:
  void Redraw();

  engine::Ref<CChatPage> controller_;
  std::vector<engine::Ref<engine::Text>> lines_;
  uint64_t drawnVersion_ = ~uint64_t{0};
};
