#pragma once
// Plays one tutorial chapter when enabled: a way to try a chapter from a scene without the lobby's
// progress script.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/MonoBehaviour.h"

class QvTutorialDummyTrigger : public engine::Cloneable<QvTutorialDummyTrigger, engine::MonoBehaviour> {
 public:
  std::vector<std::string> chapterID;
  int32_t playIndex = 0;

  static constexpr auto Fields() {
    using R = QvTutorialDummyTrigger;
    return record::FieldList{CLIENT_FIELD(R, chapterID), CLIENT_FIELD(R, playIndex)};
  }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  int32_t subscription_ = 0;
};
