#pragma once
// One photo of the photo collection page: up to twenty pieces that appear one by one, in the
// order of IndexSequence, as the player's progress on the photo grows; an "empty" look before the
// first piece; and a "complete" stamp. Piece k shows the atlas sprite "01" to "20" of k + 1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class EventPhotos_Photo : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kMaxPieces = 20;

  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> PhotoList;
  engine::Ref<engine::CanvasGroup> Complete;
  engine::Ref<engine::GameObject> EmptyGO;
  std::vector<int32_t> IndexSequence;
  // The atlas of this photo's pieces, by name; a piece without a sprite name of its own takes the
  // sprite of its place.
  std::string Atlas;

  static constexpr auto Fields() {
    using C = EventPhotos_Photo;
    return record::FieldList{CLIENT_FIELD(C, PhotoList), CLIENT_FIELD(C, Complete), CLIENT_FIELD(C, EmptyGO),
                             CLIENT_FIELD(C, IndexSequence), CLIENT_FIELD(C, Atlas)};
  }

  // Shows the pieces of a progress count: the first count entries of the sequence, each new one
  // drawn above the earlier ones and shaken in when animated; the others hidden.
  void Set(int32_t count, bool anim);
  // Shows the stamp (a fade and a grow over 0.3 s, also when not animated) or hides it at once.
  void SetComplete(bool show, bool anim);
  // Fills an empty sequence with 0 to 19.
  void SetIndex();
  void _ShowPhotoClip(bool show, bool anim, CUI_UGUIAtlasSpriteAssigner* piece);

  // The pieces in the order they appear: entries out of 0 to 19, and repeated ones, are left out
  // (logged once), so a faulty sequence never shows a piece twice or reads past the pieces.
  std::vector<int32_t> ValidSequence() const;

 private:
  void EnsurePieces();
  // Hands the pieces the atlas once (and again to pieces made since).
  void GiveAtlas();
  bool sequenceLogged_ = false;
  std::shared_ptr<CUI_SpriteAtlasCache> atlasCache_;
};
