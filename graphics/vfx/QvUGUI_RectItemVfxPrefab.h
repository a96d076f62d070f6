#pragma once
// The flash over an item icon as a reward list reveals it: the icon pops in with an overshoot, a
// glow and a flare grow and fade, and an important item gets a larger second glow and a slowly
// turning flare that stays faintly or fades too. Callers wait BlockTime before the next icon.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"

class QvUGUI_RectItemVfxPrefab : public engine::Cloneable<QvUGUI_RectItemVfxPrefab, engine::MonoBehaviour> {
 public:
  engine::Ease normalItemEaseMethod = engine::Ease::OutBack;
  engine::Ease importantItemEaseMethod = engine::Ease::OutBack;
  float normalItemAnimTime = 0.2f;
  float importantItemAnimTime = 0.4f;
  float normalItemBlockTime = 0.1f;
  float importantItemBlockTime = 0.4f;
  engine::Ref<engine::Image> anyItemEffectImage;
  engine::Ref<engine::Image> anyItemEffectFlareImage;
  engine::Ref<engine::Image> importantItemEffectImage;
  engine::Ref<engine::Image> importantItemEffectFlareImage;
  engine::Ref<engine::Transform> animRoot;
  bool _isImportantItemCache = false;
  bool _shouldFadeOutFlareCache = false;

  float ItemAnimTime() const { return _isImportantItemCache ? importantItemAnimTime : normalItemAnimTime; }
  engine::Ease ItemEaseMethod() const { return _isImportantItemCache ? importantItemEaseMethod : normalItemEaseMethod; }
  float BlockTime() const { return _isImportantItemCache ? importantItemBlockTime : normalItemBlockTime; }

  // Hides the four images, transparent, and remembers how the next play looks.
  void SetUp(bool isImportant, bool shouldFadeFlare);
  void PlayAnim();
  // Under the parent at its origin, set up and played.
  void AutoPlayAt(engine::Transform* parent, bool isImportant, bool shouldFadeFlare);

  bool IsImportant() const { return _isImportantItemCache; }
  bool FadesFlare() const { return _shouldFadeOutFlareCache; }
  // How often the effect was played.
  int32_t PlayCount() const { return plays_; }

  static constexpr auto Fields() {
    using V = QvUGUI_RectItemVfxPrefab;
    return record::FieldList{CLIENT_FIELD(V, normalItemEaseMethod),    CLIENT_FIELD(V, importantItemEaseMethod),
                             CLIENT_FIELD(V, normalItemAnimTime),      CLIENT_FIELD(V, importantItemAnimTime),
                             CLIENT_FIELD(V, normalItemBlockTime),     CLIENT_FIELD(V, importantItemBlockTime),
                             CLIENT_FIELD(V, anyItemEffectImage),      CLIENT_FIELD(V, anyItemEffectFlareImage),
                             CLIENT_FIELD(V, importantItemEffectImage), CLIENT_FIELD(V, importantItemEffectFlareImage),
                             CLIENT_FIELD(V, animRoot)};
  }

 private:
  int32_t plays_ = 0;
};
