#pragma once
// The step-up event of a lottery pool: a track of steps that fills as the player draws in the
// pool, each reached step offering one product of the store's "Event" category, bought once and
// in order. The track's fills and the steps' locks follow from the draw count and the products
// bought; the store sells the steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSON;

class CL_Lottery_StepEvent {
 public:
  enum class StepType : int32_t { Begin = 0, Normal = 1, Highlight = 2, End = 3 };
  struct StepItem {
    float GachaRequireBuffer = 0.0f;  // draw count at which the step's bar is full
    int32_t GachaRequire = 0;
    int32_t ZCoinPrice = 0;
    std::string StepType = "Normal";
    std::string RequireProductId;
    std::string productId;
  };
  struct LockState {
    bool locked = false;
    std::string text;  // the lock text's id, empty when unlocked
    bool operator==(const LockState&) const = default;
  };

  // The steps of the event data's "StepParam", with the first made "Begin", the last "End" and the
  // bar-full counts of the steps between set halfway to the next step (truncated).
  static std::vector<StepItem> ReadSteps(const CSON& eventData);
  static void PrepareSteps(std::vector<StepItem>& steps);
  // Each step's bar fill for the draw count (above 1 shows full).
  static std::vector<float> Fills(const std::vector<StepItem>& steps, int32_t draws);
  // Each step's lock; bought tells whether the product's bought flag is held.
  static std::vector<LockState> Locks(const std::vector<StepItem>& steps, int32_t draws,
                                      const std::function<bool(const std::string&)>& bought);
};
