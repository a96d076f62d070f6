#pragma once
// The banner of a star count: five left and five right halves, one pair per count from 1 to 5, of
// which only the pair of the count shows.
#include <cstdint>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"

class QvCharStarLvelUpPrefab_BannerPrefab
    : public engine::Cloneable<QvCharStarLvelUpPrefab_BannerPrefab, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<engine::Image>> fiveBannerL;
  std::vector<engine::Ref<engine::Image>> fiveBannerR;

  static constexpr auto Fields() {
    using B = QvCharStarLvelUpPrefab_BannerPrefab;
    return record::FieldList{CLIENT_FIELD(B, fiveBannerL), CLIENT_FIELD(B, fiveBannerR)};
  }

  // Disables every half, then enables the pair of `starCount` (1 to 5); other counts show none.
  void SetToRarity(int32_t starCount);
};
