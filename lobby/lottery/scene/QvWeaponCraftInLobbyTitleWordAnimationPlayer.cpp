/*
 * Builds a title from copies of word objects laid side by side and pops them in one after another.
 * Awake reads the words of each language from the scene, and PlayTitle picks a language through
 * DataOf and builds the copies under a fresh root. StartNow and EarlyExitNow share the coroutine
 * handle and that root, so a new title first removes the old one.
 */
#include "lobby/lottery/scene/QvWeaponCraftInLobbyTitleWordAnimationPlayer.h"

#include <memory>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCraftInLobbyTitleWordAnimationPlayer);

void QvWeaponCraftInLobbyTitleWordAnimationPlayer::Awake() {
  CSingleton<QvWeaponCraftInLobbyTitleWordAnimationPlayer>::Awake();
  // A list that is already filled wins; the scene is read only when it is empty.
  if (!allDataList.empty()) return;
  engine::Transform* languages = transform()->Find("Languages");
  if (!languages) return;
  // The scene's words serve as templates and stay hidden; PlayTitle activates the copies.
  languages->gameObject()->SetActive(false);
  for (int32_t i = 0; i < languages->childCount(); ++i) {
    engine::Transform* lang = languages->GetChild(i);
    SingleLanguageAllData data;
    data.LangID = lang->gameObject()->name();
    data.titleXOffset = lang->localPosition().x;
    for (int32_t k = 0; k < lang->childCount(); ++k) {
      engine::Transform* w = lang->GetChild(k);
      auto* rect = dynamic_cast<engine::RectTransform*>(w);
      // A word without a RectTransform gets width 0, so the word after it starts at the same x.
      data.wordList.push_back({engine::Ref<engine::GameObject>(w->gameObject()), rect ? rect->sizeDelta().x : 0.0f});
    }
    allDataList.push_back(std::move(data));
  }
}

const QvWeaponCraftInLobbyTitleWordAnimationPlayer::SingleLanguageAllData* QvWeaponCraftInLobbyTitleWordAnimationPlayer::DataOf(
    const std::string& language) const {
  // The result points into allDataList and holds only while that list is unchanged; PlayTitle uses
  // it before its first yield.
  for (const auto& d : allDataList)
    if (d.LangID == language) return &d;
  for (const auto& d : allDataList)
    if (d.LangID == CLocalizationManager::GetDefaultLanguage()) return &d;
  return nullptr;
}

void QvWeaponCraftInLobbyTitleWordAnimationPlayer::StartNow() {
  if (coro) EarlyExitNow();
  coro = StartCoroutine(PlayTitle());
}

void QvWeaponCraftInLobbyTitleWordAnimationPlayer::EarlyExitNow() {
  if (coro) StopCoroutine(coro);
  coro = {};
  if (engine::GameObject* r = root.Get()) engine::Object::Destroy(r);
  root = {};
}

engine::IEnumerator QvWeaponCraftInLobbyTitleWordAnimationPlayer::PlayTitle() {
  engine::GameObject* made = engine::GameObject::CreateUI("TitleRoot");
  made->transform()->SetParent(transform(), false);
  made->layer(gameObject()->layer());
  // Stored before the language lookup, so EarlyExitNow can remove the root even when no words were
  // found.
  root = engine::Ref<engine::GameObject>(made);
  const std::string language = CPlayerSetting::Language();
  const SingleLanguageAllData* data = DataOf(language);
  if (!data) {
    CLog::Warn("forge reveal: no title words for the language " + language + " nor the default one; no title",
               "QvWeaponCraftInLobbyTitleWordAnimationPlayer");
    co_return;
  }
  if (data->LangID != language)
    CLog::Warn("forge reveal: no title words for the language " + language + "; the default language's show",
               "QvWeaponCraftInLobbyTitleWordAnimationPlayer");
  std::vector<engine::Ref<engine::GameObject>> words;
  float x = 0.0f;
  for (const Word& w : data->wordList) {
    engine::GameObject* tpl = w.sprite.Get();
    // A missing template still gives an empty object, so the later words keep their places and
    // their turn.
    engine::GameObject* word = tpl ? engine::Object::Instantiate(tpl, made->transform()) : engine::GameObject::CreateUI("Word", made->transform());
    word->SetActive(true);
    word->layer(made->layer());
    word->transform()->localPosition(engine::Vector3(x, 0.0f, 0.0f));
    word->transform()->localScale(engine::Vector3(0.0f, 0.0f, 1.0f));
    words.emplace_back(word);
    // Widths of 100 and 80 put the first three words at 0, 100 and 180.
    x += w.wordWidth;
  }
  made->transform()->localPosition(engine::Vector3(data->titleXOffset, 0.0f, 0.0f));
  // Word i starts 0.1 s after the one before: the fifth starts at 0.4 s and reaches full size at
  // 0.7 s.
  for (size_t i = 0; i < words.size(); ++i)
    engine::DOScale(words[i]->transform(), engine::Vector3(1.0f, 1.0f, 1.0f), 0.3f)
        ->SetDelay(0.1f * static_cast<float>(i))
        .SetEase(engine::Ease::OutBack, 4.0f);
  // This is about 115 days, so in practice a title leaves through EarlyExitNow and not through the
  // shrink below.
  co_yield engine::WaitForSeconds(9999999.0f);
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i])
      engine::DOScale(words[i]->transform(), engine::Vector3(0.0f, 0.0f, 1.0f), 0.5f)
          ->SetDelay(0.05f * static_cast<float>(i))
          .SetEase(engine::Ease::InExpo);
  co_yield engine::WaitForSeconds(1.0f);
  // The root owns the copied words, so destroying it removes them all.
  if (engine::GameObject* r = root.Get()) engine::Object::Destroy(r);
  root = {};
}
