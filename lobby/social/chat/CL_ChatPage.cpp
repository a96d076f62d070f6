/*
 * Lets lobby navigation open the chat screen and passes the request on to a controller component
 * on the same object. SetUp has to run first, since it finds or adds that controller; until then
 * Controller() gives null and Go stops with an error. Go reads its options from the CSON, shows
 * the page and only then selects a channel. ShownLines reads back what the list's items currently
 * display.
 */
#include "lobby/social/chat/CL_ChatPage.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CL_ChatPageMessageItem.h"

CLIENT_REGISTER_COMPONENT(CL_ChatPage);

engine::IEnumerator CL_ChatPage::PreSetUp() { co_return; }

engine::IEnumerator CL_ChatPage::SetUp() {
  CChatPage* controller = gameObject()->GetComponent<CChatPage>();
  // A controller already on the object is reused, so a second one is not added beside it.
  if (!controller) controller = gameObject()->AddComponent<CChatPage>();
  controller_ = engine::Ref<CChatPage>(controller);
  co_return;
}

CChatPage* CL_ChatPage::Controller() const { return controller_ ? controller_.Get() : nullptr; }

void CL_ChatPage::Show(bool show, bool animated) {
  // The object's active state changes before the controller is told, so on opening the
  // controller's Show runs on an object already switched on.
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (CChatPage* c = Controller()) c->Show(show, animated);
}

void CL_ChatPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (!Controller()) {
    CLog::Error("CChatpage.instance is null");
    return;
  }
  // A null cson is allowed: the page then opens without animation and keeps its current channel
  // type.
  const bool animated = cson && cson->GetBoolean("Animated", false);
  std::optional<std::string> channelType;
  if (cson && cson->ContainsKey("DefaultChannelType")) channelType = cson->GetString("DefaultChannelType", "");
  Show(true, animated);
  // An empty channel type counts as none given.
  if (channelType && !channelType->empty())
    if (CChatPage* c = Controller()) c->SetCurrentChannelType(*channelType);
}

std::vector<std::string> CL_ChatPage::ShownLines() const {
  std::vector<std::string> out;
  CChatPage* c = Controller();
  CL_ChatPageMessageList* list = c ? c->MessageList() : nullptr;
  if (!list) return out;
  for (int32_t i = 0; i < list->SlotCount(); ++i) {
    CL_ChatPageMessageItem* item = list->TryGetViewItem(i);
    // Slots without a view item, and items that are inactive themselves or under an inactive
    // parent, add no line.
    if (!item || !item->gameObject()->activeInHierarchy()) continue;
    using L = CL_ChatPageMessageItem::Layout;
    switch (item->Shown()) {
      case L::Own:
      case L::Other: {
        const engine::Text* name = item->NameText();
        const engine::Text* content = item->ContentText();
        const bool sticker = item->StickerImage() && item->StickerImage()->gameObject()->activeSelf();
        // A sticker has no text to show, so its image id from the model stands in brackets: "Ann:
        // [s1]".
        const std::string body = sticker ? "[" + list->ItemModel(i)->StickerImageId + "]" : content ? content->text() : std::string();
        out.push_back((name ? name->text() : std::string()) + ": " + body);
        break;
      }
      case L::System:
      case L::None:
        if (const engine::Text* content = item->ContentText()) out.push_back(content->text());
        break;
      case L::Date:
        break;
    }
  }
  return out;
}
