/*
 * Puts one character on the story stage and changes its look while the dialogue runs. Init loads
 * the sprite asset named by the character data, sets up the picture, and shares the asset with the
 * attachment manager and the face manager, which read named points from it to place their own
 * images. Colour is kept as separate factors that are multiplied together and pushed to both
 * picture and face patch, so tweens on different factors can overlap. Position is split in a
 * similar way over separate nodes for sorting, sideways offset and local animation. Init has to
 * come first, because faces, attachment spots and asset ids depend on what it stores.
 */
#include "story/player/QvStory_SingleCharController.h"

#include <cmath>

#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "assets/loading/CSpriteAsset.h"
#include "story/player/QvStory_Util.h"

CLIENT_REGISTER_COMPONENT(QvStory_CharAttachment);
CLIENT_REGISTER_COMPONENT(QvStory_CharFaceManager);
CLIENT_REGISTER_COMPONENT(QvStory_CharAttachementManager);
CLIENT_REGISTER_COMPONENT(QvStory_SingleCharController);

// Searches in list order, so the first entry wins if two share an ID. The pointer refers into
// allAnimList and is good only while that list is unchanged; an unknown ID gives nullptr.
const QvStory_CharLocalPosAnimListContainer::Anim* QvStory_CharLocalPosAnimListContainer::GetAnimData(const std::string& id) const {
  for (const Anim& a : allAnimList)
    if (a.ID == id) return &a;
  return nullptr;
}

// Same rules as GetAnimData: first match wins, nullptr when there is none, and the result points
// into the container's own list.
const QvStory_CharAttachmentContainer::Attachment* QvStory_CharAttachmentContainer::GetAttachment(const std::string& id) const {
  for (const Attachment& a : allAttachements)
    if (a.ID == id) return &a;
  return nullptr;
}

namespace {
// A story picture is drawn at its sprite's own size around the sprite's pivot, as the character
// art and its points (the face, the attachments' spots) are authored in the sprite's pixels.
void StorySizeToSprite(engine::Image* image) {
  const engine::Sprite* sprite = image ? image->sprite().get() : nullptr;
  auto* rect = image ? dynamic_cast<engine::RectTransform*>(image->transform()) : nullptr;
  // With no image, no sprite, another kind of transform or an empty sprite rect, the old size and
  // pivot stay. Callers may therefore set a null sprite and still call this.
  if (!sprite || !rect || sprite->rect.width <= 0.0f || sprite->rect.height <= 0.0f) return;
  rect->sizeDelta({sprite->rect.width, sprite->rect.height});
  rect->pivot(sprite->pivot);
}
}  // namespace

// ---- face patch

void QvStory_CharFaceManager::Init(std::shared_ptr<CSpriteAsset> asset) {
  charSpriteAsset = std::move(asset);
  engine::GameObject* patch = engine::GameObject::CreateUI("FaceOverrideSprite", transform());
  // Layers are not inherited from a parent, so the patch takes this object's layer; a camera that
  // selects by layer then draws both or neither.
  patch->layer(gameObject()->layer());
  patch->transform()->localPosition({});
  patch->transform()->localScale(engine::Vector3::one());
  auto* image = patch->AddComponent<engine::Image>();
  // The patch is decoration and must not catch pointer input meant for the interface.
  image->raycastTarget(false);
  image->enabled(false);
  faceSpriteRenderer = engine::Ref<engine::Image>(image);
}

void QvStory_CharFaceManager::SwitchFaceTo(const std::string& faceId, const CB_StoryDialogData::CharAction::SwitchFaceToParam&) {
  engine::Image* image = faceSpriteRenderer.Get();
  // Without Init there is neither a patch image nor an asset, and the request is dropped.
  if (!image || !charSpriteAsset) return;
  if (CB_StoryDialogData::CharAction::isSwitchToFaceIsClear(faceId)) {
    image->sprite(nullptr);
    image->enabled(false);
    return;
  }
  const CSpriteAsset::PatchImageData* patch = charSpriteAsset->GetPatchImageData(faceId);
  // An ID the asset does not know leaves the present face as it is; only the clear ID takes a face
  // away.
  if (!patch) return;
  auto sprite = CAssetLoader::GetAsset<engine::SpriteAsset>(patch->imageIDToLoad);
  if (!sprite) engine::Debug::LogError("charSpriteAsset overrideSprite not found");
  image->sprite(sprite ? sprite->sprite() : nullptr);
  // If the sprite cannot be loaded the patch is hidden, so the character falls back to the face in
  // its base picture and no stale patch stays visible.
  image->enabled(sprite != nullptr);
  StorySizeToSprite(image);
  const CSpriteAsset::PointData& point = charSpriteAsset->GetPointTransform(patch->pivotPosKey);
  // The patch goes to its named point on the character art. Its depth of -0.25 lies between the
  // -0.5 of an attachment in front and the 0.5 of one behind, where smaller z means nearer; each
  // value is local to its own manager.
  image->transform()->localPosition({point.Position.x, point.Position.y, -0.25f});
  image->transform()->localScale(point.Scale);
}

