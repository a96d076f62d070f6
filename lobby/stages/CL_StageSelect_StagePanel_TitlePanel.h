#pragma once
// The title bar above the chapter map and the stage lists: the difficulty reel, the chapter's
// number and name, and the arrows to the previous and next chapter. The owning page sets the
// arrows' callbacks.
#include <functional>
#include <memory>
#include <string>

#include "data/CB_ChapterData.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_StagePanel_TitlePanel : public engine::MonoBehaviour {
 public:
  // Shows and hides the bar.
  engine::Ref<CUI_Transition> Transition;
  std::string ReelSpriteFormat = "StageTitle_{0}";
  // The difficulty reel: the sprite of the difficulty's name in ReelSpriteFormat, loaded by that
  // name, with the difficulty's name in words on it.
  engine::Ref<engine::Image> Reel;
  engine::Ref<engine::Text> ReelLabel;
  engine::Ref<engine::GameObject> chapterRt;
  engine::Ref<engine::Text> chapterNumber;
  engine::Ref<engine::Text> chapterName;
  engine::Ref<IUI_Button> previousBtn;
  engine::Ref<IUI_Button> nextBtn;
  std::function<void()> PrevChapterCallback;
  std::function<void()> NextChapterCallback;

  // The transition comes from the template; the other views are taken from their named objects.
  static constexpr auto Fields() {
    using P = CL_StageSelect_StagePanel_TitlePanel;
    return record::FieldList{CLIENT_FIELD(P, Transition), CLIENT_FIELD(P, ReelSpriteFormat)};
  }

  void Show(bool show, bool animated);
  bool IsShow() const { return shown_; }
  void SetButtonActive(bool active);
  void SetLevelName(EStageLevelName level);
  // The sprite the reel shows.
  const std::string& ReelSprite() const { return reelSprite_; }
  void SetChapterText(const std::string& number, const std::string& name);

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  std::string reelSprite_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> reelLoader_;
  bool shown_ = false;
  bool bound_ = false;
  int32_t prevHandle_ = 0;
  int32_t nextHandle_ = 0;
};
