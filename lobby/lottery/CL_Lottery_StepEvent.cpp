/*
 * Runs a step event: a track of steps reached by drawing, where a step may offer a reward for
 * coins. Setup waits for the store, turns the event data into steps, makes one object per step and
 * shows the panel. Bars and Locks work out the state from the steps, the draw count and the
 * purchases without touching a view; SetFillbar and RefreshPage hand their results to the step
 * objects. Draws and purchases are both read as flag items of the player's inventory, so after a
 * purchase RefreshPage is enough to redraw the locks.
 */
#include "lobby/lottery/CL_Lottery_StepEvent.h"

#include <cmath>
#include <optional>

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Mask.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/pages/UnitThumbParts.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/ProductData.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_Lottery_StepEvent);
CLIENT_REGISTER_COMPONENT(CL_Lottery_StepEventObject);

namespace {

using Inventory = CPlayerInfo::CInventory;

// Serves both the draw counter and the purchases: a product counts as bought once a flag with its
// id is owned. An empty id or an absent inventory gives 0.
int32_t FlagCount(const std::string& id) {
  if (id.empty() || !CGlobalManager::IsInstanceExist()) return 0;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info && info->Inventory() ? info->Inventory()->ItemCount(id, Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR)
                                   : 0;
}

// The step pictures are the common atlas's, shared by every step of the track.
std::shared_ptr<CUI_SpriteAtlasCache> StepAtlas() {
  // A weak pointer, so the atlas goes when the last assigner holding it does.
  static std::weak_ptr<CUI_SpriteAtlasCache> shared;
  auto atlas = shared.lock();
  if (!atlas) {
    atlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
    shared = atlas;
  }
  return atlas;
}

void Active(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
template <class T>
void Active(const engine::Ref<T>& ref, bool on) {
  if (T* c = ref.Get()) Active(c->gameObject(), on);
}

// The object of that name anywhere below root: a step's buttons and views move between its type
// rectangles.
engine::Transform* FindBelow(engine::Transform* root, const std::string& name) {
  // Depth first: a child is compared before its own descendants, and an earlier child's whole
  // subtree before the next child. If a name occurs twice, the first in that order wins. The root
  // itself is not compared.
  if (!root) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    if (child->gameObject()->name() == name) return child;
    if (engine::Transform* deeper = FindBelow(child, name)) return deeper;
  }
  return nullptr;
}

template <class T>
T* Below(engine::Transform* root, const std::string& name) {
  engine::Transform* t = FindBelow(root, name);
  return t ? TemplateViews::On<T>(t, ".") : nullptr;
}

}  // namespace

// ---- the rules ----

std::vector<CL_Lottery_StepEvent::StepItem> CL_Lottery_StepEvent::ReadSteps(const CSON& eventData) {
  // Missing fields take their defaults and entries that are not objects are dropped, so an index
  // here can differ from the one in StepParam. Without StepParam the list is empty.
  std::vector<StepItem> steps;
  if (auto list = eventData.GetArray("StepParam"))
    for (const auto& e : list->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->Object()) continue;
      const CSON& o = *e->Object();
      StepItem s;
      s.GachaRequire = o.GetInt("GachaRequire", 0);
      s.ZCoinPrice = o.GetInt("ZCoinPrice", 0);
      s.StepType = o.GetString("StepType", "Normal");
      s.RequireProductId = o.GetString("RequireProductId", "");
      if (o.ContainsKey("Item"))
        if (auto item = o.GetObject("Item")) {
          s.Item.ItemId = item->GetString("ItemId", "");
          s.Item.ItemType = item->GetString("ItemType", "");
          s.Item.ItemQuantity = item->GetInt("ItemQuantity", 0);
        }
      s.productId = o.GetString("productId", "");
      steps.push_back(std::move(s));
    }
  PrepareSteps(steps);
  return steps;
}

void CL_Lottery_StepEvent::PrepareSteps(std::vector<StepItem>& steps) {
  if (steps.empty()) return;
  // The first and last types are forced, whatever the data says. The End is written second, so a
  // single step is an End.
  steps.front().StepType = "Begin";
  steps.back().StepType = "End";
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool edge = i == 0 || i + 1 == steps.size();
    // The buffer is the count at which a step's bar is full: half way to the next step for the
    // middle ones, the step's own requirement for the first and last. Requirements 0, 10, 30 and
    // 50 give buffers 0, 20, 40 and 50. The division is between integers, so 10 followed by 15
    // gives 12.
    steps[i].GachaRequireBuffer =
        edge ? static_cast<float>(steps[i].GachaRequire)
             : static_cast<float>(steps[i].GachaRequire + (steps[i + 1].GachaRequire - steps[i].GachaRequire) / 2);
  }
}

