#pragma once
// The chat screen as a lobby page ("Lobby/Chat"): it opens and closes the chat page controller
// (CChatPage, on the page's object), which draws the tabs, the message list, the input and its
// panels from the page's template.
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

  // The viewport of the message list.
  engine::Ref<engine::RectTransform> MessageList;
  // The world tab's label.
  engine::Ref<engine::Text> WorldTab;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ChatPage, MessageList), CLIENT_FIELD(CL_ChatPage, WorldTab)};
  }

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  CChatPage* Controller() const;
  // The messages the list now shows, top down, as "author: text" (the service's notes and the
  // unsupported line by their text; date lines left out).
  std::vector<std::string> ShownLines() const;

 private:
  engine::Ref<CChatPage> controller_;
};
