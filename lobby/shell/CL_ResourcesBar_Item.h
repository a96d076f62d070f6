#pragma once
// One counter of the resources bar. It shows one of three forms: an icon with a number (and an
// optional shop button), a caption with a text, or the stamina gauge with its refill button.
// Exactly one form is visible once the entry has been set; each setter switches to its form.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_ItemListItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_ResourcesBar_Item : public CUI_ItemListItem {
 public:
  enum class EType : int32_t { NONE = 0, ITEM = 1, TEXT = 2, STAMINA = 3 };
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  class CTypeMachine {
   public:
    virtual ~CTypeMachine() = default;
    CL_ResourcesBar_Item* rbItem = nullptr;
    virtual void OnSetup() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnFrameUpdate() {}
  };

  class CTypeMachine_Item : public CTypeMachine {
   public:
    engine::Ref<engine::GameObject> BaseGO;
    engine::Ref<engine::Image> SpriteAssigner;
    engine::Ref<engine::Image> ItemIconSpriteAssigner;
    engine::Ref<engine::Text> Count;
    engine::Ref<engine::GameObject> ShopBtn;
    std::unique_ptr<CLoadHelper<engine::SpriteAsset>> ItemLoader;

    void OnSetup() override { OnExit(); }
    void OnEnter() override;
    void OnExit() override;
    void SetIcon(const SpritePtr& sprite, const std::string& text);
    void SetItemIcon(const std::string& iconId, const std::string& text, bool deactiveAtLoad);
    void ShowShopBtn(bool show);
    void SetWeaponLayout(bool weapon);
    void ReleaseLoader();
  };

  class CTypeMachine_Text : public CTypeMachine {
   public:
    engine::Ref<engine::GameObject> BaseGO;
    engine::Ref<engine::Text> Caption;
    engine::Ref<engine::Text> Text;

    void OnSetup() override { OnExit(); }
    void OnEnter() override { Show(true); }
    void OnExit() override { Show(false); }

   private:
    void Show(bool show);
  };

  class CTypeMachine_Stamina : public CTypeMachine {
   public:
    engine::Ref<engine::GameObject> StainaGO;
    engine::Ref<engine::Image> StaminaBarUp;
    engine::Ref<engine::Image> StaminaBarDown;
    engine::Ref<engine::Text> StaminaNumber;
    engine::Ref<IUI_Button> StaminaRefillBtn;
    float staminaBarAmountBuff = 0.0f;
    float staminaBarAmount = 0.0f;
    float staminaUsing = 0.0f;
    int32_t staminaMax = 1;
    int32_t stamina = 0;

    void OnSetup() override;
    void OnEnter() override;
    void OnExit() override;
    void OnFrameUpdate() override;
    void UpdateStamina();
    void OnRefillPressed();
  };

  // The parts of the three forms as the template wires them; each form takes its own at creation.
  engine::Ref<engine::GameObject> ItemBaseGO;
  engine::Ref<engine::Image> ItemSpriteAssigner;
  engine::Ref<engine::Image> ItemIconSpriteAssigner;
  engine::Ref<engine::Text> ItemCount;
  engine::Ref<engine::GameObject> ItemShopBtn;
  engine::Ref<engine::GameObject> TextBaseGO;
  engine::Ref<engine::Text> TextCaption;
  engine::Ref<engine::Text> TextText;
  engine::Ref<engine::GameObject> StainaGO;
  engine::Ref<engine::Image> StaminaBarUp;
  engine::Ref<engine::Image> StaminaBarDown;
  engine::Ref<engine::Text> StaminaNumber;
  engine::Ref<IUI_Button> StaminaRefillBtn;

  static constexpr auto Fields() {
    using I = CL_ResourcesBar_Item;
    return record::FieldList{CLIENT_FIELD(I, ItemBaseGO),     CLIENT_FIELD(I, ItemSpriteAssigner),
                      CLIENT_FIELD(I, ItemIconSpriteAssigner), CLIENT_FIELD(I, ItemCount),
                      CLIENT_FIELD(I, ItemShopBtn),    CLIENT_FIELD(I, TextBaseGO),
                      CLIENT_FIELD(I, TextCaption),    CLIENT_FIELD(I, TextText),
                      CLIENT_FIELD(I, StainaGO),       CLIENT_FIELD(I, StaminaBarUp),
                      CLIENT_FIELD(I, StaminaBarDown), CLIENT_FIELD(I, StaminaNumber),
                      CLIENT_FIELD(I, StaminaRefillBtn)};
  }

  CL_ResourcesBar_Item() = default;
  // A copy (a clone of the list's first entry) builds its own forms when it wakes.
  CL_ResourcesBar_Item(const CL_ResourcesBar_Item& other);

  std::shared_ptr<CTypeMachine_Item> itemMachine;
  std::shared_ptr<CTypeMachine_Text> textMachine;
  std::shared_ptr<CTypeMachine_Stamina> staminaMachine;
  CTypeMachine* currentMachine = nullptr;
  EType currentType = EType::NONE;

  void SetIcon(const SpritePtr& sprite, int64_t number);
  void SetIcon(const SpritePtr& sprite, const std::string& text);
  void SetItemIcon(const std::string& iconId, const std::string& text, bool deactiveAtLoad);
  void SetItemIcon(const std::string& iconId, int64_t number, bool deactiveAtLoad);
  void ShowShopBtn(bool show);
  void SetText(const std::string& caption, const std::string& text);
  void SetWeapon(const std::string& caption, const std::string& text);
  void SetStamina();
  // Stamina about to be spent, in hundredths like the stamina itself; 0 ends the preview.
  void SetStaminaUsing(int32_t stamina);
  void SetMachine(EType type);

  // "99999999+" above 99,999,998, otherwise the decimal digits.
  static std::string NumberText(int64_t number);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildForms();
};

CLIENT_ENUM(CL_ResourcesBar_Item::EType, NONE, ITEM, TEXT, STAMINA);
