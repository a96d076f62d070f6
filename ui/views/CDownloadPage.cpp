/*
 * Shows character cards one at a time on a download page and fades the page's panel in and out.
 * Start, the two buttons and a repeating coroutine all turn cards through the currentCharIndex
 * setter, which hides the old illustration, wraps the index, fills the texts and starts the
 * fade-in. Texts come from the localisation tables first and from built-in cards otherwise.
 * ShowLoading works apart from the cards: it owns the panel's fade and reports its start and end
 * to analytics.
 */
#include "ui/views/CDownloadPage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// value wrapped into 0..count-1 (count > 0).
int32_t Wrap(int32_t value, size_t count) {
  // Signed 64-bit arithmetic matters here: with the unsigned count, a negative value would convert
  // to a huge one. For -1 and 5 the remainder is -1, and adding 5 gives 4.
  const auto n = static_cast<int64_t>(count);
  int64_t v = static_cast<int64_t>(value) % n;
  if (v < 0) v += n;
  return static_cast<int32_t>(v);
}

// The localised text of the key, or the built-in one while the tables have none.
std::string Localised(const std::string& unitId, const char* field, const std::string& builtIn) {
  std::string text = CLocalizationManager::GetString(std::vector<std::string>{"DownloadPage", unitId, field});
  return text.empty() ? builtIn : text;
}

void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
  if (engine::Text* t = widget.Get()) t->text(std::move(text));
}

}  // namespace

CDownloadPage::CDownloadPage() : CharInfos(DefaultCharInfos()) {}

std::unordered_map<std::string, CDownloadPage::CharInfo> CDownloadPage::DefaultCharInfos() {
  return {
      {"_Unit_c0001", {"艾瑟琳", "CV：林晓雨", "来自北境的见习骑士，总是第一个冲上前线。", "「只要剑还在手里，\n我就不会后退半步！」"}},
      {"_Unit_c0002", {"洛文", "CV：周明远", "沉默寡言的弓手，据说从未射偏过一箭。", "「风向……刚刚好。\n别动，交给我。」"}},
      {"_Unit_c0003", {"米菈", "CV：陈思琪", "热爱古书的小魔导士，口袋里总装着点心。", "「书上写着的咒语，\n我一定能念对的！」"}},
      {"_Unit_c0004", {"葛雷", "CV：王浩然", "退役的老佣兵，如今为年轻人带路。", "「年轻人，慢一点，\n路还长着呢。」"}},
      {"_Unit_c0006", {"诺艾", "CV：许安然", "身世成谜的少女，手中的法杖会随心情发光。", "「今天的星星，\n好像在对我说话呢。」"}},
  };
}

// The keys must match those of DefaultCharInfos; an id missing here keeps the text found in
// CharInfos.
std::unordered_map<std::string, CDownloadPage::CharInfo> CDownloadPage::EnglishCharInfos() {
  return {
      {"_Unit_c0001", {"Ethlin", "CV: Lin Xiaoyu", "A squire from the north, always the first to charge.", "\"While my sword is in my hand,\nI will not take one step back!\""}},
      {"_Unit_c0002", {"Lowen", "CV: Zhou Mingyuan", "A quiet archer who, they say, has never missed.", "\"The wind... is just right.\nHold still, leave it to me.\""}},
      {"_Unit_c0003", {"Mira", "CV: Chen Siqi", "A young mage who loves old books and carries snacks.", "\"If the book has the spell,\nI can surely cast it right!\""}},
      {"_Unit_c0004", {"Gray", "CV: Wang Haoran", "A retired mercenary who now leads the young.", "\"Easy there, youngster,\nthe road is still long.\""}},
      {"_Unit_c0006", {"Noe", "CV: Xu Anran", "A girl of unknown past whose staff glows with her mood.", "\"Tonight the stars\nseem to speak to me.\""}},
  };
}

void CDownloadPage::Start() {
  // Setting the index to itself is done for the setter's work: it brings the index into range and
  // fills the first card.
  currentCharIndex(currentCharIndex());
  StartSwipePageCoroutine(defSwipeTime, true);
  // The handlers hold a Ref instead of a bare this, so a press that outlives the page does
  // nothing.
  engine::Ref<CDownloadPage> self(this);
  if (IUI_Button* left = BtnL.Get())
    left->OnPressed.Add([self](IUI_Button*) {
      if (CDownloadPage* page = self.Get()) page->Turn(false);
    });
  if (IUI_Button* right = BtnR.Get())
    right->OnPressed.Add([self](IUI_Button*) {
      if (CDownloadPage* page = self.Get()) page->Turn(true);
    });
}

void CDownloadPage::Turn(bool right) {
  currentCharIndex(currentCharIndex() + (right ? 1 : -1));
  // The next automatic turn comes a full interval after the press, in its direction.
  if (SwipePageRoutine) {
    // The old routine has to stop first, or two of them would turn pages side by side.
    StopCoroutine(SwipePageRoutine);
    StartSwipePageCoroutine(defSwipeTime, right);
  }
}

