#pragma once
// What the presentation tests share: templates written as built-in assets of a fresh resource
// folder (read back by the client's own template reader), a card whose parameters carry an
// animation, and a recorder of what the presentation shows, frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequence.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ActionData.h"
#include "data/TableTestSupport.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

namespace animtest {

// "<frame> <kind> <text>" per shown thing.
class Recorder {
 public:
  Recorder() {
    id_ = CB_AnimationRecorder::Add([this](const CB_AnimationRecorder::Entry& e) {
      static const char* kinds[] = {"phase", "damage", "sound"};
      lines.push_back(std::to_string(engine::Time::frameCount()) + " " + kinds[static_cast<int>(e.kind)] + " " + e.text);
      texts.push_back(std::string(kinds[static_cast<int>(e.kind)]) + " " + e.text);
    });
  }
  ~Recorder() { CB_AnimationRecorder::Remove(id_); }
  std::vector<std::string> lines;  // with frame numbers
  std::vector<std::string> texts;  // without

 private:
  int32_t id_ = 0;
};

class AnimationFixture : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    WriteSettings("{}");
    engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  }
  // A template as a built-in asset of that id.
  void WriteTemplate(const std::string& id, const std::string& yaml) { WriteRaw(id, {{id, yaml}}); }
  // A performed node of a card whose parameters are the YAML object.
  static std::shared_ptr<CB_ActionNode> NodeWith(const std::string& paramYaml) {
    auto data = std::make_shared<CB_ActionData>();
    data->m_desc->m_id = "_Action_Test";
    data->m_param(tabletest::Yaml(paramYaml));
    auto node = std::make_shared<CB_ActionNode>();
    node->actionContainer = std::make_shared<CB_ActionContainer>();
    node->actionContainer->m_actionData = data;
    return node;
  }
};

}  // namespace animtest
