#pragma once
// The panel that shows one unit in full: the picture half (the unit's model in the 3D viewer, the
// paging buttons) and the information half (rarity frame, name, title, class, stars, break, the
// stats and skills, the raising links, the accessory button, the favorability section and the
// profile). The detail page and the lottery's detail box each carry one; the objects it shows come
// from the template by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "lobby/units/CL_FavorabilityBox.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "graphics/scene/QvGenericRTRenderer.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/IUI_Button.h"

class CB_UnitData;
class CClassIcon;
class CL_SkillBox;
class CL_UnitDetail_SkillDetailPanel;
class CL_UnitDetail_ImageInspector;
class CL_UnitDetail_ExtraDescObject;
class CL_UnitDetail_VoiceButton;
class CUI_Dialog;
template <class T>
class CLoadHelper;
template <class T>
class CPerSceneCacheQueueHelper;
class CSpriteAsset;
class CL_StatusBox;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class CUnitLevel;
class CB_ChapterStageData;
class CSON;
class CL_StageSelect_StageList;
namespace engine {
class ScrollRect;
}

class CL_UnitDetail : public engine::MonoBehaviour {
 public:
  // The four class icons; Set shows the one named after the class. When their holder is a class
  // icon view (`Emblems`), it shows the class's emblem instead, for every class of the design data.
  struct ClassIcons {
    engine::Ref<engine::GameObject> Book, Bow, Sword, Wand;
    engine::Ref<CClassIcon> Emblems;
    void Set(const std::string& className) const;
  };

  // Called at the end of every unit set-up with (without owner, friend user id, unit id).
  std::function<void(bool, const std::string&, const std::string&)> SetUpUnitCallback;

  engine::Ref<CL_UnitDetail_3DController> Unit3DController;
  // What the art viewer hides while it is open: the information column, the model's picture and
  // the model's touch area (the area's raycast target is switched off). They come back a moment
  // after the viewer leaves (EnableLeftAnimWrap).
  engine::Ref<engine::GameObject> LeftAnimWrap, Unit3DWrap2;
  engine::Ref<engine::Image> Unit3DWrapCollider;
  float ImageInspectorHiddenComponentsEnableDelay = 0.3f, LeftAnimWrapEnableDelay = 0.3f;
  // Waits the delay in scaled seconds, then shows what the art viewer hid, each part when present.
  engine::IEnumerator EnableLeftAnimWrap(float delay);
  engine::Ref<CL_Unit3DStageController> unit3DStageController;
  engine::Ref<engine::GameObject> FullImageWrap, Unit3DWrap;
  // The 2D art, and the button that opens it in the full-screen art viewer.
  engine::Ref<engine::Image> FullImageRenderer;
  // The 2D art's touch area (its raycast target is switched off while the skill levels cover it),
  // and the live rendering that stands in for the image when the picture asks for one.
  engine::Ref<engine::Image> FullImageCollider;
  engine::Ref<QvGenericRTRenderer> live2DRenderer;
  engine::Ref<engine::RawImage> live2DDisplayUI;
  engine::Ref<IUI_Button> InspectImage;
  // What the image button does: the host (the detail page or the box) opens its art viewer on the
  // picture id it is given.
  std::function<void(const std::string&)> OnInspectImage;
  engine::Ref<IUI_Button> BtnLeft, BtnRight, AccessoryButton, Show2D, Show3D;
  engine::Ref<engine::Text> UnitName, UnitTitle, LimitBreak;
  // The head data's frame in three parts, each with a sprite by the unit's rarity (3, 4 or 5).
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> InfoHeader, InfoBase, InfoBottom;
  std::string InfoHeaderNameR3 = "UI_UnitDetail_InfoHeader_R3", InfoHeaderNameR4 = "UI_UnitDetail_InfoHeader_R4",
              InfoHeaderNameR5 = "UI_UnitDetail_InfoHeader_R5";
  std::string InfoBaseNameR3 = "UI_UnitDetail_InfoBase_R3", InfoBaseNameR4 = "UI_UnitDetail_InfoBase_R4",
              InfoBaseNameR5 = "UI_UnitDetail_InfoBase_R5";
  std::string InfoBottomNameR3 = "UI_UnitDetail_InfoBottom_R3", InfoBottomNameR4 = "UI_UnitDetail_InfoBottom_R4",
              InfoBottomNameR5 = "UI_UnitDetail_InfoBottom_R5";
  engine::Ref<engine::GameObject> BreakImage;
  std::vector<engine::Ref<engine::GameObject>> StarIndicators;
  ClassIcons UnitClassIcons;
  engine::Ref<CL_StatusBox> StatusBox;
  // The status box's swipe between the stats with and without the break bonus, run by the global
  // scheduler so that it outlives no box; a new unit stops the old one.
  engine::Coroutine StatusBoxCoroutine;
  void StopStatusBoxCoroutine();
  engine::Ref<CL_SkillBox> SkillBox;
  // A press on one of the skill box's five kinds opens it at every level over the panel.
  engine::Ref<CL_UnitDetail_SkillDetailPanel> SkillDetailPanel;
  // The full-screen art viewer, the detail page's sub page.
  engine::Ref<CL_UnitDetail_ImageInspector> ImageInspector;
  std::vector<engine::Ref<IUI_Button>> SkillKindButtons;
  engine::Ref<IUI_Button> ExpUpBtn, StarUpBtn, SkillUpgradeBtn;
  engine::Ref<engine::GameObject> ExpUpBtnHighlight, StarUpBtnHighlight, SkillUpgradeBtnHighlight;
  engine::Ref<engine::GameObject> FavorabilitySection;
  engine::Ref<engine::Text> FavorabilityLevel;
  // The favorability gauge: level out of ten, heart and bar towards the next level.
  engine::Ref<CL_FavorabilityBox> FavorabilityBox;
  engine::Ref<engine::Text> UnitName_Intro, UnitTitle_Intro, UnitRace, UnitOrigin, UnitCV, UnitIllust, Paragraph;
  int32_t P2DataCellsMaxFontSize = 48;
  // The favorability descriptions' parent and rows; the first row is the template of the others.
  engine::Ref<engine::GameObject> extraParagraphTrs;
  std::vector<engine::Ref<CL_UnitDetail_ExtraDescObject>> extraDescList;
  // The height of one description row, for stacking the copies.
  float extraDescRowHeight = 60.0f;

