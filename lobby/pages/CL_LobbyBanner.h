#pragma once
// One banner of the carousel: its picture, fetched from the image address through the on-disk image
// cache with the loading picture in its place meanwhile (when the address gives no picture, the
// bundled sprite named after the address's file stands in: "…/winter.png" is "banner_winter"), and
// what a press opens: a web address in the system's browser (http and https only) or a lobby page
// through its menu button. It is the item of the carousel's scroll view, bound to one banner at a
// time.
#include <memory>
#include <string>
#include <tuple>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/ui/Image.h"
#include "lobby/pages/BannerModel.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_LobbyBanner : public BaseScrollViewItem<BannerModel> {
 public:
  engine::Ref<engine::Image> _image;
  // Shown while the picture comes.
  engine::AssetRef<engine::SpriteAsset> _loadingTexture;
  engine::Ref<CL_BottomMenu_MenuBtn> _menuButton;
  engine::Ref<IUI_Button> _button;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_LobbyBanner, _image), CLIENT_FIELD(CL_LobbyBanner, _loadingTexture),
                             CLIENT_FIELD(CL_LobbyBanner, _menuButton),
                      CLIENT_FIELD(CL_LobbyBanner, _button)};
  }

  // Whether an address may go to the system's browser.
  static bool IsWebAddress(const std::string& url);
  // The sprite id of an image address: "banner_" and its file's name without the extension; empty
  // when the name holds anything but letters, digits, "_" and "-".
  static std::string ImageAssetId(const std::string& url);

  void SetData(const BannerModel& model);
  const BannerModel& Model() const { return _bannerModel; }
  void OnPressed();
  // Whether the picture shown came from the image address (not the loading picture or the bundle).
  bool ShowsAddressPicture() const { return fromAddress_; }

  void OnSetData(const std::shared_ptr<BannerModel>& model, int32_t /*slotId*/) override {
    if (model) SetData(*model);
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Loads the picture and shows it on the banner, unless the banner shows another by then.
  static engine::IEnumerator LoadImage(engine::Ref<CL_LobbyBanner> self, std::string url);

  BannerModel _bannerModel;
  int subscription_ = 0;
  std::string imageUrl_;
  bool fromAddress_ = false;
  std::shared_ptr<void> heldImage_;    // the bundled picture's loader, released with the banner
  std::shared_ptr<void> heldLoading_;  // the loading picture's loader
};
