/*
 * Fills reusable cells of a horizontal option strip with a plain colour or a loaded sprite, and
 * decides which edge markers the strip shows. The layout writes the Selected flag of its models
 * and hands them to the base scroll view, and a cell then receives one through OnSetData. A press
 * goes the other way, from the cell's button through Press to the callback kept in the model, so
 * the cell does not change the selection itself. Since cells are reused, image loads are numbered
 * and a late answer for an earlier option is dropped.
 */
#include "lobby/social/guild/CL_GuildPage_SingleSelectItemScrollViewItem.h"

#include "assets/loading/CLoadHelper.h"
#include "core/math/RectTransformExtension.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_SingleSelectItemScrollViewItem);
CLIENT_REGISTER_COMPONENT(CL_GuildPage_SingleSelectItemScrollViewLayout);

namespace {
constexpr float kGuildStripEdge = 25.0f;
}  // namespace

void CL_GuildPage_SingleSelectItemScrollViewItem::Start() {
  // One subscription id is kept, so a second subscription would call Press twice for one click and
  // leave the first handler on the button after OnDestroy.
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_GuildPage_SingleSelectItemScrollViewItem> self(this);
  if (IUI_Button* b = _selectButton.Get())
    subscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_GuildPage_SingleSelectItemScrollViewItem* item = self.Get()) item->Press();
    });
}

void CL_GuildPage_SingleSelectItemScrollViewItem::OnDestroy() {
  if (IUI_Button* b = _selectButton.Get(); b && subscription_) b->OnPressed.Remove(subscription_);
  if (imageLoader) imageLoader->Unload();
  imageLoader.reset();
}

void CL_GuildPage_SingleSelectItemScrollViewItem::Press() {
  if (_data && _data->OnPressed) _data->OnPressed(_selectButton.Get(), _data->Id);
}

void CL_GuildPage_SingleSelectItemScrollViewItem::OnSetData(const std::shared_ptr<CL_GuildPage_SingleSelectItemModel>& model, int32_t) {
  _data = model;
  if (!model) return;
  if (!model->ImageAssetId.empty()) {
    LoadImage(model->ImageAssetId, model->Color);
  } else {
    // A swatch: no sprite of an earlier option stays on it.
    if (imageLoader) imageLoader->Unload();
    imageLoader.reset();
    // Raising the number also makes a sprite load still running for the earlier option fail its
    // comparison, so it cannot paint over the swatch.
    ++loads_;
    if (engine::Image* image = _itemImage.Get()) {
      image->sprite(nullptr);
      image->color(model->Color);
    }
  }
  if (engine::GameObject* marker = _selectedMarker.Get()) marker->SetActive(model->Selected);
}

void CL_GuildPage_SingleSelectItemScrollViewItem::LoadImage(const std::string& assetId, engine::Color tint) {
  if (imageLoader) imageLoader->Unload();
  // The old sprite is hidden while the new one loads. If no sprite arrives, the callback returns
  // early and the image stays invisible.
  if (engine::Image* image = _itemImage.Get()) image->color(engine::Color::clear());
  engine::Ref<CL_GuildPage_SingleSelectItemScrollViewItem> self(this);
  const int64_t load = ++loads_;
  imageLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(assetId, [self, tint, load](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_GuildPage_SingleSelectItemScrollViewItem* item = self.Get();
    // A pooled item shows another option by now: that option's load owns the image.
    if (!item || item->loads_ != load || !sprite || !sprite->sprite()) return;
    if (engine::Image* image = item->_itemImage.Get()) {
      image->sprite(sprite->sprite());
      image->color(tint);
    }
  });
  imageLoader->Load();
}

CL_GuildPage_SingleSelectItemScrollViewLayout::Markers CL_GuildPage_SingleSelectItemScrollViewLayout::MarkersFor(
    float contentLeft, float contentRight, float viewportLeft, float viewportRight) {
  // With content from -26 to 1030 in a viewport from 0 to 1000, -26 is below -25 and 30 is above
  // 25, so both markers show; exactly 25 hidden units show none.
  return {contentLeft - viewportLeft < -kGuildStripEdge, contentRight - viewportRight > kGuildStripEdge};
}

void CL_GuildPage_SingleSelectItemScrollViewLayout::Start() {
  Cloneable::Start();
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (engine::Transform* upper = lobby->UpperCanvasWrap.Get())
      if (auto* canvas = upper->gameObject()->GetComponent<engine::Canvas>()) RootCanvas = engine::Ref<engine::Canvas>(canvas);
}

void CL_GuildPage_SingleSelectItemScrollViewLayout::OnViewRefreshed() {
  auto* content = rectTransform();
  engine::RectTransform* viewport = Viewport.Get();
  if (!content || !viewport) return;
  const engine::Rect c = RectTransformExtension::GetGlobalGuiRect(content, RootCanvas.Get());
  const engine::Rect v = RectTransformExtension::GetGlobalGuiRect(viewport, RootCanvas.Get());
  const Markers m = MarkersFor(c.x, c.x + c.width, v.x, v.x + v.width);
  if (engine::GameObject* left = LeftScrollMarker.Get()) left->SetActive(m.left);
  if (engine::GameObject* right = RightScrollMarker.Get()) right->SetActive(m.right);
}

void CL_GuildPage_SingleSelectItemScrollViewLayout::SetDataAndSelect(
    std::vector<std::shared_ptr<CL_GuildPage_SingleSelectItemModel>> models, int32_t index) {
  _models = std::move(models);
  // Each flag is written, so the former choice is cleared too, and an index such as -1 clears them
  // all.
  for (size_t i = 0; i < _models.size(); ++i)
    if (_models[i]) _models[i]->Selected = static_cast<int32_t>(i) == index;
  SetData(_models);
}

// The list is passed by value, so _models is copied before SetDataAndSelect moves the copy back
// into it.
void CL_GuildPage_SingleSelectItemScrollViewLayout::UpdateSelected(int32_t index) { SetDataAndSelect(_models, index); }
