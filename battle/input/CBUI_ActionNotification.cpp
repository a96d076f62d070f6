/*
 * Drives a banner that shows a line of text with an optional cost dial. Both Show overloads
 * activate the object, set the dial and text, play the in state and return the next number of a
 * running count. The overload that takes an action id also looks up its row and picks the default
 * or the rarity layout. Hide and HideAtOnce leave the object active and only move the animator to
 * its out state, while _shown keeps which way the banner last went.
 */
#include "battle/input/CBUI_ActionNotification.h"

#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_ActionNotification);

void CBUI_ActionNotification::Awake() {
  CSingleton<CBUI_ActionNotification>::Awake();
  // A banner without an animation of its own gets the two states it plays.
  if (!animator) {
    engine::Animator* made = gameObject()->GetComponent<engine::Animator>();
    if (!made) {
      made = gameObject()->AddComponent<engine::Animator>();
      // Unscaled time keeps the banner moving at its own pace while the time scale is slowed or
      // zero.
      made->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
      made->AddState(STATE_OUT, 0.3f);
      made->AddState(STATE_IN, 0.3f);
    }
    animator = made;
  }
}

void CBUI_ActionNotification::Start() { gameObject()->SetActive(false); }

void CBUI_ActionNotification::Play(const char* state) {
  _shown = std::string_view(state) == STATE_IN;
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

void CBUI_ActionNotification::ShowCost(int32_t cost, ECostType type) {
  _cost = cost;
  _type = type;
  CB_CostView* dial = CostView.Get();
  if (!dial) return;
  // A negative cost means no dial: it keeps its old number and type and is switched off, while a
  // cost of 0 is still shown.
  if (cost >= 0) {
    dial->SetNumber(cost);
    dial->SetType(type);
  }
  if (engine::GameObject* go = dial->gameObject()) go->SetActive(cost >= 0);
}

int32_t CBUI_ActionNotification::Show(int32_t cost, ECostType DelayType, const std::string& text) {
  gameObject()->SetActive(true);
  if (rarityNotification) rarityNotification->SetActive(false);
  if (defaultNotification) defaultNotification->SetActive(true);
  ShowCost(cost, DelayType);
  _text = text;
  _rowId.clear();
  if (ActionName) ActionName->text(text);
  Play(STATE_IN);
  return ++_id;
}

int32_t CBUI_ActionNotification::Show(int32_t cost, ECostType DelayType, const std::string& text,
                                      const std::string& actionId, EWeaponQuality weaponQuality) {
  std::shared_ptr<CB_ActionData> data = actionId.empty() ? nullptr : CDatabase::Action().GetData(actionId);
  gameObject()->SetActive(true);
  ShowCost(cost, DelayType);
  _text = text;
  _rowId = actionId;
  const auto* desc = data && data->m_desc ? data->m_desc.get() : nullptr;
  // An empty id, a missing row or descriptor, and rarity 0 all end in the default layout.
  const bool rare = desc && desc->m_rarity != 0;
  if (rare) {
    if (rarityActionName) rarityActionName->text(text);
    const bool character = desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON ||
                           desc->m_type == CB_ActionDescriptor::EType::TOKEN;
    for (CUI_UGUIAtlasSpriteAssigner* badge : {rarity.Get(), quality.Get()})
      if (badge && !badge->AtlasCache) {
        // Both badges share one atlas cache, made on first need; a badge that already has one
        // keeps it.
        if (!_badges) _badges = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
        badge->AtlasCache = _badges;
      }
    // A row of rarity 2 picks UI_ActionNotification_Rare_2, unless its type is CHAR_WEAPON or
    // TOKEN.
    if (rarity)
      rarity->SetSpriteByName(character ? std::string("UI_ActionNotification_Rare_char")
                                        : "UI_ActionNotification_Rare_" + std::to_string(desc->m_rarity));
    if (quality) quality->SetSpriteByName("WeaponCard_Quality" + std::to_string(static_cast<int32_t>(weaponQuality)));
    if (rarityNotification) rarityNotification->SetActive(true);
    if (defaultNotification) defaultNotification->SetActive(false);
  } else {
    if (ActionName) ActionName->text(text);
    if (defaultNotification) defaultNotification->SetActive(true);
    if (rarityNotification) rarityNotification->SetActive(false);
  }
  Play(STATE_IN);
  return ++_id;
}

void CBUI_ActionNotification::Hide() {
  // A hidden banner has nothing to fade out: playing the out state again would start it from
  // full sight and flash the banner back over whatever put it away.
  if (!_shown) return;
  Play(STATE_OUT);
}

void CBUI_ActionNotification::HideAtOnce() {
  _shown = false;
  // Entering the out state at normalized time 1 lands on its end, so no fade is seen.
  if (engine::Animator* a = animator.Get()) a->Play(engine::Animator::StringToHash(STATE_OUT), 0, 1.0f);
}
