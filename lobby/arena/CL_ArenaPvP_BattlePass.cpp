/*
 * Runs the battle pass page: it picks the pass on show, draws its level rows and points bar, and
 * starts purchases, redemptions and level boosts. SetUp fetches the passes and ends in
 * LoadBattlePass, which selects one, builds its rows and calls RefreshData. RefreshData is the
 * common redraw, to which the switching buttons, Go and the callbacks of purchase, redeem and
 * boost all lead. It relies on _battlePass, _productData and rewardObjectList, which
 * LoadBattlePass fills. Callbacks hold an engine::Ref to the page and test it, since the page may
 * be gone when they run.
 */
#include "lobby/arena/CL_ArenaPvP_BattlePass.h"

#include "core/crypto/CTime.h"
#include "lobby/arena/ArenaPageImages.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CBattlePassManager.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvP_BattlePass_RewardObject.h"
#include "lobby/pages/TemplateViews.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/views/CItemView.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/ProductData.h"
#include "ui/widgets/CUI_Transition.h"
#include "lobby/store/IIAPPlatform.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_BattlePass);

namespace {

constexpr const char* kPassLog = "BattlePass";
constexpr const char* kPassRows = "Frame/Rows";
constexpr const char* kMagicBarAny = "_Item_Bar_MagicAny";

}  // namespace

std::string CL_ArenaPvP_BattlePass::PassTimeText(::BattlePass::Instant at) {
  // The instant on the device's clock, to the minute.
  const int64_t ms = at.time_since_epoch().count();
  // The offset is asked for this very instant, not for now, so a date on the other side of a
  // daylight-saving change keeps its own offset.
  const auto local = at + CTime::LocalOffsetAt(ms);
  const auto dayStart = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day day{dayStart};
  // Flooring drops the seconds: 18:30:59 reads 18:30.
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(local - dayStart)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()));
  return text;
}

namespace {

// A null root or a path that isn't found is passed over silently, so callers needn't check that a
// node exists.
void SetShownAt(engine::Transform* root, const std::string& path, bool shown) {
  if (engine::Transform* t = root ? root->Find(path) : nullptr) t->gameObject()->SetActive(shown);
}

}  // namespace

// Finds the points at which each level's piece of the bar is full: halfway to the next level's
// threshold, or the threshold itself for the last level. Thresholds 100, 200 and 400 give 150, 300
// and 400. The halving is in whole numbers, so 10 followed by 25 ends at 17.
std::vector<int32_t> CL_ArenaPvP_BattlePass::BarEndPoints(const std::vector<::BattlePass::Reward>& levels) {
  std::vector<int32_t> ends;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int32_t here = levels[i].PointNeeded;
    ends.push_back(i + 1 < levels.size() ? here + (levels[i + 1].PointNeeded - here) / 2 : here);
  }
  return ends;
}

// Fills one piece per level, with the level's own threshold at the middle of its piece. The first
// half runs from the previous piece's end to the threshold, the second from there to the piece's
// own end. With thresholds 100, 200 and 400, 225 points fill the first piece, put the second at
// 0.5 + 0.5 * 25/100 = 0.625 and leave the third at 0; 175 points put the second at 0.5 * 25/50 =
// 0.25. Thresholds have to ascend.
std::vector<float> CL_ArenaPvP_BattlePass::BarFills(int32_t points, const std::vector<::BattlePass::Reward>& levels) {
  const std::vector<int32_t> ends = BarEndPoints(levels);
  std::vector<float> fills(levels.size(), 0.0f);
  float start = 0;
  // Dividing zero by zero gives NaN, which counts here as an empty half.
  auto ratio = [](float a, float b) {
    const float r = a / b;
    return std::isnan(r) ? 0.0f : r;
  };
  for (size_t i = 0; i < levels.size(); ++i) {
    // Reaching the end exactly counts as full. The last piece ends at its own threshold and so has
    // no second half: it goes from just under 0.5 straight to 1.
    if (points >= ends[i]) {
      fills[i] = 1.0f;
      start = static_cast<float>(ends[i]);
      continue;
    }
    const float p = static_cast<float>(points), need = static_cast<float>(levels[i].PointNeeded);
    fills[i] = p < need ? 0.5f * ratio(p - start, need - start)
                        : 0.5f + 0.5f * ratio(p - need, static_cast<float>(ends[i]) - need);
    // The points lie inside this piece, so the later ones keep their initial 0.
    break;
  }
  return fills;
}

