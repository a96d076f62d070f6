/*
 * Converts the first part named "cutin" of a data asset into the cut-in settings of one unit: the
 * text is parsed into a Stored record, then copied member by member, with each min and max colour
 * pair joined into one gradient.
 */
#include "ui/presentations/QvGetCharPrefab_SSRRendererPerCharDataSO.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

std::shared_ptr<QvGetCharPrefab_SSRRendererPerCharDataSO> QvGetCharPrefab_SSRRendererPerCharDataSO::FromDataAsset(
    const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    // Null parts are skipped. The first match decides, so a second "cutin" part is not tried when
    // the first is unreadable.
    if (!part || part->name != "cutin") continue;
    Stored stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable cut-in data: " + error);
      return nullptr;
    }
    auto made = std::make_shared<QvGetCharPrefab_SSRRendererPerCharDataSO>();
    made->burstFullScreenVFXStartColor = Gradient(stored.burstColorMin, stored.burstColorMax);
    made->fullScreenVFXStartColor = Gradient(stored.fullScreenColorMin, stored.fullScreenColorMax);
    made->charPosFrom = stored.charPosFrom;
    made->charPosTo = stored.charPosTo;
    made->charScaleFrom = stored.charScaleFrom;
    made->charScaleTo = stored.charScaleTo;
    made->BGMulColor = stored.BGMulColor;
    return made;
  }
  engine::Debug::LogError(data.name + ": no cut-in data part \"cutin\"");
  return nullptr;
}