// Walks the steps with p as the count where the last full bar ended; at most one bar is partly
// filled. With requirements 0, 10, 30, 50 and 25 draws, the first two bars are full and p is 20,
// so the third, not yet reached, gets (25 - 20) / (30 - 20) = 0.5. At 35 draws it is reached and
// gets (35 - 30) / (40 - 30) = 0.5 of its second part.
std::vector<CL_Lottery_StepEvent::BarState> CL_Lottery_StepEvent::Bars(const std::vector<StepItem>& steps, int32_t draws) {
  std::vector<BarState> out;
  const float c = static_cast<float>(draws);
  float p = 0.0f;
  bool blocked = false;
  auto ratio = [](float a, float b) {
    const float r = a / b;
    return std::isfinite(r) ? r : 0.0f;
  };
  for (const StepItem& s : steps) {
    BarState bar;
    if (blocked) {
      // Empty past the step the count stops in.
    } else if (c >= s.GachaRequireBuffer) {
      bar.full = true;
      p = s.GachaRequireBuffer;
    } else if (c < static_cast<float>(s.GachaRequire)) {
      bar = {false, ratio(c - p, static_cast<float>(s.GachaRequire) - p), false, true};
      blocked = true;
    } else {
      // Among prepared steps only a middle one gets here: the first and last have a buffer equal
      // to their requirement, so they go from unreached straight to full.
      bar = {false, ratio(c - static_cast<float>(s.GachaRequire), s.GachaRequireBuffer - static_cast<float>(s.GachaRequire)), true, true};
      blocked = true;
    }
    out.push_back(bar);
  }
  return out;
}

// Works out the fills from the data alone. A partly filled step of an unknown type gives 0.
std::vector<float> CL_Lottery_StepEvent::Fills(const std::vector<StepItem>& steps, int32_t draws) {
  std::vector<float> out;
  const auto bars = Bars(steps, draws);
  for (size_t i = 0; i < steps.size(); ++i) {
    const BarState& bar = bars[i];
    CL_Lottery_StepEventObject::StepType type = StepType::Normal;
    const bool known = CL_Lottery_StepEventObject::ParseType(steps[i].StepType, type);
    out.push_back(bar.full ? 1.0f
                           : bar.filling && known ? CL_Lottery_StepEventObject::FillAmount(type, bar.amount, bar.reached) : 0.0f);
  }
  return out;
}

// Decides in order which steps can be traded. A bought step is locked as traded and lets the walk
// go on; so does a step that is open because its prerequisite is bought and the draws suffice. A
// step without a prerequisite blocks the later ones until it is bought, even while it is open. Say
// A needs 10 draws, B needs A and 20, C needs B and 30, with 25 draws: at first only A is open;
// once A is bought, B opens and C stays locked.
std::vector<CL_Lottery_StepEvent::LockState> CL_Lottery_StepEvent::Locks(
    const std::vector<StepItem>& steps, int32_t draws, const std::function<bool(const std::string&)>& bought) {
  static const std::string kNotReach = std::string(kTextPrefix) + "NotReach";
  static const std::string kTraded = std::string(kTextPrefix) + "Traded";
  std::vector<LockState> out(steps.size());
  bool blocked = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepItem& s = steps[i];
    if (s.productId.empty()) continue;
    // Tested before the purchases, so behind a blocking step even a bought product reads as not
    // reached.
    if (blocked) {
      out[i] = {true, kNotReach};
    } else if (bought && bought(s.productId)) {
      out[i] = {true, kTraded};
    } else if (s.RequireProductId.empty()) {
      if (draws >= s.GachaRequire) out[i] = {false, ""};
      else out[i] = {true, kNotReach};
      blocked = true;
    } else if (bought && bought(s.RequireProductId) && draws >= s.GachaRequire) {
      out[i] = {false, ""};
    } else {
      out[i] = {true, kNotReach};
      blocked = true;
    }
  }
  return out;
}

