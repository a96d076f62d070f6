/*
 * Declares stage managers that share one protocol: Init hands over the story's lines,
 * StartUpdateToDialog starts the work of one line, and IsUpdateFinished reports from plain flags
 * whether that line may end. The managers' copy constructors take over only the configured
 * references, while flags, cached lines and spawned objects start fresh in a copy. The managers
 * that need loaded assets also report their ids from the cached lines, so Init has to come before
 * GetAssetIds.
 */
#pragma once
// The story's overlay stage managers: the two colour overlays (the whole screen, the background),
// the item overlay, the spawned effects (with the component every spawnable template carries),
// the speed-line effect, and the music and sound.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/CDatabaseRow.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "story/player/QvStory_PrefabMasterController.h"

namespace engine {
class Image;
struct Sprite;
}

// Runs two independent fades, each with its own flag; a line counts as finished only when both are
// done.
class QvStory_ColorOverlayManager : public engine::Cloneable<QvStory_ColorOverlayManager, engine::MonoBehaviour>,
                                    public QvStory_PrefabMasterController::IDialogUpdatable {
 public:
  engine::Ref<engine::Image> fullScreenOverlaySpriteRenderer, BGOverlaySpriteRenderer;
  // Start as true, so the manager holds nothing up before its first line.
  bool isFullScreenColorOverlayFinished = true, isBGColorOverlayFinished = true;
  static constexpr auto Fields() {
    using M = QvStory_ColorOverlayManager;
    // The same two references that the copy constructor carries over. A new configured member has
    // to be added in both places.
    return record::FieldList{CLIENT_FIELD(M, fullScreenOverlaySpriteRenderer), CLIENT_FIELD(M, BGOverlaySpriteRenderer)};
  }
  QvStory_ColorOverlayManager() = default;
  // Leaves out the flags on purpose of the member defaults: a copy made during a fade has no
  // coroutine that would ever raise a lowered flag.
  QvStory_ColorOverlayManager(const QvStory_ColorOverlayManager& o)
      : Cloneable(o), fullScreenOverlaySpriteRenderer(o.fullScreenOverlaySpriteRenderer), BGOverlaySpriteRenderer(o.BGOverlaySpriteRenderer) {}
  // Nothing is kept here, since each line brings all that a fade needs.
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) override {}
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isFullScreenColorOverlayFinished && isBGColorOverlayFinished; }
  void EndAndCleanUp() override {}

 protected:
  // Runs after the tweens have changed the alpha or before, but in either case follows it frame by
  // frame, so images at zero alpha are not drawn.
  void Update() override;

 private:
  engine::IEnumerator Fade(engine::Ref<engine::Image> overlay, float to, CB_StoryDialogData::FullScreenColorOverlayParam param,
                           bool fullScreen);
};

// Shows or hides one item picture with its background. The state carries over between lines: an
// item stays up until a line with a hide command.
class QvStory_ItemOverlayManager : public engine::Cloneable<QvStory_ItemOverlayManager, engine::MonoBehaviour>,
                                   public QvStory_PrefabMasterController::IDialogUpdatable,
                                   public IAssetDependencyList {
 public:
  engine::Ref<engine::Image> itemSpriteRenderer, itemBGSpriteRenderer;
  // Filled by Init and read only by GetAssetIds; while it is empty no ids are reported.
  QvStory_PrefabMasterController::Lines allConcreteDialogsCache;
  // Down from the start of a show or hide until the item's one-second tween completes.
  bool isItemOverlayJobFinished = true;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvStory_ItemOverlayManager, itemSpriteRenderer),
                             CLIENT_FIELD(QvStory_ItemOverlayManager, itemBGSpriteRenderer)};
  }
  QvStory_ItemOverlayManager() = default;
  // The cached lines and the flag are left at their defaults, so a copy needs its own Init.
  QvStory_ItemOverlayManager(const QvStory_ItemOverlayManager& o)
      : Cloneable(o), itemSpriteRenderer(o.itemSpriteRenderer), itemBGSpriteRenderer(o.itemBGSpriteRenderer) {}
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines& lines) override {
    allConcreteDialogsCache = lines;
  }
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isItemOverlayJobFinished; }
  void EndAndCleanUp() override {}
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

 protected:
  void Update() override;
};

// Carried by every template the script can spawn.
class QvStory_GenericPrefab : public engine::Cloneable<QvStory_GenericPrefab, engine::MonoBehaviour> {
 public:
  // Seconds until the spawned object is destroyed, and also the line's waiting time when nothing
  // overrides it.
  float lifeTime = 3.0f;
  bool overrideBlockTime = false;
  // Read only while overrideBlockTime is set. Kept below lifeTime, as with 2.5 against 3.0, it
  // lets the story move on half a second before the effect disappears.
  float overrideBlockTimeTo = 2.5f;
  // When set, the active objects of the clone take the spawn manager's layer; when clear, the
  // template's own layers stay.
  bool layerControlledBySystem = true;
  static constexpr auto Fields() {
    using G = QvStory_GenericPrefab;
    return record::FieldList{CLIENT_FIELD(G, lifeTime), CLIENT_FIELD(G, overrideBlockTime), CLIENT_FIELD(G, overrideBlockTimeTo),
                             CLIENT_FIELD(G, layerControlledBySystem)};
  }
};

