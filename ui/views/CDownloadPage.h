#pragma once
// The page shown while the client prepares its content at start-up: a panel that fades in and
// out, with a carousel of character introductions that turns every few seconds or when the
// player presses left or right. Showing and hiding the panel report the start and the end of the
// game update to analytics.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace engine {
class Tween;
}
class IUI_Button;

class CDownloadPage : public engine::MonoBehaviour {
 public:
  // The texts of one page.
  struct CharInfo {
    std::string Name;   // the character's name
    std::string Cv;     // the voice credit
    std::string Intro;  // a one-sentence introduction
    std::string Line;   // a quoted line, with line breaks
  };

  CDownloadPage();

  engine::Ref<IUI_Button> BtnL;
  engine::Ref<IUI_Button> BtnR;
  engine::Ref<engine::GameObject> DownloadGO;
  engine::Ref<engine::CanvasGroup> CharCanvasGroup;
  std::vector<std::string> CharIds{"_Unit_c0001", "_Unit_c0002", "_Unit_c0003", "_Unit_c0004", "_Unit_c0006"};
  std::unordered_map<std::string, CharInfo> CharInfos;
  std::vector<engine::Ref<engine::GameObject>> CharIllustrations;
  std::vector<engine::Ref<engine::Outline>> Outlines;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> Cv;
  engine::Ref<engine::Text> Intro;
  engine::Ref<engine::Text> Line;
  engine::Coroutine SwipePageRoutine;
  float defSwipeTime = 5.0f;
  std::shared_ptr<engine::Tween> showAnim;
  // Readies a page's illustration (its picture, its frame) the first time that page is turned to,
  // with the page's character id: a picture is decoded only when a player can see it, and a boot
  // that ends before the first turn decodes one. Set by whoever builds the page; none leaves the
  // illustrations as their template made them.
  std::function<void(const std::string& charId, engine::GameObject* illustration)> PrepareIllustration;

  int32_t currentCharIndex() const { return _currentCharIndex; }
  // Turns to a page: any value, wrapped into the pages.
  void currentCharIndex(int32_t value);

  void StartSwipePageCoroutine(float seconds, bool right);
  // Turns a page each time the seconds have passed, in real time; never ends on its own.
  engine::IEnumerator AutoSwipePage(float seconds, bool right);
  // Fades the panel from an alpha (a negative one keeps the current) to another (a negative one
  // means fully shown or hidden) over the seconds.
  void ShowLoading(bool show, float seconds, float from, float to);

  // The built-in texts of each page, each behind a localisation key ("DownloadPage.<unit id>.Name"
  // and so on) whose text wins when the tables hold one.
  static std::unordered_map<std::string, CharInfo> DefaultCharInfos();
  // The same cards written for a player who reads English: the page shows before the text tables
  // are read, so it cannot take them from there.
  static std::unordered_map<std::string, CharInfo> EnglishCharInfos();

  static constexpr auto Fields() {
    using P = CDownloadPage;
    return record::FieldList{CLIENT_FIELD(P, BtnL),         CLIENT_FIELD(P, BtnR),    CLIENT_FIELD(P, DownloadGO),
                      CLIENT_FIELD(P, CharCanvasGroup), CLIENT_FIELD(P, CharIds), CLIENT_FIELD(P, CharIllustrations),
                      CLIENT_FIELD(P, Outlines),     CLIENT_FIELD(P, Name),    CLIENT_FIELD(P, Cv),
                      CLIENT_FIELD(P, Intro),        CLIENT_FIELD(P, Line),    CLIENT_FIELD(P, defSwipeTime)};
  }

 protected:
  void Start() override;

 private:
  void Turn(bool right);
  static void SendAnalytics(bool start);

  int32_t _currentCharIndex = 0;
  std::vector<bool> _illustrationPrepared;  // by illustration, once PrepareIllustration ran for it
};