// Returns the localization key of the reason a reward can't be taken, or nullopt when it can. The
// order of the tests decides which reason wins: an unbought paid reward of an ended pass reports
// the over-time key even if its points were reached. A bought pass skips both premium tests, so
// after its end only the redeemable flag counts.
std::optional<std::string> CL_ArenaPvP_BattlePass::RedeemRefusal(bool redeemed, Track track, bool bought, bool active,
                                                                 bool redeemable) {
  if (redeemed) return "ArenaPvP.Battlepass.RedeemFailRedeemed";
  if (track == Track::Paid && !bought && !active) return "ArenaPvP.Battlepass.RedeemFailNotPremiumOverTime";
  if (track == Track::Paid && !bought) return "ArenaPvP.Battlepass.RedeemFailNotPremium";
  if (redeemable) return std::nullopt;
  return "ArenaPvP.Battlepass.RedeemFailNotReach";
}

void CL_ArenaPvP_BattlePass::Awake() { Bind(); }

void CL_ArenaPvP_BattlePass::OnDestroy() {
  if (charLoader_) charLoader_->Stop();
  if (backgroundLoader) backgroundLoader->Unload();
  // Takes off the handlers that Bind added, by their stored handles. A button destroyed before the
  // page gives null here and is skipped.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (_loader) _loader->Unload();
  _loader.reset();
}

// Puts the pass-point icon into the image and keeps the load in the caller's loader, replacing an
// earlier one. The image starts without a sprite and fully transparent, so nothing blank is seen
// until the sprite arrives and fades in over 0.3 seconds.
void CL_ArenaPvP_BattlePass::LoadPassPointIcon(engine::Image* image, IconLoader& loader) {
  if (loader) loader->Unload();
  loader.reset();
  if (!image) return;
  image->sprite(nullptr);
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  auto item = CDatabase::Item().GetData(PASS_POINT_ITEM);
  // Without a database entry the item's id itself serves as the icon id.
  const std::string iconId = item ? item->m_iconId() : std::string(PASS_POINT_ITEM);
  // The load may finish after the image is destroyed, so the callback holds a Ref and checks it
  // rather than keeping the raw pointer.
  engine::Ref<engine::Image> target(image);
  loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(iconId, [target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* shown = target.Get();
    if (!shown || !asset || !asset->sprite()) return;
    shown->sprite(asset->sprite());
    engine::DOFade(shown, 1.0f, 0.3f);
  });
  loader->Load();
}

