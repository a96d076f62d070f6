#pragma once
// The running id counter of a battle. The newest counter is the current one; a battle's saved
// state carries its value so that ids are never handed out twice within one battle.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"

class CGlobalID {
 public:
  static constexpr int32_t NO_ID = -1;

  struct State {
    int32_t id = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(State, id).Number(1)}; }
  };

  CGlobalID();
  virtual ~CGlobalID();
  CGlobalID(const CGlobalID&) = delete;
  CGlobalID& operator=(const CGlobalID&) = delete;

  // The current counter's next id, which then grows by one. Without a current counter (none made
  // yet, or it was destroyed) the error is logged and NO_ID returned.
  static int32_t Get();
  static CGlobalID* Instance() { return s_instance; }

  virtual State GetCurrentState() const { return State{currentID}; }
  virtual void ResumeState(const State& state) { currentID = state.id; }

 private:
  static inline CGlobalID* s_instance = nullptr;
  int32_t currentID = 0;
};
