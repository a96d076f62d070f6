/*
 * Counts a PvP score from its value before the match to the value after, then switches the medal
 * and the requirement text to the new tier. SetBefore and SetAfter store the two ends and have to
 * run before StartPlayAnimation, which reads them. Tiers are compared by their index in the game
 * setting's medal list, a higher index counting as a rise. _medalViewShown is set last, once the
 * count and the medal change are through.
 */
#include "battle/result/CBR_PvpMedalView.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "net/PVP.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CUI_PvpMedal.h"

CLIENT_REGISTER_COMPONENT(CBR_PvpMedalView);

namespace {

using MedalInfo = PVP::MedalInfo;

// The tier of a medal: the first whose name and level both match; -1 for none.
int32_t TierOf(const MedalInfo& info, const PVP::PvpMedal& medal) {
  for (size_t i = 0; i < info.m_MedalInfo.size(); ++i)
    if (info.m_MedalInfo[i].m_MedalName == medal.Medal && info.m_MedalInfo[i].m_MedalLevel == medal.MedalLevel)
      return static_cast<int32_t>(i);
  // -1 sorts below every real tier, so going from an unmatched medal to a listed one counts as a
  // rise; RequirementOf turns it into an empty text.
  return -1;
}

void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

// A localised format filled leniently: a malformed text from the tables shows as written.
std::string Localised(const char* id, std::initializer_list<CompositeFormat::Value> args) {
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString(std::string_view(id)),
                                        std::span<const CompositeFormat::Value>(args.begin(), args.size()));
}

}  // namespace

CUI_PvpMedal* CBR_PvpMedalView::Medal() const {
  engine::Transform* t = transform()->Find("Medal");
  return t ? t->gameObject()->GetComponent<CUI_PvpMedal>() : nullptr;
}

