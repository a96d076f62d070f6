#pragma once
// What the three unlock announcement pages share: the page is the one instance of its class, made
// from its template on first use, and plays its presentation with a record the page fills; each
// caller's callback is raised when the presentation it asked for has finished. Plays asked for
// while one runs are queued by the presentation and answered in order; a page that goes mid-play
// answers every caller still waiting.
#include <functional>
#include <string>
#include <utility>

#include "core/base/CSingleton.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "ui/presentations/PlayCallbackQueue.h"

template <class Page, class Presentation>
class UnlockAnnouncementPage : public CSingleton<Page> {
 public:
  UnlockAnnouncementPage() = default;
  // A copy (an instantiated template) starts with no play and no subscription.
  UnlockAnnouncementPage(const UnlockAnnouncementPage& other) : CSingleton<Page>(other) {}

 protected:
  void PlayRecord(Presentation* presentation, const typename Presentation::Data& data, std::function<void()> callback,
                  const std::string& what) {
    if (presentation == nullptr) {
      engine::Debug::LogError(what + ": the page has no presentation; nothing is shown");
      if (callback) callback();
      return;
    }
    if (subscribed_.Get() != presentation) {
      if (Presentation* old = subscribed_.Get()) old->OnAllFinished.Remove(finishHandler_);
      subscribed_ = presentation;
      finishHandler_ = presentation->OnAllFinished.Add([this] { callbacks_.CallOldest(); });
    }
    callbacks_.Push(std::move(callback));
    presentation->PlayNow(data);
  }

  void OnDestroy() override {
    if (Presentation* p = subscribed_.Get()) p->OnAllFinished.Remove(finishHandler_);
    subscribed_.Reset();
    callbacks_.CallAll();
    CSingleton<Page>::OnDestroy();
  }

 private:
  PlayCallbackQueue callbacks_;
  engine::Ref<Presentation> subscribed_;
  int finishHandler_ = 0;
};