// The texts carry a line break as two characters, a backslash and an n. The search resumes after
// the inserted newline.
std::string CL_Lottery_StepEvent::LineBreaks(std::string text) {
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  return text;
}

// ---- the panel ----

void CL_Lottery_StepEvent::Awake() { BindViews(); }

// Awake, Show and Setup each call this, so the views are there whichever comes first. Views
// already bound are kept, and the part after bound_ runs once, or each press would be handled
// twice.
void CL_Lottery_StepEvent::BindViews() {
  engine::Transform* root = transform();
  auto rect = [root](engine::Ref<engine::RectTransform>& ref, const char* path) {
    if (ref || !root) return;
    if (auto* t = dynamic_cast<engine::RectTransform*>(root->Find(path))) ref = engine::Ref<engine::RectTransform>(t);
  };
  rect(stepRewardPanel, "Window/Track");
  rect(content, "Window/Track/Content");
  TemplateViews::Bind(Transition, root, ".");
  TemplateViews::BindObject(leftIndicator, root, "Window/Left");
  TemplateViews::BindObject(rightIndicator, root, "Window/Right");
  TemplateViews::Bind(TitleText, root, "Window/Title");
  TemplateViews::Bind(DescText, root, "Window/Desc");
  TemplateViews::Bind(EnergyCountText, root, "Window/Count");
  if (!CloseBtn) CloseBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Window/Close"));
  if (!BGCloseBtn) BGCloseBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Background"));
  if (StepObjectList.empty())
    if (auto* first = TemplateViews::On<CL_Lottery_StepEventObject>(root, "Window/Track/Content/Step")) StepObjectList.emplace_back(first);
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_Lottery_StepEvent> self(this);
  // The track scrolls sideways inside the visible area, cut at its edges.
  if (engine::RectTransform* viewport = stepRewardPanel.Get(); viewport && content && !scrollRect) {
    engine::GameObject* go = viewport->gameObject();
    engine::ScrollRect* scroll = go->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = go->AddComponent<engine::ScrollRect>();
    scroll->vertical(false);
    scroll->viewport(viewport);
    scroll->content(content.Get());
    if (!go->GetComponent<engine::Mask>()) go->AddComponent<engine::Mask>()->showMaskGraphic(false);
    scroll->onValueChanged.Add([self](engine::Vector2 at) {
      if (CL_Lottery_StepEvent* p = self.Get()) p->OnScrollViewValueChange(at);
    });
    scrollRect = engine::Ref<engine::ScrollRect>(scroll);
  }
  for (IUI_Button* b : {CloseBtn.Get(), BGCloseBtn.Get()})
    if (b)
      b->OnPressed.Add([self](IUI_Button*) {
        if (CL_Lottery_StepEvent* p = self.Get()) {
          p->Show(false, true);
          if (p->onExit) p->onExit();
        }
      });
}

bool CL_Lottery_StepEvent::Wider() const {
  const engine::RectTransform* track = content.Get();
  const engine::RectTransform* area = stepRewardPanel.Get();
  return track && area && track->rect().width > area->rect().width;
}

void CL_Lottery_StepEvent::Show(bool show, bool animated) {
  BindViews();
  engine::GameObject* go = gameObject();
  // The object must be active for its transition to play; on hiding it is switched off only after
  // the transition has ended.
  if (show && go) go->SetActive(true);
  showing_ = show;
  engine::Ref<CL_Lottery_StepEvent> self(this);
  // The panel may be opened again while it is still closing. The check of showing_ keeps the late
  // callback from switching the reopened panel off.
  auto hidden = [self] {
    CL_Lottery_StepEvent* p = self.Get();
    if (p && !p->showing_ && p->gameObject()) p->gameObject()->SetActive(false);
  };
  if (CUI_Transition* transition = Transition.Get())
    transition->Show(show, animated, show ? std::function<void()>() : std::function<void()>(hidden));
  else if (!show)
    hidden();
  if (!show) return;
  if (engine::RectTransform* track = content.Get()) track->anchoredPosition(engine::Vector2(0.0f, track->anchoredPosition().y));
  if (Wider()) {
    Active(leftIndicator.Get(), false);
    Active(rightIndicator.Get(), false);
  }
}

// The position runs from 0 at the left end to 1 at the right. On a wider track, 0.05 shows only
// the right indicator, 0.5 both and 0.95 only the left; a track that fits shows neither.
void CL_Lottery_StepEvent::OnScrollViewValueChange(engine::Vector2 position) {
  const bool wider = Wider();
  Active(leftIndicator.Get(), wider && position.x > 0.1f);
  Active(rightIndicator.Get(), wider && position.x < 0.9f);
}

