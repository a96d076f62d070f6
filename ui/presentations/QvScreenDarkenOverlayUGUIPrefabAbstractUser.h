#pragma once
// The sequencer an announcement drives over the darkening layer: it runs the announcement's
// preparation, fades the darkening in, runs the announcement's animation and, when asked, fades
// out and raises OnAllFinished. Plays asked for while one runs wait in a queue and follow in
// order, each ending with its own OnAllFinished, so no caller waits for an end that never comes.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <tuple>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"

class QvScreenDarkenOverlayUGUIPrefabAbstractUser : public engine::MonoBehaviour {
 public:
  using Step = std::function<engine::IEnumerator()>;
  using FadeInParamSource = std::function<std::shared_ptr<QvScreenDarkenOverlayPrefabBase::AllFadeinParam>()>;

  QvScreenDarkenOverlayUGUIPrefabAbstractUser() = default;
  QvScreenDarkenOverlayUGUIPrefabAbstractUser(const QvScreenDarkenOverlayUGUIPrefabAbstractUser& other);
  std::unique_ptr<engine::Component> Clone() const override;

  Step InitAndLoadDataAndOnPreFadein;
  Step RealAnimation;
  FadeInParamSource FadeInParam;
  engine::Event<> OnBottomDarkenImageClicked;
  engine::Event<> OnAllFinished;
  engine::Ref<QvScreenDarkenOverlayPrefabBase> baseDarkenScript;

  static constexpr auto Fields() {
    using Q = QvScreenDarkenOverlayUGUIPrefabAbstractUser;
    return record::FieldList{CLIENT_FIELD(Q, baseDarkenScript)};
  }

  // Plays with the steps and settings set now; while a play runs, the play is queued.
  void PlayNow();
  // Fades the darkening out; OnAllFinished follows when the fade-out ends.
  void FadeoutNow();
  bool IsRunning() const { return isRunning; }
  size_t QueuedPlays() const { return queue_.size(); }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  struct Play {
    Step prepare;
    Step animate;
    FadeInParamSource fadeIn;
  };
  void ForwardClicks();
  void Begin(Play play);
  // Raises OnAllFinished for the play that ends, clears the running flag and starts the next.
  void EndPlay();
  engine::IEnumerator PlayTask(Play play);

  bool isRunning = false;
  std::deque<Play> queue_;
  engine::Coroutine playTask_;
  engine::Ref<QvScreenDarkenOverlayPrefabBase> clickSource_;
  int clickHandler_ = 0;
  engine::Ref<QvScreenDarkenOverlayPrefabBase> fadeOutSource_;
  int fadeOutHandler_ = 0;
};
