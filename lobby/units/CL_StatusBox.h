#pragma once
// The stats panel of the raising pages: a unit's level and its battle stats, alone or compared
// with the unit after a raise, the changed values in orange beside the present ones.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/widgets/IUI_Button.h"
#include "engine/object/GameObject.h"

class CB_UnitData;

class CL_StatusBox : public engine::MonoBehaviour {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  engine::Ref<engine::Text> Level, Hp, Str, Def, Int, Res, Mov, Spd;
  // The progress in the level, the previewed progress drawn behind it, and the experience in the
  // level out of its span (or the notice of the highest level).
  engine::Ref<CUI_ProgressBar> ExpBar, ExpBarComparison;
  engine::Ref<engine::Text> ExpToNextLv;
  // The resistances, on the outer and the inner page of the lower stats.
  engine::Ref<engine::Text> FireRes, WaterRes, ToxicRes, EletricalRes;
  engine::Ref<engine::Text> FireRes_Inner, WaterRes_Inner, ToxicRes_Inner, EletricalRes_Inner;

  // The owned unit as it is: its level out of its cap, its experience in the level and its stats.
  void SetUnit(const std::shared_ptr<CB_UnitData>& unitData, const Unit& unitInv);
  // The owned unit with a previewed change: lvDifference is the level the change reaches (the cap
  // clamps it), expDifference the experience it adds, starDifference the stars it adds (which may
  // raise the cap), timeDelay the seconds over which the preview bar moves (0 or less: at once).
  void SetUnitWithComparison(const std::shared_ptr<CB_UnitData>& unitData, const Unit& unitInv,
                             const std::shared_ptr<CB_UnitData>& unitDataNew, int32_t lvDifference, int32_t expDifference,
                             int32_t starDifference, float timeDelay);
  // Shows or hides the preview bar's progress.
  void SetComparisonShow(bool show);
  // The two pages of the lower stats: the first exactly when true; the switch button turns them.
  engine::Ref<engine::GameObject> LowerStat1, LowerStat2;
  engine::Ref<IUI_Button> SwitchLowerStat;
  void showStat1(bool show);

  // The stats without the break bonus, and the bonus itself in percent, that the box swipes to and
  // back from while the unit has a break level.
  engine::Ref<engine::Text> HpDetail, StrDetail, IntDetail, DefDetail, ResDetail;
  engine::Ref<engine::Text> HPBouns, StrBouns, IntBouns, DefBouns, ResBouns;
  // Seconds between swipes, less one.
  float SwipeDelay = 2.0f;
  engine::Ref<engine::Animator> DetailAnim;
  // The break bonus in percent by break level 0 to 10.
  static constexpr float breakBouns[11] = {0.0f, 3.0f, 5.0f, 6.0f, 7.0f, 7.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f};
  // The bonus text of a break level ("+7.5%"); levels outside the table take its nearest end.
  static std::string BonusText(int32_t breakLevel);
  bool CanSwipeDetailStat() const { return _canSwipeDetailStat; }
  // Swipes between the stats with and without the break bonus for as long as the box lives; after
  // "Idle" alone when the unit has no break level. Ends quietly once the box or its animator is gone.
  engine::IEnumerator SwipeStatusAnim();

  // The unit's stats at its level.
  void SetUnit(const std::shared_ptr<CB_UnitData>& now, int32_t level);
  // The present stats beside those of the unit after the raise: each value that changes shows
  // its new value in orange; previewLevel is the level the raise reaches (the cap's clamp is the
  // caller's), starDiff the stars the raise adds.
  void SetUnitWithComparison(const std::shared_ptr<CB_UnitData>& now, const std::shared_ptr<CB_UnitData>& after,
                             int32_t level, int32_t previewLevel);
  // One line: the label and the value, with " > " and the new value in orange when it differs.
  static std::string Line(const std::string& label, const std::string& now, const std::string& after);
  // The move distance as the pages show it: two decimals at most, halves to even.
  static std::string MoveText(float move);

 private:
  void Bind();
  bool bound_ = false;
  bool _canSwipeDetailStat = false;
};
