/*
 * Checks clip lookup by voice id, random picks, duplicate handling and the loading of sound files.
 * Boards are built through FromDataAsset from record text, so each case exercises the parsing of
 * entries as well as the query it is about. The last case adds a second asset part with sound
 * bytes and judges the outcome by the clip and the error log.
 */
#include "services/audio/CB_UnitSoundboard.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClipSound.h"
#include "engine/audio/WavReader.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/testing/EngineFixture.h"

namespace {

// A board as content stores it: a data asset whose part "entries" lists the clips as record text.
std::shared_ptr<CB_UnitSoundboard> Board(const std::string& entries) {
  engine::DataAsset data{"TestBoard", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"entries", "Entries: " + entries}));
  return CB_UnitSoundboard::FromDataAsset(data);
}

class SoundboardTest : public engine::testing::EngineFixture {};

TEST_F(SoundboardTest, ACustomEntryIsFoundByItsOwnIdOnly) {
  auto board = Board(R"([{Id: Custom, CustomId: Cheer, Clip: cheer}, {Id: Hit, Clip: hit}])");
  ASSERT_TRUE(board);
  ASSERT_TRUE(board->GetClipById("Cheer"));
  EXPECT_EQ(board->GetClipById("Cheer")->clip->name, "cheer");
  // An entry marked Custom is keyed by its CustomId, here Cheer, so the literal word Custom finds
  // nothing.
  EXPECT_EQ(board->GetClipById("Custom"), nullptr);
  EXPECT_EQ(board->GetRandomClipById("Nothing"), nullptr);
  EXPECT_EQ(CB_UnitSoundboard::AllIds().size(), 23u);
  // Pins the order of the ids as well as their number: Hit has to stay at index 18.
  EXPECT_EQ(CB_UnitSoundboard::AllIds()[18], "Hit");
}

TEST_F(SoundboardTest, TheRandomPickAvoidsTheClipJustPlayedWhileAnotherExists) {
  auto one = Board(R"([{Id: Hit, Clip: a}])");
  auto two = Board(R"([{Id: Hit, Clip: a}, {Id: Hit, Clip: b}])");
  ASSERT_TRUE(one && two);
  auto a = one->GetClipById("Hit")->clip;
  EXPECT_EQ(one->GetRandomClipById("Hit", a), a) << "the only clip is played again";
  auto twoA = two->GetAllClipById("Hit")[0]->clip;
  // Twenty seeds, because a single pick could return b by luck even if the excluded clip were
  // still in the draw.
  for (int seed = 0; seed < 20; ++seed) {
    engine::Random::InitState(seed);
    auto picked = two->GetRandomClipById("Hit", twoA);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name, "b");
  }
  EXPECT_EQ(two->GetRandomClipById("Dead", twoA), nullptr);
}

TEST_F(SoundboardTest, TheDuplicateCheckNamesTheClipAndTheRemovalKeepsTheFirstOfEachVoice) {
  // Only the third entry repeats both the voice and the clip of an earlier one. Removal therefore
  // leaves three: Hit with ouch, Dead with ouch and Hit with argh.
  auto board = Board(R"([{Id: Hit, Clip: ouch}, {Id: Dead, Clip: ouch}, {Id: Hit, Clip: ouch}, {Id: Hit, Clip: argh}])");
  ASSERT_TRUE(board);
  engine::LogCapture logs;
  EXPECT_FALSE(board->Validate("voice_Test"));
  EXPECT_EQ(logs.Count(engine::LogType::Error, "voice_Test found duplicated with clip name ouch"), 1u);
  EXPECT_EQ(board->entries.size(), 4u) << "the check changes nothing";
  board->RemoveDuplicate();
  ASSERT_EQ(board->entries.size(), 3u);
  EXPECT_EQ(board->GetAllClipById("Hit").size(), 2u);
  EXPECT_EQ(board->GetAllClipById("Dead").size(), 1u) << "another voice's clip of the same name stays";
  EXPECT_TRUE(board->Validate("voice_Test"));
}

}  // namespace

namespace {

TEST_F(SoundboardTest, ALineWithASoundFileCarriesItsSamplesAndAnUnreadableOneIsOnlyNamedAndTimed) {
  engine::WavData tone;
  tone.frequency = 8000;
  tone.channels = 1;
  // 4000 samples at 8000 per second last 0.5 seconds, unlike the 1.5 written in the entry, so the
  // clip's length shows which of the two was used.
  tone.samples.assign(4000, 0.25f);  // half a second
  // The cases are a readable sound, bytes that cannot be read, and a good sound stored under a
  // part name that does not match the entry's Wav. The last two fall back to the entry's own
  // length.
  struct Case {
    const char* part;
    std::string bytes;
    bool sound;
    float length;
  } cases[] = {{"wav:voice_a", engine::WavReader::Write(tone), true, 0.5f},
               {"wav:voice_a", "RIFF broken", false, 1.5f},
               {"wav:voice_other", engine::WavReader::Write(tone), false, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // Made anew for each case and before the board is loaded, so an error logged while loading
    // counts for that case alone.
    engine::LogCapture log;
    engine::DataAsset data{"TestBoard", {}};
    data.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"entries", "Entries: [{Id: Talk, Clip: voice_a, Length: 1.5, Wav: voice_a.wav}]"}));
    data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{c.part, c.bytes}));
    auto board = CB_UnitSoundboard::FromDataAsset(data);
    ASSERT_TRUE(board);
    auto clip = board->GetRandomClipById("Talk");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "voice_a");
    EXPECT_FLOAT_EQ(clip->length, c.length);
    EXPECT_EQ(engine::SoundOf(*clip) != nullptr, c.sound);
    EXPECT_EQ(log.Count(engine::LogType::Error, "voice_a.wav"), c.sound ? 0u : 1u);
  }
}

}  // namespace
