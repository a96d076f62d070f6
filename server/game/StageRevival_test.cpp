// A lost battle's paid revival against the local server: the battle's cost box, the premium
// currency the server takes for a revival it grants, and the defeat that follows a refusal or a
// request the server turns down, with the player's holdings on the server unchanged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <thread>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "data/CB_UnitData.h"
#include "battle/core/targets/IStageTarget.h"
#include "data/CB_LevelData.h"
#include "net/CGameServer_Stage.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "ui/widgets/IUI_Button.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// Decides the revived battle at its first check, so its new loop ends at once.
class WonTarget : public IStageTarget {
 public:
  bool Finished() override { return true; }
  void SetUp(std::shared_ptr<CSON>) override {}
  std::string GetText() override { return "won"; }
  std::shared_ptr<CSON> GetState() override { return std::make_shared<CSON>(); }
};

class PaidRevivalTest : public servertest::ForgedRequestFixture {
 protected:
  void SetUp() override {
    ForgedRequestFixture::SetUp();
    Run(CGlobalManager::UIUtility()->Setup());
    auto enter = Send("UserStage/API_enter", {{"teamIndex", "0"},
                                              {"friendId", "Empty"},
                                              {"chapterStageId", "_Stage_C1S1"},
                                              {"levelId", "_Level_C1S1"}});
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    auto mess = nlohmann::json::parse(enter->mess.value_or("{}"), nullptr, false);
    pass_ = mess.is_object() ? mess.value("stagePass", "") : "";
    ASSERT_FALSE(pass_.empty());

    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = "_Stage_C1S1";
    param->stagePass = pass_;
    manager->battleParam(param);
    auto level = std::make_shared<CB_LevelData>();
    level->m_id = "_Level_C1S1";
    auto levelParam = std::make_shared<CSON>();
    levelParam->SetString("RevivalAction", "REVIVAL");
    levelParam->SetString("Revival", "PAID");
    level->m_param(levelParam);
    manager->levelData(level);
    for (EB_Team team : {EB_Team::Player1, EB_Team::Enemy}) {
      auto record = std::make_shared<CB_UnitData>();
      record->m_id = "_Unit_Revival";
      record->m_hpMax = 100;
      record->m_param = std::make_shared<CSON>();
      manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(), CRotation(), team, -1, "");
    }
    manager->StageTarget = std::make_shared<CB_Manager::CB_Manager_StageTarget>(manager);
    manager->StageTarget->Win = {std::make_shared<WonTarget>()};
    manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
  }
  void TearDown() override {
    if (manager) engine::Object::DestroyImmediate(manager->gameObject());
    ForgedRequestFixture::TearDown();
  }

  static int32_t Bars() { return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar()->Quantity; }

  // Steps frames, with a little real time for the server, until the condition holds.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // The battle's cost box once it is open.
  static CUI_CostBox* OpenCostBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  }
  static CUI_MessageBox* OpenMessageBox() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }

  // Presses the button frame after frame (a press during the box's opening is ignored) until the
  // press is taken.
  bool Press(const std::function<IUI_Button*()>& button, const std::function<bool()>& taken) {
    return StepUntil([&] {
      if (taken()) return true;
      if (IUI_Button* b = button()) b->SimulateClickOnce();
      return taken();
    });
  }

  // The offer with the cost box answered by the given button; the battle's answer.
  std::optional<bool> Offer(bool pay, bool skipTheClientsCheck = false) {
    std::optional<bool> revived;
    manager->StartCoroutine(manager->AskAndRevival([&](bool r) { revived = r; }));
    EXPECT_TRUE(StepUntil([] { return OpenCostBox() != nullptr; })) << "the cost box opens";
    CUI_CostBox* box = OpenCostBox();
    if (!box) return revived;
    box->ignoreAmountCheck = skipTheClientsCheck;
    Press([&]() -> IUI_Button* { return pay ? box->Yes.Get() : box->No.Get(); },
          [&] { return revived.has_value() || OpenMessageBox() != nullptr; });
    // The defeat's box or the error's box: its OK lets the battle go on to the defeat.
    if (!revived) {
      CUI_MessageBox* message = OpenMessageBox();
      EXPECT_NE(message, nullptr);
      if (message) lastMessage = message->MessageText();
      Press([&]() -> IUI_Button* { return OpenMessageBox() ? OpenMessageBox()->Ok.Get() : nullptr; },
            [&] { return revived.has_value(); });
    }
    return revived;
  }

  CB_Manager* manager = nullptr;
  std::string pass_;
  std::string lastMessage;
};

TEST_F(PaidRevivalTest, APaidRevivalIsGrantedByTheServerForItsPremiumCurrency) {
  const int32_t start = Bars();
  ASSERT_GE(start, 50);
  const std::string before = Holdings();
  EXPECT_EQ(Offer(true), std::optional<bool>(true));
  // The client shows what the server's reply says it holds now, and the server's rows changed.
  EXPECT_EQ(Bars(), start - 50);
  EXPECT_NE(Holdings(), before);
}

TEST_F(PaidRevivalTest, ADeclinedOrRefusedRevivalGoesOnToTheDefeatAndTakesNothing) {
  // Declined at the cost box: the defeat, nothing spent.
  const int32_t start = Bars();
  std::string before = Holdings();
  EXPECT_EQ(Offer(false), std::optional<bool>(false));
  EXPECT_EQ(Bars(), start);
  EXPECT_EQ(Holdings(), before);

  // Spend the bars down below one revival's price, then ask the server anyway (past the box's own
  // check): the server refuses, the error shows, and the battle goes on to the defeat.
  for (int i = 0; Bars() >= 50 && i < 50; ++i) {
    auto revival = CGlobalManager::GameServer()->Stage()->API_Revival();
    Run(revival->Request(pass_));
    ASSERT_FALSE(revival->isError()) << revival->ToString();
  }
  ASSERT_LT(Bars(), 50);
  const int32_t poor = Bars();
  before = Holdings();
  EXPECT_EQ(Offer(true, true), std::optional<bool>(false));
  EXPECT_NE(lastMessage, "");
  EXPECT_EQ(Bars(), poor);
  EXPECT_EQ(Holdings(), before);
}

}  // namespace
