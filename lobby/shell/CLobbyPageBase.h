#pragma once
// The base of every lobby page. The page manager instantiates a top-level page, runs its set-up
// once and then drives it through Show and Go; a page navigates inside its own root with
// GoToSubPage. Go keeps the address the page was given, split into its own first segment and the
// rest for the page's sub-pages.
#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/CUI_URL.h"

class CLobbyPageBase : public engine::MonoBehaviour, public IUI_URL {
 public:
  static constexpr const char* URL = "Page";

  CLobbyPageBase() : _PageCson(std::make_shared<CSON>()) {}

  // A step task run once after the page is made and before its first Go.
  virtual engine::IEnumerator SetUp() = 0;
  // Shows or hides the page; called repeatedly, so it must be cheap.
  virtual void Show(bool show, bool animated) = 0;
  // Keeps the address; derived pages call it first and then act on ThisUrl, SubUrl and the
  // parameters.
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Navigation inside the page's root: an empty subUrl re-navigates the current address, any other
  // replaces the page-relative address. The veto is asked with the current address and subUrl
  // appended; the post-change callbacks run after the page's Go.
  void GoToSubPage(const std::string& subUrl, std::shared_ptr<CSON> cson);

  const std::shared_ptr<CSON>& PageCson() const { return _PageCson; }
  const std::string& ParentUrl() const { return _ParentUrl; }
  const std::string& Url() const { return _Url; }
  const std::string& ThisUrl() const { return _ThisUrl; }
  const std::string& SubUrl() const { return _SubUrlUrl; }

 protected:
  std::shared_ptr<CSON> _PageCson;
  std::string _ParentUrl;
  std::string _Url;
  std::string _ThisUrl;
  std::string _SubUrlUrl;
};
