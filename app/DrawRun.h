#pragma once
// The client's run of one draw, as a player would: once the lobby is ready it opens the lottery
// page at the named pool and presses the pool's single-draw button (free once a day, else the
// pool's own ticket, confirmed in the page's cost box), waits for the lottery
// scene's results, lets them stay on screen for a while, opens the detail of the first weapon card
// or unit thumbnail and closes it again, leaves with the scene's exit button and
// waits to be back in the lobby. One log line per step; a step that does not end within its bound
// ends the run as failed with a line that says why, never a hang.
#include <cstdint>
#include <string>

class DrawRun {
 public:
  struct Options {
    std::string poolId;
    int32_t draws = 1;            // the button pressed: the pool's single draw, or its draw of ten
    int64_t stepFrames = 3000;    // frames any step may take
    int64_t resultFrames = 120;   // frames the results stay on screen before the exit
    int64_t detailFrames = 90;    // frames a weapon's or unit's detail stays open
  };
  enum class EStep : int32_t { WaitLobby, WaitPage, WaitResults, ShowResults, ShowDetail, BackToLobby, Done, Failed };

  explicit DrawRun(Options options) : options_(std::move(options)) {}
  // Called once a frame after the engine's step.
  void Frame();
  bool Finished() const { return step_ == EStep::Done || step_ == EStep::Failed; }
  bool Failed() const { return step_ == EStep::Failed; }
  EStep Step() const { return step_; }

 private:
  void Go(EStep step);
  void Fail(const std::string& why);
  void Leave();

  Options options_;
  EStep step_ = EStep::WaitLobby;
  int64_t frames_ = 0;
  bool revealPressed_ = false;
  int64_t cardShownFrames_ = 0;  // frames the weapon's card has waited for its press
  bool costConfirmed_ = false;
  int64_t pageShownFrames_ = 0;  // frames the lottery page has shown its buttons
};
