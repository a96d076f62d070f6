#pragma once
// A page of an in-game book shown over the battle when a buff of the stage asks for it: the
// page's title and text, and, when a book of the item table lists the page, the book's title,
// author, the page's place in it and the book's page colour. An overlay item while shown.
#include <functional>
#include <string>

#include "battle/hud/CBUI_Manager.h"
#include "engine/object/MonoBehaviour.h"

class CB_BookPagePage : public engine::MonoBehaviour, public CBUI_Manager::IBattleOverlayItem {
 public:
  void Start() override;
  void OnDestroy() override;
  void SetBookPageId(const std::string& bookPageId);
  void Show(bool show, bool anim);
  bool IsShown() const { return m_shown; }
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }
  // What closing does; the battle UI manager sets it while it waits on the page.
  std::function<void()> OnExit;

  // The texts as shown.
  std::string Text(const char* part) const;
  const std::string& PageColor() const { return m_pageColor; }

 private:
  void Wire();
  bool m_wired = false;
  bool m_shown = false;
  std::string m_pageColor;
};
