/*
 * Keeps a page's address and parameters, and turns navigation within the page into a fixed
 * sequence of veto, history entry, Go and post-change callbacks.
 */
#include "lobby/shell/CLobbyPageBase.h"

#include "lobby/shell/CLobbyManager.h"

void CLobbyPageBase::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  _ParentUrl = parent;
  _Url = url;
  _PageCson = cson ? std::move(cson) : std::make_shared<CSON>();
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  _ThisUrl = std::move(first);
  _SubUrlUrl = std::move(rest);
}

void CLobbyPageBase::GoToSubPage(const std::string& subUrl, std::shared_ptr<CSON> cson) {
  // Made once here, so the veto, the history entry, Go and the callbacks all receive the same
  // parameter object.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyManager* manager = CLobbyManager::Instance();
  const std::string current = CUI_URL::CombineUrl(_ParentUrl, _Url);
  // A refusal leaves before history or any field has changed, so the page stays where it was.
  if (manager && !manager->IsPageChangeAllowed(CUI_URL::CombineUrl(current, subUrl), cson)) return;
  // Copies: Go below replaces the fields these come from.
  const std::string parent = _ParentUrl;
  const std::string pageUrl = subUrl.empty() ? _Url : subUrl;
  const std::string target = CUI_URL::CombineUrl(parent, pageUrl);
  if (auto* history = CLobbyManager::History()) history->AddHistory(CUI_URL::URL(target, cson));
  Go(parent, pageUrl, cson);
  if (manager) manager->OnPageChanged(target, cson);
}
