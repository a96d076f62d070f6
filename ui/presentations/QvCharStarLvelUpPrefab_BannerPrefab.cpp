/*
 * Registers the banner component and picks its visible halves by list position, so a count of 3
 * lights index 2 on each side.
 */
#include "ui/presentations/QvCharStarLvelUpPrefab_BannerPrefab.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvCharStarLvelUpPrefab_BannerPrefab);

void QvCharStarLvelUpPrefab_BannerPrefab::SetToRarity(int32_t starCount) {
  for (const auto* list : {&fiveBannerL, &fiveBannerR}) {
    for (const auto& image : *list)
      if (image) image->enabled(false);
    const int32_t index = starCount - 1;
    // The range is checked per list, so a side with too few images stays dark while the other
    // still lights.
    if (index >= 0 && static_cast<size_t>(index) < list->size())
      if (engine::Image* image = (*list)[static_cast<size_t>(index)].Get()) image->enabled(true);
  }
}
