#pragma once
// One costume of the costume store: its name, description and price, the unit that wears it, the
// item views of its skins and a preview of the unit wearing it, as the 2D portrait or as the 3D
// model on its stage. The preview needs no ownership: a level-1 stand-in of the unit wears the
// skin as its only accessory. The buy button goes through the purchase flow.
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/QvGenericRTRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CL_CostumeStore_CostumeItem.h"
#include "lobby/store/ProductData.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

struct AccessoryData;
class CB_UnitData;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;

class CL_CostumeStore_DetailPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "DetailPage";
  enum PreviewMode : int { preview2D = 0, preview3D = 1 };
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using CostumeItemData = CL_CostumeStore_CostumeItemData;

  engine::Ref<engine::Image> spotLight2D, spotLight3D;
  engine::Ref<engine::Text> costumeName, costumeDesc, unitName, priceLabel;
  engine::Ref<engine::Image> priceIcon, unitCircleIcon;
  engine::Ref<CItemView> itemView3D, itemView2D;
  engine::Ref<IUI_Button> buyButton, button2DMode, button3DMode;
  engine::Ref<engine::GameObject> previewMode, buyButtonDisable;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::GameObject> unit2DWarp;
  engine::Ref<engine::Image> unit2DFullImage;
  // The animated portrait a picture asset may ask for, drawn into a texture that its display
  // shows; both are enabled and disabled together.
  engine::Ref<QvGenericRTRenderer> live2DRenderer;
  engine::Ref<engine::RawImage> live2DDisplayUI;
  engine::Ref<engine::GameObject> unit3DWarp;
  engine::Ref<CL_UnitDetail_3DController> unit3DController;
  engine::Ref<CL_Unit3DStageController> stageController;
  engine::Ref<engine::GameObject> questionMark3D;
  engine::Ref<engine::GameObject> PaidTokenGameObject;
  engine::Ref<engine::Text> PaidTokenAmount;

  static constexpr auto Fields() {
    using C = CL_CostumeStore_DetailPage;
    return record::FieldList{
        CLIENT_FIELD(C, spotLight2D),     CLIENT_FIELD(C, spotLight3D),      CLIENT_FIELD(C, costumeName),
        CLIENT_FIELD(C, costumeDesc),     CLIENT_FIELD(C, unitName),         CLIENT_FIELD(C, priceLabel),
        CLIENT_FIELD(C, priceIcon),       CLIENT_FIELD(C, unitCircleIcon),   CLIENT_FIELD(C, itemView3D),
        CLIENT_FIELD(C, itemView2D),      CLIENT_FIELD(C, buyButton),        CLIENT_FIELD(C, button2DMode),
        CLIENT_FIELD(C, button3DMode),    CLIENT_FIELD(C, previewMode),      CLIENT_FIELD(C, buyButtonDisable),
        CLIENT_FIELD(C, Transition),      CLIENT_FIELD(C, unit2DWarp),       CLIENT_FIELD(C, unit2DFullImage),
        CLIENT_FIELD(C, live2DRenderer),  CLIENT_FIELD(C, live2DDisplayUI),
        CLIENT_FIELD(C, unit3DWarp),      CLIENT_FIELD(C, unit3DController), CLIENT_FIELD(C, stageController),
        CLIENT_FIELD(C, questionMark3D),  CLIENT_FIELD(C, PaidTokenGameObject), CLIENT_FIELD(C, PaidTokenAmount)};
  }

  void SetCostumePackage(const std::shared_ptr<CostumeItemData>& costume);
  void SetPreviewData(int mode);
  void SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  void SetPreviewUnit(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  void Set2DUnit(const std::shared_ptr<CB_UnitData>& unitData);
  void Set3DUnit(const std::shared_ptr<Unit>& unit);
  engine::IEnumerator Setup3DController(std::shared_ptr<Unit> unit, std::shared_ptr<CB_UnitData> unitData);
  void Buy();

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;

  int CurrentMode() const { return _previewMode; }
  void CurrentMode(int mode);
  const std::shared_ptr<Unit>& PreviewUnit() const { return _invUnit; }
  const std::shared_ptr<AccessoryData>& PreviewAccessory() const { return _accessoryData; }
  const std::string& Skin2DId() const { return _skin2DId; }
  const std::string& Skin3DId() const { return _skin3DId; }
  const std::shared_ptr<CostumeItemData>& Costume() const { return _costumeData; }
  bool Loading3D() const { return static_cast<bool>(_load3DTask); }
  // Whether the last portrait request has been answered (a still picture shown or none found).
  bool PortraitSettled() const { return !_fullImageLoader || _fullImageLoader->IsLoadEnded(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  std::shared_ptr<CB_UnitData> UnitDataOf(const std::shared_ptr<Unit>& unit) const;

  int _previewMode = preview3D;
  std::shared_ptr<Unit> _invUnit;
  std::shared_ptr<AccessoryData> _accessoryData;
  std::string _skin2DId, _skin3DId;
  engine::Coroutine _load3DTask;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> _fullImageLoader;
  std::shared_ptr<CostumeItemData> _costumeData;
  std::shared_ptr<ProductData> _productData;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> priceIconLoader, unitCircleIconLoader;
  bool _animated = false;
  bool bound_ = false;
  int subscriptions_[3] = {0, 0, 0};
};
