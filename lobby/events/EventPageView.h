#pragma once
// The base of every event page view of the event hub. The hub calls Init, runs PreSetUp and SetUp
// to their ends, then shows the view; later it shows and hides it to switch between pages.
#include <memory>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/GameEvent.h"

class CL_EventPage;

class EventPageView : public engine::MonoBehaviour {
 public:
  virtual engine::IEnumerator SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) = 0;
  virtual void Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) = 0;
  virtual void Show(bool show, bool anim) = 0;
  virtual engine::IEnumerator PreSetUp(CL_EventPage* /*page*/, std::shared_ptr<EventPageEvent> /*event*/) { co_return; }
};
