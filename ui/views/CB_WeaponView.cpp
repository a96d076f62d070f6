#include "ui/views/CB_WeaponView.h"

#include "engine/base/Debug.h"

void CB_WeaponView::GeneralSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool setIcon) {
  if (!ad) {
    engine::Debug::LogError("ad == null, GeneralSet(CB_ActionData ad, EWeaponQuality quality, bool setIcon = true) ");
    return;
  }
  actionId_ = ad->RowId();
  if (setIcon && ad->m_desc) iconAssetId_ = ad->m_desc->m_iconAssetId.str();
  quality_ = quality;
  cost_ = ad->m_SP;
  damageShown_ = false;
}

void CB_WeaponView::ShowDamageNumber(bool show) { damageShown_ = show; }

void CB_WeaponView::ShowWeaponQuality(bool show) { qualityShown_ = show; }
