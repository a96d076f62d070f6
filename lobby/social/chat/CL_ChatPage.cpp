#include "lobby/social/chat/CL_ChatPage.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/ChatUtils.h"

CLIENT_REGISTER_COMPONENT(CL_ChatPage);

engine::IEnumerator CL_ChatPage::PreSetUp() { co_return; }

engine::IEnumerator CL_ChatPage::SetUp() {
  CChatPage* controller = CChatPage::Instance();
  if (!controller) controller = gameObject()->AddComponent<CChatPage>();
  controller_ = engine::Ref<CChatPage>(controller);
  co_return;
}

CChatPage* CL_ChatPage::Controller() const { return controller_ ? controller_.Get() : nullptr; }

void CL_ChatPage::Show(bool show, bool) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (show) drawnVersion_ = ~uint64_t{0};
}

void CL_ChatPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  if (CChatPage* c = Controller()) c->SetCurrentChannelType("global");
  Show(true, false);
}

void CL_ChatPage::Update() {
  CChatPage* c = Controller();
  if (!c) return;
  // The world room may be joined after the page opened.
  if (c->Channel == "default") c->SetCurrentChannelType(c->ChannelType);
  if (c->Version() != drawnVersion_) Redraw();
}

void CL_ChatPage::Redraw() {
  CChatPage* c = Controller();
  if (!c || !MessageList) return;
  drawnVersion_ = c->Version();
  if (WorldTab) WorldTab->color(c->ChannelType == "global" ? engine::Color(1, 1, 1, 1) : engine::Color(0.7f, 0.7f, 0.7f, 1));
  while (lines_.size() < static_cast<size_t>(kVisibleLines)) {
    engine::GameObject* go = engine::GameObject::CreateUI("Line" + std::to_string(lines_.size()), MessageList.Get());
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->anchorMin(engine::Vector2(0, 1));
    rect->anchorMax(engine::Vector2(1, 1));
    rect->pivot(engine::Vector2(0.5f, 1));
    rect->sizeDelta(engine::Vector2(-40, kLineHeight));
    rect->anchoredPosition(engine::Vector2(0, -10 - kLineHeight * static_cast<float>(lines_.size())));
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize(36);
    text->raycastTarget(false);
    // Names and texts of other players are shown as they are, never read as markup.
    text->supportRichText(false);
    lines_.emplace_back(text);
  }
  std::vector<std::string> shown;
  if (const auto* models = c->Models(c->Channel)) {
    const size_t from = models->size() > static_cast<size_t>(kVisibleLines) ? models->size() - kVisibleLines : 0;
    for (size_t i = from; i < models->size(); ++i) {
      const ProcessedMessage& m = (*models)[i];
      const std::string body = m.metaMessage.rfind("sticker:", 0) == 0 ? "[" + m.metaMessage.substr(8) + "]" : m.textMessage;
      shown.push_back(m.system || m.authorName.empty() ? body : m.authorName + ": " + body);
    }
  }
  for (size_t i = 0; i < lines_.size(); ++i)
    if (engine::Text* t = lines_[i].Get()) t->text(i < shown.size() ? shown[i] : std::string());
}

std::vector<std::string> CL_ChatPage::ShownLines() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (const engine::Text* t = l.Get(); t && !t->text().empty()) out.push_back(t->text());
  return out;
}
