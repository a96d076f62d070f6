/*
 * Runs the lobby's player panel, from the account's values to what is seen on screen. Start hooks
 * up the buttons, waits for the lobby, fills the panel once and then begins the loop that swaps
 * the points and the time left. From then on Update copies the account's stamina into cached
 * values every few frames and eases the bar toward them. The flag _canSwipe ties the parts
 * together: it is false during a swap and at full stamina, and the display button and
 * UpdateStamina act on the loop only while it is true. Callbacks that may come late hold a Ref and
 * look the panel or image up again before touching it.
 */
#include "lobby/shell/CL_TopPlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/events/CLobbyBannerManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"

CLIENT_REGISTER_COMPONENT(CL_TopPlayerInfo);

// Integer division drops the part of a point. Stamina above the maximum is shown as it is, so
// 13000 of 12000 reads "130 / 120".
std::string CL_TopPlayerInfo::StaminaText(int32_t stamina, int32_t maximum) {
  return std::to_string(stamina / 100) + " / " + std::to_string(maximum / 100);
}

std::string CL_TopPlayerInfo::TimeLeftText(std::chrono::milliseconds left) {
  using namespace std::chrono;
  // A time already past counts as zero; otherwise the parts would print with minus signs.
  if (left.count() < 0) left = milliseconds(0);
  const auto hours = duration_cast<std::chrono::hours>(left).count();
  const auto minutes = duration_cast<std::chrono::minutes>(left).count() % 60;
  const auto seconds = duration_cast<std::chrono::seconds>(left).count() % 60;
  char buf[64];
  // Two digits are a minimum width, so 100 hours print in full.
  std::snprintf(buf, sizeof buf, "%02lld : %02lld : %02lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buf;
}

float CL_TopPlayerInfo::StaminaFill(int32_t stamina, int32_t maximum) {
  // Without a maximum there is no ratio to divide: any stamina counts as full and none as empty.
  if (maximum <= 0) return stamina > 0 ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>(stamina) / static_cast<float>(maximum), 0.0f, 1.0f);
}

void CL_TopPlayerInfo::Show(bool show, bool animated) {
  _isShowed = show;
  // The banner and the page menu's input switch at once even when the slide is animated, so a
  // panel on its way out already takes no presses.
  if (CL_LobbyBannerController* banner = Banner.Get()) banner->Show(show);
  if (engine::CanvasGroup* group = PageMenuCanvasGroup.Get()) group->blocksRaycasts(show);
  if (engine::GameObject* collider = PageMenuCollider.Get()) collider->SetActive(show);
  engine::RectTransform* wrap = Wrap.Get();
  engine::CanvasGroup* group = PageMenuCanvasGroup.Get();
  // Ends a slide or fade still running from an earlier call; otherwise it would go on moving the
  // same object against the new target.
  if (wrap) engine::TweenManager::Kill(wrap);
  if (group) engine::TweenManager::Kill(group);
  const float y = show ? 0.0f : kHiddenY;
  const float alpha = show ? 1.0f : 0.0f;
  // Jumps straight to the end state. The x position is kept here as in the slide, since only the
  // height and the alpha belong to showing.
  if (!animated) {
    if (wrap) wrap->anchoredPosition(engine::Vector2(wrap->anchoredPosition().x, y));
    if (group) group->alpha(alpha);
    return;
  }
  if (wrap)
    engine::DOAnchorPos(wrap, engine::Vector2(wrap->anchoredPosition().x, y), kSlideSeconds)
        ->SetEase(show ? engine::Ease::OutCubic : engine::Ease::InCubic);
  if (group) engine::DOFade(group, alpha, kSlideSeconds)->SetEase(engine::Ease::OutCubic);
}

void CL_TopPlayerInfo::Start() { StartCoroutine(StartUp()); }

