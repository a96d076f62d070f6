#pragma once
// What the scripted lessons of the first battles share. A lesson is a field buff view that sleeps
// until the stage sends its phase event, then lays its guidance widgets over the battle HUD and
// walks the player through one input at a time; the battle itself keeps running underneath.
#include <functional>
#include <memory>
#include <string>

#include "core/math/CGridVector.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "tutorial/battle/CB_Tutorial.h"

class CB_ActionContainer;
class CUI_SpriteAtlasCache;

class CB_FieldBuffView_Ch0_TutorialBase : public CB_FieldBuffView {
 public:
  // The enemy every lesson is aimed at.
  static constexpr const char* BEETLE_ID = "_EnUnit_BeetleCh0";

  engine::Ref<CB_Tutorial> Tutorial;
  // The atlas of the guide's pictures (the shared atlas when the template names none); without
  // one the boxes show no picture.
  static constexpr const char* kIconAtlas = "common";
  std::shared_ptr<CUI_SpriteAtlasCache> Atlas;
  // The phase event that started the script; empty before it.
  std::string phase;

  // The card the lesson asks for: the first hand card whose action fits the current unit's
  // classes, else the last card in hand; none when that one is unknown to the battle.
  static std::shared_ptr<CB_ActionContainer> GetAnActionContainer();
  // The first healthy, targetable unit with that data id.
  static std::shared_ptr<CB_UnitObject> FindHealthyUnit(const std::string& dataId);
  static std::shared_ptr<CB_UnitObject> FindBeetle() { return FindHealthyUnit(BEETLE_ID); }
  // The lesson's text at "Chapter0", lessonKey, item.
  static std::string LessonText(const std::string& lessonKey, const std::string& item);
  // Where a move message says the unit stands or goes; far away when it says nothing.
  static CGridVector MovePosition(const std::shared_ptr<CSON>& param);

  void OnAttach(CB_FieldBuff_General* fieldBuff) override;
  void OnDetech() override;

 protected:
  // The battle's whole interface and its camera control, shown or taken away around a lesson's steps.
  static void ShowBattleUI(bool on);
  static void ViewControl(bool on);
  void Start() override;

  // The sprite name of the guide's picture in this lesson's boxes.
  virtual std::string IconName() const = 0;

  // Takes the event as the running phase and lays the widgets over the battle UI; false when that
  // phase is running already.
  bool StartPhase(const std::string& eventName);
  // The dimming, shown or hidden with its transition; the task ends when it has run.
  engine::IEnumerator Dim(bool show);
  void DimAtOnce(bool show);
  // A box that waits for a tap anywhere.
  // Takes its texts by value: the task runs after its caller's temporaries are gone.
  engine::IEnumerator Instruction(std::string lessonKey, std::string item);
  // A box that goes by itself after 2 s, not waited for; a newer one replaces it.
  void ShowError(const std::string& lessonKey, const std::string& item);
  std::function<void()> ErrorBox(const std::string& lessonKey, const std::string& item);
  void ShowTips(const std::string& lessonKey, const std::string& item);
  void HideTips();
  void SetBlock(bool active);
  // Cancels the move the message reports and says why.
  void RefuseMove(const std::shared_ptr<CSON>& param, const std::string& lessonKey, const std::string& item);
  static float Distance(CGridVector a, CGridVector b);
  static float Radius(const std::shared_ptr<CB_UnitObject>& unit);
  static std::shared_ptr<CB_UnitObject> CurrentUnit();
  // The current unit's id, -1 without one.
  static int32_t CurrentUnitId();
};
