/*
 * Runs a message box from opening to removal. Set fills in the texts, the buttons and an optional
 * bar showing an item's count before and after use, then starts Opening, which accepts answers
 * after 0.3 s and may count down to closing by itself. Buttons and the back key meet in Answer,
 * which hands the result to the callback; the box then stays open until something dismisses it.
 * Dismiss stops answers at once, while the object lives one more second for its closing animation.
 */
#include "ui/popups/CUI_MessageBox.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/base/CLog.h"
#include "core/text/Utf16.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"
#include "core/app/CGlobalManager.h"

namespace {
const char* TypeName(CUI_MessageBox::MessageBoxType t) { return t == CUI_MessageBox::MessageBoxType::YES_NO ? "YES_NO" : "OK"; }

void Show(engine::Component* c, bool on) {
  if (c && c->gameObject()) c->gameObject()->SetActive(on);
}

// Characters counted as UTF-16 code units.
int32_t Units(const engine::Text* t) { return t ? static_cast<int32_t>(utf16::Length(t->text())) : 0; }
}  // namespace

// Without an inventory item the count starts at 0 and the passed id is used, so a usage of 3 gives
// 0 to -3. The negative count is kept, as LateUpdate marks it.
CUI_MessageBox::ItemConsume CUI_MessageBox::ItemConsume::FromInvItem(const CPlayerInfo::CInventory::Item* item,
                                                                     int32_t usage, const std::string& itemId) {
  ItemConsume c;
  c.itemId = item ? item->ItemId : itemId;
  c.countFrom = item ? item->Quantity : 0;
  c.countTo = c.countFrom - usage;
  return c;
}

std::string CUI_MessageBox::MessageText() const { return Message ? Message->text() : std::string(); }

void CUI_MessageBox::Set(const std::string& text, MessageBoxType type, const std::optional<ItemConsume>& itemConsume,
                         const CUI_MessageBoxParam* param, Callback callback) {
  if (param) _param = *param;
  CLog::Debug("Showing message box of type: " + std::string(TypeName(type)) + ", with text: " + text, "MessageBox");
  bool yesNo = type == MessageBoxType::YES_NO;
  Show(Yes.Get(), yesNo);
  Show(No.Get(), yesNo);
  Show(Ok.Get(), !yesNo);
  _callback = std::move(callback);
  if (Message) Message->text(text);
  Show(TimerMessage.Get(), _param.ShowAutoDismissTimerMessage);
  _itemConsume = itemConsume;
  std::shared_ptr<CItemData> item;
  if (_itemConsume) item = CDatabase::Item().GetData(_itemConsume->itemId);
  if (_itemConsume && item) {
    if (auto* bar = ItemConsumeBarGO.Get()) bar->SetActive(true);
    // The icon stays hidden until its sprite arrives.
    Show(ItemIcon.Get(), false);
    // Lets go of an earlier load before its loader is replaced, in case Set runs again on the same
    // box.
    if (ConsumedItemLoader) ConsumedItemLoader->Unload();
    // The sprite may arrive after the box is gone, so the callback holds a reference that turns
    // empty and not the plain pointer.
    engine::Ref<CUI_MessageBox> self(this);
    ConsumedItemLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
        item->m_iconId(), [self](std::shared_ptr<engine::SpriteAsset> asset) {
          CUI_MessageBox* box = self.Get();
          engine::Image* icon = box ? box->ItemIcon.Get() : nullptr;
          if (!icon || !asset || !asset->sprite()) return;
          icon->sprite(asset->sprite());
          Show(icon, true);
        });
    ConsumedItemLoader->Load();
    if (ItemConsumeCountFrom) ItemConsumeCountFrom->text(std::to_string(_itemConsume->countFrom));
    if (ItemConsumeCountTo) ItemConsumeCountTo->text(std::to_string(_itemConsume->countTo));
    // The layout measures the two count texts, so it has to come after they are set.
    updateItemConsumeBarLayout();
  } else if (auto* bar = ItemConsumeBarGO.Get()) {
    bar->SetActive(false);
  }
  CUI_BuiltinBoxes::Caption(Ok.Get(), "OK");
  CUI_BuiltinBoxes::Caption(Yes.Get(), "YES");
  CUI_BuiltinBoxes::Caption(No.Get(), "NO");
  canPress_ = false;
  if (anim) anim->Play("MessageBoxIn");
  StartCoroutine(Opening());
}

