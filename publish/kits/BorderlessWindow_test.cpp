/*
 * Checks the window helpers and the WindowScript buttons against a fake desktop that records calls
 * instead of touching a real window. The fixture installs the fake before it creates the script,
 * and the tests then read the recorded commands, repaint flags and rectangle. The last test runs
 * without the fixture and installs no functions at all.
 */
#include "publish/kits/BorderlessWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "publish/kits/WindowScript.h"

namespace {

// A desktop whose one window records what is asked of it.
class RecordingWindows : public engine::WindowFunctions {
 public:
  // 7 is the fake's only valid handle; ShowWindow and GetWindowRect report failure for others.
  Handle GetActiveWindow() override { return 7; }
  bool ShowWindow(Handle window, int32_t command) override {
    shows.push_back(command);
    return window == 7;
  }
  bool GetWindowRect(Handle window, Rect& out) override {
    out = rect;
    return window == 7;
  }
  bool MoveWindow(Handle window, int32_t x, int32_t y, int32_t w, int32_t h, bool repaint) override {
    // Position and size come in, but edges are stored, so later reads see the moved window as the
    // real call would report it.
    rect = {x, y, x + w, y + h};
    repaints.push_back(repaint);
    return true;
  }
  std::vector<int32_t> shows;
  std::vector<bool> repaints;
  Rect rect{100, 50, 900, 650};
};

class WindowScriptTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::WindowFunctions::Install(windows_);
    script_ = engine::GameObject::Create("Window")->AddComponent<WindowScript>();
  }
  std::shared_ptr<RecordingWindows> windows_ = std::make_shared<RecordingWindows>();
  WindowScript* script_ = nullptr;
};

TEST_F(WindowScriptTest, MaximiseTogglesAndResetKeepsTheCorner) {
  script_->OnMaximizeBtnClick();
  script_->OnMaximizeBtnClick();
  script_->OnMinimizeBtnClick();
  // The first click maximises and the second restores; minimising leaves the toggle as it was, so
  // maximized() is false below.
  EXPECT_EQ(windows_->shows, (std::vector<int32_t>{BorderlessWindow::SW_MAXIMIZE, BorderlessWindow::SW_RESTORE,
                                                    BorderlessWindow::SW_MINIMIZE}));
  EXPECT_FALSE(script_->maximized());

  script_->defaultWindowSize[0] = 1280;
  script_->defaultWindowSize[1] = 720;
  script_->ResetWindowSize();
  EXPECT_EQ(windows_->rect.left, 100);
  EXPECT_EQ(windows_->rect.top, 50);
  // The corner stays at 100, 50, so the far edges are 100 + 1280 = 1380 and 50 + 720 = 770.
  EXPECT_EQ(windows_->rect.right, 1380);
  EXPECT_EQ(windows_->rect.bottom, 770);
  EXPECT_EQ(windows_->repaints, std::vector<bool>{false});

  // Offsets are truncated toward zero; pointer y grows upwards.
  BorderlessWindow::MoveWindowPos(10.9f, -3.7f, 800, 600);
  // 10.9 becomes 10, giving 100 + 10 = 110; -3.7 becomes -3, giving 50 - (-3) = 53. Rounding would
  // give 111 and 54.
  EXPECT_EQ(windows_->rect.left, 110);
  EXPECT_EQ(windows_->rect.top, 53);
}

TEST_F(WindowScriptTest, TheWindowKeepsItsFrameSoDragAndBorderButtonsDoNothing) {
  script_->OnNoBorderBtnClick();
  EXPECT_TRUE(BorderlessWindow::framed);
  script_->OnDrag(30.0f, 10.0f, true);
  // The left edge is still the fake's starting value, so the drag by 30 moved nothing.
  EXPECT_EQ(windows_->rect.left, 100);
  script_->OnCloseBtnClick();
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST(WindowFunctionsTest, OffWindowsTheFunctionsDoNothing) {
  engine::WindowFunctions::Install(nullptr);
  engine::WindowFunctions& w = engine::WindowFunctions::Current();
  engine::WindowFunctions::Rect r;
  // With nothing installed the handle is 0 and no rectangle can be read, which is what makes
  // MoveWindowPos return early.
  EXPECT_EQ(w.GetActiveWindow(), 0);
  EXPECT_FALSE(w.GetWindowRect(0, r));
  BorderlessWindow::MaximizeWindow();
  BorderlessWindow::MoveWindowPos(1, 1, 10, 10);  // no window: nothing happens
}

}  // namespace