// Images and a transition that are already assigned are kept; only empty references are looked up.
// The flag keeps a second call from adding the button handlers twice, which would run each action
// twice per press.
void CL_ArenaPvP_BattlePass::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!charImage && transform()->Find("Scenery/HostPicture")) TemplateViews::Bind(charImage, transform(), "Scenery/HostPicture");
  if (!backgroundImage && transform()->Find("Scenery/Backdrop"))
    TemplateViews::Bind(backgroundImage, transform(), "Scenery/Backdrop");
  if (!transition) transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  // Connects one button to an action and skips paths that aren't found. The action receives the
  // page as an argument after the Ref has been tested, so the actions below needn't capture it.
  auto bind = [&](const char* path, std::function<void(CL_ArenaPvP_BattlePass&)> action) {
    if (!transform()->Find(path)) return;
    engine::Ref<IUI_Button> button(TemplateViews::On<CUI_UGUIButton>(transform(), path));
    if (IUI_Button* b = button.Get())
      subscriptions_.emplace_back(button, b->OnPressed.Add([self, action](IUI_Button*) {
        if (CL_ArenaPvP_BattlePass* page = self.Get()) action(*page);
      }));
  };
  // Previous and Latest take turns: pressing one loads its pass, hides that button and shows the
  // other. SetUp starts with Latest hidden because it loads the latest pass.
  bind("Frame/Previous", [](CL_ArenaPvP_BattlePass& page) {
    if (!page._previousBattlePassId) return;
    page.StartCoroutine(page.LoadBattlePass(*page._previousBattlePassId));
    SetShownAt(page.transform(), "Frame/Latest", true);
    SetShownAt(page.transform(), "Frame/Previous", false);
  });
  bind("Frame/Latest", [](CL_ArenaPvP_BattlePass& page) {
    page.StartCoroutine(page.LoadBattlePass(page._latestBattlePassId.value_or("")));
    SetShownAt(page.transform(), "Frame/Latest", false);
    SetShownAt(page.transform(), "Frame/Previous", true);
  });
  bind("Frame/Buy", [](CL_ArenaPvP_BattlePass& page) {
    // The store's purchase with its boxes: the price asked first, the items received after.
    if (!page._productData) return;
    engine::Ref<CL_ArenaPvP_BattlePass> ref(&page);
    CPurchaseManager::PurchaseWithUI(page._productData, [ref](bool success, const std::vector<CPurchaseManager::CPurchasedItem>*) {
      if (CL_ArenaPvP_BattlePass* p = ref.Get(); p && success) p->RefreshData();
    });
  });
  bind("Frame/RedeemAll", [](CL_ArenaPvP_BattlePass& page) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!page._battlePass || !ui) return;
    engine::Ref<CL_ArenaPvP_BattlePass> ref(&page);
    // The pass is held for the box's lifetime, so a YES redeems the pass the question was asked
    // about even if another one has been loaded since.
    std::shared_ptr<Pass> pass = page._battlePass;
    ui->MessageBox(CLocalizationManager::GetString("ArenaPVP.Battlepass.ConfirmRedeemAll"),
                   CUI_MessageBox::MessageBoxType::YES_NO, [ref, pass](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                     if (box) box->Dismiss();
                     if (result != CUI_MessageBox::Result::YES || !ref.Get()) return;
                     // Started on the global manager, so the request isn't hosted by this page.
                     // The page is refreshed afterwards only if it still exists.
                     CGlobalManager::Instance()->StartCoroutine(pass->CoRedeemAllBattlePassRewards([ref](const auto&) {
                       if (CL_ArenaPvP_BattlePass* p = ref.Get()) p->RefreshData();
                     }));
                   });
  });
}

void CL_ArenaPvP_BattlePass::SetEntranceShown(bool shown) {
  // The ranking page's button that leads here.
  if (engine::Transform* parent = transform()->parent())
    if (engine::Transform* entrance = parent->Find("Frame/BattlePassBtn")) entrance->gameObject()->SetActive(shown);
}

engine::IEnumerator CL_ArenaPvP_BattlePass::SetUp() {
  Bind();
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  CBattlePassManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::BattlePass() : nullptr;
  if (!manager) co_return;
  co_yield manager->LoadAllBattlePasses();
  // Page and manager are both tested again after the wait, because either may have gone while the
  // passes were loading.
  if (!self || !(manager = CGlobalManager::BattlePass())) co_return;
  _battlePasses = manager->GetAllBattlePasses();
  _latestBattlePassId = manager->LatestPvpPassId();
  _previousBattlePassId = manager->PreviousPvpPassId();
  std::shared_ptr<Pass> latest;
  for (const auto& pass : _battlePasses)
    if (_latestBattlePassId && pass->BattlePassId == *_latestBattlePassId) latest = pass;
  // When the latest pass is missing or has nothing more to redeem, the entrance is hidden and
  // set-up ends before any pass is selected.
  if (!latest || !latest->IsRewardRedeemable()) {
    SetEntranceShown(false);
    co_return;
  }
  SetEntranceShown(true);
  SetImage();
  // The paid track's product comes with the store's battle pass catalogue.
  std::vector<std::string> categories;
  categories.emplace_back(CPurchaseManager::PRODUCT_CATEGORY_BATTLEPASS);
  // This wait has to come before LoadBattlePass, which looks the pass's product up in the store.
  if (CPurchaseManager* store = CGlobalManager::IAPManager()) co_yield store->Init(std::move(categories));
  if (!self) co_return;
  SetShownAt(transform(), "Frame/PreviousDisabled", !_previousBattlePassId);
  SetShownAt(transform(), "Frame/Latest", false);
  engine::Transform* icon = transform()->Find("Frame/PointIcon");
  LoadPassPointIcon(icon ? icon->gameObject()->GetComponent<engine::Image>() : nullptr, _loader);
  co_yield LoadBattlePass(*_latestBattlePassId);
}

