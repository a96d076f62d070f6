#pragma once
// Test support for the lobby chapters: the sample content's tutorial layer, widget templates and
// the pages the chapters walk through, the lobby entered over the sample tables and texts, and a
// player that goes through a chapter as a person does (reading each line over the darkened
// screen, pressing the highlighted copy of each button). The stepping is the fixture's own, so
// the same player serves a lobby on its own and one against the local game server.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/object/GameObject.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/team/CTeamSelectPage.h"
#include "data/CLocalizationManager.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "tutorial/QvTutorialDialogController.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "tutorial/QvTutorialMasterManager.h"

namespace tutorial_testing {

// The one live object of that type (not on its way out), or null.
template <class T>
T* LiveOne() {
  for (T* found : engine::GameObject::FindObjectsOfType<T>(false))
    if (found && !found->IsPendingDestroy() && !found->gameObject()->IsPendingDestroy()) return found;
  return nullptr;
}

// The templates the chapters load: the tutorial layer and its widgets, the stage pages, the team
// select page and the world map's pictures.
inline void WriteChapterTemplates(const std::string& resourcesDir) {
  for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail", "Lobby_TutorialLayer",
                         "TutorialDialogPrefab", "TutorialPointingButtonFinger", "Tutorial2DRingHintParticleController",
                         "QvTutorialEyeHintParticlePrefab", "TutorialDragLineController"})
    lobby_testing::WriteContentTemplate(resourcesDir, id);
  lobby_testing::WriteContentTemplate(resourcesDir, CTeamSelectPage::kTemplateId);
  stage_testing::WriteMapAssets(resourcesDir);
}

// Goes through one chapter's steps as a player does.
class ChapterPlayer {
 public:
  // Steps frames until the condition holds, within the fixture's bound; answers whether it held.
  using Until = std::function<bool(const std::function<bool()>&)>;

  ChapterPlayer(std::string chapterId, Until until, std::function<void()> step)
      : chapterId_(std::move(chapterId)), until_(std::move(until)), step_(std::move(step)) {}

  std::string Line(const std::string& id) const { return CLocalizationManager::GetString({"TutorialDialog", chapterId_, id}); }

  // Reads the line over the darkened screen: a press while it is typed shows it whole, the next
  // press on the darkened screen ends the step. Answers the text (empty when no dialogue came)
  // and where the dialogue stood.
  std::string ReadLine(engine::Vector3* at = nullptr) {
    QvTutorialDialogController* dialog = nullptr;
    EXPECT_TRUE(until_([&] { return (dialog = LiveOne<QvTutorialDialogController>()) != nullptr; })) << "no line";
    if (!dialog) return {};
    QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance();
    if (expectDarkened) {
      EXPECT_TRUE(blocker->darkenBlocker->enabled());
    }
    dialog->fullscreenBlockForDialogShowing->SimulateClickOnce();
    EXPECT_TRUE(dialog->TextComplete());
    const std::string text = dialog->messageText->text();
    if (at && dialog->masterPos.Get()) *at = dialog->masterPos->localPosition();
    blocker->darkenClickButton->SimulateClickOnce();
    step_();
    step_();
    return text;
  }

  // Waits for the highlighted copy of the button with the id, checks its line (none when the
  // line is empty) and presses the copy. False when no copy came.
  template <class Ref>
  bool PressHighlighted(const std::string& id, const std::string& line) {
    Ref* copied = nullptr;
    // A reference that copies one of its parents sits below the copy's root.
    const bool shown = until_([&] {
      auto* copy = LiveOne<QvTutorialGOFollowTargetGlobalXYPos>();
      copied = nullptr;
      if (copy)
        for (Ref* found : copy->gameObject()->template GetComponentsInChildren<Ref>(false))
          if (found->ID == id) copied = found;
      return copied != nullptr;
    });
    EXPECT_TRUE(shown) << id;
    if (!shown) return false;
    EXPECT_EQ(copied->ID, id);
    QvTutorialDialogController* dialog = LiveOne<QvTutorialDialogController>();
    if (line.empty()) {
      EXPECT_EQ(dialog, nullptr) << id;
    } else if (dialog) {
      until_([&] { return dialog->TextComplete(); });
      EXPECT_EQ(dialog->messageText->text(), Line(line)) << id;
    } else {
      ADD_FAILURE() << "no line at " << id;
    }
    copied->Button()->SimulateClickOnce();
    step_();
    step_();
    return true;
  }

  // Whether each line is expected over the darkened screen.
  bool expectDarkened = false;

 private:
  std::string chapterId_;
  Until until_;
  std::function<void()> step_;
};

// The lobby with the sample tables, texts and chapter templates, its tutorial manager, and a
// count of the chapters it finished.
class ChapterFixture : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    WriteChapterTemplates(resources_.path());
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    lobby = EnterLobby();
    auto texts = lobby->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    tutorials = QvTutorialMasterManager::Instance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->OnChapterFinish.Add([this] { ++finishes; });
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Steps frames of 1/60 s until the condition holds, at most a bound of frames.
  bool StepFramesUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1.0f / 60.0f);
    }
    return done();
  }
  ChapterPlayer Player(const std::string& chapterId) {
    return ChapterPlayer(
        chapterId, [this](const std::function<bool()>& done) { return StepFramesUntil(done); }, [this] { Step(); });
  }
  // Starts the chapter and checks that it plays.
  void Start(const std::string& chapterId) {
    tutorials->StartPlayChapterNow(chapterId);
    ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>(chapterId));
  }

  CLobbyManager* lobby = nullptr;
  QvTutorialMasterManager* tutorials = nullptr;
  int finishes = 0;
};

}  // namespace tutorial_testing
