/*
 * Feeds short YAML snippets through the same reader the story player uses and checks which
 * commands the resulting line reports as needed, which defaults survive and which errors are
 * logged. The tests are mostly tables of a snippet and its expected answers, so a new rule is
 * usually one more row. Line builds the object under test, and where errors matter a LogCapture is
 * opened before it, so messages from reading the text and from asking the questions are both
 * counted.
 */
#include "story/player/CB_StoryDialogData.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

using StoryDialogDataTest = engine::testing::EngineFixture;

// A script line read as the story player reads it: a keyed object through the keyed-data reader.
CB_StoryDialogData Line(const std::string& yaml) {
  // The loader's result can be null, and then the default-built line comes back, so a snippet that
  // fails to load looks just like an empty one. Malformed YAML is different: YAML::Load throws and
  // the test fails there.
  auto cson = CSON::LoadCSONByYaml(YAML::Load(yaml));
  CB_StoryDialogData line;
  if (cson) CSON::ToObject(*cson, line);
  return line;
}

TEST_F(StoryDialogDataTest, AnEmptyLineDefinesNothing) {
  engine::LogCapture capture;
  // "{}" is a keyed object without keys, so each member read below still has the value its own
  // initialiser gave it.
  const CB_StoryDialogData line = Line("{}");
  EXPECT_FALSE(line.isDialogUpdateNeeded());
  EXPECT_FALSE(line.isCharUpdateNeeded());
  EXPECT_EQ(line.CharName(), "");
  EXPECT_FALSE(line.isBGSwitchNeeded());
  EXPECT_FALSE(line.isBGDarkenNeeded());
  EXPECT_FALSE(line.isCameraZoomToDefined());
  EXPECT_FALSE(line.isFullScreenColorOverlayToNeeded());
  EXPECT_FALSE(line.isTriggerCoroutineNeeded());
  EXPECT_FALSE(line.m_CharAction.isScaleToNeeded());
  EXPECT_FALSE(line.m_CharAction.isAlphaMulToNeeded());
  // Minus infinity is the "not given" mark for darkening. It has to lie below the accepted range,
  // because 0 and -1 are real commands, as the number tests show.
  EXPECT_TRUE(std::isinf(line.m_BGDarkenTo) && line.m_BGDarkenTo < 0);
  EXPECT_EQ(line.m_BGImageSwitchParam.m_transitionMethod, "CrossFade");
  EXPECT_EQ(line.m_TitleParam.m_fadeInEaseMethod, engine::Ease::InOutQuad);
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
}

// The whole text decides, whatever its case: "dummies" and "DUMMY!" are ordinary dialog, while
// empty or blank text counts as a dummy.
TEST_F(StoryDialogDataTest, DummyDialogs) {
  struct Case {
    const char* dialog;
    bool dummy;
  } cases[] = {{"dummy", true}, {"Dummy", true}, {"DUMMY", true}, {"", true}, {"   ", true},
               {"DUMMY!", false}, {"Hello", false}, {"dummies", false}};
  for (const auto& c : cases) {
    CB_StoryDialogData line;
    line.m_Dialog = c.dialog;
    EXPECT_EQ(line.isDummyDialog(), c.dummy) << "\"" << c.dialog << "\"";
    // Even a dummy counts as a dialog update once a text has been assigned, including "". The line
    // read from "{}" reports no update, so an unset dialog and an empty one must stay
    // distinguishable.
    EXPECT_TRUE(line.isDialogUpdateNeeded());
  }
}

// On/off commands: "on" is needed; "off" is not (and logged for the single commands that only know
// "on"); anything else is not needed and logged with its value.
TEST_F(StoryDialogDataTest, OnOffCommandsAndTheirLogs) {
  // The question to ask is held as a pointer to a member function, which lets one loop put a
  // different question to each row's line.
  struct Case {
    const char* yaml;
    bool (CB_StoryDialogData::*needed)() const;
    bool expect;
    const char* logged;  // null: nothing
  } cases[] = {
      {"{CameraShackLoop: !s off}", &CB_StoryDialogData::isCameraShackLoopNeeded, false, nullptr},
      {"{CameraShackLoop: !s on}", &CB_StoryDialogData::isCameraShackLoopNeeded, true, nullptr},
      {"{CameraShackLoop: maybe}", &CB_StoryDialogData::isCameraShackLoopNeeded, false, "maybe <- is not a valid CameraShackLoop"},
      {"{CameraShackOnce: !s off}", &CB_StoryDialogData::isCameraShackOnceNeeded, false,
       "off <- is not a valid CameraShackOnce command, assume Off"},
      {"{CameraMoveOnce: !s off}", &CB_StoryDialogData::isCameraMoveOnceNeeded, false,
       "off <- is not a valid CameraMoveOnce command, assume off"},
      {"{HideDialogLog: !s off}", &CB_StoryDialogData::isHideDialogLogNeeded, false, nullptr},
      {"{HideDialogLog: yes}", &CB_StoryDialogData::isHideDialogLogNeeded, false, "is not a valid HideDialogLog command"},
      {"{SingleDialogMode: !s on}", &CB_StoryDialogData::isSingleDialogModeNeeded, true, nullptr},
      {"{HideAllChar: all}", &CB_StoryDialogData::isHideAllCharNeeded, false, "all is not a valid m_HideAllChar command"},
      {"{ShowItemOverlay: !s on}", &CB_StoryDialogData::isShowItemOverlayNeeded, true, nullptr},
  };
  for (const auto& c : cases) {
    // A fresh capture per row keeps errors of earlier rows out of the counts, and opening it
    // before Line also catches what the reader logs.
    engine::LogCapture capture;
    const CB_StoryDialogData line = Line(c.yaml);
    EXPECT_EQ((line.*c.needed)(), c.expect) << c.yaml;
    // Exactly one match is wanted, so a command that logged its refusal both while being read and
    // while being asked would fail the row.
    if (c.logged)
      EXPECT_EQ(capture.Count(engine::LogType::Error, c.logged), 1u) << c.yaml;
    else
      EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << c.yaml;
  }
}