engine::IEnumerator CL_TopPlayerInfo::StartUp() {
  // The button handlers capture this reference and not the bare pointer, so a press after the
  // panel is gone does nothing.
  const engine::Ref<CL_TopPlayerInfo> self(this);
  if (IUI_Button* refill = StaminaRefillBtn.Get())
    refill->OnPressed.Add([self](IUI_Button*) {
      CL_TopPlayerInfo* info = self.Get();
      CGlobalManager* global = CGlobalManager::Instance();
      // On the global manager: the refill ends even when the panel is hidden meanwhile.
      if (info && global) global->StartCoroutine(info->RefillStamina());
    });
  if (IUI_Button* display = StaminaDisplayBtn.Get())
    display->OnPressed.Add([self](IUI_Button*) {
      if (CL_TopPlayerInfo* info = self.Get()) info->OnStaminaDisplay();
    });
  while (!CLobbyManager::Instance() || !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  // Reached only once the lobby reports ready; the handlers above are already connected by then.
  Refresh();
  // The handle is kept so that StopAutoSwipe can end the loop later.
  autoSwipe_ = StartCoroutine(AutoSwipe());
}

// Runs on the global manager and can outlast the panel, so the panel is looked up again after the
// wait. The answer's success flag is ignored: the stamina is read again either way.
engine::IEnumerator CL_TopPlayerInfo::RefillStamina() {
  const engine::Ref<CL_TopPlayerInfo> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  if (!account) co_return;
  // Shared with the callback, so the flag stays valid for whichever of the two finishes last.
  auto answered = std::make_shared<bool>(false);
  account->StaminaRefill(std::string(), [answered](bool) { *answered = true; });
  while (!*answered) co_yield nullptr;
  if (CL_TopPlayerInfo* info = self.Get()) info->UpdateStamina();
}

void CL_TopPlayerInfo::OnStaminaDisplay() {
  // Presses are ignored during a swap and at full stamina. Clearing the flag right away keeps a
  // second press from starting another swap beside this one.
  if (!_canSwipe) return;
  _canSwipe = false;
  StopAutoSwipe();
  // The lambda captures nothing and takes the panel as a parameter, because a coroutine keeps its
  // parameters but not the captures of a temporary lambda. The loop starts again only after the
  // swap, so the next automatic one is a full interval away.
  StartCoroutine([](CL_TopPlayerInfo* info) -> engine::IEnumerator {
    co_yield info->Swipe();
    info->autoSwipe_ = info->StartCoroutine(info->AutoSwipe());
  }(this));
}

void CL_TopPlayerInfo::LoadPortrait() {
  engine::Image* portrait = PlayerImage.Get();
  if (!portrait) return;
  // Transparent until a sprite arrives; with no unit row, asset or thumbnail id it stays that way.
  portrait->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  const std::string unitId = PortraitUnit(account ? account->FavoriteUnit() : std::string());
  auto row = CDatabase::Unit().GetData(unitId);
  std::shared_ptr<CB_UnitAsset> asset = row ? row->UnitAsset() : nullptr;
  if (!asset || asset->CircleThumbId.empty()) return;
  portraitLoader_.reset();
  const engine::Ref<engine::Image> image(portrait);
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId,
                                                                   [image](std::shared_ptr<engine::SpriteAsset> sprite) {
    engine::Image* target = image.Get();
    if (!target || !sprite || !sprite->sprite()) return;
    target->sprite(sprite->sprite());
    target->color(engine::Color::white());
  });
  // The member holds the loader after this method returns, until another portrait or the panel's
  // end releases it.
  portraitLoader_ = loader;
  loader->Load();
}

void CL_TopPlayerInfo::Refresh() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Outside the account check, because without an account the portrait falls back to the default
  // unit.
  LoadPortrait();
  if (player && player->AccountInfo()) {
    auto account = player->AccountInfo();
    for (const auto& ref : PlayerTitles)
      if (CPlayerTitle* title = ref.Get()) title->SetTitle(account->Title);
    if (engine::Text* name = PlayerName.Get()) name->text(account->PlayerName());
  }
  UpdateStamina();
  RefreshBanners();
}

void CL_TopPlayerInfo::RefreshBanners() {
  CLobbyBannerManager* banners = CGlobalManager::LobbyBanner();
  if (!banners) return;
  engine::Ref<CL_TopPlayerInfo> self(this);
  banners->FetchLobbyBanner([self](const BannerModel::Lists& lists) {
    CL_TopPlayerInfo* info = self.Get();
    if (!info) return;
    // The carousel follows the panel's own visibility, whether or not a page has set it since.
    if (CL_LobbyBannerController* carousel = info->Banner.Get()) {
      // Shown or hidden before the lists are handed over, so the carousel has the panel's state
      // when it is set up.
      carousel->Show(info->IsShowed());
      carousel->Setup(lists);
    }
    // Set once the lists have come, even if the panel has no carousel.
    info->_bannerSetuped = true;
  });
}

