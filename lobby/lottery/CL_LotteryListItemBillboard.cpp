/*
 * Fills a billboard card with two separately loaded pictures, a caption text and a next-button
 * callback. Setup may run again on the same card: it unloads both former loaders, blanks the
 * images, starts new loads and swaps the callback. The button listener is added once in Start and
 * looks the callback up at each press, so a refill needs no new listener.
 */
#include "lobby/lottery/CL_LotteryListItemBillboard.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "core/device/CPlayerSetting.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryListItemBillboard);

void CL_LotteryListItemBillboard::Awake() { Bind(); }

void CL_LotteryListItemBillboard::Bind() {
  // Awake, Start and Setup all come through here; the first call looks up the children and later
  // ones do nothing.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(Image, root, "Image");
  TemplateViews::Bind(ImageText, root, "ImageText");
  TemplateViews::Bind(Caption, root, "Caption");
  if (!NextButton) NextButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "NextButton"));
}

void CL_LotteryListItemBillboard::Start() {
  Bind();
  engine::Ref<CL_LotteryListItemBillboard> self(this);
  if (IUI_Button* b = NextButton.Get())
    b->OnPressed.Add([self](IUI_Button* button) {
      CL_LotteryListItemBillboard* card = self.Get();
      if (card && card->_onPressed) card->_onPressed(button);
    });
}

std::string CL_LotteryListItemBillboard::CaptionAssetId(const std::string& prefix, const std::string& language) {
  // No separator is added: "X_" with "en" gives "X_en", while "X" with "en" would give "Xen".
  return prefix + language;
}

std::shared_ptr<CL_LotteryListItemBillboard::Loader> CL_LotteryListItemBillboard::LoadInto(engine::Ref<engine::Image> image,
                                                                                            const std::string& id) {
  if (engine::Image* i = image.Get()) {
    i->sprite(nullptr);
    i->color(engine::Color(0, 0, 0, 0));
  }
  auto loader = std::make_shared<Loader>(id, [image](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* i = image.Get();
    // Leaving early keeps the image transparent, as it was blanked above.
    if (!i || !asset || !asset->sprite()) return;  // the card went, or the picture is not there
    i->sprite(asset->sprite());
    i->color(engine::Color::white());
  });
  loader->Load();
  return loader;
}

void CL_LotteryListItemBillboard::Setup(LotteryListItemBillboardData data) {
  Bind();
  imageId_ = data.imageFilename;
  if (imageLoader) imageLoader->Unload();
  if (imageTextLoader) imageTextLoader->Unload();
  imageLoader = LoadInto(Image, data.imageFilename);
  imageTextLoader = LoadInto(ImageText, CaptionAssetId(data.imageTextFilename, CPlayerSetting::Language()));
  if (engine::Text* t = Caption.Get()) t->text(data.caption);
  _onPressed = std::move(data.NextButtonOnPressed);
}

void CL_LotteryListItemBillboard::OnDestroy() {
  if (imageLoader) imageLoader->Unload();
  if (imageTextLoader) imageTextLoader->Unload();
  imageLoader.reset();
  imageTextLoader.reset();
}