int32_t CL_Lottery_StepEvent::DrawCount() const { return FlagCount(_stepFlagId); }

// Runs during the set-up and again after a purchase, whether or not it succeeded. The locks are
// worked out for the whole list, since buying one step can open the next. The loop stops at the
// shorter list, because spare objects from a longer event may remain.
void CL_Lottery_StepEvent::RefreshPage() {
  const auto locks = Locks(_stepItemList, DrawCount(), [](const std::string& id) { return FlagCount(id) > 0; });
  for (size_t i = 0; i < _stepItemList.size() && i < StepObjectList.size(); ++i) {
    if (_stepItemList[i].productId.empty()) continue;
    if (CL_Lottery_StepEventObject* step = StepObjectList[i].Get())
      step->SetTradeState(locks[i].locked, locks[i].text.empty() ? std::string() : CLocalizationManager::GetString(locks[i].text));
  }
}

// Each object scales the amount by its own type, so its Setup must have run for the current steps
// first.
void CL_Lottery_StepEvent::SetFillbar(int32_t draws) {
  const auto bars = Bars(_stepItemList, draws);
  for (size_t i = 0; i < bars.size() && i < StepObjectList.size(); ++i) {
    CL_Lottery_StepEventObject* step = StepObjectList[i].Get();
    if (!step) continue;
    if (bars[i].filling) step->SetFillbar(bars[i].amount, bars[i].reached);
    else step->SetFillbar(bars[i].full);
  }
}

// A coroutine that suspends while the store starts up. Its own shared pointer keeps the event data
// alive over that wait.
engine::IEnumerator CL_Lottery_StepEvent::Setup(std::shared_ptr<const CSON> eventData) {
  BindViews();
  engine::Ref<CL_Lottery_StepEvent> self(this);
  // The loading box closes however the set-up ends, also when the panel goes first.
  struct Loading {
    std::optional<int32_t> id;
    ~Loading() {
      if (!id || !CGlobalManager::IsInstanceExist()) return;
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
    }
  } loading;
  if (CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) loading.id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  if (CPurchaseManager* store = CGlobalManager::IsInstanceExist() ? CGlobalManager::IAPManager() : nullptr) {
    engine::IEnumerator init = store->Init(std::vector<std::string>{kCategory});
    co_yield init;
  }
  // The panel may have been destroyed during the wait, so its members must not be touched before
  // this check.
  if (!self || !eventData) co_return;

  _stepItemList.clear();
  if (engine::Text* t = TitleText.Get())
    t->text(LineBreaks(CLocalizationManager::GetString(kTextPrefix + eventData->GetString("TitleLzId", ""))));
  if (engine::Text* t = DescText.Get()) t->text(LineBreaks(CLocalizationManager::GetString(std::string(kTextPrefix) + "StepEventDesc")));
  _stepFlagId = eventData->GetString("StepFlagId", "");
  _stepItemList = ReadSteps(*eventData);
  for (StepItem& step : _stepItemList) {
    if (step.productId.empty()) continue;
    // The handler needs its own copy of the id, because the list is cleared by the next set-up.
    const std::string productId = step.productId;
    step.callBack = [self, productId] {
      CPurchaseManager* store = CGlobalManager::IsInstanceExist() ? CGlobalManager::IAPManager() : nullptr;
      auto info = store ? store->GetProductInfo(productId) : nullptr;
      if (!info) CLog::Warn("The step product " + productId + " is not in the \"Event\" catalogue", "Lottery");
      // The flow reports its own failures; the locks are read again however it ends.
      CPurchaseManager::PurchaseWithUI(std::make_shared<const ProductData>(info),
                                       [self](bool, const std::vector<CPurchaseManager::CPurchasedItem>*) {
                                         if (CL_Lottery_StepEvent* p = self.Get()) p->RefreshPage();
                                       });
    };
  }

  // One object per step, copies of the first laid side by side along the track.
  CL_Lottery_StepEventObject* first = StepObjectList.empty() ? nullptr : StepObjectList.front().Get();
  engine::RectTransform* track = content.Get();
  if (first && track) {
    // Objects are only ever added: an event with fewer steps switches the surplus off. After one
    // of five steps, a set-up with three leaves the last two inactive.
    while (StepObjectList.size() < _stepItemList.size()) {
      auto* copy = engine::Object::Instantiate(first, track);
      StepObjectList.emplace_back(copy);
    }
    // The first object's width is the pitch. At 200 wide, the step at index 3 stands at 600 and a
    // track of five steps is 1000 wide.
    const auto* shape = dynamic_cast<const engine::RectTransform*>(first->transform());
    const float pitch = shape ? shape->sizeDelta().x : 0.0f;
    for (size_t i = 0; i < StepObjectList.size(); ++i) {
      CL_Lottery_StepEventObject* step = StepObjectList[i].Get();
      if (!step) continue;
      const bool used = i < _stepItemList.size();
      step->gameObject()->SetActive(used);
      if (!used) continue;
      if (auto* r = dynamic_cast<engine::RectTransform*>(step->transform()))
        r->anchoredPosition(engine::Vector2(pitch * static_cast<float>(i), r->anchoredPosition().y));
      // The object copies the purchase callback here, so the callbacks must already be in the
      // list.
      step->Setup(_stepItemList[i]);
    }
    track->sizeDelta(engine::Vector2(pitch * static_cast<float>(_stepItemList.size()), track->sizeDelta().y));
  }

  RefreshPage();
  const int32_t draws = DrawCount();
  SetFillbar(draws);
  if (engine::Text* t = EnergyCountText.Get())
    t->text(CLocalizationManager::GetFormattedString(std::string(kTextPrefix) + "TotalStep", {draws}));
  if (track) track->anchoredPosition(engine::Vector2(0.0f, track->anchoredPosition().y));
  if (CUI_Utility* ui = CGlobalManager::UIUtility(); ui && loading.id) ui->DismissLoadingBox(loading.id);
  // With the id cleared, the destructor does not dismiss the box a second time.
  loading.id.reset();
  // Shown last, when the track has its final width, which Show compares with the visible area.
  Show(true, true);
}