void QvStory_CharFaceManager::FaceColor(engine::Color color) {
  if (engine::Image* image = faceSpriteRenderer.Get()) image->color(color);
}

// ---- attachments

float QvStory_CharAttachementManager::GetLocalZFromSortPosString(const std::string& sortPos) {
  if (sortPos == CB_StoryDialogData::CharAction::SORTPOS_BEHIND) return 0.5f;
  if (sortPos == CB_StoryDialogData::CharAction::SORTPOS_INFRONT) return -0.5f;
  // An unknown word is reported and then treated as in front, so the attachment is still shown.
  engine::Debug::LogError(sortPos + " is not implemented");
  return -0.5f;
}

// Adds to whatever is already active; replacing the old attachment is done by the controller,
// which clears first.
void QvStory_CharAttachementManager::AddAttachment(const std::string& id, const CB_StoryDialogData::CharAction::AttachmentParam& param) {
  const QvStory_CharAttachmentContainer::Attachment* define = allAttachmentDefines.GetAttachment(id);
  if (!define || !define->charAttachmentGO) {
    engine::Debug::LogError("Attachement not find by ID -> " + id);
    return;
  }
  QvStory_CharAttachment* clone = engine::Object::Instantiate(define->charAttachmentGO.Get());
  if (!clone) return;
  // Placed with no rotation and at scale one in the world, whatever the character's scale: reset,
  // then put under the manager keeping that world placement.
  clone->transform()->localPosition({});
  clone->transform()->localRotation(engine::Quaternion::identity());
  clone->transform()->localScale(engine::Vector3::one());
  // Under a manager whose world scale is 0.5, for example, keeping the world placement turns the
  // clone's local scale into 2, and it looks as large as before.
  clone->transform()->SetParent(transform(), true);
  // Makes the clone active even when its template is kept inactive.
  clone->gameObject()->SetActive(true);
  allActiveAttachments.emplace_back(clone);
  // The spawn point and the sorting are chosen independently: a value given by the line wins,
  // otherwise the definition's default is used.
  const std::string spawn = param.isSpawnPositionDefinedInYaml() ? param.spawnPosition : define->defaultSpawnPosition;
  const std::string sort = param.isSortPosDefinedInYaml() ? param.sortPos : define->defaultSortPos;
  engine::Vector3 at;
  // Without a sprite asset there are no named points, and x and y stay at 0, the manager's origin.
  if (charSpriteAsset) {
    const CSpriteAsset::PointData& point = charSpriteAsset->GetPointTransform(spawn);
    at = {point.Position.x, point.Position.y, 0.0f};
  }
  at.z = GetLocalZFromSortPosString(sort);
  // Set after parenting, so these are coordinates in the manager's space. They replace the
  // position that SetParent worked out, while the compensated rotation and scale remain.
  clone->transform()->localPosition(at);
  // Called last, when the clone is already active, parented and in place.
  clone->StartNow(param);
}

void QvStory_CharAttachementManager::RemoveAllAttachmenet() {
  // An attachment may have been destroyed elsewhere, in which case its Ref yields null and is
  // skipped. Clearing the list afterwards drops those dead entries too.
  for (auto& a : allActiveAttachments)
    if (QvStory_CharAttachment* live = a.Get()) engine::Object::Destroy(live->gameObject());
  allActiveAttachments.clear();
}

// ---- character

QvStory_SingleCharController::QvStory_SingleCharController(const QvStory_SingleCharController& other)
    : Cloneable(other),
      charSpriteRenderer(other.charSpriteRenderer),
      sortingTransform(other.sortingTransform),
      animationTransform(other.animationTransform),
      activeTalkingLeftRightTransform(other.activeTalkingLeftRightTransform),
      allLocalAnimListContainer(other.allLocalAnimListContainer),
      attachementManager(other.attachementManager),
      faceManager(other.faceManager) {}

