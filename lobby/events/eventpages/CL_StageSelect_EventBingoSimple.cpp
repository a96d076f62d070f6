/*
 * Runs a bingo board on top of a treasure box, where the player pays to open one cell or several.
 * Start hides the board and runs SetUp, which reads the board's data from its host chapter, makes
 * a view for each cell and hooks the buttons. Cell presses, open-all and reset go through
 * StartExclusive, so one such task runs at a time. After a successful request, Redeem and ResetBox
 * call RefreshBingoUI, which redraws from the player's box and recounts _leftBingoAmount, the
 * number the next purchase is limited by.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventBingoSimple.h"

#include "lobby/events/eventpages/EventShopCost.h"

#include "assets/CAssetLoader.h"
#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventBingoSimple);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventBingoButtonObject);

namespace {

using BingoPage = CL_StageSelect_EventBingoSimple;
using Cell = CL_StageSelect_EventBingoButtonObject;
using TB = CPlayerInfo::CTreasureBox;

std::string L(const std::string& dotted) { return CLocalizationManager::GetString(std::string_view(dotted)); }

// Reports a missing player or box to the user itself, so callers simply stop on null.
std::shared_ptr<TB::TreasureBox> FindBox(const std::string& boxId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto box = player ? player->TreasureBox()->GetTreasureBox(boxId) : nullptr;
  if (!box) {
    CLog::Error("treasureBox == null");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
  }
  return box;
}

// The card of the box's current phase; none when the phase is not a bingo card.
const TB::ITreasureBoxPhase_BingoType* CardOf(const TB::TreasureBox& box) {
  // The result is a bare pointer and the shared_ptr to the phase ends with this function, so the
  // card is usable only as long as the box goes on holding that phase. Callers keep the box while
  // they read the card.
  std::shared_ptr<TB::TreasureBoxPhase> phase = box.CurrentPhase();
  return dynamic_cast<const TB::ITreasureBoxPhase_BingoType*>(phase.get());
}

// Returns at once without waiting for the message to be dismissed, so the callers redraw the board
// beneath it.
void ShowRenewed(const std::string& messageId) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->MessageBox(L(messageId), CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
      if (box) box->Dismiss();
    });
}

}  // namespace

// --- one prize view ---------------------------------------------------------------------------

void Cell::Setup(int32_t xPos, int32_t yPos, CL_StageSelect_EventBingoSimple* bingoPage) {
  // The press handler reads these fields when it fires, so setting a view up again also changes
  // the cell it opens.
  _xPos = xPos;
  _yPos = yPos;
  _bingoPage = engine::Ref<CL_StageSelect_EventBingoSimple>(bingoPage);
  IUI_Button* button = redeemRewardBtn.Get();
  if (!button) return;
  // A view set up again (the board's size changed) keeps one subscription.
  if (pressHandle_ >= 0) button->OnPressed.Remove(pressHandle_);
  engine::Ref<Cell> self(this);
  pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
    Cell* cell = self.Get();
    if (!cell) return;
    if (CL_StageSelect_EventBingoSimple* page = cell->_bingoPage.Get()) page->RedeemRewardWithPosition(cell->_xPos, cell->_yPos);
  });
}

void Cell::SetDisplay(const std::string& itemId, int32_t itemQuantity, bool isRewardGot, bool shouldAlwaysShowItem) {
  if (CItemView* view = rewardItem.Get()) {
    view->Set(itemId);
    view->SetText(std::to_string(itemQuantity));
    // A won prize is drawn at half brightness with the rewardGotGO mark. A prize not yet won is
    // hidden on an ordinary cell, and shown at full brightness where shouldAlwaysShowItem is set,
    // as for the line bonuses.
    const float c = isRewardGot ? 0.5f : 1.0f;
    view->SetImageColor({c, c, c, 1.0f});
    view->gameObject()->SetActive(isRewardGot || shouldAlwaysShowItem);
  }
  if (engine::GameObject* got = rewardGotGO.Get()) got->SetActive(isRewardGot);
}

void Cell::OnDestroy() {
  if (IUI_Button* button = redeemRewardBtn.Get(); button && pressHandle_ >= 0) button->OnPressed.Remove(pressHandle_);
  pressHandle_ = -1;
}

// --- the board --------------------------------------------------------------------------------

BingoPage::CBingoData BingoPage::ReadBingoData(const std::string& chapterId) {
  // Each failure gives default data rather than an error to handle. A missing chapter is logged; a
  // chapter without "EventShop" or "BingoPage" is not.
  CBingoData data;
  std::shared_ptr<CB_ChapterData> host = chapterId.empty() ? nullptr : CDatabase::Chapter().GetData(chapterId);
  if (!host) {
    CLog::Error("Bingo board has no host chapter: " + chapterId);
    return data;
  }
  CSON::CSONPtr shop = host->m_param()->GetObject("EventShop");
  CSON::CSONPtr page = shop ? shop->GetObject("BingoPage") : nullptr;
  if (page) CSON::ToObject(*page, data);
  return data;
}

const BingoPage::CBingoData& BingoPage::_bingoData() {
  // Read once and kept, even when the read failed, so HostChapterId has to be set before the first
  // use and a later change to it has no effect here.
  if (!__bingoData) __bingoData = ReadBingoData(HostChapterId);
  return *__bingoData;
}

std::shared_ptr<CB_ChapterData> BingoPage::HostChapterData() const {
  return HostChapterId.empty() ? nullptr : CDatabase::Chapter().GetData(HostChapterId);
}

void BingoPage::Start() {
  // The board hides at once and readies itself, so it is drawn before the shop first shows it.
  Show(false, false);
  StartCoroutine(SetUp());
}

void BingoPage::Show(bool show, bool anim) {
  shown_ = show;
  // The lobby's menus take the opposite state to the board, and they animate even when the board
  // itself is switched without animation. Hiding the board therefore also brings the menus back.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->Show(!show, true);
      top->ShowBar(!show, true);
      if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(!show, true);
    }
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(!show, true);
  }
  if (CUI_Transition* t = _transition.Get()) t->Show(show, anim);
}

engine::IEnumerator BingoPage::LoadBackground(std::string bgAssetId) {
  engine::Ref<BingoPage> self(this);
  if (bgAssetId.empty()) co_return;
  CAssetLoader::ObjectLoader<engine::TextureAsset> loader;
  co_yield loader.GetAsset(bgAssetId, true);
  // The board can be destroyed while the texture loads, so self is tested before any member is
  // touched.
  if (!self) co_return;
  if (!loader.obj || !loader.obj->texture()) {
    CLog::Error("Bingo background did not load: " + bgAssetId);
    co_return;
  }
  engine::RawImage* raw = _backgroundRawImage.Get();
  if (!raw) co_return;
  raw->texture(loader.obj->texture());
  engine::Transform* parent = raw->transform()->parent();
  if (!parent) co_return;
  constexpr float kWide = 1.7777778f;
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // The background's parent is enlarged on screens narrower than 16:9 so the picture still covers
  // the height. At 1024x768 the aspect is 1.333 and the scale 1.7777778 / 1.333, about 1.333; at
  // 16:9 or wider it stays 1.
  const float s = aspect < kWide ? kWide / aspect : 1.0f;
  parent->localScale({s, s, 0.0f});
}

void BingoPage::LoadUnitImage(const std::string& unitId) {
  // The running load is stopped and the image made transparent before the unit is looked up, so an
  // unknown unit leaves an empty place rather than the previous character.
  if (spLoader) spLoader->Stop();
  spLoader.reset();
  CUI_UGUIAtlasSpriteAssigner* assigner = _charImage.Get();
  if (engine::Image* image = assigner ? assigner->Target() : nullptr) image->color({1, 1, 1, 0});
  std::shared_ptr<CB_Database_UnitData> unit = unitId.empty() ? nullptr : CDatabase::Unit().GetData(unitId);
  if (!unit) {
    CLog::Warn("Bingo board: no unit " + unitId + " for the character picture");
    return;
  }
  std::shared_ptr<CB_UnitAsset> asset = unit->UnitAsset();
  const std::string pictureId = asset ? asset->FullImageAssetId : std::string();
  engine::Ref<BingoPage> self(this);
  spLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(pictureId, [self](std::shared_ptr<CSpriteAsset> picture) {
    BingoPage* page = self.Get();
    if (!page || !picture) return;
    CUI_UGUIAtlasSpriteAssigner* a = page->_charImage.Get();
    engine::Image* target = a ? a->Target() : nullptr;
    if (!target) return;
    a->SetSprite(picture->Image);
    if (auto tween = engine::DOFade(target, 1.0f, 0.3f)) tween->SetUpdate(true);
    // The picture brings its own placement under this name, so position, scale and rotation are
    // all replaced together with the sprite.
    const CSpriteAsset::PointData& point = picture->GetPointTransform("UnitDetailTransform");
    engine::Transform* t = a->transform();
    t->localPosition(point.Position);
    t->localScale(point.Scale);
    t->localEulerAngles(point.Rotation);
  });
  spLoader->Load();
}

engine::IEnumerator BingoPage::SetUp() {
  engine::Ref<BingoPage> self(this);
  // A copy, because the coroutine goes on using it after waits.
  const CBingoData data = _bingoData();
  auto background = LoadBackground(data.BackgroundImageAssetId);
  co_yield std::move(background);
  if (!self) co_return;
  LoadUnitImage(data.UnitId);
  if (CL_ResourcesBar* bar = _resourcesBar.Get()) {
    bar->ClearAllResources();
    if (!data.CostItemId.empty()) bar->AddResources(data.CostItemId);
    bar->UpdateResourcesBarCount();
  }
  // Hooks a button and records the handle with it, so that OnDestroy can remove it. The handler
  // copies self and act since it outlives this coroutine, and does nothing once the board is gone.
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(BingoPage&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (BingoPage* page = self.Get()) act(*page);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  // Hooked before the box is looked up, so a board whose box or card is missing can still be
  // closed.
  on(_closeBtn, [](BingoPage& page) { page.Show(false, true); });

  std::shared_ptr<TB::TreasureBox> box = FindBox(data.TreasureBox);
  if (!box) co_return;
  const TB::ITreasureBoxPhase_BingoType* card = CardOf(*box);
  if (!card) {
    CLog::Error("Bingo board's box is not on a bingo card: " + data.TreasureBox);
    co_return;
  }
  const int32_t width = card->GetHorizontalCount();
  const int32_t cells = width * card->GetVerticalCount();
  // The template holds one cell; the board copies it until every cell has its view.
  CL_StageSelect_EventBingoButtonObject* first = bingoButtonObjects.empty() ? nullptr : bingoButtonObjects.front().Get();
  // Without a container of its own, the board puts the copies beside the first cell.
  engine::Transform* parent = bingoButtonTrs ? bingoButtonTrs.Get() : (first ? first->transform()->parent() : nullptr);
  // One template cell and a 5 by 5 card make 24 copies. A template without a first cell makes
  // none, and the loop ends at once.
  while (first && static_cast<int32_t>(bingoButtonObjects.size()) < cells) {
    auto* copy = engine::Object::Instantiate(first, parent);
    if (!copy) break;
    bingoButtonObjects.emplace_back(copy);
  }
  for (size_t i = 0; i < bingoButtonObjects.size(); ++i) {
    CL_StageSelect_EventBingoButtonObject* view = bingoButtonObjects[i].Get();
    if (!view) continue;
    const auto at = static_cast<int32_t>(i);
    // A template with more views than the card has cells keeps the extra ones switched off.
    view->gameObject()->SetActive(at < cells);
    // Cells run row by row: with a width of 5, index 7 is x 2, y 1. RefreshBingoUI uses the same
    // order to find the view of a cell, so the two must change together.
    if (at < cells && width > 0) view->Setup(at % width, at / width, this);
  }
  on(_redeemAllBtn, [](BingoPage& page) { page.StartExclusive(page.RedeemAllReward()); });
  on(_resetBoxBtn, [](BingoPage& page) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) return;
    engine::Ref<BingoPage> ref(&page);
    // The question is asked outside the exclusive task: busy_ is taken only after a YES, and the
    // reset is dropped if another task is running by then.
    ui->MessageBox(L(page._bingoData().TreasureBoxUI.RefreshBingoMessage), CUI_MessageBox::MessageBoxType::YES_NO,
                   [ref](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                     if (box) box->Dismiss();
                     if (result != CUI_MessageBox::Result::YES) return;
                     if (BingoPage* p = ref.Get()) p->StartExclusive(p->ResetBox());
                   });
  });
  RefreshBingoUI();
  // Reached only when the box and its card were found; the early exits above leave the flag
  // untouched.
  setUpDone_ = true;
}

void BingoPage::RefreshBingoUI() {
  if (CL_ResourcesBar* bar = _resourcesBar.Get()) bar->UpdateResourcesBarCount();
  // Cleared before the lookups, so a missing box or card leaves no count from an earlier drawing.
  // With 0 left, open-all stops before it asks anything.
  _leftBingoAmount = 0;
  std::shared_ptr<TB::TreasureBox> box = FindBox(_bingoData().TreasureBox);
  if (!box) return;
  const TB::ITreasureBoxPhase_BingoType* card = CardOf(*box);
  if (!card) {
    CLog::Error("Bingo board's box is not on a bingo card: " + _bingoData().TreasureBox);
    return;
  }
  auto show = [](CL_StageSelect_EventBingoButtonObject* view, const TB::TreasureBoxPhase::TreasureBoxPhaseItem& entry,
                 bool always) {
    if (!view) return;
    const std::string id = entry.Item ? entry.Item->ItemId : std::string();
    const int32_t quantity = entry.Item ? entry.Item->Quantity : 0;
    // Left counts what remains of the entry, so 0 means the prize is won. An entry without an item
    // is shown with an empty id and quantity 0.
    view->SetDisplay(id, quantity, entry.Left == 0, always);
  };
  auto columns = card->GetHorizontalBonus();
  auto rows = card->GetVerticalBonus();
  // Bonuses need both the column and the row list. A card without them gets the reset button
  // instead, so the bonus frames and that button are not shown together.
  const bool bonuses = columns && rows;
  if (engine::GameObject* reset = _resetBoxBtnGO.Get()) reset->SetActive(!bonuses);
  if (engine::GameObject* g = horizontalBingoWarp.Get()) g->SetActive(bonuses);
  if (engine::GameObject* g = verticalBingoWarp.Get()) g->SetActive(bonuses);
  if (bonuses) {
    // A template with fewer bonus views than the card has lines shows the bonuses it has room for.
    for (size_t i = 0; i < columns->size() && i < horizontalBingoObjects.size(); ++i)
      show(horizontalBingoObjects[i].Get(), (*columns)[i], true);
    for (size_t j = 0; j < rows->size() && j < verticalBingoObjects.size(); ++j)
      show(verticalBingoObjects[j].Get(), (*rows)[j], true);
  }
  const int32_t width = card->GetHorizontalCount();
  const int32_t cells = width * card->GetVerticalCount();
  for (int32_t i = 0; i < cells; ++i) {
    std::optional<TB::TreasureBoxPhase::TreasureBoxPhaseItem> entry = card->GetItemFromXY(i % width, i / width);
    if (!entry) continue;
    // A cell without a view is still counted below, since the count limits the purchase and must
    // follow the card rather than the template.
    if (static_cast<size_t>(i) < bingoButtonObjects.size()) show(bingoButtonObjects[static_cast<size_t>(i)].Get(), *entry, false);
    // On a 25-cell card with 3 cells opened this ends at 22. Cells the card has no entry for are
    // skipped and do not count.
    if (entry->Left >= 1) ++_leftBingoAmount;
  }
  // The disabled look is on while nothing has been opened: 25 left of 25 shows it, 24 hides it.
  if (engine::GameObject* disabled = _resetBoxBtnDisable.Get()) disabled->SetActive(_leftBingoAmount == cells);
}

void BingoPage::RedeemRewardWithPosition(int32_t xPos, int32_t yPos) { StartExclusive(RedeemRewardWithPos(xPos, yPos)); }

void BingoPage::StartExclusive(engine::IEnumerator task) {
  // A task that arrives while another runs is dropped, not queued. The running one stays busy
  // through its cost question, request and prize display, so a second press cannot start a second
  // purchase.
  if (busy_) return;
  busy_ = true;
  engine::Ref<BingoPage> self(this);
  // On the lobby manager, so an opening finishes even when the board hides meanwhile.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(RunExclusive(self, std::move(task)));
  else
    StartCoroutine(RunExclusive(self, std::move(task)));
}

// Takes the board as a Ref because it may outlive it on the lobby manager. Every early co_return
// of the task comes back here, so a declined question or a failed request also frees the board.
engine::IEnumerator BingoPage::RunExclusive(engine::Ref<BingoPage> self, engine::IEnumerator task) {
  co_yield std::move(task);
  if (BingoPage* page = self.Get()) page->busy_ = false;
}

engine::IEnumerator BingoPage::RedeemRewardWithPos(int32_t xPos, int32_t yPos) {
  return Redeem(std::make_pair(xPos, yPos));
}

engine::IEnumerator BingoPage::RedeemAllReward() { return Redeem(std::nullopt); }

// Shared by both ways of opening: a cell opens exactly that position, while nullopt lets the
// player open up to as many cells as are left.
engine::IEnumerator BingoPage::Redeem(std::optional<std::pair<int32_t, int32_t>> cell) {
  engine::Ref<BingoPage> self(this);
  // Copied before the first wait: the messages and the box id are needed later, when the board may
  // already be destroyed.
  const CBingoData data = _bingoData();
  std::shared_ptr<TB::TreasureBox> box = FindBox(data.TreasureBox);
  if (!box) co_return;
  auto price = box->GetAPriceItem();
  if (!price) {
    CLog::Warn("Bingo box has no item price: " + data.TreasureBox);
    co_return;
  }
  // Also taken before any wait. It is the count the player saw when pressing, and the renewal
  // check at the end compares against it.
  const int32_t leftBefore = _leftBingoAmount;
  std::string question = data.TreasureBoxUI.RedeemOneMessage;
  int32_t maxCount = 1;
  if (!cell) {
    // With 22 left the open-all text is used and up to 22 can be chosen; with 1 left the
    // final-cell text is used. A count of 0 gets that text too but stops just below.
    question = leftBefore > 1 ? data.TreasureBoxUI.RedeemAllMessage : data.TreasureBoxUI.RedeemFinalMessage;
    maxCount = leftBefore;
  }
  // Nothing left to open: the server would refuse, so nothing is asked.
  if (maxCount < 1) co_return;
  // Held by shared_ptr so that the cost question and this coroutine use the same answer. The loop
  // below gives up control on each pass until a result is set.
  auto answer = std::make_shared<eventshop::CostAnswer>();
  eventshop::AskCost(L(question), {eventshop::CostLine(price->ItemId, price->Quantity)}, maxCount, answer);
  while (!answer->result) co_yield nullptr;
  if (*answer->result != CUI_CostBox::Result::YES) co_return;
  // A single cell counts as 1 whatever the answer's count says.
  const int32_t amount = cell ? 1 : answer->count;
  if (amount < 1) co_return;

  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto submit = server->TreasureBox()->API_Submit();
  CSON::CSONPtr param;
  // For open-all, param stays null and the request carries no coordinates.
  if (cell) {
    param = CSON::New();
    param->SetInt("x", cell->first);
    param->SetInt("y", cell->second);
  }
  {
    // The inner block ends the loading box's life as soon as the request returns, so it is gone
    // before the prizes are shown.
    eventshop::LoadingBox loading;
    co_yield submit->Request(data.TreasureBox, amount, param);
  }
  // A failed request ends here, with no prize display and no redraw.
  if (submit->isError() || !submit->Respond) co_return;
  // Shared with the display's callback. Without a UI utility nobody would set it, so the other
  // branch does, and the wait below ends at once.
  auto done = std::make_shared<bool>(false);
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->ShowItemGetDisplay(submit->Respond->itemGets, true, [done](bool) { *done = true; });
  else
    *done = true;
  while (!*done) co_yield nullptr;
  // Opening everything that was left empties the card: with 3 left, an amount of 3 shows the
  // message and 2 does not. A single cell shows it when it was the last one.
  if (amount == leftBefore) ShowRenewed(data.TreasureBoxUI.BoxResetMessage);
  if (BingoPage* page = self.Get()) page->RefreshBingoUI();
}

engine::IEnumerator BingoPage::ResetBox() {
  engine::Ref<BingoPage> self(this);
  const CBingoData data = _bingoData();
  // Called for its check and error message alone; the request needs just the id. The player's
  // consent was already asked by the button's handler.
  if (!FindBox(data.TreasureBox)) co_return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto reset = server->TreasureBox()->API_ResetBox();
  {
    // Scoped as in Redeem, so the loading box closes before the message opens.
    eventshop::LoadingBox loading;
    co_yield reset->Request(data.TreasureBox);
  }
  if (reset->isError()) co_return;
  ShowRenewed(data.TreasureBoxUI.BoxResetMessage);
  if (BingoPage* page = self.Get()) page->RefreshBingoUI();
}

void BingoPage::OnDestroy() {
  // These are the board's own buttons; each cell removes its handler in its own OnDestroy. A
  // purchase still running on the lobby manager carries on and skips the redraw once its Ref is
  // empty.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // Stopped before the loader is released, as in LoadUnitImage.
  if (spLoader) spLoader->Stop();
  spLoader.reset();
}
