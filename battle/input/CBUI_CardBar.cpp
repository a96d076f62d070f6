/*
 * Lays the hand out as card widgets on a curved fan, and shows, slides or rescales the bar that
 * carries them. SetCardUI matches widgets to action containers, cloning or parking widgets as the
 * hand changes, and tweens each one to the slot that GetCardPos works out. A blank widget counts
 * as free, and m_cardsUI remembers which widget was given to which container id. UI states reach
 * Show through OnUIState, while ShowCardInAction moves the bar for aiming.
 */
#include "battle/input/CBUI_CardBar.h"

#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/input/CBUI_CardController.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "services/CPlayerSetting_GameSetting.h"

CLIENT_REGISTER_COMPONENT(CBUI_CardBar);

namespace {
using EUIState = IB_BattleUI::EUIState;
// A card that left the hand waits at the ninth slot of the widest fan, below the bar: a shorter
// hand's curve carried on to that index would leave it beside the fan, on the screen.
constexpr int32_t kParkedSlot = 8;
constexpr int32_t kParkedFan = kParkedSlot + 1;

engine::Transform* WidgetTransform(CBUI_Card* card) { return card && card->gameObject() ? card->transform() : nullptr; }

// Puts a widget at its slot at once, lowered by the given distance. The controller's inner offset
// is cleared too, or a card dragged earlier would appear beside its slot.
void PlaceAt(CBUI_Card* card, const std::pair<engine::Vector3, engine::Vector3>& slot, float below) {
  engine::Transform* t = WidgetTransform(card);
  if (!t) return;
  if (CBUI_CardController* controller = card->Controller.Get()) controller->ResetLocation();
  t->localPosition(slot.first - engine::Vector3{0.0f, below, 0.0f});
  t->localEulerAngles(slot.second);
}
}  // namespace

void CBUI_CardBar::Start() {
  CSingleton<CBUI_CardBar>::Start();
  CardRegion->RegionY = RegionY;
  CardRegion->RegionX1 = RegionX1;
  CardRegion->RegionX2 = RegionX2;
  CardRegion->OverlayZ = OverlayZ;
  if (!m_registered)
    if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
      manager->AddBattleUIComponent(this);
      m_registered = true;
    }
  UpdateUISize();
}

// Quadratic Bezier curve between the two ends, with CardLocation1 pulling the middle. For five
// cards and index 1, t is 0.25 and the weights are 0.5625, 0.375 and 0.0625. The index also
// becomes z, and past the last slot the curve simply goes on.
std::pair<engine::Vector3, engine::Vector3> CBUI_CardBar::GetCardPos(int32_t totalCardCount, float index) const {
  const int32_t n = std::clamp(totalCardCount, 4, 9);
  // Both lists need n entries, since n - 1 is used as an index. SetCardUI asks for the nine-card
  // fan on every call, so a shorter list logs this error even for a hand of two.
  if (static_cast<int32_t>(CardLocation0.size()) < n || static_cast<int32_t>(CardLocation2.size()) < n ||
      !CardLocation0[n - 1] || !CardLocation2[n - 1] || !CardLocation1) {
    engine::Debug::LogError(CompositeFormat::Format(
        "Index out of bound: totalCardCount is {0}, CardLocation0.Length is {1}, CardLocation2.Length is {2}", n,
        static_cast<int32_t>(CardLocation0.size()), static_cast<int32_t>(CardLocation2.size())));
    return {engine::Vector3{}, engine::Vector3{}};
  }
  engine::Transform* l0 = CardLocation0[n - 1].Get();
  engine::Transform* l1 = CardLocation1.Get();
  engine::Transform* l2 = CardLocation2[n - 1].Get();
  const engine::Vector3 p0 = l0->localPosition(), p1 = l1->localPosition(), p2 = l2->localPosition();
  const float a0 = l0->localEulerAngles().z, a1 = l1->localEulerAngles().z, a2 = l2->localEulerAngles().z;
  const float t = index / static_cast<float>(n - 1);
  const float w0 = (1.0f - t) * (1.0f - t), w1 = 2.0f * t * (1.0f - t), w2 = t * t;
  const engine::Vector3 position{w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y, index};
  // The left end's angle reads just under 360, so 360 is taken off to blend through zero. Halfway
  // between ends at 356 and 4 with a level middle, this gives 0 where the raw angles would give
  // 90.
  const engine::Vector3 angles{0.0f, 0.0f, w0 * (a0 - 360.0f) + w1 * a1 + w2 * a2};
  return {position, angles};
}