// Null data or an asset that cannot be loaded ends the setup early, and then neither manager
// receives an asset. A missing picture inside the asset is only logged, and the rest of the setup
// goes on.
void QvStory_SingleCharController::Init(std::shared_ptr<CB_StoryCharData> data) {
  singleCharData = std::move(data);
  if (!singleCharData) return;
  finalName = singleCharData->finalNameStringAfterLocalization;
  charSpriteAsset = CAssetLoader::GetAsset<CSpriteAsset>(singleCharData->m_charSpriteAsset.view());
  if (!charSpriteAsset) {
    engine::Debug::LogError("CB_StoryCharData has UnitAsset defined, but CCharSpriteAsset can not be read -> " + singleCharData->m_id);
    return;
  }
  engine::Image* picture = charSpriteRenderer.Get();
  if (!charSpriteAsset->Image)
    engine::Debug::LogError("CB_StoryCharData has UnitAsset defined, but charSprite can not be read -> " + singleCharData->m_id);
  if (picture) {
    picture->sprite(charSpriteAsset->Image);
    StorySizeToSprite(picture);
    // The placement comes from the asset's point for story use, so each character's art can carry
    // its own position, scale and rotation.
    const CSpriteAsset::PointData& point = charSpriteAsset->GetPointTransform(CSpriteAsset::STORY_TRANSFORM);
    picture->transform()->localPosition(point.Position);
    picture->transform()->localScale(point.Scale);
    picture->transform()->localEulerAngles(point.Rotation);
  }
  if (QvStory_CharAttachementManager* a = attachementManager.Get()) a->charSpriteAsset = charSpriteAsset;
  if (QvStory_CharFaceManager* f = faceManager.Get()) f->Init(charSpriteAsset);
  // Has to follow the face manager's Init, which creates the patch image; run earlier, the colour
  // would not reach the patch.
  UpdateCharSpriteRendererFinalRGBAColor();
}

engine::Color QvStory_SingleCharController::FinalColor() const {
  // Factors multiply per channel: a system red of 0.5 with a yaml red of 0.8 gives 0.4, and alphas
  // of 1, 0.5 and 0.5 give 0.25. One alpha of 0 hides the character whatever the others are. The
  // alpha parts of the two RGB colours are ignored.
  return {systemRGB_.r * yamlRGB_.r, systemRGB_.g * yamlRGB_.g, systemRGB_.b * yamlRGB_.b, systemAlpha_ * yamlAlpha_ * globalAlpha_};
}

void QvStory_SingleCharController::UpdateCharSpriteRendererFinalRGBAColor() {
  const engine::Color c = FinalColor();
  if (engine::Image* picture = charSpriteRenderer.Get()) picture->color(c);
  if (QvStory_CharFaceManager* f = faceManager.Get()) f->FaceColor(c);
}

namespace {

// Shared by the colour and alpha tweens below; it also ties the tween to the object it changes
// through SetTarget.
template <class T, class Get, class Set>
std::shared_ptr<engine::Tween> Tween(engine::Object* target, Get get, Set set, T to, float duration) {
  auto t = engine::TweenManager::To<T>(get, set, to, duration);
  t->SetTarget(target);
  return t;
}

}  // namespace

std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToNewSystemRGB(engine::Color to, float duration) {
  // The callbacks hold a Ref and not a bare this, because the tween may outlive the controller.
  // Once it is gone the getter returns a neutral white and the setter does nothing.
  engine::Ref<QvStory_SingleCharController> self(this);
  return Tween<engine::Color>(
      this, [self] { return self ? self->SystemRGB() : engine::Color::white(); },
      [self](const engine::Color& c) { if (self) self.Get()->SystemRGB(c); }, to, duration);
}

std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToNewYamlRGB(engine::Color to, float duration) {
  engine::Ref<QvStory_SingleCharController> self(this);
  return Tween<engine::Color>(
      this, [self] { return self ? self->YamlRGB() : engine::Color::white(); },
      [self](const engine::Color& c) { if (self) self.Get()->YamlRGB(c); }, to, duration);
}

// System, yaml and global alpha are separate factors, so a fade on one can run alongside a fade on
// another without either overwriting the other's value.
std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToNewSystemAlpha(float to, float duration) {
  engine::Ref<QvStory_SingleCharController> self(this);
  return Tween<float>(
      this, [self] { return self ? self->SystemAlpha() : 1.0f; }, [self](const float& a) { if (self) self.Get()->SystemAlpha(a); }, to,
      duration);
}