void CL_ArenaPvP_BattlePass::SetImage() {
  Bind();
  // Below and left of the page's middle.
  ArenaPageImages::Load({charLoader_, backgroundLoader}, ArenaNpcAssetId, charImage, ArenaBackgroundAssetId,
                         backgroundImage,
                         engine::Vector3(-550.0f, -385.0f, 0.0f));
}

// Makes the pass with this id the one on show; an unknown id leaves the page as it was. The id is
// taken by value because a coroutine can outlive the caller's string.
engine::IEnumerator CL_ArenaPvP_BattlePass::LoadBattlePass(std::string battlePassId) {
  std::shared_ptr<Pass> found;
  for (const auto& pass : _battlePasses)
    if (pass->BattlePassId == battlePassId) found = pass;
  if (!found) co_return;
  _battlePass = found;
  CPurchaseManager* store = CGlobalManager::IsInstanceExist() ? CGlobalManager::IAPManager() : nullptr;
  auto product = store ? store->GetProductInfo(found->ProductId) : nullptr;
  // Without a product this stays null: the Buy button then does nothing, and RefreshData stops
  // before the texts and rows.
  _productData = product ? std::make_shared<ProductData>(product) : nullptr;
  // One row per level, copied from the first; rows beyond the levels are hidden.
  engine::Transform* rows = transform()->Find(kPassRows);
  ArenaRows::Rows(rows, found->Rewards.size());
  rewardObjectList.clear();
  // Worked out over the whole list, since a level's end point depends on the threshold of the next
  // one.
  const std::vector<int32_t> ends = BarEndPoints(found->Rewards);
  for (int32_t i = 0; rows && i < rows->childCount(); ++i)
    if (auto* row = TemplateViews::On<CL_ArenaPvP_BattlePass_RewardObject>(rows->GetChild(i), ".")) {
      // Hidden surplus rows are listed too but not set up. RefreshData and FillBar stop at the
      // number of levels, so they don't reach them.
      rewardObjectList.emplace_back(row);
      if (static_cast<size_t>(i) >= found->Rewards.size()) continue;
      row->BattlePassPage = engine::Ref<CL_ArenaPvP_BattlePass>(this);
      row->Setup(found->Rewards[static_cast<size_t>(i)], found, ends[static_cast<size_t>(i)]);
    }
  SetShownAt(transform(), "Frame/Buy", found->IsActive());
  RefreshData();
}

void CL_ArenaPvP_BattlePass::Show(bool show, bool animated) {
  Bind();
  // Counted on each call, immediate ones included, so a later Show overrules a pending hide. If a
  // hide took 4 and a new show takes 5, the end of the old fade finds 5 and leaves the page
  // active.
  const int64_t generation = ++showGeneration_;
  CUI_Transition* fade = transition.Get();
  if (show) gameObject()->SetActive(true);
  // There is nothing to wait for without a transition, when hiding without animation, or when the
  // page is already inactive, so the active flag is set at once.
  if (!fade || (!show && (!animated || !gameObject()->activeSelf()))) {
    if (fade) fade->Show(show, false);
    gameObject()->SetActive(show);
    return;
  }
  // A hidden page goes once its fade has ended, unless it was shown again meanwhile.
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  std::function<void()> gone;
  if (!show)
    gone = [self, generation] {
      if (CL_ArenaPvP_BattlePass* page = self.Get(); page && page->showGeneration_ == generation)
        page->gameObject()->SetActive(false);
    };
  fade->Show(show, animated, std::move(gone));
}

