#pragma once
// One dialogue box of the story: it opens, types its text out, waits for a click (or, in auto
// mode, for a time) and finishes; it stays in the log above newer boxes, dimmed by its distance.
// QvStory_DialogBoxAreaSetter sizes the box to its text.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/physics/Collider2D.h"
#include "story/player/QvStory_CharGOManager.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/CUI_SpriteAtlasSpriteAssigner.h"

class IUI_Button;
namespace engine {
class Text;
}

class QvStory_DialogBoxAreaSetter : public engine::Cloneable<QvStory_DialogBoxAreaSetter, engine::MonoBehaviour> {
 public:
  // The box body, drawn sliced: its edges keep their size however tall the text makes it.
  engine::Ref<engine::SpriteRenderer> boxArea;
  engine::Ref<engine::GameObject> nextButtonClickAreaTransform;
  // The click area's press box, as tall as the box's text.
  engine::Ref<engine::BoxCollider2D> nextButtonClickAreaBox;
  // The next arrow's own press box beside the click area, kept at the box's base.
  engine::Ref<engine::BoxCollider2D> nextButtonClickAreaArrowButton;
  engine::Ref<engine::GameObject> textRoot;
  engine::Ref<engine::Text> contentText;
  static constexpr auto Fields() {
    using S = QvStory_DialogBoxAreaSetter;
    return record::FieldList{CLIENT_FIELD(S, boxArea), CLIENT_FIELD(S, nextButtonClickAreaTransform),
                             CLIENT_FIELD(S, nextButtonClickAreaBox), CLIENT_FIELD(S, nextButtonClickAreaArrowButton),
                             CLIENT_FIELD(S, textRoot), CLIENT_FIELD(S, contentText)};
  }
  // Sizes the body to the text; the text's height plus fixedHeight.
  float Set(const std::string& allContent, float fixedHeight, float boxSizeOffset);
};

class QvStory_SingleDialogueController : public engine::Cloneable<QvStory_SingleDialogueController, engine::MonoBehaviour> {
 public:
  using Direction = QvStory_Direction;
  enum class BoxType : int32_t { Default = 0, Explosion = 1, Discription = 2, ThinkBubble = 3 };

  QvStory_SingleDialogueController() = default;
  QvStory_SingleDialogueController(const QvStory_SingleDialogueController& other);

  engine::Event<> OnFinish;
  engine::Color _PosColor = engine::Color::white(), _MasterColor = engine::Color::white(), _SystemHideColor = engine::Color::white();
  float _PosTextAlpha = 1.0f, _MasterTextAlpha = 1.0f;
  float worldUnitHeightNeededByText = 0.0f;
  engine::Ref<engine::Text> contentText, nameText;
  engine::Ref<engine::SpriteRenderer> nameBGSprite, nameUnderlineSprite;
  engine::Ref<engine::SpriteRenderer> talkDirArrowFromLeft, talkDirArrowFromRight, thinkBubbleArrowFromLeft, thinkBubbleArrowFromRight,
      explosionBubbleArrowFromLeft, explosionBubbleArrowFromRight;
  // The box body: its picture is a sprite of the box atlas, picked by name for the box type.
  engine::Ref<CUI_SpriteAtlasSpriteAssigner> defaultTalkAreaNoDir;
  engine::Ref<engine::SpriteRenderer> nextArrowSprite, nextWordSprite;
  engine::Ref<engine::GameObject> animationTransform;
  engine::Ref<engine::GameObject> clickToShowNextDialogueButton;
  engine::Ref<IUI_Button> nextButtonClickArea;
  engine::Ref<QvStory_DialogBoxAreaSetter> dialogBoxAreaSetter;
  std::string defaultBoxSpriteName = "Default";
  std::string explodsionBoxSpriteName = "Explosion";
  // The atlas the box bodies come from.
  static constexpr const char* kBoxSpriteAtlas = "common";
  engine::Ref<engine::GameObject> visualRoot;
  std::vector<engine::Ref<engine::GameObject>> nameAllGraphicsGos;

