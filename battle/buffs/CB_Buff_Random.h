#pragma once
// The random choice buffs: "Random" hands on one of its entries' trees, chosen by weight;
// "RandomUntil" tries its entries in a random order until one leaves a live buff on the owner.
// Both draw from the battle's seeded generator, so a resumed battle draws the same, and go at once.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_RandomChoice : public CB_Buff_General {
 public:
  std::shared_ptr<CIcon> GetIcon() override { return nullptr; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void GetBuffTag(std::unordered_set<std::string>& output) override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

 protected:
  // The entries of "RandomBuff", and the tree of each (none when it has no "Buff" array).
  std::vector<std::shared_ptr<CSON>> Entries() const;
  static std::shared_ptr<CSON> TreeOf(const CSON& entry);
  // A draw in [min, max) from the battle's generator, else the engine's.
  static int32_t Draw(int32_t min, int32_t max);
};

class CB_Buff_Random : public CB_Buff_RandomChoice {
 public:
  std::string GetBuffClassName() const override { return "Random"; }
  void OnAttach() override;
  // The entry a draw r in 1..total chooses: the first whose running sum reaches r, else the first.
  static size_t Choose(const std::vector<int32_t>& weights, int64_t r);
};

class CB_Buff_RandomUntil : public CB_Buff_RandomChoice {
 public:
  std::string GetBuffClassName() const override { return "RandomUntil"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Random, "Random");
CLIENT_REGISTER_BUFF(CB_Buff_RandomUntil, "RandomUntil");
