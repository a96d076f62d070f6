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
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ActionData.h"
#include "data/TableTestSupport.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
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

// A driver of hand-made state: the sequences' side of the contract, recorded like the real one.
class FakeDriver : public IB_AnimationSequenceDriver {
 public:
  FakeDriver() {
    auto unit = std::make_shared<CB_UnitObject>();
    unit->m_id = 7;
    targets_.push_back(unit);
  }
  int32_t UnitId() const override { return 1; }
  UnitPtr UnitBefore() const override { return nullptr; }
  UnitPtr UnitAfter() const override { return nullptr; }
  const std::vector<int32_t>& TargetIds() const override { return ids_; }
  const std::vector<UnitPtr>& TargetsBefore() const override { return targets_; }
  const std::vector<UnitPtr>& TargetsAfter() const override { return targets_; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> BeforeTurnData() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> AfterTurnData() const override { return nullptr; }
  const std::string& TimePhaseNow() const override { return now; }
  std::shared_ptr<CSON> AnimationParam() const override { return param; }
  void SetTimePhase(const std::string& phase, const UnitPtr& target) override {
    now = phase;
    CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Phase,
                                 target ? phase + "@" + std::to_string(target->m_id) : phase);
  }
  void PlayUnitDamageAnimation(const UnitPtr& unit, bool show) override {
    CB_AnimationRecorder::Record(CB_AnimationRecorder::EKind::Damage,
                                 std::to_string(unit ? unit->m_id : -1) + (show ? " shown" : " hidden"));
  }
  std::string now = CB_AnimationSequence::TimePhase::NONE;
  std::shared_ptr<CSON> param = std::make_shared<CSON>();

 private:
  std::vector<int32_t> ids_{7};
  std::vector<UnitPtr> targets_;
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
  // A copy of the template's root and its sequence.
  static CB_AnimationSequence* Place(const std::string& id);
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

inline CB_AnimationSequence* AnimationFixture::Place(const std::string& id) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  if (!tpl) return nullptr;
  engine::GameObject* copy = tpl->Instantiate();
  return copy ? copy->GetComponent<CB_AnimationSequence>() : nullptr;
}

}  // namespace animtest