CBUI_Card* CBUI_CardBar::GetCard(int32_t containerId) const {
  for (const auto& ref : m_cards)
    if (CBUI_Card* card = ref.Get(); card && card->ActionContainer && card->ActionContainer->m_id == containerId)
      return card;
  return nullptr;
}

// Parking runs before dealing because it frees widgets for new cards. Going from A, B, C to B, C,
// D, the widget of A turns blank, is taken by D and starts 200 below the third slot.
void CBUI_CardBar::SetCardUI(const std::shared_ptr<CB_UnitObject>& unitObj, const Cards& incard, bool movecards) {
  _actionContainers = incard;
  m_unit = unitObj;
  std::erase_if(m_cards, [](const engine::Ref<CBUI_Card>& ref) { return !ref; });
  // More cards than widgets: clone the first one.
  while (!m_cards.empty() && m_cards.size() < incard.size()) {
    CBUI_Card* first = m_cards.front().Get();
    engine::Transform* parent = first->transform()->parent();
    CBUI_Card* clone = engine::Object::Instantiate(first, parent);
    if (!clone) break;
    clone->transform()->localPosition(engine::Vector3{});
    clone->transform()->localScale(engine::Vector3{1.0f, 1.0f, 1.0f});
    clone->transform()->localEulerAngles(engine::Vector3{});
    // Blank marks the clone as free for the dealing loop below.
    clone->SetMode(CBUI_Card::EMode::BLANK);
    m_cards.emplace_back(clone);
  }
  for (size_t i = 0; i < m_cards.size(); ++i)
    if (CBUI_Card* card = m_cards[i].Get()) card->gameObject()->SetActive(i < incard.size());

  auto inHand = [&](const CBUI_Card* card) {
    if (!card->ActionContainer) return false;
    for (const auto& c : incard)
      if (c && c->m_id == card->ActionContainer->m_id) return true;
    return false;
  };
  const auto parked = GetCardPos(kParkedFan, static_cast<float>(kParkedSlot));
  for (const auto& ref : m_cards) {
    CBUI_Card* card = ref.Get();
    if (!card) continue;
    if (!inHand(card)) {
      // A card that left the hand drops below the fan and turns blank.
      card->ReSetUp(nullptr, nullptr, false);
      PlaceAt(card, parked, 400.0f);
      if (card->ActionContainer) m_cardsUI.erase(card->ActionContainer->m_id);
    }
    card->SetCardRegion(CardRegion);
  }

  const int32_t count = static_cast<int32_t>(incard.size());
  for (int32_t i = 0; i < count; ++i) {
    const auto& container = incard[i];
    if (!container) continue;
    CBUI_Card* card = nullptr;
    // A widget is kept only for the very same container object; an equal id alone is not enough.
    if (auto it = m_cardsUI.find(container->m_id); it != m_cardsUI.end() && it->second &&
                                                   it->second->ActionContainer == container &&
                                                   it->second->m_Mode() != CBUI_Card::EMode::BLANK)
      card = it->second.Get();
    if (!card) {
      for (const auto& ref : m_cards)
        if (CBUI_Card* blank = ref.Get(); blank && blank->m_Mode() == CBUI_Card::EMode::BLANK) {
          card = blank;
          break;
        }
      // A new card rises from below its slot.
      if (card) PlaceAt(card, GetCardPos(count, static_cast<float>(i)), 200.0f);
    }
    if (!card) continue;
    card->gameObject()->SetActive(true);
    // Setup takes the widget out of blank mode, so the next pass can't pick it for another card.
    card->ReSetUp(unitObj, container, movecards);
    m_cardsUI[container->m_id] = card;
    // Numbers run backwards: in a hand of three the first card gets 3 and the last gets 1.
    card->SetCardIndex(count - i);
    engine::Transform* t = card->transform();
    // Stops the glide of an earlier layout, which would pull against the new one.
    engine::TweenManager::Kill(t);
    const auto slot = GetCardPos(count, static_cast<float>(i));
    engine::DOLocalMove(t, slot.first, 0.3f)->SetEase(engine::Ease::OutExpo).SetUpdate(true);
    engine::DOLocalRotate(t, slot.second, 0.3f)->SetEase(engine::Ease::OutExpo).SetUpdate(true);
    // Earlier cards are drawn over later ones.
    t->SetAsFirstSibling();
  }
}

