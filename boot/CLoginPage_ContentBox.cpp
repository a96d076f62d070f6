/*
 * Shows a long text page by page and lets the reader leave it, if need be only after ticking a
 * box. Awake reads the page count once for the current language, and Start connects the controls.
 * Every page change goes through currentPage, which keeps the page number, the arrows, the text
 * and the label in step. Show prepares the box for a visit without changing the page, and Exit
 * reports to the caller before it hides the box.
 */
#include "boot/CLoginPage_ContentBox.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/localization/CLanguageManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

namespace {

void SetActive(const engine::Ref<IUI_Button>& button, bool active) {
  if (IUI_Button* b = button.Get()) b->gameObject()->SetActive(active);
}

// Falls back to the stored player setting when there is no language service.
std::string CurrentLanguage() {
  CLanguageManager* language = CGlobalManager::Language();
  return language ? language->CurrentLanguage() : CPlayerSetting::Language();
}

// Every two-character "\n" of a table text becomes a line break.
std::string WithLineBreaks(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The length check leaves a backslash at the very end as it is. For a, backslash, n, b the
    // result is a, line break, b.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Each missing step, be it the settings, the constants, the object or the language's key, leads to
// the default of 8.
int32_t CLoginPage_ContentBox::PageCountFor(const std::string& language) {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) return kDefaultPageCount;
  CSON::CSONPtr page = settings->GameConstant->GetObject("LoginPage");
  if (!page) return kDefaultPageCount;
  return page->GetInt("PolicyBoxTotalPage_" + language, kDefaultPageCount);
}

void CLoginPage_ContentBox::Awake() {
  // A box of no pages would show page 0 of 0: it has one page at least.
  _maximumPage = std::max<int32_t>(1, PageCountFor(CurrentLanguage()));
  // Must follow the page count, which limits the page and decides whether the next arrow shows.
  currentPage(1);
}

void CLoginPage_ContentBox::Start() {
  // The handlers hold a reference and look the box up at each press, so they do nothing once it is
  // gone.
  engine::Ref<CLoginPage_ContentBox> self(this);
  if (engine::Toggle* toggle = confirmToggle.Get())
    toggle->onValueChanged.Add([self](bool ticked) {
      CLoginPage_ContentBox* box = self.Get();
      if (!box || !box->_enableConfirmBox) return;
      if (engine::GameObject* cover = box->exitBtnDisable.Get()) cover->SetActive(!ticked);
    });
  if (IUI_Button* b = exitBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (CLoginPage_ContentBox* box = self.Get()) box->Exit();
    });
  if (IUI_Button* b = nextPageBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (CLoginPage_ContentBox* box = self.Get()) box->currentPage(box->currentPage() + 1);
    });
  if (IUI_Button* b = previousPageBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (CLoginPage_ContentBox* box = self.Get()) box->currentPage(box->currentPage() - 1);
    });
}

void CLoginPage_ContentBox::Show(bool enableConfirmBox, std::function<void()> callback) {
  _OnExit = std::move(callback);
  _enableConfirmBox = enableConfirmBox;
  // Unticking can run the toggle's handler, which reads _enableConfirmBox, so the flag is set
  // before. The cover is set by hand further down, so it is right even if the toggle was already
  // unticked.
  if (engine::Toggle* toggle = confirmToggle.Get()) toggle->isOn(false);
  ScrollToTop();
  if (engine::GameObject* box = ConfirmBox.Get()) box->SetActive(enableConfirmBox);
  if (engine::GameObject* cover = exitBtnDisable.Get()) cover->SetActive(enableConfirmBox);
  if (engine::Text* label = exitBtnLabel.Get())
    label->text(CLocalizationManager::GetString(enableConfirmBox ? "Lobby.LoginPage.Terms.Confirm"
                                                                 : "Lobby.LoginPage.Terms.Return"));
  if (CUI_Transition* t = Transition.Get()) t->Show(true, false);
}

void CLoginPage_ContentBox::Exit() {
  if (_OnExit) {
    // The copy keeps the function alive while it runs, even if it calls Show and so replaces
    // _OnExit.
    auto callback = _OnExit;
    callback();
  }
  if (CUI_Transition* t = Transition.Get()) t->Show(false, false);
}

// With three pages, a request for 0 hides the previous arrow and lands on 1; a request for 4 hides
// the next arrow and lands on 3.
void CLoginPage_ContentBox::currentPage(int32_t page) {
  SetActive(previousPageBtn, page > 1);
  if (page < 1) page = 1;
  SetActive(nextPageBtn, page < _maximumPage);
  _currentPage = std::min(page, _maximumPage);
  ScrollToTop();
  if (engine::Text* label = contentLabel.Get())
    label->text(WithLineBreaks(CLocalizationManager::GetString("Lobby.LoginPage.Terms.Page" + std::to_string(_currentPage))));
  if (engine::Text* label = pageLabel.Get())
    label->text(CompositeFormat::Format("{0}/{1}", _currentPage, _maximumPage));
}

void CLoginPage_ContentBox::ScrollToTop() {
  // Only the vertical offset is reset; the horizontal one stays.
  if (engine::RectTransform* content = contentTrs.Get())
    content->anchoredPosition(engine::Vector2(content->anchoredPosition().x, 0.0f));
}