std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToNewYamlAlpha(float to, float duration) {
  engine::Ref<QvStory_SingleCharController> self(this);
  return Tween<float>(
      this, [self] { return self ? self->YamlAlpha() : 1.0f; }, [self](const float& a) { if (self) self.Get()->YamlAlpha(a); }, to,
      duration);
}

std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToNewGlobalAlpha(float to, float duration, engine::Ease ease) {
  engine::Ref<QvStory_SingleCharController> self(this);
  auto t = Tween<float>(
      this, [self] { return self ? self->GlobalAlpha() : 1.0f; }, [self](const float& a) { if (self) self.Get()->GlobalAlpha(a); }, to,
      duration);
  // Of the colour and alpha tweens, this is the one whose easing the caller chooses.
  t->SetEase(ease);
  return t;
}

std::shared_ptr<engine::Tween> QvStory_SingleCharController::TweenToActiveXPosOffset(float offset, float duration, float delay,
                                                                                     engine::Ease ease) {
  engine::GameObject* node = activeTalkingLeftRightTransform.Get();
  // The result may be null when the node is not wired, so callers have to check it before chaining
  // or waiting.
  if (!node) return nullptr;
  engine::Transform* t = node->transform();
  // A move of less than 10 units is made without duration or delay. Going from 95 to 100 is a gap
  // of 5 and jumps, while 0 to 100 keeps the given timing; a gap of exactly 10 still animates.
  if (std::fabs(offset - t->localPosition().x) < 10.0f) {
    duration = 0.0f;
    delay = 0.0f;
  }
  engine::Ref<engine::GameObject> ref(node);
  auto tween = engine::TweenManager::To<float>(
      [ref] { return ref ? ref->transform()->localPosition().x : 0.0f; },
      [ref](const float& x) {
        if (!ref) return;
        // Reads the position afresh on each step and replaces only x, so changes made to y or z
        // during the tween are kept.
        engine::Vector3 p = ref->transform()->localPosition();
        p.x = x;
        ref->transform()->localPosition(p);
      },
      offset, duration);
  tween->SetTarget(node).SetDelay(delay).SetEase(ease);
  return tween;
}

void QvStory_SingleCharController::SetSpriteRendererVisble(bool visible) {
  // Switches the base picture alone; the face patch has an enabled flag of its own, set by
  // SwitchFaceTo.
  if (engine::Image* picture = charSpriteRenderer.Get()) picture->enabled(visible);
}

bool QvStory_SingleCharController::SpriteRendererVisible() const {
  const engine::Image* picture = charSpriteRenderer.Get();
  return picture && picture->enabled();
}

// Depth 0 is the front. The caller pushes the others back one step at a time: two calls to
// PushBackSortingOnce after this one give a SortingDepth of 2. Calling this again resets the
// count, along with scale and rotation.
void QvStory_SingleCharController::SetSortingFront() {
  if (engine::GameObject* node = sortingTransform.Get()) {
    node->transform()->localPosition({});
    node->transform()->localScale(engine::Vector3::one());
    node->transform()->localEulerAngles({});
  }
}

void QvStory_SingleCharController::PushBackSortingOnce() {
  if (engine::GameObject* node = sortingTransform.Get()) {
    engine::Vector3 p = node->transform()->localPosition();
    p.z += 1.0f;
    node->transform()->localPosition(p);
  }
}

// Reads the depth back from the node itself, so there is no second counter to keep in step; an
// unwired node counts as 0.
float QvStory_SingleCharController::SortingDepth() const {
  const engine::GameObject* node = sortingTransform.Get();
  return node ? node->transform()->localPosition().z : 0.0f;
}

engine::Coroutine QvStory_SingleCharController::PlayLocalPosAnimation(const std::string& id,
                                                                      const CB_StoryDialogData::CharAction::LocalPosAnimParam& param) {
  // Only one position animation runs at a time, as two would write the same node in turn. The old
  // one is stopped before the lookup, so an unknown ID also ends it and returns an empty
  // coroutine.
  if (posAnimCoroutine) StopCoroutine(posAnimCoroutine);
  posAnimCoroutine = engine::Coroutine();
  const QvStory_CharLocalPosAnimListContainer::Anim* anim = allLocalAnimListContainer.GetAnimData(id);
  if (!anim) {
    engine::Debug::LogError("Cant get Anim using input ID -> " + id);
    return {};
  }
  // The animation is handed over by value, so the task does not depend on the pointer into the
  // container's list staying valid.
  posAnimCoroutine = StartCoroutine(PosAnimTask(*anim, param));
  return posAnimCoroutine;
}

