#pragma once
// The campaign's chapter map: one button per open chapter at its region, the player's avatar that
// walks to the chosen chapter (its place kept per map in the player's preferences), the zoom onto
// a focused chapter, and the drag area that takes the player back out of a chapter's stage list.
#include <cstdint>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "data/CBranchData.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CL_StageSelect_DraggableMap;
class CL_StageSelect_MapController;
class MapRenderer;

class CL_StageSelect_MapChapterBtn : public CUI_UGUIButton, public engine::IDragHandler {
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

  // How high the active crystal bobs above its rest while focused.
  static constexpr float kCrystalBobHeight = 12.0f;
  // Explore boxes refresh on the frames whose number modulo this is kExploreRefreshFrame.
  static constexpr int32_t kExploreRefreshEvery = 60;
  static constexpr int32_t kExploreRefreshFrame = 25;

  engine::Ref<engine::GameObject> crystalLight;
  engine::Ref<engine::GameObject> crystalActive;
  engine::Ref<engine::GameObject> crystalInactive;
  engine::Vector3 crystalActiveDefaultPos;
  float crystalActiveYMovementEndValue = 0.0f;
  std::vector<engine::Ref<engine::RectTransform>> Bases;
  float BaseActiveYDisplacement = -20.0f;
  float BaseYMovementTime = 0.5f;
  engine::Vector3 BaseDefaultPos;
  std::vector<engine::Ref<engine::Text>> chapterNumbers;
  std::vector<engine::Ref<engine::Text>> chapterNames;
  engine::Ref<engine::Transform> attachmentTrs;
  engine::Ref<IUI_Button> ExploreBoxBtn;
  engine::Ref<engine::GameObject> ExploreBoxWrap;
  std::vector<engine::Ref<engine::GameObject>> MainParts;
  std::vector<engine::Ref<engine::GameObject>> SideParts;
  bool sendMapControlEvent = false;

  void Set(const CMapChapterData* entry, CL_StageSelect_MapController* controller);
  void SetActiveMode(EMode mode);
  EMode Mode() const { return _mode; }
  const CMapChapterData* MapChapterData() const { return hasEntry_ ? &_mapChapterData : nullptr; }
  // Hangs the transform (the explore attachment) under the button's attachment point.
  void SetAttachment(engine::Transform* attachment);
  // Shows the collect button when a work of the chapter's explore branch has ended; unless forced,
  // only while the explore box is shown.
  void UpdateExploreBox(bool force);
  // The explore branch of the chapter's region, or null.
  const std::shared_ptr<CBranchData>& BranchData() const { return _branchData; }
  // A copy the tutorials make of the button no longer moves the map.
  void OnTutorialCloneButton();
  // The id tutorials find the button by.
  const std::string& TutorialId() const { return tutorialId_; }

  // Presses and releases also reach the map's drag area, so a drag that starts on a button moves
  // the map.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Bind();
  engine::IEnumerator CollectExplore();
  std::shared_ptr<CBranchData> _branchData;
  // Passes a touch on to the owner's drag area.
  void ForwardToMap(void (CL_StageSelect_DraggableMap::*message)());
  bool bound_ = false;
  bool hasEntry_ = false;
  CMapChapterData _mapChapterData;
  engine::Ref<CL_StageSelect_MapController> _mapController;
  EMode _mode = EMode::Map;
  std::string tutorialId_;
};

// The map's drag area: touches on the map (and those the chapter buttons pass on) reach the UI
// framework's draggable area, and touching or dragging while a chapter is open leaves it.
class CL_StageSelect_DraggableMap : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_DraggableScalableArea> DSArea;
  engine::Ref<CL_StageSelect_MapController> mapController;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StageSelect_DraggableMap, DSArea), CLIENT_FIELD(CL_StageSelect_DraggableMap, mapController)};
  }

  // The messages a chapter button sends for the touches it passes on.
  void OnMouseDown();
  void OnMouseUpIndirect();
  void OnMouseDrag() {}
  void TryRollbackAndZoomOut();

 protected:
  void Awake() override;
  // The map's own positioning camera sees the canvas as the canvas is scaled now (the screen and
  // the player's UI scale), so the map moves with the pointer.
  void LateUpdate() override;

 private:
  bool wired_ = false;
};

// A named place on the map; the name is set in the template and read by nothing here.
class CL_StageSelect_MapLocation : public engine::MonoBehaviour {
 public:
  std::string ChapterName;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_MapLocation, ChapterName)}; }
};

class CL_StageSelect_MapController : public engine::MonoBehaviour {
 public:
  using CMapChapterData = CL_StageSelect_MapChapterBtn::CMapChapterData;
  static constexpr const char* kAvatorX = "MapController_Avator_x";
  static constexpr const char* kAvatorY = "MapController_Avator_y";
  static constexpr float kFocusScale = 1.25f;

  engine::Ref<engine::RectTransform> wrap;
  engine::Ref<engine::RectTransform> FocusCenterRt;
  engine::Ref<MapRenderer> mapRenderer;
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
  engine::Ref<CUI_Transition> Transition;
  std::string mapChapterId;
  engine::Ref<CL_StageSelect_DraggableMap> DraggableMap;
  // The avatar's placement is the template's to tune; the views are found by their paths.
  static constexpr auto Fields() {
    using M = CL_StageSelect_MapController;
    return record::FieldList{CLIENT_FIELD(M, AvatorDisplacement), CLIENT_FIELD(M, AvatorMovementTime),
                             CLIENT_FIELD(M, AvatorImageReversedDisplacement)};
  }

  engine::IEnumerator SetUp();
  void SetChapters(const std::string& mapChapter, const std::vector<CMapChapterData>& entries);
  void SetFocusChapter(const std::string& chapterStageId);
  CL_StageSelect_MapChapterBtn* GetMapChapterButton(const std::string& chapterStageId);
  void ResetMapScale();
  // Shows or hides the map: its transition, and the world map faded in or out.
  void Show(bool show, bool anim);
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