  // The voice list: the buttons' parent, the buttons (the first is the template of the others),
  // the cell one button takes and the buttons to a row. The detail voice plays over the picture.
  engine::Ref<engine::GameObject> voiceBtnTrs;
  // Who voices the unit, over the voice list.
  engine::Ref<engine::Text> voiceCV;
  std::vector<engine::Ref<CL_UnitDetail_VoiceButton>> voiceButtons;
  engine::Vector2 voiceCellSize{360.0f, 56.0f};
  int32_t voiceColumns = 5;
  engine::Ref<IUI_Button> PlaySoundButton;
  // The speech bubble of the 2D art and of the detail voice.
  engine::Ref<CUI_Dialog> Dialog;
  // The favorability levels the favorability voices need, in order (game constant).
  std::vector<int32_t> voiceRequireLevelData;

  // The information half: one vertical scroll of sections, top to bottom, each with its navigation
  // button (its child "Mark" marks the section at the top of the view). The buffer under the last
  // section lets that one scroll up to the top too.
  std::vector<engine::Ref<engine::RectTransform>> Pages;
  std::vector<engine::Ref<IUI_Button>> NextPageBtns;
  engine::Ref<engine::RectTransform> ViewPort, Content, ContentSizeBuffer;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> StoryPage;
  // The character story's stages, as the stage select lists them.
  engine::Ref<CL_StageSelect_StageList> StageList;
  // The light cone over the picture, stretched on screens narrower than 16:9.
  engine::Ref<engine::GameObject> SpotLight;
  // The cones of the two modes, each faded in over a second while its mode shows.
  engine::Ref<engine::Image> SpotLightFor2D, SpotLightFor3D;
  static constexpr float kSpotLightFadeSeconds = 1.0f;
  static constexpr const char* kSpotLightSprite = "UI_UnitDetail_SpotLight";
  int32_t FavorabilityIndex = 1;
  int32_t StoryIndex = 3;
  int32_t currentPage = 0;
  bool haveStory = false;

  bool ShouldShowStoryContent = true;
  bool ShouldShowAccessoryButton = true;