void CL_ArenaPvP_BattlePass::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.ArenaPvP.BattlePassTitle"});
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  // Before the first pass is loaded there is nothing to redraw; LoadBattlePass refreshes by itself
  // when it selects one.
  if (_battlePass) RefreshData();
  Show(true, PageCson() && PageCson()->GetBoolean("Animated", false));
}

// Redraws all that depends on the player's progress or purchase. The steps run from the purchase
// button through texts and preview to rows and bar, and a missing piece logs an error and returns,
// which leaves the later parts with their former look.
void CL_ArenaPvP_BattlePass::RefreshData() {
  engine::Transform* root = transform();
  if (!root->Find("Frame/BuyDisabled")) {
    CLog::Error("buyPassButtonDisabled == null || gameObject == null, RefreshData()", kPassLog);
    return;
  }
  std::shared_ptr<Pass> pass;
  for (const auto& p : _battlePasses)
    if (_battlePass && p->BattlePassId == _battlePass->BattlePassId) pass = p;
  if (!pass) {
    CLog::Error("_battlePass == null, RefreshData()", kPassLog);
    return;
  }
  const bool bought = pass->IsPurchasedByPlayer();
  const bool active = pass->IsActive();
  // Covers the purchase button once the pass is bought. For an ended pass this cover is off, and
  // LoadBattlePass has hidden the button itself.
  SetShownAt(root, "Frame/BuyDisabled", bought && active);
  if (!_productData || !_productData->item) {
    CLog::Error("_productData == null, RefreshData()", kPassLog);
    return;
  }
  const auto& product = _productData->item;
  // The paid-token mark: what buying the pass brings besides its track.
  const int32_t tokens = product->PaidTokenCount();
  SetShownAt(root, "Frame/Buy/PaidToken", !bought && tokens > 0);
  if (tokens > 0) ArenaRows::SetText(root, "Frame/Buy/PaidToken/Amount", std::to_string(tokens));
  const std::string productName =
      CLocalizationManager::GetString(std::vector<std::string>{"_Product", pass->ProductId, "Name"});
  // A price is written only while the pass can still be bought.
  if (!bought && active) {
    // The store's price text of the pass's first price, on both looks of the purchase; a price in
    // an item reads as its quantity and the item's name.
    CPurchaseManager* store = CGlobalManager::IsInstanceExist() ? CGlobalManager::IAPManager() : nullptr;
    const auto price = product->Price();
    std::string priceText;
    // Just the first price is shown. A store price needs the platform's own text and ends the
    // refresh when that isn't available; an empty price list leaves the text blank.
    if (!price.empty() && price.front().isIAP()) {
      const IIAPPlatform::IAPItem* iap = store ? store->GetIAPInfo(price.front().IAP) : nullptr;
      if (!iap) {
        CLog::Error("iapInfo == null, RefreshData()", kPassLog);
        return;
      }
      priceText = iap->Price;
    } else if (!price.empty()) {
      priceText = std::to_string(price.front().Quantity) + " " +
                  CLocalizationManager::GetString(std::vector<std::string>{"Item", price.front().ItemId, "Name"});
    }
    ArenaRows::SetText(root, "Frame/Buy/Price", priceText);
    ArenaRows::SetText(root, "Frame/BuyDisabled/Price", priceText);
    ArenaRows::SetText(root, "Frame/Buy/Text", productName);
  }
  ArenaRows::SetText(root, "Frame/BuyDisabled/Text", productName);
  // The points stand beside the pass-point icon, which names them.
  ArenaRows::SetText(root, "Frame/Points", std::to_string(static_cast<int64_t>(pass->GetPlayerOwnedPoint())));
  ArenaRows::SetText(root, "Frame/Dates",
                     CompositeFormat::Format("{0}~{1}", PassTimeText(pass->TimeStart), PassTimeText(pass->TimeEnd)));
  SetNextRewardPreview();

  // The level rows, then their bar.
  bool anything = false;
  for (size_t i = 0; i < rewardObjectList.size() && i < pass->Rewards.size(); ++i)
    if (CL_ArenaPvP_BattlePass_RewardObject* row = rewardObjectList[i].Get()) {
      row->SetupInner();
      // SetupInner stands outside the short-circuit, so each row is refreshed even after one has
      // been found redeemable.
      anything = anything || row->GetRedeemStatus();
    }
  SetShownAt(root, "Frame/RedeemAllDisabled", !anything);
  const int32_t points = pass->GetPlayerOwnedPoint();
  FillBar(points);
  CLog::Info("Arena: battle pass " + pass->BattlePassId + ": " + std::to_string(points) + " point(s), level " +
                 std::to_string(pass->GetPlayerBattlePassLevel()) + " of " + std::to_string(pass->LevelCount()) +
                 (bought ? ", bought" : ", not bought"),
             kPassLog);
}