// Spawns effects by template id, gives each a limited life, and can remove them early through the
// delete id written into their names.
class QvStory_GenericPrefabSpawnManager : public engine::Cloneable<QvStory_GenericPrefabSpawnManager, engine::MonoBehaviour>,
                                          public QvStory_PrefabMasterController::IDialogUpdatable,
                                          public IAssetDependencyList {
 public:
  // References and not owning pointers: an entry stays in the list after its object is destroyed
  // and then yields null.
  std::vector<engine::Ref<engine::GameObject>> allSpawnedGOs;
  QvStory_PrefabMasterController::Lines allConcreteDialogsCache;
  bool isPrefabUpdateFinished = true;
  // Parents for effects drawn before or behind the characters; the line's m_ShouldInfrontOfChar
  // picks one.
  engine::Ref<engine::GameObject> inFrontOfCharGroupTransform, behindOfCharGroupTransform;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvStory_GenericPrefabSpawnManager, inFrontOfCharGroupTransform),
                             CLIENT_FIELD(QvStory_GenericPrefabSpawnManager, behindOfCharGroupTransform)};
  }
  QvStory_GenericPrefabSpawnManager() = default;
  QvStory_GenericPrefabSpawnManager(const QvStory_GenericPrefabSpawnManager& o)
      : Cloneable(o), inFrontOfCharGroupTransform(o.inFrontOfCharGroupTransform), behindOfCharGroupTransform(o.behindOfCharGroupTransform) {}
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines& lines) override {
    allConcreteDialogsCache = lines;
    // Forgets the objects of an earlier run without destroying them, so delete lines of the new
    // run cannot match them.
    allSpawnedGOs.clear();
  }
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isPrefabUpdateFinished; }
  void EndAndCleanUp() override {}
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }
  // The line's waiting time for a spawn of that template.
  static float BlockTime(const CB_StoryDialogData::PrefabSpawnParam& param, const QvStory_GenericPrefab& prefab);

 private:
  engine::IEnumerator FinishAfter(float seconds);
  // Takes the reference by value, so it lives in the coroutine while the timer runs.
  engine::IEnumerator DestroyAfter(engine::Ref<engine::GameObject> spawned, float seconds);
};

// Cycles its pictures over the whole screen.
class QvStoryOverlayPrefab_SpeedLineLoop : public engine::Cloneable<QvStoryOverlayPrefab_SpeedLineLoop, engine::MonoBehaviour> {
 public:
  std::vector<std::string> sprites;  // sprite asset ids
  engine::Ref<engine::Image> spriteRenderer;
  // Seconds per picture; at 0.075 a set of four repeats every 0.3 seconds.
  float waitTimePerImage = 0.075f;
  static constexpr auto Fields() {
    using S = QvStoryOverlayPrefab_SpeedLineLoop;
    return record::FieldList{CLIENT_FIELD(S, sprites), CLIENT_FIELD(S, spriteRenderer), CLIENT_FIELD(S, waitTimePerImage)};
  }
  // The picture's scale on a screen of that aspect.
  static engine::Vector3 ScaleFor(float aspect);

 protected:
  void Start() override;

 private:
  engine::IEnumerator Loop();
};

// Plays music on two sources so that one piece can fade out while the next fades in; sound effects
// go to the audio manager instead.
class QvStory_SoundManager : public engine::Cloneable<QvStory_SoundManager, engine::MonoBehaviour>,
                             public QvStory_PrefabMasterController::IDialogUpdatable,
                             public IAssetDependencyList {
 public:
  // The two music sources: the one playing the current music and the other, swapped at each switch.
  std::shared_ptr<engine::AudioSource> activeSource = std::make_shared<engine::AudioSource>();
  std::shared_ptr<engine::AudioSource> stoppedSource = std::make_shared<engine::AudioSource>();
  // Covers the music only. It falls when a line starts and rises when there is no switch, when the
  // clip fails to load, or when both fades have ended.
  bool isBGMSwitchFinished = true;
  QvStory_PrefabMasterController::Lines allConcreteDialogsCache;
  static constexpr auto Fields() { return record::FieldList{}; }
  QvStory_SoundManager() = default;
  // The sources are not copied: the member defaults create a new pair. Shared pointers would let
  // two managers fade and swap the same sources.
  QvStory_SoundManager(const QvStory_SoundManager& o) : Cloneable(o) {}
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines& lines) override {
    allConcreteDialogsCache = lines;
  }
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isBGMSwitchFinished; }
  void EndAndCleanUp() override {}
  // Resolves the line's clip, then hands over to the overload below, which does the fade.
  void SwitchToBGM(const CB_StoryDialogData& line);
  // The switch itself: no clip stops the music.
  void SwitchToBGM(std::shared_ptr<const engine::AudioClip> clip, float duration, engine::Ease ease);
  void PlaySfx(const std::string& id);
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

 protected:
  // Puts both sources on the audio manager's music group, so the player's music volume holds.
  void Awake() override;

 private:
  // Takes the clip by value, so the coroutine shares ownership of it across its waits.
  engine::IEnumerator SwitchTask(std::shared_ptr<const engine::AudioClip> clip, float duration, engine::Ease ease);
};
