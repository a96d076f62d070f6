/*
 * Drives one row of the forge's slot list through three pages and a lock face. The list calls
 * SetUp on each rebuild, which binds the row's parts by name and then picks one face from the
 * request, the lock flag and what the row showed before. Between rebuilds, Update refreshes bar,
 * time left and buttons from the stored request. Button presses go back to the list or its page,
 * so the row changes no request itself. While the cover of a new request plays,
 * _playingBeginForgeAnimation makes SetUp leave the pages alone until the cover's callback or the
 * loss of the request clears it.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemCoverAnimationController.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemLockAnimationController.h"
#include "net/CGameServer.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CWeaponViewConditionVFXLayerController.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_RequestListItem);

namespace {
using PForge = CPlayerInfo::CForge;
// The order must match PAGE_ADD_REQUEST, PAGE_PROGRESS and PAGE_COVER, because Bind fills
// PageContents by this index and ShowPage reads it by those constants.
constexpr const char* kPagePaths[3] = {"Empty", "Running", "Cover"};

// Gives the second part of the localization key that SetUp builds under "Forge". NORMAL has no
// case of its own and shares the default with unlisted values.
const char* ForgeTypeKey(PForge::EForgeType type) {
  switch (type) {
    case PForge::EForgeType::PREMIUM: return "PremiumForge";
    case PForge::EForgeType::TOP: return "TopForge";
    default: return "NormalForge";
  }
}

// Finds a component by child path, where "." means the root itself. A null root, a missing child
// or a missing component all end in an empty Ref, so users of the result test it before use.
template <class T>
engine::Ref<T> Part(engine::Transform* root, const std::string& path) {
  engine::Transform* t = !root ? nullptr : path == "." ? root : root->Find(path);
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}
}  // namespace

// May be called again and again: SetUp and OnSlotUnlocked both start with it. The early return
// needs page 0 to hang directly under this row's own root, which is what tells a bound row from a
// fresh copy.
void CL_ForgeRequest_RequestListItem::Bind() {
  engine::Transform* root = transform();
  // A copy of a bound row carries the original's references: it binds its own parts.
  if (bound_ && PageContents[0] && PageContents[0]->transform()->parent() == root) return;
  bound_ = true;
  Wrap = engine::Ref<engine::GameObject>(gameObject());
  for (int32_t i = 0; i < 3; ++i) {
    PageContents[static_cast<size_t>(i)] = {};
    if (engine::Transform* t = root->Find(kPagePaths[i])) {
      auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>();
      // Fades work on a CanvasGroup's alpha, so a page without one gets it here. Only a page
      // missing from the tree leaves its entry empty.
      if (!group) group = t->gameObject()->AddComponent<engine::CanvasGroup>();
      PageContents[static_cast<size_t>(i)] = engine::Ref<engine::CanvasGroup>(group);
    }
  }
  Lock = Part<CUI_UGUIButton>(root, "Lock");
  // The empty page is itself the start button, so showing or hiding page 0 also shows or hides the
  // button.
  AddForgeRequest = Part<CUI_UGUIButton>(root, "Empty");
  RedeemBtn = Part<CUI_UGUIButton>(root, "Running/Redeem");
  BoostBtn = Part<CUI_UGUIButton>(root, "Running/Boost");
  WeaponName = Part<engine::Text>(root, "Running/Name");
  ForgeType = Part<engine::Text>(root, "Running/Type");
  TimeLeft = Part<engine::Text>(root, "Running/Timer");
  Completed = Part<engine::Text>(root, "Running/Done");
  CoverAnimationController = Part<CL_ForgeRequest_RequestListItemCoverAnimationController>(root, "Cover");
  LockAnimationController = Part<CL_ForgeRequest_RequestListItemLockAnimationController>(root, "Lock");
  progressBarNormal = Part<CUI_ProgressBar>(root, "Running/BarNormal");
  progressBarPremium = Part<CUI_ProgressBar>(root, "Running/BarPremium");
  progressBarTop = Part<CUI_ProgressBar>(root, "Running/BarTop");
  WeaponView = Part<CB_WeaponView>(root, "Running/Card");
  // The card's glow layer, which marks a request just made.
  if (CB_WeaponView* card = WeaponView.Get(); card && !card->HighLight)
    if (engine::Transform* glow = root->Find("Running/Card/HighLight")) {
      auto* layer = TemplateViews::On<CWeaponViewConditionVFXLayerController>(glow, ".");
      layer->image = Part<engine::Image>(glow, ".");
      // The glow stays dark until OnBeginForge asks the layer to render. The HighLight test above
      // keeps a later Bind from setting up the layer twice.
      if (engine::Image* image = layer->image.Get()) image->enabled(false);
      card->HighLight = engine::Ref<CWeaponViewConditionVFXLayerController>(layer);
    }
  _canvasGroup = engine::Ref<engine::CanvasGroup>(gameObject()->GetComponent<engine::CanvasGroup>());
  if (!_canvasGroup) _canvasGroup = engine::Ref<engine::CanvasGroup>(gameObject()->AddComponent<engine::CanvasGroup>());

  // The cover's and the lock's parts, by their names in the row.
  if (CL_ForgeRequest_RequestListItemCoverAnimationController* cover = CoverAnimationController.Get()) {
    engine::Transform* t = cover->transform();
    // A path starting with a dot gives the cover's own transform. The cast turns a missing child,
    // or one that isn't a RectTransform, into an empty Ref.
    auto rect = [t](const char* path) { return engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(path[0] == '.' ? t : t->Find(path))); };
    auto image = [t](const char* path) { return Part<engine::Image>(t, path); };
    auto object = [t](const char* path) {
      engine::Transform* at = t->Find(path);
      return engine::Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
    };
    cover->graphicRoot = rect(".");
    cover->shackRoot = rect("Shake");
    cover->Wheel = engine::Ref<engine::Transform>(t->Find("Shake/Wheel"));
    cover->WheelShadow = engine::Ref<engine::Transform>(t->Find("Shake/WheelShadow"));
    cover->fireInDarkness = image("Shake/Fire");
    cover->itemPreset = image("Shake/Items/Item");
    cover->smokePS = object("Smoke");
    cover->emberPS = object("Ember");
    cover->smallEmberPS = object("SmallEmber");
  }
  if (CL_ForgeRequest_RequestListItemLockAnimationController* lock = LockAnimationController.Get()) {
    engine::Transform* t = lock->transform();
    lock->Lock = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
    lock->lockWhiteEffect = Part<engine::Image>(t, "White");
    if (engine::Transform* burst = t->Find("Burst")) lock->lockDisappearPSRoot = engine::Ref<engine::GameObject>(burst->gameObject());
  }
  BindButtons();
}

// Handlers are added to the buttons, not replaced, so the flag keeps a repeated Bind from making
// one press act twice. Each handler holds a Ref to the row and looks up the list at press time,
// doing nothing if either is gone.
void CL_ForgeRequest_RequestListItem::BindButtons() {
  if (buttonsBound_) return;
  buttonsBound_ = true;
  engine::Ref<CL_ForgeRequest_RequestListItem> self(this);
  if (CUI_UGUIButton* b = AddForgeRequest.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      CL_ForgeRequest_RequestListItem* row = self.Get();
      if (!row) return;
      if (CL_ForgeRequest_RequestList* list = row->_RequestListUI.Get()) list->AddForgeRequest(row);
    });
  if (CUI_UGUIButton* b = RedeemBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      CL_ForgeRequest_RequestListItem* row = self.Get();
      if (!row) return;
      if (CL_ForgeRequest_RequestList* list = row->_RequestListUI.Get()) list->RedeemForgeRequest(row);
    });
  if (CUI_UGUIButton* b = BoostBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      CL_ForgeRequest_RequestListItem* row = self.Get();
      if (!row) return;
      if (CL_ForgeRequest_RequestList* list = row->_RequestListUI.Get()) list->BoostForgeRequest(row);
    });
  if (CUI_UGUIButton* b = Lock.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      CL_ForgeRequest_RequestListItem* row = self.Get();
      CL_ForgeRequest_RequestList* list = row ? row->_RequestListUI.Get() : nullptr;
      // Only the row set up with index -1 buys a slot. OnSlotUnlocked can show the lock face on a
      // row with another index, and a press there must not start a purchase.
      if (!list || row->_index != -1) return;
      if (CL_ForgeRequest* page = list->Page()) page->PurchaseSlot();
    });
}

CUI_UGUIButton* CL_ForgeRequest_RequestListItem::ForgeRequestButton() const { return AddForgeRequest.Get(); }
CUI_ProgressBar* CL_ForgeRequest_RequestListItem::CurrentProgressBar() const { return currentProgressBar.Get(); }

bool CL_ForgeRequest_RequestListItem::PageShown(int32_t page) const {
  if (page < 0 || page > 2) return false;
  engine::CanvasGroup* group = PageContents[static_cast<size_t>(page)].Get();
  return group && group->gameObject()->activeSelf();
}

// Unlike PageShown, this doesn't check the range: page must be 0 to 2. A page the row lacks is
// skipped.
void CL_ForgeRequest_RequestListItem::ShowPage(int32_t page, bool show) {
  if (engine::CanvasGroup* group = PageContents[static_cast<size_t>(page)].Get()) group->gameObject()->SetActive(show);
}

void CL_ForgeRequest_RequestListItem::SetPageAlpha(int32_t page, float alpha) {
  if (engine::CanvasGroup* group = PageContents[static_cast<size_t>(page)].Get()) group->alpha(alpha);
}

// Picks the row's face in a fixed order: a playing cover wins, then the lock, then a request, then
// the fade-out of a lost request, and last the plain empty slot. Each case returns, so a later one
// can rely on the earlier ones being ruled out.
void CL_ForgeRequest_RequestListItem::SetUp(int32_t index, CL_ForgeRequest_RequestList* list,
                                            std::shared_ptr<PForge::ForgeRequest> request, bool isNew, bool locked) {
  Bind();
  _index = index;
  _RequestListUI = engine::Ref<CL_ForgeRequest_RequestList>(list);
  // Kept before the new request overwrites it: a previous request with no new one is how the row
  // knows that it has to fade out.
  const std::shared_ptr<PForge::ForgeRequest> previous = _forgeRequest;
  _forgeRequest = std::move(request);
  _isNew = isNew;
  if (_playingBeginForgeAnimation) {
    // The cover plays on; only a request that went away meanwhile ends it.
    if (!_forgeRequest) {
      FadeOutItem();
      _playingBeginForgeAnimation = false;
    }
    return;
  }
  // All pages go off first, so each case below only turns on what it needs.
  for (int32_t i = 0; i < 3; ++i) ShowPage(i, false);
  engine::GameObject* lockFace = Lock ? Lock->gameObject() : nullptr;
  // Read before the face is switched, since the change matters twice: a lock that has just
  // appeared fades in, and a slot that has just lost its lock fades in its start button.
  const bool lockWasActive = lockFace && lockFace->activeSelf();
  if (lockFace) lockFace->SetActive(locked);
  if (locked && !lockWasActive)
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
      // The running fade is ended first, so two tweens never write the same alpha. A rebuild that
      // finds the lock already showing skips this block and doesn't blink. The new fade waits 0.2
      // s and runs 0.5 s, so the row is fully visible after 0.7 s.
      if (rowFade_) rowFade_->Kill(false);
      group->alpha(0.0f);
      rowFade_ = engine::DOFade(group, 1.0f, 0.5f);
      rowFade_->SetDelay(0.2f).SetTarget(gameObject());
    }
  if (locked) return;
  if (_forgeRequest) {
    // The request leads to its recipe and the recipe's product to the weapon data. A table that
    // isn't loaded or an unknown id gives null, and the row then does without the card set-up.
    auto recipe = CDatabase::Recipe().IsLoaded() ? CDatabase::Recipe().GetData(_forgeRequest->RecipeId) : nullptr;
    auto action = recipe && CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(recipe->m_product.str()) : nullptr;
    if (CB_WeaponView* card = WeaponView.Get(); card && action) {
      card->GeneralSet(action, EWeaponQuality::NORMAL);
      card->ShowWeaponQuality(false);
    }
    if (engine::Text* t = WeaponName.Get()) {
      const std::string name = action ? action->m_name() : std::string();
      // Falls back step by step: the weapon's name, then the product id, then the recipe id, so
      // the row has some label even without data.
      t->text(!name.empty() ? name : recipe ? recipe->m_product.str() : _forgeRequest->RecipeId);
    }
    ShowPage(PAGE_PROGRESS, true);
    if (engine::Text* t = ForgeType.Get())
      t->text(CLocalizationManager::GetString(std::vector<std::string>{"Forge", ForgeTypeKey(_forgeRequest->ForgeType)}));
    const std::array<std::pair<PForge::EForgeType, CUI_ProgressBar*>, 3> bars{
        {{PForge::EForgeType::NORMAL, progressBarNormal.Get()},
         {PForge::EForgeType::PREMIUM, progressBarPremium.Get()},
         {PForge::EForgeType::TOP, progressBarTop.Get()}}};
    // Emptied before the search, so if the bar of this type is missing, UpdateProgress skips the
    // bar instead of driving the one of an earlier request. For a TOP request only progressBarTop
    // stays active and becomes the current bar.
    currentProgressBar = {};
    for (auto [type, bar] : bars) {
      if (!bar) continue;
      const bool mine = type == _forgeRequest->ForgeType;
      bar->gameObject()->SetActive(mine);
      if (mine) currentProgressBar = engine::Ref<CUI_ProgressBar>(bar);
    }
    // Must follow the choice of the bar. It also sets buttons and time at once, where Update could
    // leave the old state showing for a frame or two.
    UpdateProgress();
    if (_isNew) {
      ShowPage(PAGE_PROGRESS, true);
      ShowPage(PAGE_COVER, true);
      if (CL_ForgeRequest_RequestListItemCoverAnimationController* cover = CoverAnimationController.Get()) {
        engine::Ref<CL_ForgeRequest_RequestListItem> self(this);
        // The callback has to be in place before OnBeginForge starts the cover, as it is what ends
        // the playing state and hides the cover page.
        cover->Setup(_forgeRequest, [self] {
          if (CL_ForgeRequest_RequestListItem* row = self.Get()) row->OnCompletedOnBeginForgeAnimation();
        });
      }
      OnBeginForge();
    }
    return;
  }
  if (previous) {
    // The request was redeemed or went away: its pages fade out over the empty slot.
    ShowPage(PAGE_PROGRESS, true);
    ShowPage(PAGE_ADD_REQUEST, true);
    FadeOutItem();
    return;
  }
  ShowPage(PAGE_ADD_REQUEST, true);
  if (lockWasActive)
    if (engine::CanvasGroup* page = PageContents[PAGE_ADD_REQUEST].Get()) {
      // The slot was just unlocked: its start button fades in.
      if (pageFade_) pageFade_->Kill(false);
      page->alpha(0.0f);
      pageFade_ = engine::DOFade(page, 1.0f, 0.5f);
      pageFade_->SetTarget(gameObject());
    }
}

// Finished decides the whole face: a finished request shows the redeem button and the done text, a
// running one the boost button and the time left. _canRedeem isn't reset when the request goes
// away, which is why CanRedeem() also tests the request.
void CL_ForgeRequest_RequestListItem::UpdateProgress() {
  if (!_forgeRequest) return;
  const float progress = CL_ForgeRequest::Progress(*_forgeRequest);
  if (CUI_ProgressBar* bar = currentProgressBar.Get()) bar->UpdateProgress(progress);
  _canRedeem = CL_ForgeRequest::Finished(*_forgeRequest);
  if (CUI_UGUIButton* b = BoostBtn.Get()) b->gameObject()->SetActive(!_canRedeem);
  if (CUI_UGUIButton* b = RedeemBtn.Get()) b->gameObject()->SetActive(_canRedeem);
  if (engine::Text* t = TimeLeft.Get()) {
    t->gameObject()->SetActive(!_canRedeem);
    // Counts against the server's clock, so a wrong device clock doesn't change the time shown.
    if (!_canRedeem) t->text(CL_ForgeRequest::RemainingText(_forgeRequest->TimeEnd() - CGameServer::ServerTime()));
  }
  if (engine::Text* t = Completed.Get()) t->gameObject()->SetActive(_canRedeem);
}

void CL_ForgeRequest_RequestListItem::Update() {
  // Every third frame is enough for a bar and a countdown: at 60 frames per second that makes 20
  // refreshes a second. Rows without a request return at once in UpdateProgress.
  if (engine::Time::frameCount() % 3 != 0) return;
  UpdateProgress();
}

// Starts the cover and the card's highlight together. _isNew is cleared at the end, so a second
// call without a new SetUp does nothing.
void CL_ForgeRequest_RequestListItem::OnBeginForge() {
  if (!_isNew) return;
  _playingBeginForgeAnimation = true;
  CWeaponViewConditionVFXLayerController* highlight = WeaponView ? WeaponView->HighLight.Get() : nullptr;
  if (highlight) {
    highlight->RenderMode(CWeaponViewConditionVFXLayerController::Mode::WeaponCraftStarted);
    highlight->Color(engine::Color::white());
    highlight->Scale(0.9302325f);
    highlight->ShouldRender(true);
  }
  if (CL_ForgeRequest_RequestListItemCoverAnimationController* cover = CoverAnimationController.Get()) cover->PlayBeginForgeAnimation();
  if (highlight) {
    if (highlightFade_) highlightFade_->Kill(false);
    engine::Ref<CWeaponViewConditionVFXLayerController> ref(highlight);
    const engine::Color from = highlight->Color();
    const engine::Color to{1.0f, 1.0f, 1.0f, 0.0f};
    // Runs t from 0 to 1 and blends the colour from its present value to transparent white.
    // Starting at white, t = 0.5 gives alpha 1 + (0 - 1) * 0.5 = 0.5 with the colour unchanged.
    highlightFade_ = engine::TweenManager::To<float>(
        [] { return 0.0f; },
        [ref, from, to](const float& t) {
          if (CWeaponViewConditionVFXLayerController* h = ref.Get())
            h->Color(engine::Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                                   from.a + (to.a - from.a) * t});
        },
        1.0f, WeaponHighlightFadeDuration);
    // With the default delay of 5.5 s and duration of 1.5 s, the highlight is gone 7 s after the
    // start, and only then does the layer stop rendering.
    highlightFade_->SetDelay(WeaponHighlightFadeDelay).SetTarget(highlight->gameObject());
    highlightFade_->OnComplete([ref] {
      if (CWeaponViewConditionVFXLayerController* h = ref.Get()) h->ShouldRender(false);
    });
  }
  _isNew = false;
}

void CL_ForgeRequest_RequestListItem::OnCompletedOnBeginForgeAnimation() {
  // SetUp may have ended the animation already because the request went away. A late callback must
  // then not bring the progress page back over the empty slot.
  if (!_playingBeginForgeAnimation) return;
  _playingBeginForgeAnimation = false;
  ShowPage(PAGE_COVER, false);
  ShowPage(PAGE_PROGRESS, true);
}

// The empty page is turned on under the fading ones, so the slot is already there as they vanish.
void CL_ForgeRequest_RequestListItem::FadeOutItem() {
  ShowPage(PAGE_ADD_REQUEST, true);
  if (fadeOut_) fadeOut_->Kill(false);
  engine::CanvasGroup* cover = PageContents[PAGE_COVER].Get();
  engine::CanvasGroup* progress = PageContents[PAGE_PROGRESS].Get();
  auto seq = engine::TweenManager::CreateSequence();
  seq->SetTarget(gameObject());
  if (cover) seq->Append(engine::DOFade(cover, 0.0f, 0.5f));
  if (progress) {
    // Join runs both fades side by side in 0.5 s, where a second Append would take 1 s. Without a
    // cover there is nothing to join, so the progress fade opens the sequence.
    if (cover) seq->Join(engine::DOFade(progress, 0.0f, 0.5f));
    else seq->Append(engine::DOFade(progress, 0.0f, 0.5f));
  }
  engine::Ref<CL_ForgeRequest_RequestListItem> self(this);
  seq->OnComplete([self] {
    CL_ForgeRequest_RequestListItem* row = self.Get();
    if (!row) return;
    for (int32_t page : {PAGE_COVER, PAGE_PROGRESS}) {
      row->ShowPage(page, false);
      // Alpha returns to 1 only after the page is hidden, so nothing flashes, and the next request
      // finds its pages opaque.
      row->SetPageAlpha(page, 1.0f);
    }
  });
  fadeOut_ = seq;
}

void CL_ForgeRequest_RequestListItem::OnSlotUnlocked(std::function<void()> done) {
  Bind();
  CL_ForgeRequest_RequestListItemLockAnimationController* lock = LockAnimationController.Get();
  if (!lock) {
    // Without a lock animation, done runs at once, so a caller that waits for it still goes on.
    if (done) done();
    return;
  }
  // A rebuild may have switched the lock face off, and it has to be active for its unlock to be
  // seen. Setup hands over done before the animation starts.
  lock->gameObject()->SetActive(true);
  lock->Setup(std::move(done));
  lock->PlayUnlockAnimation();
}

// Ends the row's tweens with it, so none goes on writing to its parts. fadeOut_ stands apart
// because it points to a Sequence, and the loop's list holds pointers to Tween pointers of one
// type.
void CL_ForgeRequest_RequestListItem::OnDestroy() {
  for (auto* tween : {&rowFade_, &pageFade_, &highlightFade_})
    if (*tween) (*tween)->Kill(false);
  if (fadeOut_) fadeOut_->Kill(false);
}
