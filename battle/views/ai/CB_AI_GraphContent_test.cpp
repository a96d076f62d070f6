// The bundle packer reads decision graphs as the client does and refuses one that cannot run,
// naming the file and the element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/testing/TempDir.h"

namespace {

// A file that cannot be opened gives an empty text, so a missing log fails the message checks
// instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both arguments are pasted in as YAML: variables has to fit on its line, and states continues the
// entry of Idle, so its lines need ten spaces of indent and a closing newline.
std::string Graph(const std::string& variables, const std::string& states) {
  return "name: _ai_bad\ncomponents:\n  - type: FsmTemplate\n    fields:\n      startState: Idle\n"
         "      variables: " + variables + "\n      states:\n        - name: Idle\n" + states;
}

TEST(DecisionGraphContent, ThePackerRefusesAGraphThatCannotRun) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Each graph holds one fault, so the message can be tied to it. The first case also fixes that
  // actions are counted from one: the only action in the list is action 1.
  const Case cases[] = {
      {"an unknown state action",
       Graph("[{name: UnitView, kind: Object}]", "          actions: [{type: ChaseEveryone}]\n"),
       "state Idle, action 1 (ChaseEveryone): no state action of this type"},
      {"a transition to a missing state",
       Graph("[{name: UnitView, kind: Object}]", "          transitions: [{event: ON_ACTION, to: Attack}]\n"),
       "the transition on ON_ACTION goes to Attack, which is not a state"},
      {"a variable of the wrong kind",
       Graph("[{name: Target, kind: Float}]",
             "          actions: [{type: GetTarget, fields: [{name: ReturnTarget, var: Target}]}]\n"),
       "field ReturnTarget: variable Target is Float, the field wants Object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempDir work;
    std::filesystem::create_directories(work.path() + "/src/battle");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the packer reads it.
    std::ofstream(work.path() + "/src/battle/_ai_bad.template.yaml") << c.text;
    const std::string log = work.path() + "/log";
    const std::string cmd =
        std::string(CLIENT_BUNDLEC) + " --builtin " + work.path() + "/src --out " + work.path() + "/out 2> " + log;
    // A nonzero status could also mean that the packer did not start, so the checks below look for
    // the file name and the reason as well.
    EXPECT_NE(std::system(cmd.c_str()), 0);
    const std::string printed = ReadFile(log);
    EXPECT_NE(printed.find("_ai_bad.template.yaml: decision graph: "), std::string::npos) << printed;
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
  }
}

TEST(DecisionGraphContent, TheShippedGraphsPass) {
  engine::TempDir work;
  const std::string cmd = std::string(CLIENT_BUNDLEC) + " --builtin " + CLIENT_CONTENT_DIR + "/builtin --out " +
                          work.path() + "/out > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  // The exit status does not show which graphs were packed, so each one must have left its asset.
  for (const char* graph : {"_ai_simple", "_ai_smart", "_ai_arena"})
    EXPECT_TRUE(std::filesystem::exists(work.path() + "/out/" + graph + ".asset")) << graph;
}

}  // namespace
