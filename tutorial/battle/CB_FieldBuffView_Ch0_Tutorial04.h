#pragma once
// The last lesson of the first battles: free play until the skill unit's skill is charged, then
// the skill card on the enemy, then the closing story in which the enemy charges and strikes, the
// chapter is recorded and the player goes back to the lobby.
#include <memory>

#include "tutorial/battle/CB_FieldBuffView_Ch0_TutorialBase.h"

class QvStory_BattleStoryPlayer;

class CB_FieldBuffView_Ch0_Tutorial04
    : public engine::Cloneable<CB_FieldBuffView_Ch0_Tutorial04, CB_FieldBuffView_Ch0_TutorialBase> {
 public:
  static constexpr const char* PHASE_PLAY_FREE = "_Tutorial_PlayFree";
  static constexpr const char* PHASE_SKILL = "_Tutorial_CanUseSkill";
  static constexpr const char* FINISHER = "_Beetle_Finisher";
  static constexpr const char* FREE_LESSON = "Tutorial04";
  static constexpr const char* SKILL_LESSON = "Tutorial05";
  static constexpr const char* STORY = "_Chapter_prologue_04";
  static constexpr const char* SKILL_UNIT = "_Unit_c0006Ch0";
  // The chapter's progress flag, granted when its closing story leaves the battle.
  static constexpr const char* CHAPTER_FLAG = "_Stage_c00s02n";
  // The longest the closing story waits for the enemy's finishing blow to be reported.
  static constexpr float FINISHER_WAIT = 10.0f;

  // The battle has handled the enemy's finishing blow.
  bool beetleFinished = false;

  void OnAttach(CB_FieldBuff_General* fieldBuff) override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // Whether the current unit is the skill unit with its first skill charged.
  static bool SkillReady();

  static constexpr auto Fields() {
    using T = CB_FieldBuffView_Ch0_Tutorial04;
    return record::FieldList{CLIENT_FIELD(T, Tutorial)};
  }

 protected:
  std::string IconName() const override { return "_ui_tutorialIcon_06_pic1"; }

 private:
  engine::IEnumerator FreePlay();
  engine::IEnumerator SkillLesson();
  engine::IEnumerator ClosingStory();
  engine::IEnumerator BeetleAction(const char* actionId);
  engine::IEnumerator Charge();
  engine::IEnumerator Finisher();
  static engine::IEnumerator Exit();

  std::shared_ptr<QvStory_BattleStoryPlayer> story_;
};
