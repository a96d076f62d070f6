/*
 * Applies a house level and a chapter look to UI images, comparing both with cached values in
 * every LateUpdate so that only a change causes work. A new level swaps the house image and
 * rebuilds the walkers at once. A new look runs as a chain of loads: the look by its id, then the
 * sprite behind each picture name, then a fade. Both caches are written before the work starts, so
 * a look that fails is not requested again until the id changes.
 */
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab.h"

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab_PerChapterDataSO.h"

CLIENT_REGISTER_COMPONENT(CL_ExpeditionHouseUIPrefab);

// Only the alpha is cleared and the tint is kept, which gives the later fade to 1 a transparent
// start.
void CL_ExpeditionHouseUIPrefab::Awake() {
  for (engine::Image* image : {bgImage.Get(), roadImage.Get()})
    if (image) {
      engine::Color c = image->color();
      c.a = 0.0f;
      image->color(c);
    }
}

void CL_ExpeditionHouseUIPrefab::LateUpdate() {
  SetHouseLevel(HouseLevel_0to7);
  SetEnviVisualByChapterID(ChapterVisualAssetPackageID);
}

void CL_ExpeditionHouseUIPrefab::SetEnviVisualByChapterID(const std::string& id) {
  // An empty id leaves the look on screen as it is and does not touch the cache.
  if (id.empty() || id == chapterIDCache) return;
  chapterIDCache = id;
  // The answer can come after the house is gone, so the callback holds a Ref and looks the house
  // up again instead of using this.
  engine::Ref<CL_ExpeditionHouseUIPrefab> self(this);
  auto onLoaded = [self, id](std::shared_ptr<CL_ExpeditionHouseUIPrefab_PerChapterDataSO> look) {
    if (!look) {
      engine::Debug::LogError("Load CL_ExpeditionHouseUIPrefab_PerChapterDataSO failed, incorrect ID - " + id +
                              ", abort envi graphics update");
      return;
    }
    CL_ExpeditionHouseUIPrefab* house = self.Get();
    engine::Image* bg = house ? house->bgImage.Get() : nullptr;
    engine::Image* road = house ? house->roadImage.Get() : nullptr;
    if (!bg || !road) return;
    // The look names its pictures; their pixels are the sprites of those names in the bundles. Each
    // picture is set and faded in once its pixels arrived, so that nothing draws a picture without
    // pixels meanwhile; without a picture of that name the named stand-in is shown.
    house->pictureLoads_.clear();
    const std::pair<engine::Ref<engine::Image>, std::shared_ptr<const engine::Sprite>> pictures[] = {
        {house->bgImage, look->BGImage}, {house->roadImage, look->RoadImage}};
    for (const auto& picture : pictures) {
      engine::Ref<engine::Image> target = picture.first;
      const std::shared_ptr<const engine::Sprite> named = picture.second;
      auto show = [target](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* shown = target.Get()) {
          shown->sprite(std::move(sprite));
          engine::DOFade(shown, 1.0f, 0.5f);
        }
      };
      // Nothing needs loading when the look names no picture or its sprite already has a texture;
      // a null sprite is passed on too and clears the image.
      if (!named || named->texture) {
        show(named);
        continue;
      }
      auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
          named->name, [show, named](std::shared_ptr<engine::SpriteAsset> asset) {
            show(asset && asset->sprite() ? asset->sprite() : named);
          });
      // The list keeps the loader alive after this callback returns; the next look to arrive
      // clears the list first.
      house->pictureLoads_.push_back(loader);
      loader->Load();
    }
  };
  CPerSceneCacheQueueHelper<CL_ExpeditionHouseUIPrefab_PerChapterDataSO> request(id, onLoaded);
  request.Load();
}

void CL_ExpeditionHouseUIPrefab::SetHouseLevel(int32_t level) {
  // The cache starts at the smallest int32, so the first level gets through even when it is 0.
  if (level == levelCache) return;
  levelCache = level;
  for (const auto& image : houseImages)
    if (engine::Image* i = image.Get()) i->gameObject()->SetActive(false);
  // Level 3 shows houseImages[2]; level 0 or a level beyond the list leaves them all hidden.
  if (level >= 1 && static_cast<size_t>(level - 1) < houseImages.size())
    if (engine::Image* i = houseImages[static_cast<size_t>(level - 1)].Get()) i->gameObject()->SetActive(true);
  ReStartPeopleRenderData(level);
}

void CL_ExpeditionHouseUIPrefab::ReStartPeopleRenderData(int32_t level) {
  engine::RectTransform* root = CharRenderRoot.Get();
  if (!root) return;
  // Counting down keeps the remaining indices valid whether a child leaves at once or at the end
  // of the frame.
  for (int32_t i = root->childCount() - 1; i >= 0; --i) engine::Object::Destroy(root->GetChild(i)->gameObject());
  if (level == 0 || peopleImages.empty()) return;
  // Level 3 makes four walkers, each from a template drawn anew, so the same template can appear
  // more than once.
  for (int32_t i = 0; i < level + 1; ++i) {
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(peopleImages.size())));
    if (auto* walker = peopleImages[pick].Get()) {
      auto* made = engine::Object::Instantiate(walker, root);
      made->gameObject()->SetActive(true);
    }
  }
}