// The limits differ by command. Darkening accepts -1 itself but not -2, the alpha multiplier
// refuses -1 but takes -0.99, and zoom and scale refuse 0. Changing a comparison from "at least"
// to "above" therefore breaks a row here.
TEST_F(StoryDialogDataTest, NumberCommandsAndTheirThresholds) {
  struct Case {
    const char* yaml;
    bool darken, zoomDefined, zoomNeeded, scale, alpha;
  } cases[] = {
      {"{BGDarkenTo: -1}", true, false, false, false, false},
      {"{BGDarkenTo: -2}", false, false, false, false, false},
      {"{BGDarkenTo: 0}", true, false, false, false, false},
      {"{CameraZoomTo: 0}", false, true, false, false, false},
      {"{CameraZoomTo: 1.5}", false, true, true, false, false},
      {"{CharAction: {ScaleTo: 0}}", false, false, false, false, false},
      {"{CharAction: {ScaleTo: 2}}", false, false, false, true, false},
      {"{CharAction: {AlphaMulTo: -1}}", false, false, false, false, false},
      {"{CharAction: {AlphaMulTo: -0.99}}", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    const CB_StoryDialogData line = Line(c.yaml);
    EXPECT_EQ(line.isBGDarkenNeeded(), c.darken) << c.yaml;
    EXPECT_EQ(line.isCameraZoomToDefined(), c.zoomDefined) << c.yaml;
    // The zoom is asked about only where it was given. A zoom of 0 is defined but not needed and
    // logs one error; 1.5 is needed and logs none.
    if (c.zoomDefined) {
      EXPECT_EQ(line.isCameraZoomToNeeded(), c.zoomNeeded) << c.yaml;
      EXPECT_EQ(capture.Count(engine::LogType::Error, "<- is not a valid CameraZoomTo value, ignored"), c.zoomNeeded ? 0u : 1u);
    }
    EXPECT_EQ(line.m_CharAction.isScaleToNeeded(), c.scale) << c.yaml;
    EXPECT_EQ(line.m_CharAction.isAlphaMulToNeeded(), c.alpha) << c.yaml;
  }
}

// A name and its number must give the same ease, so OutBack and 27 agree. An unknown name such as
// Wobbly falls back to OutCubic, which is also what remains when only Duration is given.
TEST_F(StoryDialogDataTest, EasesByNameOrNumberAndNestedDefaults) {
  struct Case {
    const char* yaml;
    engine::Ease ease;
    float duration;
  } cases[] = {
      {"{CameraMoveOnceParam: {TimeEaseMethod: OutBack}}", engine::Ease::OutBack, 1.0f},
      {"{CameraMoveOnceParam: {TimeEaseMethod: 27}}", engine::Ease::OutBack, 1.0f},
      {"{CameraMoveOnceParam: {TimeEaseMethod: Wobbly}}", engine::Ease::OutCubic, 1.0f},
      {"{CameraMoveOnceParam: {Duration: 2}}", engine::Ease::OutCubic, 2.0f},
      {"{CameraMoveOnceParam: {Duration: 0.25, TimeEaseMethod: Linear}}", engine::Ease::Linear, 0.25f},
  };
  for (const auto& c : cases) {
    const CB_StoryDialogData line = Line(c.yaml);
    EXPECT_EQ(line.m_CameraMoveOnceParam.easeMethod, c.ease) << c.yaml;
    EXPECT_FLOAT_EQ(line.m_CameraMoveOnceParam.duration, c.duration) << c.yaml;
    EXPECT_FLOAT_EQ(line.m_CameraMoveOnceParam.posX, 0.0f) << "a nested key not given keeps its default";
  }
  // A value of the wrong kind reads as the member's empty value; the neighbours are unaffected.
  const CB_StoryDialogData odd = Line("{Char: aria, CharAction: {MoveTo: Left, MoveToParam: {Duration: fast}}}");
  EXPECT_EQ(odd.m_CharAction.moveTo, "Left");
  EXPECT_FLOAT_EQ(odd.m_CharAction.moveToParam.m_duration, 0.0f);
  EXPECT_EQ(odd.m_CharAction.moveToParam.m_ease, engine::Ease::OutCubic);
}

}  // namespace
