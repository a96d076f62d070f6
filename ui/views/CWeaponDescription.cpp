#include "ui/views/CWeaponDescription.h"

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

void CWeaponDescription::SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality) {
  if (!ad) {
    engine::Debug::LogError("CWeaponDescription.SetWeapon: no weapon action");
    return;
  }
  actionId_ = ad->RowId();
  quality_ = quality;
  ownerUnitId_ = ad->m_param() ? ad->m_param()->GetString("OwnerUnitId", "") : std::string();
}