// ---- one step ----

float CL_Lottery_StepEventObject::FillAmount(StepType type, float a, bool reached) {
  // A middle bar has two parts, before and after its requirement. Half way to a Normal step the
  // fill is 0.15 * 0.5 = 0.075; half way through the second part it is 0.85 + 0.15 * 0.5 = 0.925,
  // and nothing falls between 0.15 and 0.85. An unreached End climbs towards 0.25 and is then set
  // to full.
  switch (type) {
    case StepType::Begin: return (reached ? 1.0f : 0.0f) + 1.0f * a;
    case StepType::Normal: return (reached ? 0.85f : 0.0f) + 0.15f * a;
    case StepType::Highlight: return (reached ? 0.8f : 0.0f) + 0.2f * a;
    case StepType::End: return (reached ? 1.0f : 0.0f) + 0.25f * a;
  }
  return 0.0f;
}

const char* CL_Lottery_StepEventObject::TypeName(StepType type) {
  switch (type) {
    case StepType::Begin: return "Begin";
    case StepType::Normal: return "Normal";
    case StepType::Highlight: return "Highlight";
    case StepType::End: return "End";
  }
  return "";
}

// When no name matches, out keeps its value, so the caller's preset is the fallback; Setup presets
// Normal.
bool CL_Lottery_StepEventObject::ParseType(const std::string& name, StepType& out) {
  for (StepType t : {StepType::Begin, StepType::Normal, StepType::Highlight, StepType::End})
    if (name == TypeName(t)) {
      out = t;
      return true;
    }
  return false;
}

void CL_Lottery_StepEventObject::Awake() { BindViews(); }

std::unique_ptr<engine::Component> CL_Lottery_StepEventObject::Clone() const {
  // BindViews fills only empty Refs. A Ref left set would keep the copy on the original's parts,
  // and its handlers and reward would go there.
  auto copy = std::make_unique<CL_Lottery_StepEventObject>(*this);
  // The copy finds its own buttons and thumbnail parts; the purchase stays the original's.
  copy->TradeButton = {};
  copy->TradeDisabledButton = {};
  copy->UnitView = {};
  copy->_callBack = nullptr;
  return copy;
}

