#pragma once
// The page of a lobby feature whose screens are not built yet: it shows its object when it is
// navigated and keeps the address it was given, so the router, the history and the shell work
// for every key of the registry.
#include "lobby/shell/CLobbyPageBase.h"

class CLobbyPlaceholderPage : public CLobbyPageBase {
 public:
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
};
