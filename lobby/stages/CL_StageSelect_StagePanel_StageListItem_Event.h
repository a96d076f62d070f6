#pragma once
// The older list's entry of an event chapter: one button per difficulty (the stage's own shows),
// a lock of the stage's difficulty, and a stage with a daily limit shows one key per play of the
// day, the used ones first. A press plays an open stage, names the lock of a closed one, or says
// that the day's plays are used up.
#include <memory>
#include <string>
#include <vector>

#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CL_StageSelect_StagePanel_StageListItem_Event
    : public engine::Cloneable<CL_StageSelect_StagePanel_StageListItem_Event, CL_StageSelect_StagePanel_StageListItem> {
 public:
  static constexpr float kKeyStep = 50.0f;

  engine::Ref<IUI_Button> normalBtn;
  engine::Ref<IUI_Button> hardBtn;
  engine::Ref<IUI_Button> lunaticBtn;
  // The lock's look per difficulty (atlas sprite names) and the assigner that shows it.
  std::string normalImage;
  std::string hardImage;
  std::string lunaticImage;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> lockAssigner;
  // The key icons; the first is the template of those added for longer limits.
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> Keys;
  std::string KeyUsedSpriteId;
  std::string KeyAvaSpriteId;
  static constexpr auto Fields() {
    using E = CL_StageSelect_StagePanel_StageListItem_Event;
    return record::FieldList{
        CLIENT_FIELD(E, rtBattle),        CLIENT_FIELD(E, rtStory),         CLIENT_FIELD(E, storyBtn),
        CLIENT_FIELD(E, storyNumber),     CLIENT_FIELD(E, storyName),       CLIENT_FIELD(E, storyClearImage),
        CLIENT_FIELD(E, storyNewImage),   CLIENT_FIELD(E, storyLockImage),  CLIENT_FIELD(E, stageNumber),
        CLIENT_FIELD(E, stageName),       CLIENT_FIELD(E, teamLv),          CLIENT_FIELD(E, teamLvWarning),
        CLIENT_FIELD(E, stamina),         CLIENT_FIELD(E, stars),           CLIENT_FIELD(E, starsLit),
        CLIENT_FIELD(E, stageClearImage), CLIENT_FIELD(E, stageNewImage),   CLIENT_FIELD(E, stageLockImage),
        CLIENT_FIELD(E, normalBtn),       CLIENT_FIELD(E, hardBtn),         CLIENT_FIELD(E, lunaticBtn),
        CLIENT_FIELD(E, normalImage),     CLIENT_FIELD(E, hardImage),       CLIENT_FIELD(E, lunaticImage),
        CLIENT_FIELD(E, lockAssigner),    CLIENT_FIELD(E, Keys),            CLIENT_FIELD(E, KeyUsedSpriteId),
        CLIENT_FIELD(E, KeyAvaSpriteId)};
  }

  void Set(const std::shared_ptr<StageListItemModel>& model) override;
  // The button the entry presses now (the difficulty's, or the story button).
  IUI_Button* button() const { return button_.Get(); }
  // What a press of the entry does.
  void Press();

 protected:
  void OnDestroy() override;

 private:
  void SetKeys(const CB_ChapterStageData& stage);
  void Bind(IUI_Button* b);

  engine::Ref<IUI_Button> button_;
  int32_t pressHandle_ = 0;
  // The keys' sprites, from the common atlas unless the template gave the keys a cache.
  std::shared_ptr<CUI_SpriteAtlasCache> keySprites_;
};