  static constexpr auto Fields() {
    using B = QvStory_SingleDialogueController;
    return record::FieldList{
        CLIENT_FIELD(B, contentText), CLIENT_FIELD(B, nameText), CLIENT_FIELD(B, nameBGSprite), CLIENT_FIELD(B, nameUnderlineSprite),
        CLIENT_FIELD(B, talkDirArrowFromLeft), CLIENT_FIELD(B, talkDirArrowFromRight), CLIENT_FIELD(B, thinkBubbleArrowFromLeft),
        CLIENT_FIELD(B, thinkBubbleArrowFromRight), CLIENT_FIELD(B, explosionBubbleArrowFromLeft),
        CLIENT_FIELD(B, explosionBubbleArrowFromRight), CLIENT_FIELD(B, defaultTalkAreaNoDir), CLIENT_FIELD(B, nextArrowSprite),
        CLIENT_FIELD(B, nextWordSprite), CLIENT_FIELD(B, animationTransform), CLIENT_FIELD(B, clickToShowNextDialogueButton),
        CLIENT_FIELD(B, nextButtonClickArea), CLIENT_FIELD(B, dialogBoxAreaSetter), CLIENT_FIELD(B, defaultBoxSpriteName),
        CLIENT_FIELD(B, explodsionBoxSpriteName), CLIENT_FIELD(B, visualRoot), CLIENT_FIELD(B, nameAllGraphicsGos)};
  }

  std::string fullInputContent;
  BoxType currentBoxType = BoxType::Default;
  Direction currentFromDirection = Direction::FromLeft;
  std::string language;
  bool shouldAutoComplete = false;
  float autoCompleteWaitTime = 0.0f;
  bool shouldForceFinish = false;
  float relativeTextShowSpeed = 1.0f;
  bool isThisFrameNextButtonAreaClicked = false;
  bool finished = false;

  void StartNow(const std::string& name, const std::string& fullContent, Direction fromDirection, BoxType boxType,
                const std::string& langauge, bool shouldAutoComplete, float autoCompleteWaitTime, float textShowSpeed);
  void SetVisible(bool visible);
  void SetPosColor(engine::Color c) { _PosColor = c; UpdateFinalColor(); }
  void SetMasterColor(engine::Color c) { _MasterColor = c; UpdateFinalColor(); }
  void SetSystemHideColor(engine::Color c) { _SystemHideColor = c; UpdateFinalColor(); }
  void SetPosTextAlpha(float a) { _PosTextAlpha = a; UpdateFinalTextAlpha(); }
  void SetMasterTextAlpha(float a) { _MasterTextAlpha = a; UpdateFinalTextAlpha(); }
  void forceFinish();
  void NextButtonClickArea_OnPressed(IUI_Button* = nullptr) { isThisFrameNextButtonAreaClicked = true; }
  void SetBoxVisual(Direction direction, BoxType type);
  Direction CurrentFromDirection() const { return currentFromDirection; }
  // The reveal's seconds per character for a story language ("en" for one it does not know).
  static float SecondsPerCharacter(const std::string& language);
  // How long the reveal of a text takes at speed 1: at most 3 s.
  static float RevealDuration(const std::string& content, const std::string& language);
  // The sprite renderer the body's sprite is put on.
  engine::SpriteRenderer* BodyRenderer() { return defaultTalkAreaNoDir ? defaultTalkAreaNoDir->Target() : nullptr; }

 protected:
  void Update() override;

 private:
  // Gives every sprite assigner of the box the shared cache of the box atlas and puts on the
  // sprites the arrows and marks name.
  void AssignBoxSprites();
  engine::IEnumerator BoxTask();
  void UpdateFinalColor();
  void UpdateFinalTextAlpha();
  std::vector<engine::Color> baseColors_;
};

template <>
struct EnumNameTable<QvStory_SingleDialogueController::BoxType> {
  using E = QvStory_SingleDialogueController::BoxType;
  static constexpr EnumEntry<E> entries[] = {
      {E::Default, "Default"}, {E::Explosion, "Explosion"}, {E::Discription, "Discription"}, {E::ThinkBubble, "ThinkBubble"}};
};
