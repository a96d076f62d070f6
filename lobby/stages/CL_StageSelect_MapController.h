#pragma once
// The campaign's chapter map: one button per open chapter at its region, the player's avatar that
// walks to the chosen chapter (its place kept per map in the player's preferences), the zoom onto
// a focused chapter, and the drag area that takes the player back out of a chapter's stage list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CL_StageSelect_MapController;

class CL_StageSelect_MapChapterBtn : public CUI_UGUIButton {
 public:
  enum class EMode : int32_t { Map = 0, Focus = 1, NonFocus = 2 };
  // One map entry: the map chapter's entry for a chapter (its level id names the chapter), where
  // its button stands, and what a press does.
  struct CMapChapterData {
    std::shared_ptr<CB_ChapterStageData> ChapterStageData;
    engine::Vector3 Pos;
    std::function<void(const CMapChapterData&, CL_StageSelect_MapChapterBtn*)> OnClicked;
  };
  static constexpr float kNonFocusAlpha = 0.4f;

  // A copy starts unbound: it finds its own parts and has no entry or owner.
  std::unique_ptr<engine::Component> Clone() const override;

  engine::Ref<engine::GameObject> crystalLight;
  engine::Ref<engine::GameObject> crystalInactive;
  std::vector<engine::Ref<engine::Text>> chapterNumbers;
  std::vector<engine::Ref<engine::Text>> chapterNames;
  std::vector<engine::Ref<engine::GameObject>> MainParts;
  std::vector<engine::Ref<engine::GameObject>> SideParts;
  bool sendMapControlEvent = false;

  void Set(const CMapChapterData* entry, CL_StageSelect_MapController* controller);
  void SetActiveMode(EMode mode);
  EMode Mode() const { return _mode; }
  const CMapChapterData* MapChapterData() const { return hasEntry_ ? &_mapChapterData : nullptr; }
  // The id tutorials find the button by.
  const std::string& TutorialId() const { return tutorialId_; }

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
  bool hasEntry_ = false;
  CMapChapterData _mapChapterData;
  engine::Ref<CL_StageSelect_MapController> _mapController;
  EMode _mode = EMode::Map;
  std::string tutorialId_;
};

class CL_StageSelect_MapController : public engine::MonoBehaviour {
 public:
  using CMapChapterData = CL_StageSelect_MapChapterBtn::CMapChapterData;
  static constexpr const char* kAvatorX = "MapController_Avator_x";
  static constexpr const char* kAvatorY = "MapController_Avator_y";
  static constexpr float kFocusScale = 1.25f;

  engine::Ref<engine::RectTransform> wrap;
  engine::Ref<engine::RectTransform> FocusCenterRt;
  engine::Event<engine::Vector2> OnReleaseFocus;
  engine::Event<engine::Vector2> OnFocusToPos;
  engine::Vector3 defaultWrapAnchorPosAdjustement{0.0f, -50.0f, 0.0f};
  engine::Vector3 defaultWrapScale{1.0f, 1.0f, 1.0f};
  std::vector<engine::Ref<CL_StageSelect_MapChapterBtn>> ChapterBtns;
  int32_t InitChapterBtnsSize = 5;
  engine::Ref<engine::RectTransform> Avator;
  engine::Vector2 AvatorDisplacement{10.0f, -20.0f};
  float AvatorMovementTime = 2.0f;
  engine::Ref<engine::RectTransform> AvatorImage;
  engine::Vector2 AvatorImageReversedDisplacement{15.0f, 0.0f};
  std::string currentChapterId = "??";
  std::string mapChapterId;

  engine::IEnumerator SetUp();
  void SetChapters(const std::string& mapChapter, const std::vector<CMapChapterData>& entries);
  void SetFocusChapter(const std::string& chapterStageId);
  CL_StageSelect_MapChapterBtn* GetMapChapterButton(const std::string& chapterStageId);
  void ResetMapScale();
  void SetAvatorPos(const std::string& mapChapter, float x, float y, bool save);
  void SetAvatorPos(const std::string& mapChapter, CL_StageSelect_MapChapterBtn* button, bool save);
  void UpdateCamera(const std::string& chapterStageId);
  void UpdateMapPosScale(const std::string& chapterStageId);
  // The map position that centres the shown buttons, plus the adjustment.
  engine::Vector3 defaultWrapAnchorPos();
  // Leaves a chapter's stage list for the map when the player touches the map while a chapter is
  // focused: back through the history to the map's own address, and the zoom undone.
  void TryRollbackAndZoomOut();

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  CL_StageSelect_MapChapterBtn* AddButton();
  bool bound_ = false;
};
