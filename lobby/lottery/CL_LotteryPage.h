#pragma once
// The lottery page. Until its screens are built it shows its object when navigated and keeps its
// address, as the router needs.
#include <cstdint>
#include <memory>
#include <string>

#include "lobby/shell/CLobbyPage_General.h"

class CL_LotteryPage : public CLobbyPage_General {
 public:
  // The pressed lottery button: 0 unit draw, 1 weapon draw.
  class LotteryButtonData {
   public:
    int32_t outcomeType = 0;
  };

  // Runs before the page's template is loaded.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
};