// Shows the first item of the next locked level on the player's track, paid if the pass is bought
// and free otherwise, with the points still missing.
void CL_ArenaPvP_BattlePass::SetNextRewardPreview() {
  engine::Transform* root = transform();
  if (!_battlePass) return;
  const std::shared_ptr<Pass>& pass = _battlePass;
  const Track owned = pass->IsPurchasedByPlayer() ? Track::Paid : Track::Free;
  // The spelled-out reference return type matters: without it the lambda would return a copy of
  // the list, and the pointer taken from it further down would dangle.
  auto itemsOf = [owned](const ::BattlePass::Reward& r) -> const std::vector<::BattlePass::RewardItem>& {
    return owned == Track::Paid ? r.PaidItems : r.FreeItems;
  };
  const ::BattlePass::Reward* next = pass->GetNextLockedReward();
  engine::Transform* previewAt = root->Find("Frame/PreviewItem");
  CItemView* preview = previewAt ? TemplateViews::On<CItemView>(previewAt, ".") : nullptr;
  // A next level with nothing on this track is treated like having no next level, and the code
  // goes on to the greyed preview.
  if (next && !CL_ArenaPvP_BattlePass_RewardObject::TrackEmpty(itemsOf(*next))) {
    const auto& item = itemsOf(*next).front();
    if (preview) {
      preview->Set(item.ItemId);
      preview->SetText(std::to_string(item.Quantity));
      preview->SetImageColor(engine::Color::white());
    }
    // Needing 500 with 380 owned shows 120; the lower bound of 0 keeps a negative number off the
    // page.
    const int32_t missing = std::max(0, next->PointNeeded - pass->GetPlayerOwnedPoint());
    ArenaRows::SetText(root, "Frame/Next",
                       CLocalizationManager::GetFormattedString("ArenaPvP.Battlepass.RequirePoint", {static_cast<int64_t>(missing)}));
    SetShownAt(root, "Frame/NextProgress", true);
    SetShownAt(root, "Frame/NextDone", false);
    return;
  }
  // Everything of the player's track is taken: the last reward it holds, greyed.
  const ::BattlePass::RewardItem* last = nullptr;
  // Searches from the last level backwards past levels that are empty on this track. If each of
  // them is empty, the preview is cleared.
  for (auto it = pass->Rewards.rbegin(); it != pass->Rewards.rend() && !last; ++it)
    if (!CL_ArenaPvP_BattlePass_RewardObject::TrackEmpty(itemsOf(*it))) last = &itemsOf(*it).front();
  if (preview) {
    preview->Set(last ? last->ItemId : std::string());
    preview->SetText(last ? std::to_string(last->Quantity) : std::string());
    preview->SetImageColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  }
  SetShownAt(root, "Frame/NextProgress", false);
  SetShownAt(root, "Frame/NextDone", true);
}

void CL_ArenaPvP_BattlePass::FillBar(int32_t points) {
  if (!_battlePass) return;
  const std::vector<float> fills = BarFills(points, _battlePass->Rewards);
  for (size_t i = 0; i < rewardObjectList.size() && i < fills.size(); ++i)
    if (CL_ArenaPvP_BattlePass_RewardObject* row = rewardObjectList[i].Get()) {
      // Full and empty pieces are passed as a bool, and only a fraction strictly between 0 and 1
      // goes on as a float.
      if (fills[i] >= 1.0f || fills[i] <= 0.0f)
        row->SetFillBar(fills[i] >= 1.0f);
      else
        row->SetFillBar(fills[i]);
    }
}

