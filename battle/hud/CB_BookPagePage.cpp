/*
 * Fills the page's texts from the localization tables, finds the book that lists the page in the
 * item table, and keeps the page registered with the battle UI manager while it is shown.
 * SetBookPageId only writes the content, and Show makes it visible. The exit buttons and Dismiss
 * both go through OnExit, so whoever sets that decides how the page closes.
 */
#include "battle/hud/CB_BookPagePage.h"

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CB_BookPagePage);

namespace {
void SetText(const engine::Component* owner, const char* path, const std::string& value) {
  if (engine::Text* text = CBUI_Utility::Part<engine::Text>(owner, path)) text->text(value);
}
}  // namespace

void CB_BookPagePage::Start() { Wire(); }

void CB_BookPagePage::Wire() {
  // Start and SetBookPageId both come here, since the page may be filled before its Start has run.
  // The flag keeps the exit buttons from getting a second handler.
  if (m_wired) return;
  m_wired = true;
  for (const char* path : {"Wrap/ExitBtn1", "Wrap/ExitBtn2"}) {
    engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(this, path);
    if (!part) continue;
    CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
    if (!button) button = part->AddComponent<CUI_UGUIButton>();
    button->OnPressed.Add([this](IUI_Button*) {
      // OnExit is read at the press, so it can be set or replaced after the wiring. Without it a
      // press does nothing, while Dismiss then hides the page itself.
      if (OnExit) OnExit();
    });
  }
}

void CB_BookPagePage::OnDestroy() {
  // A page destroyed while shown has not gone through Show(false), so it leaves the manager here.
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->UnregisterOverlayItem(this);
}

std::string CB_BookPagePage::Text(const char* part) const {
  engine::Text* text = CBUI_Utility::Part<engine::Text>(this, std::string("Wrap/") + part);
  return text ? text->text() : std::string();
}

void CB_BookPagePage::SetBookPageId(const std::string& bookPageId) {
  Wire();
  for (const auto& row : CDatabase::Item().GetAllData()) {
    if (!row || row->m_type.view() != "BookShelf") continue;
    auto pages = row->m_param()->GetArray("Page");
    if (!pages) continue;
    int32_t position = -1;
    // The position doubles as the found flag: it stays -1 until an entry matches, and the first
    // match ends the loop.
    for (int32_t i = 0; i < pages->Count() && position < 0; ++i)
      if (auto e = pages->Item(i))
        if (auto id = e->String(); id && *id == bookPageId) position = i;
    if (position < 0) continue;
    SetText(this, "Wrap/BookTitle", CLocalizationManager::GetString({"BookShelf", row->m_id, "Name"}));
    SetText(this, "Wrap/BookAuthor", CLocalizationManager::GetString({"BookShelf", row->m_id, "Author"}));
    // The position counts from zero, so the second of three pages reads "[ 2 / 3 ]".
    const CompositeFormat::Value args[] = {CompositeFormat::Value(position + 1), CompositeFormat::Value(pages->Count())};
    SetText(this, "Wrap/BookIndex", CompositeFormat::TryFormat("[ {0} / {1} ]", args).value_or(""));
    m_pageColor = row->m_param()->GetString("PageColor", "");
    if (auto* sprite = CBUI_Utility::Part<CUI_UGUIAtlasSpriteAssigner>(this, "Wrap/BookSprite"))
      sprite->SetSpriteByName(m_pageColor);
    break;
  }
  SetText(this, "Wrap/PageTitle", CLocalizationManager::GetString({"BookPage", bookPageId, "Name"}));
  SetText(this, "Wrap/PageContent", CLocalizationManager::GetString({"BookPage", bookPageId, "Content"}));
}

void CB_BookPagePage::Show(bool show, bool anim) {
  m_shown = show;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), show);
  CBUI_Utility::FadeGroup(this, show, anim);
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (!manager) return;
  // The check keeps a repeated Show(true) from registering the page twice.
  if (show && !manager->IsItemInManage(this)) manager->RegisterOverlayItem(this);
  else if (!show) manager->UnregisterOverlayItem(this);
}

bool CB_BookPagePage::Dismiss() {
  if (OnExit) OnExit();
  else Show(false, true);
  return true;
}
