/*
 * Lets the player pay for stage skips with tickets or stamina: a tab picks the currency and a
 * slider the count. Select stores the limits and the callback, shows the panel and fills both
 * tabs. Slider moves and tab changes lead back to SetUpTicket or SetUpStamina, which set the mode,
 * place the slider and rewrite the texts. Those two share mode and skipCount with OnYes, which
 * hands them to the callback. Bind must run before the parts are used, so Show and Select call it
 * first. The panel sends no request itself; that is left to the callback's owner.
 */
#include "lobby/stages/CL_StageSelect_StageDetail_SkipOption.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail_SkipOption);

namespace {
using Inventory = CPlayerInfo::CInventory;

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* x = t.Get()) x->text(text);
}
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
  if (engine::GameObject* x = g.Get()) x->SetActive(active);
}
int32_t TicketsHeld() {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(CL_StageSelect_StageDetail_SkipOption::kSkipTicket,
                                                              Inventory::EItemType::item, Inventory::EInventoryType::REGULAR);
  return item ? std::max(0, item->Quantity) : 0;
}
struct StaminaNow {
  int32_t now = 0, max = 0;
};
// Without a player or an account both values are 0, which leaves no play to pay for with stamina.
StaminaNow PlayerStamina() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const auto& account = player ? player->AccountInfo() : nullptr;
  if (!account) return {};
  return {account->Stamina(), account->StaminaMax()};
}
void ErrorBox(const char* code) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(code);
}
}  // namespace

void CL_StageSelect_StageDetail_SkipOption::Bind() {
  if (bound_) return;
  // Set before the work, so a nested or repeated call returns at once and no handler is added
  // twice.
  bound_ = true;
  engine::Transform* root = transform();
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    // A reference that is already assigned is kept, and a path missing from the template leaves it
    // empty. The other methods therefore test their parts for null.
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(YesBtn, "Yes");
  button(NoBtn, "No");
  button(Minus, "Amount/Minus");
  button(Plus, "Amount/Plus");
  TemplateViews::BindObject(MinusDisable, root, "Amount/Minus/Disabled");
  TemplateViews::BindObject(PlusDisable, root, "Amount/Plus/Disabled");
  if (!Slider && root->Find("Amount/Slider")) TemplateViews::Bind(Slider, root, "Amount/Slider");
  TemplateViews::Bind(SkipCountText, root, "SkipCount");
  TemplateViews::Bind(CountText, root, "Amount/Count");
  TemplateViews::Bind(TicketFrom, root, "Ticket/From");
  TemplateViews::Bind(TicketTo, root, "Ticket/To");
  if (!StaminaBarUp && root->Find("Stamina/BarUp")) TemplateViews::Bind(StaminaBarUp, root, "Stamina/BarUp");
  if (!StaminaBarDown && root->Find("Stamina/BarDown")) TemplateViews::Bind(StaminaBarDown, root, "Stamina/BarDown");
  TemplateViews::Bind(StaminaTo, root, "Stamina/To");
  if (!Tab && root->Find("Tab")) {
    Tab = engine::Ref<CUI_Tab>(TemplateViews::On<CUI_Tab>(root, "Tab"));
    if (CUI_Tab* tab = Tab.Get(); tab && tab->Tabs.empty()) {
      // The order matters: tickets are tab 0 and stamina is tab 1, which both the tab handler and
      // the SetTab calls rely on.
      for (const std::string name : {"Tab/Ticket", "Tab/Stamina"}) {
        if (!root->Find(name)) continue;
        CUI_TabButton* b = TemplateViews::On<CUI_TabButton>(root, name);
        TemplateViews::BindObject(b->OnState, root, name + "/On");
        TemplateViews::BindObject(b->OffState, root, name + "/Off");
        if (!b->OffStateButton && root->Find(name + "/Off"))
          b->OffStateButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, name + "/Off"));
        tab->Tabs.emplace_back(b);
      }
      for (const char* name : {"Ticket", "Stamina"}) {
        engine::Ref<engine::GameObject> content;
        TemplateViews::BindObject(content, root, name);
        tab->Contents.push_back(content);
      }
      // The tab handler is added further down, so this first selection does not run the set-up
      // methods before Select has supplied the limits.
      tab->ReInit(0);
    }
  }
  // The handlers hold this reference and not the bare pointer, so an event that fires after the
  // panel is destroyed does nothing.
  engine::Ref<CL_StageSelect_StageDetail_SkipOption> self(this);
  auto on = [this, self](engine::Ref<IUI_Button>& ref, void (CL_StageSelect_StageDetail_SkipOption::*fn)()) {
    if (IUI_Button* b = ref.Get())
      buttons_.emplace_back(ref, b->OnPressed.Add([self, fn](IUI_Button*) {
        if (CL_StageSelect_StageDetail_SkipOption* p = self.Get()) (p->*fn)();
      }));
  };
  on(YesBtn, &CL_StageSelect_StageDetail_SkipOption::OnYes);
  on(NoBtn, &CL_StageSelect_StageDetail_SkipOption::OnNo);
  on(Minus, &CL_StageSelect_StageDetail_SkipOption::OnMinus);
  on(Plus, &CL_StageSelect_StageDetail_SkipOption::OnPlus);
  if (engine::Slider* s = Slider.Get()) {
    s->wholeNumbers(true);
    sliderHandler_ = s->onValueChanged.Add([self](float v) {
      if (CL_StageSelect_StageDetail_SkipOption* p = self.Get()) p->OnSliderValueChanged(v);
    });
  }
  // The picked count is passed on to the tab being opened, so changing the currency does not start
  // the choice over.
  if (CUI_Tab* tab = Tab.Get())
    tabHandler_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      CL_StageSelect_StageDetail_SkipOption* p = self.Get();
      if (!p) return false;
      if (index == 0)
        p->SetUpTicket(p->skipCount);
      else
        p->SetUpStamina(p->skipCount);
      return true;
    });
}