// Asks before redeeming one level's reward. The level is a position in Rewards, counted from 0,
// and anything outside the list is ignored. Whether the reward may be taken is tested only after
// YES, in RedeemConfirmed.
void CL_ArenaPvP_BattlePass::RedeemBattlePassItem(Track track, int32_t level) {
  if (!_battlePass || level < 0 || level >= _battlePass->LevelCount()) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  const auto& reward = _battlePass->Rewards[static_cast<size_t>(level)];
  // The box lists what the reward brings next to what the player holds of it.
  std::vector<CUI_CostBox::ItemConsume> gains;
  for (const auto& item : track == Track::Paid ? reward.PaidItems : reward.FreeItems)
    gains.push_back(CUI_CostBox::ItemConsume::FromInvItem(
        CPlayerInfo::CurrentInventory()
            .GetAItemByItemId(item.ItemId, item.Type, CPlayerInfo::CInventory::EInventoryType::REGULAR)
            .get(),
        item.Quantity, item.ItemId));
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  // The cost list is empty because redeeming takes nothing; the reward's items go in as gains.
  ui->CostBox(CLocalizationManager::GetString("ArenaPvP.Battlepass.ConfirmRedeemItem"), {},
              [self, track, level](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES) return;
                if (CL_ArenaPvP_BattlePass* page = self.Get()) page->RedeemConfirmed(track, level);
              },
              1, "", false, gains, true);
}

// Works on the pass that is on show when YES is pressed, so the range check is repeated and the
// refusal is worked out from the current state.
void CL_ArenaPvP_BattlePass::RedeemConfirmed(Track track, int32_t level) {
  // The pass may have changed while the box was open.
  if (!_battlePass || level < 0 || level >= _battlePass->LevelCount()) return;
  const auto& reward = _battlePass->Rewards[static_cast<size_t>(level)];
  const auto refusal = RedeemRefusal(_battlePass->IsRedeemed(reward, track), track, _battlePass->IsPurchasedByPlayer(),
                                     _battlePass->IsActive(), _battlePass->IsRedeemable(reward, track));
  if (refusal) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey(*refusal);
    return;
  }
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  // The request takes the reward's own Index, not its position in the list.
  CGlobalManager::Instance()->StartCoroutine(_battlePass->CoRedeemBattlePassItem(track, reward.Index, [self](const auto&) {
    if (CL_ArenaPvP_BattlePass* page = self.Get()) page->RefreshData();
  }));
}

// Offers to raise the pass to the given level for magic bars. As in RedeemBattlePassItem, the
// level is a position in Rewards.
void CL_ArenaPvP_BattlePass::BoostBattlePassLevel(int32_t level) {
  if (!_battlePass || level < 0 || level >= _battlePass->LevelCount()) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  // The position is turned into the reward's Index, which both the price and the boost request
  // use.
  const int32_t target = _battlePass->Rewards[static_cast<size_t>(level)].Index;
  // The price shown is the pass's own figure; the server charges what it computes itself.
  auto bars = CPlayerInfo::CurrentInventory().GetMagicBar();
  // A player without any bars is shown as holding 0 against the amount needed.
  const CUI_CostBox::ItemConsume cost{kMagicBarAny, bars ? bars->Quantity : 0,
                                      _battlePass->GetMagicBarNeededToBoostToLevel(target)};
  engine::Ref<CL_ArenaPvP_BattlePass> self(this);
  // Price and request must concern the same pass, so the one the price was computed for is kept
  // until the box is answered.
  std::shared_ptr<Pass> pass = _battlePass;
  ui->CostBox(CLocalizationManager::GetString("ArenaPvP.Battlepass.ConfirmBoostLevel"), {cost},
              [self, pass, target](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES || !self.Get()) return;
                CGlobalManager::Instance()->StartCoroutine(pass->CoBoostBattlePassLevel(target, [self] {
                  if (CL_ArenaPvP_BattlePass* page = self.Get()) page->RefreshData();
                }));
              });
}
