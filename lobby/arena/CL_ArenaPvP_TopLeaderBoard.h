#pragma once
// The PvP top leaderboard at Lobby/Arena/ArenaPvP/TopLeaderBoard: the season's best players by
// rank, name and score, and the player's own row below them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class CL_ArenaPvP_TopLeaderBoard : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "TopLeaderBoard";
  static constexpr int64_t kTopCount = 10;

  static CL_ArenaPvP_TopLeaderBoard* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  bool Loaded() const { return loaded_; }
  std::vector<std::string> RowTexts() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadBoard(int64_t generation);

  static engine::Ref<CL_ArenaPvP_TopLeaderBoard> _instance;
  bool loaded_ = false;
  int64_t generation_ = 0;
};