void CL_TopPlayerInfo::UpdateStamina() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->AccountInfo()) return;
  auto& account = *player->AccountInfo();
  stamina_ = account.Stamina();
  staminaMax_ = account.StaminaMax();
  staminaBarAmount = StaminaFill(stamina_, staminaMax_);
  if (engine::Text* number = StaminaNumber.Get()) number->text(StaminaText(stamina_, staminaMax_));
  if (engine::Text* left = StaminaTimeLeft.Get()) left->text(TimeLeftText(account.StaminaRecoverTimeLeft()));
  // Switched on from 100000, which the text shows as 1000 points; 99999 still shows as 999.
  if (engine::GameObject* full = StaminaRefillBtnFull.Get()) full->SetActive(stamina_ > kRefillFullStamina);
  // Stamina has just become full: the loop stops and one last swap brings the points back if the
  // time was showing. The flag is false during a fade, so this cannot cut one off halfway.
  if (stamina_ >= staminaMax_ && _canSwipe) {
    _canSwipe = false;
    StopAutoSwipe();
    StartCoroutine(Swipe());
  }
  if (engine::Text* level = PlayerLevel.Get()) level->text(std::to_string(account.PlayerLevel()));
}

void CL_TopPlayerInfo::Update() {
  // Reads the account on frames 8, 23, 38 and so on, not on each one.
  if (engine::Time::frameCount() % kStaminaFramePeriod == kStaminaFramePhase && CLobbyManager::Instance() &&
      CLobbyManager::Instance()->Ready())
    UpdateStamina();
  if (staminaBarAmountBuff != staminaBarAmount) {
    // Moves by a share of the remaining gap: at 1/60 s that is a twelfth, so from 0 toward 1 the
    // bar goes 0.083, 0.160 and so on. The cap at 1 keeps a frame longer than 0.2 s from
    // overshooting.
    staminaBarAmountBuff += (staminaBarAmount - staminaBarAmountBuff) * std::min(1.0f, engine::Time::deltaTime() * 5.0f);
    const float scale = std::max(std::fabs(staminaBarAmountBuff), std::fabs(staminaBarAmount));
    // Easing only approaches its target, so within a millionth of the larger value the bar is set
    // to it exactly and the comparison above stops the work. The tiny floor keeps the tolerance
    // above zero when both values are near zero.
    const float epsilon = std::max(1e-6f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
    if (std::fabs(staminaBarAmount - staminaBarAmountBuff) < epsilon) staminaBarAmountBuff = staminaBarAmount;
  }
  if (engine::Image* bar = StaminaBar.Get()) bar->fillAmount(staminaBarAmountBuff);
}

void CL_TopPlayerInfo::StopAutoSwipe() {
  if (autoSwipe_) StopCoroutine(autoSwipe_);
  // Emptying the handle makes a second call harmless.
  autoSwipe_ = engine::Coroutine();
}

engine::IEnumerator CL_TopPlayerInfo::AutoSwipe() {
  while (true) {
    // The wait comes first and starts anew after each swap, so the time between swaps is the
    // interval plus the fades.
    co_yield engine::WaitForSecondsRealtime(kSwipeIntervalSeconds);
    co_yield Swipe();
  }
}

engine::IEnumerator CL_TopPlayerInfo::Swipe() {
  engine::Text* number = StaminaNumber.Get();
  engine::Text* left = StaminaTimeLeft.Get();
  if (!number || !left) co_return;
  // The alpha of the points text decides which of the two is on show; there is no separate flag
  // for it.
  const bool numberVisible = number->color().a != 0.0f;
  engine::Ref<engine::Text> visible(numberVisible ? number : left);
  engine::Ref<engine::Text> target(numberVisible ? left : number);
  // At full stamina with the points showing there is nothing to swap. With the time showing it
  // carries on, which returns the panel to the points.
  if (stamina_ >= staminaMax_ && numberVisible) {
    _canSwipe = false;
    co_return;
  }
  _canSwipe = false;
  const engine::Color clear(0.0f, 0.0f, 0.0f, 0.0f);
  const engine::Color white = engine::Color::white();
  auto toward = [](engine::Color from, engine::Color to, float t) {
    return engine::Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                         from.a + (to.a - from.a) * t);
  };
  // Each frame covers a share of what is left and would never reach zero, so the fade stops at 0.1
  // and is finished below. At 60 frames a second that takes about 45 frames, and the fade-in to
  // 0.99 about 90. The reference is tested each round because the text may go away between frames.
  while (visible && visible->color().a > 0.1f) {
    visible->color(toward(visible->color(), clear, std::min(1.0f, engine::Time::deltaTime() * 3.0f)));
    co_yield nullptr;
  }
  // The alpha must be exactly 0, because the next swap compares it with 0 to tell which text is
  // showing.
  if (visible) visible->color(clear);
  while (target && target->color().a <= 0.99f) {
    target->color(toward(target->color(), white, std::min(1.0f, engine::Time::deltaTime() * 3.0f)));
    co_yield nullptr;
  }
  if (target) target->color(white);
  // Decided from the stamina as it is now, since Update may have changed it during the fades.
  _canSwipe = stamina_ < staminaMax_;
}
