#pragma once
// The banner carousel's scroll view: one page per banner, side by side in one row of columns, each
// page a banner view taken from the view's pool (its first banner view is the template). The
// carousel sizes the pool so that every page keeps a view of its own.
#include "engine/object/Component.h"
#include "lobby/pages/BannerModel.h"
#include "lobby/pages/CL_LobbyBanner.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CL_BannerView : public engine::Cloneable<CL_BannerView, CUI_ScrollViewLayout<CL_LobbyBanner, BannerModel>> {
 protected:
  void Awake() override;
};
