#pragma once
// The login screen's paged text box for the terms of use and the privacy policy, with an optional
// tick box for having read and agreed that must be ticked before the box can be left.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

class CUI_Transition;
class IUI_Button;

class CLoginPage_ContentBox : public engine::MonoBehaviour {
 public:
  // The number of pages when the game constants name none for the language.
  static constexpr int32_t kDefaultPageCount = 8;

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::RectTransform> contentTrs;
  engine::Ref<engine::Toggle> confirmToggle;
  engine::Ref<engine::GameObject> ConfirmBox;
  engine::Ref<IUI_Button> nextPageBtn;
  engine::Ref<IUI_Button> previousPageBtn;
  engine::Ref<IUI_Button> exitBtn;
  engine::Ref<engine::GameObject> exitBtnDisable;
  engine::Ref<engine::Text> exitBtnLabel;
  engine::Ref<engine::Text> pageLabel;
  engine::Ref<engine::Text> contentLabel;

  // Opens the box on the page it last showed; with enableConfirmBox it can be left only once the
  // tick box is ticked. callback runs when the box is left.
  void Show(bool enableConfirmBox, std::function<void()> callback);
  void Exit();

  int32_t currentPage() const { return _currentPage; }
  // Moves to a page: kept within 1 and the number of pages.
  void currentPage(int32_t page);
  int32_t maximumPage() const { return _maximumPage; }

  // "PolicyBoxTotalPage_" and the language, in the game constants' object "LoginPage".
  static int32_t PageCountFor(const std::string& language);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ScrollToTop();

  bool _enableConfirmBox = false;
  std::function<void()> _OnExit;
  int32_t _maximumPage = kDefaultPageCount;
  int32_t _currentPage = 1;
};