// Parts that stay put are found by path. The buttons and reward views are searched by name,
// because Reposition moves them under one of the type rectangles.
void CL_Lottery_StepEventObject::BindViews() {
  engine::Transform* root = transform();
  auto rect = [root](engine::Ref<engine::RectTransform>& ref, const char* path) {
    if (ref || !root) return;
    if (auto* t = dynamic_cast<engine::RectTransform*>(root->Find(path))) ref = engine::Ref<engine::RectTransform>(t);
  };
  rect(NormalTypeRect, "NormalRect");
  rect(HighlightTypeRect, "HighlightRect");
  rect(EndTypeRect, "EndRect");
  TemplateViews::Bind(GachaCountText, root, "GachaCount");
  TemplateViews::BindObject(GachaCountDeco, root, "GachaCountDeco");
  TemplateViews::Bind(BackgroundSpriteAssigner, root, "Background");
  TemplateViews::Bind(FrameSpriteAssigner, root, "Frame");
  TemplateViews::Bind(FillBarSpriteAssigner, root, "Bar/Fill");
  TemplateViews::Bind(FillbarImage, root, "Bar/Fill");
  if (!TradeButton) TradeButton = engine::Ref<IUI_Button>(Below<CUI_UGUIButton>(root, "Trade"));
  if (!TradeDisabledButton) TradeDisabledButton = engine::Ref<IUI_Button>(Below<CUI_UGUIButton>(root, "TradeDisabled"));
  if (TradeButton) TemplateViews::Bind(TradeCostText, TradeButton->transform(), "Cost");
  if (TradeDisabledButton) {
    TemplateViews::Bind(TradeCostDisableText, TradeDisabledButton->transform(), "Cost");
    TemplateViews::Bind(LockText, TradeDisabledButton->transform(), "Lock");
  }
  if (!ItemView) ItemView = engine::Ref<CItemView>(Below<CItemView>(root, "ItemView"));
  if (!UnitView)
    if (engine::Transform* at = FindBelow(root, "UnitView"))
      UnitView = engine::Ref<CUnitThumbView>(UnitThumbParts::Bind(at->parent(), at->gameObject()->name(), CUnitThumbView::EFrameSize::SMALL));
  for (CUI_UGUIAtlasSpriteAssigner* a : {BackgroundSpriteAssigner.Get(), FrameSpriteAssigner.Get(), FillBarSpriteAssigner.Get()})
    if (a && !a->AtlasCache) a->AtlasCache = StepAtlas();
}

void CL_Lottery_StepEventObject::Setup(const CL_Lottery_StepEvent::StepItem& item) {
  BindViews();
  // The object may have served an earlier event; without clearing, one press would call _callBack
  // twice.
  for (IUI_Button* b : {TradeButton.Get(), TradeDisabledButton.Get()})
    if (b) b->OnPressed.Clear();
  Active(ItemView, false);
  Active(UnitView, false);
  if (engine::Text* t = GachaCountText.Get()) t->text(std::to_string(item.GachaRequire));
  StepType type = StepType::Normal;
  if (!ParseType(item.StepType, type)) CLog::Warn("A step of type \"" + item.StepType + "\" is drawn as a normal one", "Lottery");
  CurrentType(type);
  _callBack = item.callBack;
  // A Begin step gets no price, reward or purchase handler; CurrentType has already switched the
  // type rectangles off.
  if (type == StepType::Begin) return;
  for (engine::Text* t : {TradeCostText.Get(), TradeCostDisableText.Get()})
    if (t) t->text(std::to_string(item.ZCoinPrice));
  if (item.Item.ItemType == "item") {
    if (CItemView* view = ItemView.Get()) {
      view->gameObject()->SetActive(true);
      view->Set(item.Item.ItemId);
      view->SetText(std::to_string(item.Item.ItemQuantity));
    }
  } else if (item.Item.ItemType == "unit") {
    if (CUnitThumbView* view = UnitView.Get()) {
      view->gameObject()->SetActive(true);
      view->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(item.Item.ItemId, nullptr), nullptr, CUnitThumbView::EFrameSize::SMALL);
    }
  }
  if (IUI_Button* b = TradeButton.Get()) {
    engine::Ref<CL_Lottery_StepEventObject> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      CL_Lottery_StepEventObject* step = self.Get();
      if (step && step->_callBack) step->_callBack();
    });
  }
}

