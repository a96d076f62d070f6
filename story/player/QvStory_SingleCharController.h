#pragma once
// One character of a story: its picture (placed by the picture asset's "StoryTransform" point),
// the nodes that sort it, animate it and nudge it while it speaks, its face patch and attachments,
// and the five colour channels whose product it is drawn with.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/CDatabaseRow.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "data/CB_StoryData.h"
#include "story/player/CB_StoryDialogData.h"

class CSpriteAsset;
namespace engine {
class Image;
}

// The position animations a character can play (a jump, a shake), by id.
struct QvStory_CharLocalPosAnimListContainer {
  struct Anim {
    std::string ID;
    engine::AnimationCurve localXAnim;
    engine::AnimationCurve localYAnim;
    float duration = 0.5f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Anim, ID), CLIENT_FIELD(Anim, localXAnim), CLIENT_FIELD(Anim, localYAnim),
                               CLIENT_FIELD(Anim, duration)};
    }
  };
  std::vector<Anim> allAnimList;
  const Anim* GetAnimData(const std::string& id) const;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvStory_CharLocalPosAnimListContainer, allAnimList)}; }
};

// The component of an attachment template; its handlers belong to the template.
class QvStory_CharAttachment : public engine::Cloneable<QvStory_CharAttachment, engine::MonoBehaviour> {
 public:
  QvStory_CharAttachment() = default;
  QvStory_CharAttachment(const QvStory_CharAttachment& other) : Cloneable(other) {}
  engine::Event<> OnStart;
  engine::Event<> OnEnd;
  void StartNow(const CB_StoryDialogData::CharAction::AttachmentParam&) { OnStart.Invoke(); }
  void EndNow() { OnEnd.Invoke(); }
  static constexpr auto Fields() { return record::FieldList{}; }
};

// The attachments a character can wear, by id.
struct QvStory_CharAttachmentContainer {
  struct Attachment {
    std::string ID;
    engine::Ref<QvStory_CharAttachment> charAttachmentGO;
    std::string defaultSpawnPosition;
    std::string defaultSortPos;
    bool shouldLoop = true;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Attachment, ID), CLIENT_FIELD(Attachment, charAttachmentGO),
                               CLIENT_FIELD(Attachment, defaultSpawnPosition), CLIENT_FIELD(Attachment, defaultSortPos),
                               CLIENT_FIELD(Attachment, shouldLoop)};
    }
  };
  std::vector<Attachment> allAttachements;
  const Attachment* GetAttachment(const std::string& id) const;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvStory_CharAttachmentContainer, allAttachements)}; }
};

class QvStory_CharFaceManager : public engine::Cloneable<QvStory_CharFaceManager, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Image> faceSpriteRenderer;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  static constexpr auto Fields() { return record::FieldList{}; }
  QvStory_CharFaceManager() = default;
  QvStory_CharFaceManager(const QvStory_CharFaceManager& other) : Cloneable(other) {}
  void Init(std::shared_ptr<CSpriteAsset> asset);
  void SwitchFaceTo(const std::string& faceId, const CB_StoryDialogData::CharAction::SwitchFaceToParam& param);
  void FaceColor(engine::Color color);
};

class QvStory_CharAttachementManager : public engine::Cloneable<QvStory_CharAttachementManager, engine::MonoBehaviour> {
 public:
  QvStory_CharAttachmentContainer allAttachmentDefines;
  std::vector<engine::Ref<QvStory_CharAttachment>> allActiveAttachments;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvStory_CharAttachementManager, allAttachmentDefines)}; }
  QvStory_CharAttachementManager() = default;
  QvStory_CharAttachementManager(const QvStory_CharAttachementManager& other)
      : Cloneable(other), allAttachmentDefines(other.allAttachmentDefines) {}
  void AddAttachment(const std::string& id, const CB_StoryDialogData::CharAction::AttachmentParam& param);
  void RemoveAllAttachmenet();
  // 0.5 behind the character, -0.5 in front; an unknown sort position is logged and put in front.
  static float GetLocalZFromSortPosString(const std::string& sortPos);
};

