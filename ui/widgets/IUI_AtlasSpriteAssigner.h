#pragma once
// The sprite assigners of screen templates: a template names a sprite and the atlas cache it comes
// from instead of holding the sprite, so atlases load and unload with the screens that use them.
// The single-sprite form fetches its named sprite once the object is set up, again whenever its
// sprite was lost with an atlas at a scene change, and again when an atlas that had not arrived
// when the sprite was asked for arrives.
#include <memory>
#include <string>

#include "core/app/CBuildProcessBehaviour.h"
#include "engine/base/Math.h"
#include "engine/render/Sprite.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"

class IUI_AtlasSpriteAssigner : public CBuildProcessBehaviour {
 public:
  std::shared_ptr<CUI_SpriteAtlasCache> AtlasCache;
};

class IUI_AtlasSpriteAssigner_Single : public IUI_AtlasSpriteAssigner {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  bool AssignOnStart = true;

  virtual void SetSpriteByName(const std::string& spriteName) = 0;
  virtual std::string GetSpriteName() const = 0;
  virtual void SetSprite(SpritePtr sprite) = 0;
  virtual void SetColor(engine::Color color) = 0;
  virtual void ValidateSprite() = 0;

 protected:
  void Awake() override {
    if (!AssignOnStart) ValidateSprite();
  }
  void Start() override {
    if (AssignOnStart) ValidateSprite();
  }

  // Whether the bundle front end is ready: before it is, a sprite that cannot be found yet is no
  // reason to clear what a target shows.
  static bool BundlesReady();

  // Notes where the sprite just set came from, so a later check can tell that the cache has given
  // its sprites back since (and the sprite's texture may be gone with its atlas).
  void NoteFetched(bool fromCache) {
    fetchedFrom_ = fromCache ? AtlasCache.get() : nullptr;
    fetchedRelease_ = fromCache && AtlasCache ? AtlasCache->Releases() : 0;
  }
  bool FetchedSpriteReleased() const {
    return fetchedFrom_ && (fetchedFrom_ != AtlasCache.get() || fetchedFrom_->Releases() != fetchedRelease_);
  }

  // While the cache's atlas may still come, listens for its arrival and then sets the sprite of
  // the name asked for again; stops once the sprite is there, the atlas is there without it, or
  // the assigner goes.
  void AwaitAtlas();
  void StopAwaitingAtlas();

 private:
  // A copy of the assigner listens for itself: the subscription is not copied.
  struct AtlasWait {
    std::weak_ptr<SpriteAtlasExManager> from;
    int id = 0;
    AtlasWait() = default;
    AtlasWait(const AtlasWait&) {}
    AtlasWait& operator=(const AtlasWait&) { return *this; }
  };
  AtlasWait atlasWait_;
  const CUI_SpriteAtlasCache* fetchedFrom_ = nullptr;
  int32_t fetchedRelease_ = 0;
};
