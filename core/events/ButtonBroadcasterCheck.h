#pragma once
// Test support: the check every button broadcaster passes, whichever button type it listens to.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/events/QvGlobalEventListener_ComponentBase.h"
#include "core/events/QvGlobalEventManager.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

namespace testsupport {

// Each button broadcaster sends its ids on every press of its object's button while it is enabled,
// with the button as the parameter.
template <class Broadcaster, class ButtonType>
void CheckButtonBroadcaster(const std::function<void(ButtonType*)>& press) {
  std::vector<std::string> heard;
  engine::GameObject::Create("bus")->AddComponent<QvGlobalEventManager>();
  engine::GameObject* go = engine::GameObject::Create("button");
  auto* button = go->AddComponent<ButtonType>();
  auto* sender = go->AddComponent<Broadcaster>();
  sender->EventIDList = {"pressed"};
  struct Catch : QvGlobalEventListener_ComponentBase {
    std::vector<std::string>* heard = nullptr;
    std::vector<ButtonType*> parameters;
    void DoActionOnEvent(const std::string& id, QvGlobalEventManager::IEventBroadcaster*, const std::any& p) override {
      heard->push_back(id);
      parameters.push_back(std::any_cast<ButtonType*>(p));
    }
  };
  auto* listener = engine::GameObject::Create("catch")->AddComponent<Catch>();
  listener->heard = &heard;
  press(button);
  sender->enabled(false);
  press(button);
  sender->enabled(true);
  press(button);
  EXPECT_EQ(heard, (std::vector<std::string>{"pressed", "pressed"}));
  EXPECT_EQ(listener->parameters, (std::vector<ButtonType*>{button, button}));

  // Without a button on the object the broadcaster only logs.
  engine::LogCapture capture;
  engine::GameObject::Create("bare")->AddComponent<Broadcaster>();
  EXPECT_EQ(capture.Count(engine::LogType::Error, "no "), 1u);
}

}  // namespace testsupport
