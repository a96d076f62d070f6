#pragma once
// The first lesson: the opening story, in which a companion acts, then two cards on the enemy
// (the second with the cost meter pointed out) and the end of the turn, with the turn order
// pointed out.
#include <memory>

#include "tutorial/battle/CB_FieldBuffView_Ch0_TutorialBase.h"

class QvStory_BattleStoryPlayer;

class CB_FieldBuffView_Ch0_Tutorial01
    : public engine::Cloneable<CB_FieldBuffView_Ch0_Tutorial01, CB_FieldBuffView_Ch0_TutorialBase> {
 public:
  static constexpr const char* PHASE = "_Tutorial_1";
  static constexpr const char* LESSON = "Tutorial01";
  static constexpr const char* STORY = "_Chapter_prologue_01";
  static constexpr const char* COMPANION = "_Unit_npc0012Ch0";
  static constexpr const char* ORDER_UNIT = "_Unit_c0004Ch0";
  // The frame-rate request held while the first battle lasts.
  static constexpr const char* FRAME_RATE_ID = "TutorialPrologueUntilSceneChange";

  // The end-of-turn step has begun.
  bool endturnNow = false;

  void OnAttach(CB_FieldBuff_General* fieldBuff) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;

  static constexpr auto Fields() {
    using T = CB_FieldBuffView_Ch0_Tutorial01;
    return record::FieldList{CLIENT_FIELD(T, Tutorial)};
  }

 protected:
  std::string IconName() const override { return "_ui_tutorialIcon_02_pic1"; }

 private:
  engine::IEnumerator OpeningStory();
  engine::IEnumerator CompanionAction();
  engine::IEnumerator Script();
  void PlaceArrow(engine::Vector3 position);

  std::shared_ptr<QvStory_BattleStoryPlayer> story_;
};