void CBUI_CardBar::ReFresh(bool resetCon) {
  for (const auto& ref : m_cards)
    if (CBUI_Card* card = ref.Get()) card->ReSetUp(resetCon);
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) panel->ResetSkill(resetCon);
  if (resetCon) SelectedCard.Reset();
}

void CBUI_CardBar::ShowCancel(bool show, bool anim) {
  m_cancelShown = show;
  if (CUI_Transition* cancel = CardCancelTransition.Get()) cancel->Show(show, anim);
}

void CBUI_CardBar::ShowCardInAction(bool show, bool moveMode) {
  m_cardsInView = show;
  ShowCancel(!show && !moveMode, true);
  if (engine::Transform* bar = CardBarTrs.Get()) {
    engine::TweenManager::Kill(bar);
    // Read after the kill, so a bar stopped halfway goes on from there with x and z unchanged.
    engine::Vector3 to = bar->localPosition();
    to.y = show ? 0.0f : -150.0f;
    engine::DOLocalMove(bar, to, 0.3f)->SetUpdate(true);
  }
}

void CBUI_CardBar::Show(bool show, bool anim) {
  m_shown = show;
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim);
  // The scale setting may have changed while the bar was hidden. Hiding also takes the cancel area
  // away, and showing doesn't bring it back.
  if (show) UpdateUISize();
  else ShowCancel(false, anim);
}

void CBUI_CardBar::OnUIState(EUIState state, bool anim) {
  switch (state) {
    case EUIState::Setup:
    case EUIState::GameEnd:
    case EUIState::Menu:
    case EUIState::Formation:
      Show(false, anim);
      break;
    case EUIState::PlayerTurn:
    case EUIState::PlayerTurn_CardControl:
    case EUIState::NoUnitTurn:
    case EUIState::EnemyTurn:
      Show(true, anim);
      break;
    // Other states leave the bar as it is.
    default:
      break;
  }
}

void CBUI_CardBar::UpdateUISize() {
  const bool reduced = CPlayerSetting_GameSetting::ReduceUIScale();
  // smallUI starts false, so at normal scale the first call ends here and the wrap keeps the
  // layout it was loaded with.
  if (reduced == smallUI) return;
  smallUI = reduced;
  engine::RectTransform* wrap = CardBarWrapTrs.Get();
  if (!wrap) return;
  // Equal min and max anchors pin the wrap to one point, bottom centre when reduced and bottom
  // right otherwise, where -990 counts leftwards from the right edge.
  const engine::Vector2 anchor = reduced ? engine::Vector2{0.5f, 0.0f} : engine::Vector2{1.0f, 0.0f};
  wrap->anchorMin(anchor);
  wrap->anchorMax(anchor);
  wrap->anchoredPosition(reduced ? engine::Vector2{0.0f, 11.0f} : engine::Vector2{-990.0f, 11.0f});
}
