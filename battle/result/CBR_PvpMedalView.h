#pragma once
// The arena result's medal and score: the score counts from its old value to its new one (a rise
// over about scoreAnimLength seconds, a fall one point a frame), then the medal widget shows the
// change of tier and the tier's requirement follows. The tiers and the win-streak multipliers are
// the game constant "PvPRank", read afresh at each step. The view binds its parts by name:
// "Medal" (CUI_PvpMedal), "Score", "ScoreGain" and "ScoreRequire" (texts).
#include <cstdint>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CUI_PvpMedal;
namespace engine {
class Text;
}

class CBR_PvpMedalView : public engine::MonoBehaviour {
 public:
  // The highest win streak with a multiplier of its own; longer streaks use its multiplier.
  static constexpr int32_t kMaxStreakEntry = 8;

  float scoreAnimLength = 1.0f;

  int32_t _medalPositionBefore = -1;
  std::string _medalNameBefore;
  int32_t _scoreBefore = 0;
  PVP::PvpMedal _medalAfter;
  int32_t _medalPositionAfter = -1;
  std::string _medalNameAfter;
  int32_t _scoreAfter = 0;
  std::string _winStreakMultiple;

  void SetBefore(const PVP::PvpMedal* pvpMedal, int32_t score);
  void SetAfter(const PVP::PvpMedal& pvpMedal, int32_t score, int32_t winStreak);
  void SetDisplay(int32_t score, int32_t scoreDiff);
  engine::IEnumerator StartPlayAnimation();

  bool showResultInstantly() const { return _showResultInstantly; }
  void showResultInstantly(bool on) { _showResultInstantly = on; }
  bool medalViewShown() const { return _medalViewShown; }

  // One frame's step of the count from now towards the score after (diff is after - before).
  static int32_t NextCount(int32_t now, int32_t after, int32_t diff, float frameTime, float animLength);
  // The multiplier of a win streak, 1 where the table has none.
  static float StreakMultiplier(int32_t winStreak);
  // What the tier at that index of the table asks for ("" outside the table).
  static std::string RequirementOf(int32_t tierIndex);

 private:
  CUI_PvpMedal* Medal() const;
  engine::Text* TextAt(const char* path) const;
  bool _showResultInstantly = false;
  bool _medalViewShown = false;
};