engine::IEnumerator QvStory_SingleCharController::PosAnimTask(QvStory_CharLocalPosAnimListContainer::Anim anim,
                                                              CB_StoryDialogData::CharAction::LocalPosAnimParam param) {
  engine::GameObject* node = animationTransform.Get();
  if (!node) co_return;
  engine::Ref<engine::GameObject> ref(node);
  do {
    // Read again at the start of each pass, so curve values are offsets from where the node stands
    // then. A looping curve should end at 0 to stay in place: one that ends at 5 with intensity 1
    // has moved the node by 15 after three passes.
    const engine::Vector3 origin = node->transform()->localPosition();
    // Speed divides the time, so a 2 second animation at speed 2 takes 1 second. A speed of 0
    // means the authored duration, which also avoids dividing by zero.
    const float duration = param.speed != 0.0f ? anim.duration / param.speed : anim.duration;
    float elapsed = 0.0f;
    while (true) {
      // A duration of zero or less goes straight to the end of the curve.
      const float t = duration > 0.0f ? qvstory::Clamp01(elapsed / duration) : 1.0f;
      // The node may have been destroyed while the task waited for the next frame.
      if (!ref) co_return;
      // The curve value is scaled per axis: a value of 0.5 with an intensity of 20 moves the node
      // 10 units from the origin. Depth is left alone.
      node->transform()->localPosition({origin.x + anim.localXAnim.Evaluate(t) * param.intensiyX,
                                        origin.y + anim.localYAnim.Evaluate(t) * param.intensiyY, origin.z});
      // Tested after the position is written, so the last step lands exactly on the curve's end
      // however uneven the frame times were.
      if (t >= 1.0f) break;
      co_yield nullptr;
      // Time is added after the yield, so the first frame shows the curve at 0.
      elapsed += engine::Time::deltaTime();
    }
    if (param.shouldLoop) co_yield engine::WaitForSeconds(param.waitDurationBetweenEachLoop);
  } while (param.shouldLoop);
  // Reached only without looping; a looping animation runs until it is stopped from outside or its
  // node is gone. Clearing the handle keeps a later PlayLocalPosAnimation from stopping a task
  // that has already ended.
  posAnimCoroutine = engine::Coroutine();
}

void QvStory_SingleCharController::AddAttachement(const std::string& id, const CB_StoryDialogData::CharAction::AttachmentParam& param) {
  // Clears first, so a character carries one attachment at a time through this method. The old one
  // goes even if the new ID turns out to be unknown.
  RemoveAllAttachement();
  if (QvStory_CharAttachementManager* a = attachementManager.Get()) a->AddAttachment(id, param);
}

void QvStory_SingleCharController::RemoveAllAttachement() {
  if (QvStory_CharAttachementManager* a = attachementManager.Get()) a->RemoveAllAttachmenet();
}

void QvStory_SingleCharController::SwitchFaceTo(const std::string& id, const CB_StoryDialogData::CharAction::SwitchFaceToParam& param) {
  if (QvStory_CharFaceManager* f = faceManager.Get()) f->SwitchFaceTo(id, param);
}

// Collects the ids of everything this character may need: its sprite asset and the image of each
// face patch. The mode makes no difference here, and the character data must have been set by Init
// beforehand.
void QvStory_SingleCharController::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  if (!singleCharData || singleCharData->m_charSpriteAsset.view().empty()) {
    engine::Debug::LogError("QvStory_SingleCharController -> singleCharData or m_charSpriteAsset is null, abort GetAssetIds");
    return;
  }
  // Added before the asset is loaded, so the caller still receives this id if the load below
  // fails.
  ids.insert(std::string(singleCharData->m_charSpriteAsset.view()));
  auto asset = CAssetLoader::GetAsset<CSpriteAsset>(singleCharData->m_charSpriteAsset.view());
  if (!asset) {
    engine::Debug::LogError(
        "QvStory_SingleCharController -> charSpriteAsset or charSpriteAsset.AllPatchImages is null, abort GetAssetIds (" +
        singleCharData->m_id + ")");
    return;
  }
  // These are the same ids that SwitchFaceTo loads later. The set drops repeats, so patches that
  // share an image add it once.
  for (const auto& patch : asset->AllPatchImages) ids.insert(patch.imageIDToLoad);
}
