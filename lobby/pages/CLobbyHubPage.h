#pragma once
// A hub page: a menu of three buttons in front of three sub-pages held in the hub's own template.
// The first address segment chooses the sub-page, which gets the rest; the lobby behind an opened
// sub-page is blurred. Any other segment shows the hub's menu.
#include <array>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CLobbyHubPage : public CLobbyPageBase {
 public:
  static constexpr int32_t kBlurFrames = 60;
  static constexpr float kBlurMemoryBudget = 0.5f;
  static constexpr float kFadeOutSeconds = 0.3f;

  engine::Ref<CUI_Transition> Main;
  engine::Ref<engine::GameObject> Block;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void ShowMainPage(bool show, bool animated);
  bool IsMainShown() const { return mainShown_; }

 protected:
  struct Entry {
    const char* name;
    CLobbyPageBase* page;
    IUI_Button* button;
    bool blurs;
  };
  // The three sub-pages in menu order.
  virtual std::array<Entry, 3> Entries() = 0;
  // The hub's menu is shown.
  virtual void OnMenuShown(bool animated);

  void Start() override;
  void OnDestroy() override;

 private:
  std::array<int, 3> subscriptions_{};
  bool mainShown_ = true;
};