void CDownloadPage::currentCharIndex(int32_t value) {
  if (engine::CanvasGroup* group = CharCanvasGroup.Get()) {
    // A fade still running from the last turn would keep writing alpha against the new one.
    engine::TweenManager::Kill(group);
    group->alpha(0.0f);
  }
  for (const auto& ref : Outlines)
    if (engine::Outline* outline = ref.Get()) {
      engine::TweenManager::Kill(outline);
      outline->effectColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
  // Has to run before _currentCharIndex changes, as it finds the old illustration by the old
  // index. The list may differ in length from CharIds, hence its own wrap.
  if (!CharIllustrations.empty())
    if (engine::GameObject* old = CharIllustrations[static_cast<size_t>(Wrap(_currentCharIndex, CharIllustrations.size()))].Get())
      old->SetActive(false);

  _currentCharIndex = value;
  // Without ids the value is stored unwrapped, and the card group stays at alpha 0 because the
  // fade-in below is not reached.
  if (CharIds.empty()) return;
  // With five ids, a right turn from 4 gives 5 and wraps to 0; a left turn from 0 gives -1 and
  // wraps to 4.
  _currentCharIndex = Wrap(value, CharIds.size());

  const std::string& id = CharIds[static_cast<size_t>(_currentCharIndex)];
  // The built-in cards are Chinese; a player of another language reads the English ones.
  const CharInfo* info = nullptr;
  if (auto it = CharInfos.find(id); it != CharInfos.end()) info = &it->second;
  if (info && !CPlayerSetting::Language().starts_with("zh")) {
    static const auto english = EnglishCharInfos();
    if (auto en = english.find(id); en != english.end()) info = &en->second;
  }
  if (info) {
    SetText(Name, Localised(id, "Name", info->Name));
    SetText(Cv, Localised(id, "Cv", info->Cv));
    SetText(Intro, Localised(id, "Intro", info->Intro));
    SetText(Line, Localised(id, "Line", info->Line));
  } else {
    // Clears the texts so that the previous card's words don't stay under the new one.
    for (const auto* widget : {&Name, &Cv, &Intro, &Line}) SetText(*widget, "");
  }

  if (!CharIllustrations.empty()) {
    const auto shown = static_cast<size_t>(Wrap(_currentCharIndex, CharIllustrations.size()));
    if (engine::GameObject* now = CharIllustrations[shown].Get()) {
      _illustrationPrepared.resize(CharIllustrations.size(), false);
      // Each illustration is prepared at most once, just before it is first shown. The bound on
      // CharIds matters when there are more illustrations than ids. The flag is set before the
      // call, so a nested turn can't prepare it twice.
      if (PrepareIllustration && shown < CharIds.size() && !_illustrationPrepared[shown]) {
        _illustrationPrepared[shown] = true;
        PrepareIllustration(CharIds[shown], now);
      }
      now->SetActive(true);
    }
  }

  for (const auto& ref : Outlines)
    if (engine::Outline* outline = ref.Get()) {
      // The target set on this tween is what lets the Kill at the top of the setter find it on the
      // next turn.
      engine::TweenManager::To<engine::Color>([outline] { return outline->effectColor(); },
                                              [outline](const engine::Color& c) { outline->effectColor(c); },
                                              engine::Color(0.0f, 0.0f, 0.0f, 0.5f), 2.5f)
          ->SetTarget(outline);
    }
  if (engine::CanvasGroup* group = CharCanvasGroup.Get()) engine::DOFade(group, 1.0f, 1.0f);
}

void CDownloadPage::StartSwipePageCoroutine(float seconds, bool right) {
  SwipePageRoutine = StartCoroutine(AutoSwipePage(seconds, right));
}

engine::IEnumerator CDownloadPage::AutoSwipePage(float seconds, bool right) {
  // Measured in real time, so a changed time scale does not alter the interval.
  double deadline = engine::Time::realtimeSinceStartupAsDouble() + seconds;
  for (;;) {
    // One turn at most per frame: a frame that came late turns one page, and an interval of
    // zero or less cannot hold the frame.
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now >= deadline) {
      currentCharIndex(currentCharIndex() + (right ? 1 : -1));
      // Counted from now and not from the missed deadline: with an interval of 5, a frame 12
      // seconds late turns one page, and the next turn is 5 seconds away.
      deadline = now + seconds;
    }
    co_yield nullptr;
  }
}

// A negative from keeps the current alpha, and a negative to means 1 when showing and 0 when
// hiding.
void CDownloadPage::ShowLoading(bool show, float seconds, float from, float to) {
  engine::GameObject* panel = DownloadGO.Get();
  engine::CanvasGroup* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
  // With no canvas group there is nothing to fade: the objects switch at once, and no analytics
  // event is sent.
  if (!group) {
    gameObject()->SetActive(show);
    if (panel) panel->SetActive(show);
    return;
  }
  // A fade-out left running would deactivate the page on completion, even if it had been shown
  // again meanwhile.
  if (showAnim) showAnim->Kill();
  showAnim = nullptr;
  if (from >= 0.0f) group->alpha(from);
  if (show) {
    gameObject()->SetActive(true);
    panel->SetActive(true);
    SendAnalytics(true);
  }
  if (to < 0.0f) to = show ? 1.0f : 0.0f;
  showAnim = engine::DOFade(group, to, seconds);
  if (!show) {
    // Deactivation waits for the end of the fade, by which time either object may be gone; the
    // Refs are checked then.
    engine::Ref<CDownloadPage> self(this);
    engine::Ref<engine::GameObject> panelRef(panel);
    showAnim->OnComplete([self, panelRef] {
      if (CDownloadPage* page = self.Get()) page->gameObject()->SetActive(false);
      if (engine::GameObject* p = panelRef.Get()) p->SetActive(false);
    });
    // Reported as the fade-out starts, not when it ends.
    SendAnalytics(false);
  }
}

void CDownloadPage::SendAnalytics(bool start) {
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics())
    analytics->OnEvent(start ? CAnalyticsEventType::GameUpdateStart : CAnalyticsEventType::GameUpdateComplete,
                       std::make_shared<CSON>());
}

CLIENT_REGISTER_COMPONENT(CDownloadPage);
