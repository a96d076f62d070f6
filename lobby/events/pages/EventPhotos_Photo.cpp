/*
 * Turns a progress count into visible puzzle pieces. Set is the main path: it hands out the atlas,
 * grows the piece list to twenty, filters the sequence, then hides and shows pieces through
 * _ShowPhotoClip. Which pieces were already shown is kept only in their active flags, which is how
 * a raised count animates just the new ones.
 */
#include "lobby/events/pages/EventPhotos_Photo.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(EventPhotos_Photo);

// Keeps the first occurrence of each index in its order: {2, 2, 25, -1, 0, 7} gives {2, 0, 7}.
std::vector<int32_t> EventPhotos_Photo::ValidSequence() const {
  std::vector<int32_t> out;
  std::vector<bool> seen(kMaxPieces, false);
  bool faulty = false;
  for (int32_t index : IndexSequence) {
    if (index < 0 || index >= kMaxPieces || seen[static_cast<size_t>(index)]) {
      faulty = true;
      continue;
    }
    seen[static_cast<size_t>(index)] = true;
    out.push_back(index);
  }
  if (faulty && !sequenceLogged_) {
    const_cast<EventPhotos_Photo*>(this)->sequenceLogged_ = true;
    CLog::L(CLog::LogLevel::Warn, "EventPhotos_Photo " + (gameObject() ? gameObject()->name() : std::string()) +
                                      ": a piece index out of 0 to 19 or repeated in IndexSequence is skipped",
            "GameEvent");
  }
  return out;
}

// Clones the first piece under the same parent until there are twenty, then names them all by
// position, so index 8 becomes "09". A full list returns early, which makes this a one-time step.
void EventPhotos_Photo::EnsurePieces() {
  if (PhotoList.empty() || static_cast<int32_t>(PhotoList.size()) >= kMaxPieces) return;
  CUI_UGUIAtlasSpriteAssigner* first = PhotoList.front().Get();
  if (!first) return;
  engine::Transform* parent = first->transform()->parent();
  while (static_cast<int32_t>(PhotoList.size()) < kMaxPieces) {
    engine::GameObject* copy = engine::Object::Instantiate(first->gameObject(), parent);
    PhotoList.emplace_back(copy ? copy->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr);
  }
  for (size_t k = 0; k < PhotoList.size(); ++k)
    if (CUI_UGUIAtlasSpriteAssigner* piece = PhotoList[k].Get()) {
      if (atlasCache_) piece->AtlasCache = atlasCache_;
      piece->SetSpriteByName(CompositeFormat::Format("{0:00}", static_cast<int32_t>(k + 1)));
    }
}

void EventPhotos_Photo::GiveAtlas() {
  if (Atlas.empty()) return;
  if (!atlasCache_) atlasCache_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(Atlas));
  for (size_t k = 0; k < PhotoList.size(); ++k) {
    CUI_UGUIAtlasSpriteAssigner* piece = PhotoList[k].Get();
    // Pieces that already hold this cache are passed over, so repeated Set calls don't assign
    // their sprites again.
    if (!piece || piece->AtlasCache == atlasCache_) continue;
    piece->AtlasCache = atlasCache_;
    const std::string name = piece->SelectedSpriteName.empty() ? CompositeFormat::Format("{0:00}", static_cast<int32_t>(k + 1))
                                                                : piece->SelectedSpriteName;
    piece->SetSpriteByName(name);
  }
}

void EventPhotos_Photo::Set(int32_t count, bool anim) {
  // Tests the raw count, not the clamped one: -2 shows neither pieces nor the empty look.
  if (engine::GameObject* empty = EmptyGO.Get()) empty->SetActive(count == 0);
  const int32_t n = std::clamp(count, 0, kMaxPieces);
  GiveAtlas();
  EnsurePieces();
  const std::vector<int32_t> sequence = ValidSequence();
  // A count of 25 is clamped to 20, and a count of 4 with three valid entries shows three.
  const size_t shown = std::min(static_cast<size_t>(n), sequence.size());
  std::vector<bool> keep(PhotoList.size(), false);
  for (size_t j = 0; j < shown; ++j)
    if (static_cast<size_t>(sequence[j]) < keep.size()) keep[static_cast<size_t>(sequence[j])] = true;
  // Hides only what falls outside the new count; kept pieces stay active, so the loop below
  // doesn't shake them again.
  for (size_t k = 0; k < PhotoList.size(); ++k)
    if (!keep[k]) _ShowPhotoClip(false, false, PhotoList[k].Get());
  for (size_t j = 0; j < shown; ++j) {
    const auto k = static_cast<size_t>(sequence[j]);
    if (k >= PhotoList.size()) continue;
    CUI_UGUIAtlasSpriteAssigner* piece = PhotoList[k].Get();
    if (!piece) continue;
    // Moving each piece last in sequence order leaves the newest on top; PhotoList indexes are
    // unaffected.
    piece->transform()->SetAsLastSibling();
    _ShowPhotoClip(true, anim, piece);
  }
}

void EventPhotos_Photo::SetComplete(bool show, bool) {
  engine::CanvasGroup* stamp = Complete.Get();
  if (!stamp) return;
  // The fade runs on the group and the scale on its transform, so both are stopped; a running
  // tween would otherwise overwrite the values set below.
  engine::TweenManager::Kill(stamp);
  engine::TweenManager::Kill(stamp->transform());
  if (show) {
    engine::DOFade(stamp, 1.0f, 0.3f);
    // After a hide the stamp starts at scale 1.5 and settles to 1 while it fades in.
    engine::DOScale(stamp->transform(), 1.0f, 0.3f);
  } else {
    stamp->alpha(0.0f);
    stamp->transform()->localScale({1.5f, 1.5f, 1.5f});
  }
}

// Set doesn't call this, so a sequence left empty shows no pieces at any count.
void EventPhotos_Photo::SetIndex() {
  if (!IndexSequence.empty()) return;
  for (int32_t i = 0; i < kMaxPieces; ++i) IndexSequence.push_back(i);
}

void EventPhotos_Photo::_ShowPhotoClip(bool show, bool anim, CUI_UGUIAtlasSpriteAssigner* piece) {
  if (!piece) return;
  engine::GameObject* go = piece->gameObject();
  if (!show) {
    go->SetActive(false);
    return;
  }
  // An active piece was shown earlier and must not shake again.
  if (go->activeSelf()) return;
  go->SetActive(true);
  if (!anim) return;
  engine::DOShakePosition(piece->transform(), 0.4f, {10.0f, 10.0f, 10.0f}, 10, true);
  engine::DOShakeScale(piece->transform(), 0.4f, {0.3f, 0.3f, 0.3f}, 10, true);
}