class QvStory_SingleCharController : public engine::Cloneable<QvStory_SingleCharController, engine::MonoBehaviour>,
                                     public IAssetDependencyList {
 public:
  QvStory_SingleCharController() = default;
  QvStory_SingleCharController(const QvStory_SingleCharController& other);

  bool isInitPosSet = false;
  engine::Coroutine posAnimCoroutine;
  std::shared_ptr<CB_StoryCharData> singleCharData;
  std::string finalName;  // the record's localised name
  engine::Ref<engine::Image> charSpriteRenderer;
  engine::Ref<engine::GameObject> sortingTransform;
  engine::Ref<engine::GameObject> animationTransform;
  engine::Ref<engine::GameObject> activeTalkingLeftRightTransform;
  QvStory_CharLocalPosAnimListContainer allLocalAnimListContainer;
  engine::Ref<QvStory_CharAttachementManager> attachementManager;
  engine::Ref<QvStory_CharFaceManager> faceManager;
  std::shared_ptr<CSpriteAsset> charSpriteAsset;
  std::optional<std::string> overrideName;

  static constexpr auto Fields() {
    using C = QvStory_SingleCharController;
    return record::FieldList{CLIENT_FIELD(C, charSpriteRenderer), CLIENT_FIELD(C, sortingTransform),
                             CLIENT_FIELD(C, animationTransform), CLIENT_FIELD(C, activeTalkingLeftRightTransform),
                             CLIENT_FIELD(C, allLocalAnimListContainer), CLIENT_FIELD(C, attachementManager),
                             CLIENT_FIELD(C, faceManager)};
  }

  engine::Color SystemRGB() const { return systemRGB_; }
  void SystemRGB(engine::Color c) { systemRGB_ = c; UpdateCharSpriteRendererFinalRGBAColor(); }
  engine::Color YamlRGB() const { return yamlRGB_; }
  void YamlRGB(engine::Color c) { yamlRGB_ = c; UpdateCharSpriteRendererFinalRGBAColor(); }
  float SystemAlpha() const { return systemAlpha_; }
  void SystemAlpha(float a) { systemAlpha_ = a; UpdateCharSpriteRendererFinalRGBAColor(); }
  float YamlAlpha() const { return yamlAlpha_; }
  void YamlAlpha(float a) { yamlAlpha_ = a; UpdateCharSpriteRendererFinalRGBAColor(); }
  float GlobalAlpha() const { return globalAlpha_; }
  void GlobalAlpha(float a) { globalAlpha_ = a; UpdateCharSpriteRendererFinalRGBAColor(); }
  engine::Color FinalColor() const;

  void Init(std::shared_ptr<CB_StoryCharData> data);
  std::shared_ptr<engine::Tween> TweenToNewSystemRGB(engine::Color to, float duration);
  std::shared_ptr<engine::Tween> TweenToNewYamlRGB(engine::Color to, float duration);
  std::shared_ptr<engine::Tween> TweenToNewSystemAlpha(float to, float duration);
  std::shared_ptr<engine::Tween> TweenToNewYamlAlpha(float to, float duration);
  std::shared_ptr<engine::Tween> TweenToNewGlobalAlpha(float to, float duration, engine::Ease ease);
  std::shared_ptr<engine::Tween> TweenToActiveXPosOffset(float offset, float duration, float delay, engine::Ease ease);
  void SetSpriteRendererVisble(bool visible);
  bool SpriteRendererVisible() const;
  void SetSortingFront();
  void PushBackSortingOnce();
  float SortingDepth() const;
  engine::Coroutine PlayLocalPosAnimation(const std::string& id, const CB_StoryDialogData::CharAction::LocalPosAnimParam& param);
  std::string currentName() const { return overrideName ? *overrideName : finalName; }
  void SetOverrideName(std::string name) { overrideName = std::move(name); }
  void ClearOverrideName() { overrideName.reset(); }
  void AddAttachement(const std::string& id, const CB_StoryDialogData::CharAction::AttachmentParam& param);
  void RemoveAllAttachement();
  void SwitchFaceTo(const std::string& id, const CB_StoryDialogData::CharAction::SwitchFaceToParam& param);

  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

 private:
  void UpdateCharSpriteRendererFinalRGBAColor();
  engine::IEnumerator PosAnimTask(QvStory_CharLocalPosAnimListContainer::Anim anim,
                                  CB_StoryDialogData::CharAction::LocalPosAnimParam param);

  engine::Color systemRGB_ = engine::Color::white();
  engine::Color yamlRGB_ = engine::Color::white();
  float systemAlpha_ = 1.0f;
  float yamlAlpha_ = 1.0f;
  float globalAlpha_ = 1.0f;
};
