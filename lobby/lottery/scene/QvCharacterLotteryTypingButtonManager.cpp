/*
 * Starts a loop that wakes every 0.05 s and, while shouldType is set, asks one random key to press
 * itself. Start collects the child keys before the loop runs and publishes this component through
 * Instance.
 */
#include "lobby/lottery/scene/QvCharacterLotteryTypingButtonManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/lottery/scene/QvCharacterLotteryTypingButton.h"

CLIENT_REGISTER_COMPONENT(QvCharacterLotteryTypingButtonManager);

namespace {
engine::Ref<QvCharacterLotteryTypingButtonManager> g_typingManager;
}

QvCharacterLotteryTypingButtonManager* QvCharacterLotteryTypingButtonManager::Instance() { return g_typingManager.Get(); }

void QvCharacterLotteryTypingButtonManager::Start() {
  g_typingManager = engine::Ref<QvCharacterLotteryTypingButtonManager>(this);
  allTypingButtons.clear();
  for (QvCharacterLotteryTypingButton* key : gameObject()->GetComponentsInChildren<QvCharacterLotteryTypingButton>(true))
    allTypingButtons.emplace_back(key);
  StartCoroutine(typing());
}

void QvCharacterLotteryTypingButtonManager::OnDestroy() {
  // Only the published manager clears the reference, so an older one destroyed after a newer one's
  // Start leaves the newer one in place.
  if (g_typingManager.Get() == this) g_typingManager = engine::Ref<QvCharacterLotteryTypingButtonManager>();
}

engine::IEnumerator QvCharacterLotteryTypingButtonManager::typing() {
  while (true) {
    co_yield engine::WaitForSeconds(0.05f);
    if (!shouldType || allTypingButtons.empty()) continue;
    const int32_t i = engine::Random::Range(0, static_cast<int32_t>(allTypingButtons.size()));
    // A press lasts 0.15 s, about three ticks, so a pick may land on a key still moving; TypeOnce
    // then ignores it and that tick presses nothing.
    if (QvCharacterLotteryTypingButton* key = allTypingButtons[static_cast<size_t>(i)].Get()) key->TypeOnce(0.15f, typeCurve, -0.5f);
  }
}