// Buttons, slider and tab may be gone already or may outlive the panel, so each is tested and its
// handler removed by the stored handle.
void CL_StageSelect_StageDetail_SkipOption::OnDestroy() {
  for (auto& [ref, handle] : buttons_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  buttons_.clear();
  if (engine::Slider* s = Slider.Get(); s && sliderHandler_) s->onValueChanged.Remove(sliderHandler_);
  if (CUI_Tab* tab = Tab.Get(); tab && tabHandler_) tab->onTabChanged.Remove(tabHandler_);
}

void CL_StageSelect_StageDetail_SkipOption::Show(bool show, bool /*animated*/) {
  Bind();
  shown_ = show;
  gameObject()->SetActive(show);
}

void CL_StageSelect_StageDetail_SkipOption::Select(int32_t stamina, int32_t dailyMax, int32_t used, int32_t sliderMaximum,
                                                   Callback cb) {
  Bind();
  // A new call replaces the callback of the previous one, so only the latest caller hears the
  // answer.
  callback = std::move(cb);
  Show(true, true);
  SetText(SkipCountText, CompositeFormat::FormatLenient(CLocalizationManager::GetString({"StageSelect", "Skip", "SkipCount"}),
                                                        std::vector<CompositeFormat::Value>{static_cast<int64_t>(used),
                                                                                            static_cast<int64_t>(dailyMax)}));
  // These are set before the two set-up calls, which read staminaNeeded and sliderMax to bound the
  // slider.
  staminaNeeded = stamina;
  maxSkipCount = dailyMax;
  skipped = used;
  sliderMax = sliderMaximum;
  // Both tabs are set up once, the ticket tab last, so the panel opens on tickets with one skip.
  SetUpStamina(0);
  SetUpTicket(1);
}

int32_t CL_StageSelect_StageDetail_SkipOption::SliderValue() const {
  engine::Slider* s = Slider.Get();
  return s ? static_cast<int32_t>(std::trunc(s->value())) : 0;
}

// Whole plays only: stamina 250 at 100 a play gives 2. A stage that costs nothing is bounded by
// the slider's limit, which also avoids dividing by zero.
int32_t CL_StageSelect_StageDetail_SkipOption::StaminaPlays(int32_t stamina) const {
  if (staminaNeeded <= 0) return std::max(0, sliderMax);
  return std::max(0, stamina) / staminaNeeded;
}

// The bounds go first because the value is held inside them. Count 5 with maximum 3 stands at 3,
// and count 0 is raised to 1. The value is set without notifying, as a notification would lead
// back through OnSliderValueChanged into the calling set-up method; hence the direct call to
// RefreshButtons.
void CL_StageSelect_StageDetail_SkipOption::PlaceSlider(int32_t count, int32_t maximum) {
  engine::Slider* s = Slider.Get();
  if (!s) return;
  s->minValue(0.0f);
  s->maxValue(static_cast<float>(std::max(0, maximum)));
  // The slider keeps its value inside its bounds: with nothing to pay with it stands at 0.
  s->SetValueWithoutNotify(static_cast<float>(count < 1 ? 1 : std::min(count, maximum)));
  RefreshButtons();
}

void CL_StageSelect_StageDetail_SkipOption::RefreshButtons() {
  engine::Slider* s = Slider.Get();
  if (!s) return;
  // One skip is the smallest useful choice, so minus is marked disabled at 1 already. With a
  // maximum of 0 or 1 both marks are on.
  SetActive(MinusDisable, s->value() <= 1.0f);
  SetActive(PlusDisable, s->value() >= s->maxValue());
}

void CL_StageSelect_StageDetail_SkipOption::SetUpTicket(int32_t count) {
  mode = EMode::Ticket;
  if (CUI_Tab* tab = Tab.Get(); tab && tab->GetTabCount() > 0) tab->SetTab(0);
  skipCount = count;
  const int32_t tickets = TicketsHeld();
  PlaceSlider(count, std::min(tickets, sliderMax));
  // The texts use the value the slider really holds after bounding, not the count asked for. With
  // 8 tickets and 2 skips they read 8 and 6.
  const int32_t value = SliderValue();
  SetText(CountText, std::to_string(value));
  SetText(TicketFrom, std::to_string(tickets));
  SetText(TicketTo, std::to_string(tickets - value));
}

void CL_StageSelect_StageDetail_SkipOption::SetUpStamina(int32_t count) {
  mode = EMode::Stamina;
  if (CUI_Tab* tab = Tab.Get(); tab && tab->GetTabCount() > 1) tab->SetTab(1);
  skipCount = count;
  const StaminaNow s = PlayerStamina();
  PlaceSlider(count, std::min(StaminaPlays(s.now), sliderMax));
  const int32_t value = SliderValue();
  SetText(CountText, std::to_string(value));
  // Computed in 64 bits, since count times cost could overflow 32 bits.
  const int64_t after = int64_t{s.now} - int64_t{value} * staminaNeeded;
  // A missing maximum becomes 1, so the bars never divide by zero.
  const float max = s.max > 0 ? static_cast<float>(s.max) : 1.0f;
  if (engine::Image* bar = StaminaBarDown.Get()) bar->fillAmount(static_cast<float>(s.now) / max);
  if (engine::Image* bar = StaminaBarUp.Get()) bar->fillAmount(static_cast<float>(after) / max);
  // The text shows stamina divided by 100: now 2500, cost 1000 and 2 skips leave 500, shown as 5.
  // Floor also rounds negative values down, so -50 gives -1 where integer division would give 0.
  const int64_t shownAfter = static_cast<int64_t>(std::floor(static_cast<double>(after) / 100.0));
  SetText(StaminaTo, std::to_string(shownAfter) + " / " + std::to_string(s.max / 100));
}

// Reached by dragging and by the plus and minus buttons. The set-up method places the slider again
// without notifying, so the chain ends there.
void CL_StageSelect_StageDetail_SkipOption::OnSliderValueChanged(float value) {
  RefreshButtons();
  skipCount = static_cast<int32_t>(std::trunc(value));
  if (mode == EMode::Ticket)
    SetUpTicket(skipCount);
  else
    SetUpStamina(skipCount);
}

// Sets the value with notification, unlike PlaceSlider, so that the count and the texts follow
// through OnSliderValueChanged.
void CL_StageSelect_StageDetail_SkipOption::OnMinus() {
  if (engine::Slider* s = Slider.Get()) s->value(std::max(s->minValue(), s->value() - 1.0f));
}

void CL_StageSelect_StageDetail_SkipOption::OnPlus() {
  if (engine::Slider* s = Slider.Get()) s->value(std::min(s->maxValue(), s->value() + 1.0f));
}

// Tickets and stamina are read again at the press, as they may have changed since the slider was
// placed. If they fall short, say 2 tickets for 3 skips, an error appears, the callback is not
// called and the panel stays open.
void CL_StageSelect_StageDetail_SkipOption::OnYes() {
  if (mode == EMode::Ticket) {
    const int32_t tickets = TicketsHeld();
    if (tickets < 1 || tickets < skipCount) return ErrorBox("ERROR_MATERIAL_NOT_ENOUGH");
  } else {
    const int32_t plays = StaminaPlays(PlayerStamina().now);
    if (plays < 1 || plays < skipCount) return ErrorBox("ERROR_USER_STAMINA_NOT_ENOUGH");
  }
  if (callback) callback(this, SkipTypeOf(mode), skipCount);
}

void CL_StageSelect_StageDetail_SkipOption::OnNo() {
  // A count of 0 tells the caller that the player declined; the type carries no meaning then.
  if (callback) callback(this, SkipTypeOf(mode), 0);
}