engine::IEnumerator CUI_MessageBox::Opening() {
  co_yield engine::WaitForSeconds(0.3f);
  // A box dismissed while it opened stays shut: it answers nobody.
  if (dismissed) co_return;
  canPress_ = true;
  if (!_param.AutoDismiss) co_return;
  int32_t elapsed = 0;
  auto format = [this](int32_t remaining) {
    std::vector<std::string> args{std::to_string(remaining)};
    return CUI_Utility::FormatText(_param.AutoDismissTimerMessageFormat, args);
  };
  if (_param.ShowAutoDismissTimerMessage && TimerMessage) TimerMessage->text(format(_param.AutoDismissTime));
  // For a time of 3 the label shows 3, 2, 1 and 0, then the box closes. A time of 0 closes it as
  // soon as the opening delay is over. The seconds are real ones, while the opening delay follows
  // game time.
  while (elapsed < _param.AutoDismissTime) {
    co_yield engine::WaitForSecondsRealtime(1.0f);
    ++elapsed;
    if (_param.ShowAutoDismissTimerMessage && TimerMessage) TimerMessage->text(format(_param.AutoDismissTime - elapsed));
  }
  // The player may have closed the box during the countdown, and then the auto-dismiss callback
  // must not run. Otherwise Dismiss goes first, so the callback meets a box that is already shut.
  if (!dismissed) {
    auto done = _param.AutoDismissCallback;
    Dismiss();
    if (done) done();
  }
}

// Places the parts by the number of characters in the counts. For "12" to "9", f is 2 and t is 1:
// the bar is 3 * 30 + 325 = 415 wide, the first count sits at 176, the arrow at 278 and the second
// count at 347.
void CUI_MessageBox::updateItemConsumeBarLayout() {
  const int32_t f = Units(ItemConsumeCountFrom.Get());
  const int32_t t = Units(ItemConsumeCountTo.Get());
  auto rtOf = [](engine::Component* c) { return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr; };
  if (auto* bar = ItemConsumeBarGO ? dynamic_cast<engine::RectTransform*>(ItemConsumeBarGO->transform()) : nullptr)
    bar->sizeDelta({static_cast<float>((f + t) * 30 + 325), 50.0f});
  if (auto* from = rtOf(ItemConsumeCountFrom.Get())) {
    from->sizeDelta({static_cast<float>(f * 60), from->sizeDelta().y});
    from->anchoredPosition({static_cast<float>(f * 15 + 146), 0.0f});
  }
  if (auto* arrow = ItemConsumeArrow.Get()) arrow->anchoredPosition({static_cast<float>(f * 30 + 218), 0.0f});
  if (auto* to = rtOf(ItemConsumeCountTo.Get())) {
    to->sizeDelta({static_cast<float>(t * 60), to->sizeDelta().y});
    to->anchoredPosition({static_cast<float>(t * 15 + f * 30 + 272), 0.0f});
  }
}

void CUI_MessageBox::LateUpdate() {
  if (!_itemConsume) return;
  // Swings between 0 and 1. As the green and blue of a negative count it moves the text between
  // red and white, and a count of 0 or more keeps its colour.
  float b = std::fabs(std::sin(7.0f * engine::Time::timeSinceLevelLoad()));
  auto pulse = [b](engine::Text* text, int32_t count) {
    if (!text || count >= 0) return;
    engine::Color c = text->color();
    text->color(engine::Color(1.0f, b, b, c.a));
  };
  pulse(ItemConsumeCountFrom.Get(), _itemConsume->countFrom);
  pulse(ItemConsumeCountTo.Get(), _itemConsume->countTo);
}

void CUI_MessageBox::Answer(Result result) {
  // Holds back answers during the opening delay and after dismissal, for the buttons and the back
  // key alike.
  if (!canPress_) return;
  // A box opened without a callback still closes on any answer, or nothing but a scene change
  // would ever take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  // A copy: the callback may dismiss the box and drop its own slot.
  Callback c = _callback;
  c(this, result);
}

void CUI_MessageBox::Start() {
  if (IUI_Button* b = Ok.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::OK); });
  if (IUI_Button* b = Yes.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::YES); });
  if (IUI_Button* b = No.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::NO); });
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  // A box dismissed in the frame it opened does not come back onto the overlay.
  if (overlay && !dismissed && !overlay->IsItemInManage(this)) overlay->AddOverlayItem(this);
  engine::Ref<CUI_MessageBox> self(this);
  sceneSubscription_ = engine::SceneManager::activeSceneChanged().Add([self](engine::Scene, engine::Scene) {
    if (CUI_MessageBox* box = self.Get()) box->Dismiss();
  });
}

void CUI_MessageBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  // Back counts as NO even on a box that shows just the OK button, so callbacks of such boxes can
  // receive it too.
  Answer(Result::NO);
}

void CUI_MessageBox::Dismiss() {
  // A second call does nothing, so a button, the countdown and a scene change can each dismiss the
  // box without closing it twice.
  if (IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy() || dismissed) return;
  canPress_ = false;
  dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (anim) anim->Play("MessageBoxOut");
  engine::Object::Destroy(gameObject(), 1.0f);
}

void CUI_MessageBox::OnDestroy() {
  if (ConsumedItemLoader) ConsumedItemLoader->Unload();
  ConsumedItemLoader.reset();
  // The scene event outlives the box, so its handler is taken off here and does not pile up with
  // each box opened.
  if (sceneSubscription_) engine::SceneManager::activeSceneChanged().Remove(sceneSubscription_);
  CUI_OverlayItem::OnDestroy();
}
