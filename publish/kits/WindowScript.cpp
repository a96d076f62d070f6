/*
 * Connects the window bar's buttons and drag area to BorderlessWindow. The buttons arrive by
 * registered method name, so renaming a handler here also means changing the template that names
 * it. The frame state is read from BorderlessWindow, while the maximized state and the drag total
 * are kept in the component.
 */
#include "publish/kits/WindowScript.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/object/PersistentEvent.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "publish/kits/BorderlessWindow.h"

namespace {
void ClearSelection() {
  // Selecting null drops the pressed button's selection; without a current event system there is
  // nothing to clear.
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSelectedGameObject(nullptr);
}
}  // namespace

void WindowScript::OnBorderBtnClick() {
  if (!BorderlessWindow::framed) BorderlessWindow::SetFramedWindow(engine::Screen::width(), engine::Screen::height());
}

void WindowScript::OnNoBorderBtnClick() {
  if (BorderlessWindow::framed) BorderlessWindow::SetFramelessWindow(engine::Screen::width(), engine::Screen::height());
}

void WindowScript::ResetWindowSize() {
  // A size the scene left short is no size: the window stays as it is.
  if (defaultWindowSize.size() < 2) return;
  BorderlessWindow::MoveWindowPos(0.0f, 0.0f, defaultWindowSize[0], defaultWindowSize[1]);
}

void WindowScript::OnCloseBtnClick() {
  ClearSelection();
  engine::Application::Quit(0);
}

void WindowScript::OnMinimizeBtnClick() {
  ClearSelection();
  BorderlessWindow::MinimizeWindow();
}

void WindowScript::OnMaximizeBtnClick() {
  ClearSelection();
  if (_maximized) BorderlessWindow::RestoreWindow();
  else BorderlessWindow::MaximizeWindow();
  // The flag follows this button alone, so it alternates between maximizing and restoring.
  _maximized = !_maximized;
}

void WindowScript::OnDrag(float deltaX, float deltaY, bool dragging) {
  if (BorderlessWindow::framed) return;
  // The total since the component was made is what positions the window: moves of 5 and then 3
  // pass 8, not 3. Movement counts even when dragging is false, and shows at the next real drag.
  _deltaValue[0] += deltaX;
  _deltaValue[1] += deltaY;
  if (dragging) BorderlessWindow::MoveWindowPos(_deltaValue[0], _deltaValue[1], engine::Screen::width(), engine::Screen::height());
}

void WindowScript::OnDrag(engine::PointerEventData& eventData) { OnDrag(eventData.delta.x, eventData.delta.y, eventData.dragging); }

CLIENT_REGISTER_COMPONENT(WindowScript);
// The window bar's buttons call these by name.
CLIENT_REGISTER_METHOD(WindowScript, OnBorderBtnClick);
CLIENT_REGISTER_METHOD(WindowScript, OnNoBorderBtnClick);
CLIENT_REGISTER_METHOD(WindowScript, ResetWindowSize);
CLIENT_REGISTER_METHOD(WindowScript, OnCloseBtnClick);
CLIENT_REGISTER_METHOD(WindowScript, OnMinimizeBtnClick);
CLIENT_REGISTER_METHOD(WindowScript, OnMaximizeBtnClick);
