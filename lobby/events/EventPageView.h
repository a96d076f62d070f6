#pragma once
// The base of every event page view of the event hub. The hub calls Init, runs PreSetUp and SetUp
// to their ends, then shows the view; later it shows and hides it to switch between pages.
#include <memory>

#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "net/GameEvent.h"
#include "ui/widgets/CUI_Transition.h"

class CL_EventPage;

class EventPageView : public engine::MonoBehaviour {
 public:
  virtual engine::IEnumerator SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) = 0;
  virtual void Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) = 0;
  virtual void Show(bool show, bool anim) = 0;
  virtual engine::IEnumerator PreSetUp(CL_EventPage* /*page*/, std::shared_ptr<EventPageEvent> /*event*/) { co_return; }

  // Whether the view was last shown rather than hidden. A view with a transition keeps its object
  // active while hidden (the transition fades it out and stops its input), so the object's active
  // flag does not tell.
  bool IsShown() const { return shown_; }

 protected:
  // Shows or hides the view through its transition; a layout without one switches the view's
  // object on and off instead.
  void PlayTransition(CUI_Transition* transition, bool show, bool anim) {
    shown_ = show;
    if (!transition) {
      gameObject()->SetActive(show);
      return;
    }
    gameObject()->SetActive(true);
    transition->Show(show, anim);
  }

 private:
  bool shown_ = false;
};
