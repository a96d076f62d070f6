#pragma once
// One banner of the carousel: its image address, and what a press opens: a web address in the
// system's browser (http and https only) or a lobby page through its menu button.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "lobby/pages/BannerModel.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "ui/widgets/IUI_Button.h"

class CL_LobbyBanner : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> _image;
  engine::Ref<CL_BottomMenu_MenuBtn> _menuButton;
  engine::Ref<IUI_Button> _button;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_LobbyBanner, _image), CLIENT_FIELD(CL_LobbyBanner, _menuButton),
                      CLIENT_FIELD(CL_LobbyBanner, _button)};
  }

  // Whether an address may go to the system's browser.
  static bool IsWebAddress(const std::string& url);

  void OnSetData(const BannerModel& model, int32_t slotId) { SetData(model); }
  void SetData(const BannerModel& model);
  const BannerModel& Model() const { return _bannerModel; }
  void OnPressed();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  BannerModel _bannerModel;
  int subscription_ = 0;
};
