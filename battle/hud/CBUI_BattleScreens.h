#pragma once
// The full-screen battle screens that end a battle: the victory with its crowns, the defeat and
// the times-up announcement. Each waits in real time, takes a press on its cover, and calls its
// caller back once; none waits for ever.
#include <functional>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

class CBUI_Victory : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  // Shows the screen; the player may continue from 1.6 s, and it continues by itself at 4.6 s.
  void Play(std::function<void()> callback);
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool CanOut() const { return canOut; }

 private:
  engine::IEnumerator OutWait();
  void Continue();
  std::function<void()> _callback;
  bool canOut = false;
};

class CB_GameOverScreen : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  using HideAction = std::function<void()>;
  // Shows the screen; a press counts once TimeBeforeCanControl has passed, and without a press
  // the screen hands over after AutoContinueTime, so a battle nobody watches still ends.
  void Show(std::function<void(HideAction)> callback);
  void Hide();
  void Update() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  float TimeBeforeCanControl = 2.0f;
  float AutoContinueTime = 10.0f;

 private:
  std::function<void(HideAction)> _callback;
  float timer = 0.0f;
  bool pressed = false;
};

class CB_TimesUpScreen : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  using HideAction = std::function<void()>;
  // Shows the screen; it hands over by a press after TimeBeforeCanControl or by itself after 5 s.
  void Show(std::function<void(HideAction)> callback);
  // The first call takes the screen away; later ones do nothing.
  void Hide();
  void Update() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  float TimeBeforeCanControl = 2.0f;

 private:
  engine::IEnumerator AutoHandOver();
  void HandOver();
  std::function<void(HideAction)> _callback;
  float timer = 0.0f;
  bool pressed = false;
  bool hided = false;
};