engine::Text* CBR_PvpMedalView::TextAt(const char* path) const {
  engine::Transform* t = transform()->Find(path);
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

float CBR_PvpMedalView::StreakMultiplier(int32_t winStreak) {
  const MedalInfo info = MedalInfo::FromGameSetting();
  // A negative streak uses entry 0 and one beyond kMaxStreakEntry uses that last entry; the size
  // check below covers a shorter table.
  const int32_t index = std::clamp(winStreak, 0, kMaxStreakEntry);
  if (index >= static_cast<int32_t>(info.m_WinStreakInfo.size())) {
    engine::Debug::LogWarning("[PvpMedal] no win-streak multiplier for a streak of " + std::to_string(winStreak) +
                              "; taken as 1");
    return 1.0f;
  }
  return info.m_WinStreakInfo[static_cast<size_t>(index)];
}

std::string CBR_PvpMedalView::RequirementOf(int32_t tierIndex) {
  const MedalInfo info = MedalInfo::FromGameSetting();
  if (tierIndex < 0 || tierIndex >= static_cast<int32_t>(info.m_MedalInfo.size())) return "";
  const auto& tier = info.m_MedalInfo[static_cast<size_t>(tierIndex)];
  // The order decides which text wins: a score range first, then a rank, then a bare minimum. With
  // a maximum of -1 and a rank of 10 the rank text shows; with a rank of 0 it is the minimum
  // score.
  if (tier.m_MedalScoreMax >= 0) return Localised("Lobby.ArenaPvP.RequireScoreMinMax", {tier.m_MedalScore, tier.m_MedalScoreMax});
  if (tier.m_MedalRank >= 1) return Localised("Lobby.ArenaPvP.RequireRank", {tier.m_MedalRank});
  return Localised("Lobby.ArenaPvP.RequireScore", {tier.m_MedalScore});
}

void CBR_PvpMedalView::SetBefore(const PVP::PvpMedal* pvpMedal, int32_t score) {
  // Null leaves the stored values and the display as they were.
  if (!pvpMedal) {
    engine::Debug::LogError("pvpMedal == null, CBR_PvpMedalView");
    return;
  }
  const MedalInfo info = MedalInfo::FromGameSetting();
  _medalPositionBefore = TierOf(info, *pvpMedal);
  _medalNameBefore = pvpMedal->Medal;
  _scoreBefore = score;
  if (CUI_PvpMedal* medal = Medal()) medal->SetMedal(*pvpMedal, CUI_PvpMedal::AnimationOption::None);
  SetText(TextAt("ScoreRequire"), RequirementOf(_medalPositionBefore));
}

void CBR_PvpMedalView::SetAfter(const PVP::PvpMedal& pvpMedal, int32_t score, int32_t winStreak) {
  const MedalInfo info = MedalInfo::FromGameSetting();
  _medalAfter = pvpMedal;
  _medalPositionAfter = TierOf(info, pvpMedal);
  _medalNameAfter = pvpMedal.Medal;
  _scoreAfter = score;
  const float multiplier = StreakMultiplier(winStreak);
  // A multiplier of 1.5 gives "(x1.5)"; 1 or less adds nothing to the gain.
  _winStreakMultiple = multiplier > 1.0f ? CompositeFormat::Format("(x{0})", multiplier) : std::string();
}

void CBR_PvpMedalView::SetDisplay(int32_t score, int32_t scoreDiff) {
  // A negative number brings its own minus sign, so only zero and gains get a plus: 30 with the
  // suffix above reads "+30(x1.5)".
  SetText(TextAt("ScoreGain"), (scoreDiff >= 0 ? "+" : "") + std::to_string(scoreDiff) + _winStreakMultiple);
  SetText(TextAt("Score"), std::to_string(score) + "pt");
}

int32_t CBR_PvpMedalView::NextCount(int32_t now, int32_t after, int32_t diff, float frameTime, float animLength) {
  // A loss falls one point per call whatever the frame time, and stops at the score after.
  if (diff < 0) return std::max(after, now - 1);
  const float share = animLength > 0.0f ? frameTime / animLength : 1.0f;
  const float whole = std::trunc(share * static_cast<float>(diff));
  // At least one point per call, so the count ends even with a frame time of 0. A gain of 320 over
  // 2 s at 1/64 s per frame gives 2.5, cut to 2 points. The cap keeps the cast within int32 range.
  const int32_t step = whole > 1.0f ? static_cast<int32_t>(std::min(whole, 2.0e9f)) : 1;
  // Counted in 64 bits so a large step never wraps past the score after.
  return static_cast<int32_t>(std::min<int64_t>(after, static_cast<int64_t>(now) + step));
}

engine::IEnumerator CBR_PvpMedalView::StartPlayAnimation() {
  int32_t now = _scoreBefore;
  // Taken once before the loop: steps stay based on the whole change, and the gain text shows the
  // full amount from the first frame.
  const int32_t diff = _scoreAfter - now;
  while (now != _scoreAfter) {
    // The flag is read on each pass, so setting it during the count jumps to the end on the next
    // one.
    now = _showResultInstantly ? _scoreAfter
                               : NextCount(now, _scoreAfter, diff, engine::Time::unscaledDeltaTime(), scoreAnimLength);
    SetDisplay(now, diff);
    if (now != _scoreAfter) co_yield nullptr;
  }
  // With equal scores the loop never runs, and this call alone draws the score and "+0".
  SetDisplay(now, diff);
  if (CUI_PvpMedal* medal = Medal()) {
    using Option = CUI_PvpMedal::AnimationOption;
    // The same name with another tier means a level change within one medal, which has its own
    // animations. An unchanged tier leaves the medal as SetBefore drew it.
    const bool sameName = _medalNameAfter == _medalNameBefore;
    if (_medalPositionAfter > _medalPositionBefore) {
      medal->SetMedal(_medalAfter, sameName ? Option::MedalRankUp : Option::WholeMedalUp);
    } else if (_medalPositionAfter < _medalPositionBefore) {
      if (!sameName) engine::Debug::LogError("Should not run this line");
      medal->SetMedal(_medalAfter, sameName ? Option::MedalRankDown : Option::None);
    }
  }
  SetText(TextAt("ScoreRequire"), RequirementOf(_medalPositionAfter));
  _medalViewShown = true;
}
