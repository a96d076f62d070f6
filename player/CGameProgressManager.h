#pragma once
// The game's scripted progression: progress flags (flag items of the regular item inventory,
// granted only by the game server) and the progress script (the game constant "GameProgress"),
// a list of named, prioritised modifiers whose steps each name a flag and the operations to run
// when the player reaches it. At fixed points of the game a caller runs CheckFlag: every
// modifier's pending steps are announced to the server and played, and then the caller's normal
// continuation runs unless a played step leads the player on itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CGameProgressManager : public engine::MonoBehaviour {
 public:
  enum class ELoadingMode : int32_t { SHOW_LOADING_BOX = 0, NONE = 1 };

  class IFlagOperation;
  // What the operations ask of the scenes and pages above (CGameProgressManager_IPresenter.h).
  class IPresenter;

  // One step of a modifier: the flag that marks it done and its operations in order.
  struct FlagProgress {
    std::string Flag;
    std::vector<std::shared_ptr<IFlagOperation>> Operation;
  };

  class IProgressModifier {
   public:
    struct ProgressState {
      bool CheckNext = false;       // nothing pending here: go on to the next modifier
      bool DoNormalAction = false;  // this state does not withhold the caller's continuation
      bool ServerCheck = false;     // the pending step has operations: tell the server first
      int32_t ProgressIndex = -1;   // the pending step, -1 for none
      static ProgressState Complete() { return {true, true, false, -1}; }
    };

    virtual ~IProgressModifier() = default;
    virtual std::string GetId() const = 0;
    virtual int32_t GetPriority() const = 0;
    virtual void SetUp() = 0;
    virtual ProgressState CheckProgress();
    // Runs the operations of the step at the index, one after another (nothing for an index
    // outside the list).
    virtual engine::IEnumerator DoProgress(int32_t index);
    // Whether the player owns the flag (the global manager's progress manager; none owns
    // nothing).
    bool GetFlag(const std::string& flag) const;

    std::vector<FlagProgress> Progress;
  };

  class CProgressModifierGeneral : public IProgressModifier {
   public:
    // One script step as read: its flag and its operation objects.
    struct ProgressModifierOperation {
      std::string Flag;
      std::vector<CSON::CSONPtr> Operation;
    };
    void Decode(const std::vector<ProgressModifierOperation>& steps);
    // The operation of one script object: the first decoder key it holds chooses the kind; an
    // object with none of them is a server operation.
    static std::shared_ptr<IFlagOperation> DecodeOperation(const CSON::CSONPtr& object);
  };

  class CProgressModifier_Simple : public CProgressModifierGeneral {
   public:
    struct ProgressModifier {
      int32_t Priority = 0;
      std::vector<ProgressModifierOperation> Progress;
    };
    CProgressModifier_Simple(std::string id, CSON::CSONPtr data) : progressId(std::move(id)), data(std::move(data)) {}
    std::string GetId() const override { return progressId; }
    int32_t GetPriority() const override { return progressModifier.Priority; }
    void SetUp() override;
    std::string ToString() const;

    std::string progressId;
    CSON::CSONPtr data;
    ProgressModifier progressModifier;
  };

  // Modifier ids and flags the manager itself names.
  static constexpr const char* kAutoModifier = "ProgressModifier_Auto";
  static constexpr const char* kForgePageModifier = "ProgressModifier_ForgePage";
  static constexpr const char* kPrologueModifier = "ProgressModifier_Prologue";
  static constexpr const char* kDefaultAutoFightFlag = "_Stage_c01s03n";
  static constexpr const char* kFirstBattleFlag = "_Stage_c01s01n";
  static constexpr const char* kLotteryEnteredFlag = "_Flag_LotteryEntered";
  static constexpr const char* kShowUnlockAutoFlag = "_Flag_ShowUnlockAuto";
  static constexpr const char* kOpeningFlags[] = {"_stage_c0_intro", "_Stage_c00s02n", "_stage_c0_opening",
                                                  kPrologueModifier};

  bool GetFlag(const std::string& flag);
  // Forgets the owned flags seen so far (before each login).
  void CleanCache() { FlagCache().clear(); }
  void SetPause(bool pause) { IsPause_ = pause; }
  bool IsPause() const { return IsPause_; }
  void IsPause(bool pause) { IsPause_ = pause; }
  bool IsPaused() const { return IsPause_; }
  bool IsChecking() const { return IsChecking_; }
  std::string GetAutoFightFlag() const;

  // Grants the flag through the server unless it is owned.
  engine::IEnumerator SetFlag(std::string flag, ELoadingMode mode);
  // Runs the pending steps of every modifier, then the normal action when nothing withholds it.
  // Ends at once (without the action) while paused or while another check runs.
  engine::IEnumerator CheckFlag(std::function<void()> normalAction, ELoadingMode mode);
  // Sets the opening's flags, which marks the prologue complete.
  engine::IEnumerator JumpOpening();

  const std::vector<std::shared_ptr<IProgressModifier>>& Modifiers() const { return Modifiers_; }

  // The flags known to be owned, shared by the process.
  static std::unordered_set<std::string>& FlagCache();

  // The presenter the composition root installs; none installed (or null) leaves the one that
  // answers as if no scene controller or page were there.
  static void SetPresenter(std::shared_ptr<IPresenter> presenter);
  static IPresenter& Presenter();

 private:
  engine::IEnumerator SetUp();

  std::vector<std::shared_ptr<IProgressModifier>> Modifiers_;
  bool setUp = false;
  bool IsPause_ = false;
  bool IsChecking_ = false;
};

#include "player/CGameProgressManager_FlagOperation.h"