// The stored type also decides how SetFillbar scales later amounts. Begin has no rectangle of its
// own, so the views stay where they were.
void CL_Lottery_StepEventObject::CurrentType(StepType type) {
  _currentType = type;
  Redraw(type);
  switch (type) {
    case StepType::Normal: Reposition(NormalTypeRect.Get()); break;
    case StepType::Highlight: Reposition(HighlightTypeRect.Get()); break;
    case StepType::End: Reposition(EndTypeRect.Get()); break;
    default: break;
  }
  if (type == StepType::Begin || type == StepType::Normal || type == StepType::Highlight || type == StepType::End) ReActive(type);
}

// Only the disabled button is switched; the trade button is left as it is, and Locked reads the
// state back from the same object.
void CL_Lottery_StepEventObject::SetTradeState(bool locked, const std::string& text) {
  Active(TradeDisabledButton, locked);
  if (engine::Text* t = LockText.Get()) t->text(text);
}

bool CL_Lottery_StepEventObject::Locked() const {
  const IUI_Button* b = TradeDisabledButton.Get();
  // activeSelf ignores the parents, so the answer holds while the panel itself is hidden.
  return b && b->gameObject()->activeSelf();
}

void CL_Lottery_StepEventObject::SetFillbar(bool full) {
  if (engine::Image* image = FillbarImage.Get()) image->fillAmount(full ? 1.0f : 0.0f);
}

void CL_Lottery_StepEventObject::SetFillbar(float amount, bool reached) {
  if (engine::Image* image = FillbarImage.Get()) image->fillAmount(FillAmount(_currentType, amount, reached));
}

float CL_Lottery_StepEventObject::Fill() const {
  const engine::Image* image = FillbarImage.Get();
  return image ? image->fillAmount() : 0.0f;
}

void CL_Lottery_StepEventObject::Redraw(StepType type) {
  const std::string name = TypeName(type);
  if (name.empty()) return;
  if (CUI_UGUIAtlasSpriteAssigner* a = BackgroundSpriteAssigner.Get()) a->SetSpriteByName(BaseSpriteId + name);
  if (CUI_UGUIAtlasSpriteAssigner* a = FillBarSpriteAssigner.Get()) a->SetSpriteByName(MainSpriteId + name);
  if (CUI_UGUIAtlasSpriteAssigner* a = FrameSpriteAssigner.Get()) a->SetSpriteByName(FrameSpriteId + name);
}

// The three rectangles are switched together; the types differ by which one Reposition has put the
// views in.
void CL_Lottery_StepEventObject::ReActive(StepType type) {
  Active(GachaCountDeco.Get(), type == StepType::Normal);
  const bool rects = type != StepType::Begin;
  for (const auto* r : {&NormalTypeRect, &HighlightTypeRect, &EndTypeRect}) Active(*r, rects);
  Active(GachaCountText, rects);
}

// Moves the shared views into the rectangle of the step's type. Anchors at its corners with a zero
// sizeDelta make a reward view exactly its size.
void CL_Lottery_StepEventObject::Reposition(engine::RectTransform* r) {
  if (!r) return;
  auto stretch = [r](engine::Component* view) {
    auto* t = view ? dynamic_cast<engine::RectTransform*>(view->transform()) : nullptr;
    if (!t) return;
    t->SetParent(r, false);
    t->anchorMin(engine::Vector2(0.0f, 0.0f));
    t->anchorMax(engine::Vector2(1.0f, 1.0f));
    t->sizeDelta(engine::Vector2(0.0f, 0.0f));
    t->anchoredPosition(engine::Vector2(0.0f, 0.0f));
  };
  stretch(ItemView.Get());
  stretch(UnitView.Get());
  const float width = r->rect().width;
  for (IUI_Button* b : {TradeButton.Get(), TradeDisabledButton.Get()}) {
    auto* t = b ? dynamic_cast<engine::RectTransform*>(b->transform()) : nullptr;
    if (!t) continue;
    // A button's y is read before it changes parent and put back afterwards; its width and x are
    // set to fit the rectangle.
    const float y = t->anchoredPosition().y;
    t->SetParent(r, false);
    t->sizeDelta(engine::Vector2(width, t->sizeDelta().y));
    t->anchoredPosition(engine::Vector2(0.0f, y));
  }
  if (auto* t = GachaCountText ? dynamic_cast<engine::RectTransform*>(GachaCountText->transform()) : nullptr)
    t->anchoredPosition(engine::Vector2(r->anchoredPosition().x, t->anchoredPosition().y));
}