  // Shows the paging buttons only when there is more than one id to page through.
  void SetUpUnitIdList(std::vector<std::string> list);
  // The player's own unit, or a friend's support unit when friendUserId is not empty. False when
  // the unit cannot be found: the panel then shows its empty state.
  bool SetUpUnit(const std::string& unitId, const std::string& friendUserId, int32_t friendSupportClass,
                 engine::MonoBehaviour* host);
  // A unit owned by nobody at the given levels.
  bool SetUpUnit(const std::string& unitId, const CUnitLevel& level, engine::MonoBehaviour* host);
  // Switches between the 2D art and the 3D model, and keeps the choice in the current address.
  void show2D(bool show);
  bool IsShowing2D() const { return _show2D; }
  // Opens the accessory page for the shown unit (the way back shows the model).
  void OpenAccessoryUI(bool animated);
  // Opens the skill levels overlay on the kind of skill (the skill box's kind number).
  void OpenSkillDetail(int32_t kind);
  // A story stage pressed: the stage select opens on the chapter that holds the stage, scrolled to it.
  void OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage);
  // The stage select's address parameters for a story stage; none when no chapter holds it.
  static std::shared_ptr<CSON> StoryStageParams(const CB_ChapterStageData& stage);
  // The character story's stage ids, in order, that the panel may show for the unit.
  std::vector<std::string> StoryStageIds() const;

  // Scrolls the information half so that the section stands at the top (clamped to the sections).
  void setPagingCurrentPage(int32_t page);
  // Lays the sections out again and sizes the buffer under the last one.
  void RepaintSections();
  // One frame's tracking of the section at the top of the view and its navigation button.
  void TrackSections(int32_t frame);
  // The section at the top of the view: the last one (searching upwards) whose top lies above the
  // content's scroll offset, skipping the index skip; current when there is none.
  static int32_t SectionAtScroll(const std::vector<float>& sectionTops, float contentY, int32_t skip, int32_t current);
  // The spot light's vertical stretch on a screen of this size.
  static float SpotLightStretch(float width, float height);

  // The previous (-1) or next (+1) unit of the id list that can be set up; false when none.
  bool Page(int32_t direction);

  // The id after (direction +1) or before (-1) current in the list, wrapping; an id missing from
  // the list goes to the last (left) or the first (right). Empty for an empty list.
  static std::string PagedUnitId(const std::vector<std::string>& list, const std::string& current, int32_t direction);
  // A profile cell's font size: its width over its character count, at most maxSize, rounded to
  // the nearest integer with halves to even.
  static int32_t ProfileFontSize(float width, const std::string& text, int32_t maxSize);

  // One slot of the voice list: its label (a voice id, "Turn Start" numbered), the clip, none for a
  // fixed slot the sound board lacks, and whether it is a favorability voice.
  struct VoiceSlot {
    std::string Label;
    const CB_UnitSoundboard::Entry* Entry = nullptr;
    bool Favorability = false;
  };
  // Every "Turn Start" numbered from 1, "Char Get" when the board has it, the eight fixed voices,
  // then the favorability voices the board has; baseCount is the number before these.
  static std::vector<VoiceSlot> VoiceSlots(const CB_UnitSoundboard& board, size_t& baseCount);
  // The list for the loaded sound board.
  void SetUpVoiceList();
  // A random "Unit Detail" voice, another than the last when there is one.
  void PlayDetailVoice();
  void PlayVoice(const CB_UnitSoundboard::ClipPtr& clip);
  const std::shared_ptr<CB_UnitSoundboard>& SoundBoard() const { return unitsoundBoard; }

  // The shown unit's 2D art (kept from the previous unit when this one has no asset record).
  const std::string& FullImageAssetId() const { return _unitFullImageAssetId; }
  // Hides what covers the art and hands the picture to the host's art viewer.
  void OpenImageInspector();
  const std::string& UnitId() const { return _unitId; }
  const std::string& FriendUserId() const { return _friendUserId; }
  bool UnitWithoutOwner() const { return _unitWithoutOwner; }
  const std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>& InvUnit() const { return _invUnit; }
  const std::shared_ptr<CB_UnitData>& UnitData() const { return unitData_; }
  const std::vector<std::string>& UnitIdList() const { return _unitIdList; }

  void Bind();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Counts the image button's opens: a return of the hidden parts that was due before the latest
  // open does not undo it.
  int32_t imageInspectorOpens_ = 0;
  bool SetUpRecord(std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> record, engine::MonoBehaviour* host);
  void Clear();
  void FitProfileCell(engine::Text* cell);
  void SetUpStory();
  void SetUpFavorabilityDescs(const CB_UnitData& data, const std::string& unitId, int32_t favorabilityLevel);

  void LoadVoices();
  // Blanks the 2D art and loads the unit's picture into it.
  void LoadFullImage();
  void OnFullImageLoaded(const std::shared_ptr<CSpriteAsset>& asset);
  // Plays the clip on the voice channel with its name and subtitle in the panel's bubble.
  void SpeakInBubble(const CB_UnitSoundboard::ClipPtr& clip);
  void ReadVoiceRequireLevels();

  bool bound_ = false;
  bool _show2D = false;
  // Each section's distance from the content's top in the template, every section shown.
  std::vector<float> templateTops_;
  std::shared_ptr<CB_UnitSoundboard> unitsoundBoard;
  std::shared_ptr<CLoadHelper<CB_UnitSoundboard>> soundboardLoader;
  std::string _unitFullImageAssetId;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> fullImageLoader;
  CB_UnitSoundboard::ClipPtr lastDetailClip_;
  int32_t favorabilityLevel_ = 1;
  std::vector<std::string> _unitIdList;
  std::string _unitId, _friendUserId;
  bool _unitWithoutOwner = false;
  int32_t _currentFriendSupportClass = 0;
  engine::Ref<engine::MonoBehaviour> _parent;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> _invUnit;
  std::shared_ptr<CB_UnitData> unitData_;
  engine::Coroutine Unit3DControllerSetUp;
  bool setUpStarted_ = false;
};
