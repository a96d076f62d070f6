#pragma once
// The player's treasure boxes: event boxes from which prizes are drawn by paying an item, in
// phases that follow each other (a prize list that empties, a draw by chance that never ends, a
// bingo card with line bonuses, a bingo card without bonuses that can be reset). Filled only by
// the "_treasureBox" section's writer, which hands each phase its definition and the player's
// state; box and phase objects are kept across sections, a phase is replaced only when its kind
// changes. Not saved.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cson/CSON.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"

class CPlayerInfo::CTreasureBox {
 public:
  class TreasureBoxPhase {
   public:
    static constexpr const char* TYPE_COUNT = "COUNT";
    static constexpr const char* TYPE_CHANCE = "CHANCE";
    static constexpr const char* TYPE_BINGO = "BINGO";
    static constexpr const char* TYPE_BINGO_LOOP = "BINGO_LOOP";
    static constexpr const char* TYPE_NONE = "NONE";

    struct TreasureBoxPhaseItem {
      std::optional<CGeneralItem> Item;  // none for an entry the definition has not named
      int32_t Left = 0;                  // still to draw; for a bonus, 1 while not yet earned
      int32_t Count = 0;                 // how many the definition holds
    };

    virtual ~TreasureBoxPhase() = default;
    std::string Type;

    virtual std::vector<TreasureBoxPhaseItem> GetRewards() const = 0;
    // The phase's definition; an object whose members have the wrong types is logged and leaves
    // the phase as it was.
    virtual void UpdateBox(const CSON& definition) = 0;
    // The player's state of the phase; refused the same way, and when it names items the
    // definition does not hold.
    virtual void UpdateUserBox(const CSON& userBox) = 0;
    virtual bool IsEnded() const = 0;

    // A new phase of the kind the text names: "BINGO", "BINGO_LOOP", "COUNT", anything else a
    // draw by chance; its Type is the given text.
    static std::shared_ptr<TreasureBoxPhase> GetBox(const std::string& type);
  };

  // The card of the two bingo kinds: HorizontalCount columns and VerticalCount rows; cell (x, y)
  // is entry x + y * HorizontalCount of the player's lists.
  class ITreasureBoxPhase_BingoType {
   public:
    virtual ~ITreasureBoxPhase_BingoType() = default;
    virtual int32_t GetHorizontalCount() const = 0;
    virtual int32_t GetVerticalCount() const = 0;
    // The item of the cell; none outside the card or for a cell the player's state lacks.
    virtual std::optional<TreasureBoxPhase::TreasureBoxPhaseItem> GetItemFromXY(int32_t x, int32_t y) const = 0;
    // The column bonuses (laid along the horizontal edge) and the row bonuses; none for a card
    // without bonuses.
    virtual std::optional<std::vector<TreasureBoxPhase::TreasureBoxPhaseItem>> GetHorizontalBonus() const = 0;
    virtual std::optional<std::vector<TreasureBoxPhase::TreasureBoxPhaseItem>> GetVerticalBonus() const = 0;
  };

  using PhaseItem = TreasureBoxPhase::TreasureBoxPhaseItem;

  class TreasureBoxPhase_Count : public TreasureBoxPhase {
   public:
    std::vector<PhaseItem> items;
    std::vector<PhaseItem> GetRewards() const override { return items; }
    void UpdateBox(const CSON& definition) override;
    void UpdateUserBox(const CSON& userBox) override;
    bool IsEnded() const override;
  };

  class TreasureBoxPhase_Chance : public TreasureBoxPhase {
   public:
    std::vector<PhaseItem> items;
    std::vector<PhaseItem> GetRewards() const override { return items; }
    void UpdateBox(const CSON& definition) override;
    void UpdateUserBox(const CSON&) override {}
    bool IsEnded() const override { return false; }
  };

  class TreasureBoxPhase_BingoLoop : public TreasureBoxPhase, public ITreasureBoxPhase_BingoType {
   public:
    // A phase that has read no definition reports a 6 x 3 card.
    int32_t HorizontalCount = 6;
    int32_t VerticalCount = 3;
    std::vector<PhaseItem> items;
    std::vector<int32_t> userBoxIndex, userBoxCount;

    std::vector<PhaseItem> GetRewards() const override { return items; }
    void UpdateBox(const CSON& definition) override;
    void UpdateUserBox(const CSON& userBox) override;
    bool IsEnded() const override;
    int32_t GetHorizontalCount() const override { return HorizontalCount; }
    int32_t GetVerticalCount() const override { return VerticalCount; }
    std::optional<PhaseItem> GetItemFromXY(int32_t x, int32_t y) const override;
    std::optional<std::vector<PhaseItem>> GetHorizontalBonus() const override { return std::nullopt; }
    std::optional<std::vector<PhaseItem>> GetVerticalBonus() const override { return std::nullopt; }
  };

  class TreasureBoxPhase_Bingo : public TreasureBoxPhase_BingoLoop {
   public:
    // One bonus per row (a completed horizontal line) and one per column.
    std::vector<PhaseItem> HorizontalBonus, VerticalBonus;

    std::vector<PhaseItem> GetRewards() const override;
    void UpdateBox(const CSON& definition) override;
    void UpdateUserBox(const CSON& userBox) override;
    std::optional<std::vector<PhaseItem>> GetHorizontalBonus() const override { return VerticalBonus; }
    std::optional<std::vector<PhaseItem>> GetVerticalBonus() const override { return HorizontalBonus; }
  };

  class TreasureBox {
   public:
    std::string BoxId;
    std::string BoxType;
    int32_t _BoxPhase = 0;
    std::vector<std::shared_ptr<TreasureBoxPhase>> Box;
    std::vector<CGeneralItem> Price;
    CSON::CSONPtr TreasureParam;
    CSON::CSONPtr BoxParam;

    // The current phase: the stored index, or the next one once the stored phase has ended (a
    // box moves on by at most one phase; the last phase stays current).
    int32_t BoxPhase() const;
    void BoxPhase(int32_t index) { _BoxPhase = index; }
    // The phase at the current index, or none.
    std::shared_ptr<TreasureBoxPhase> CurrentPhase() const;
    // The first price entry that is an item, or none.
    std::optional<CGeneralItem> GetAPriceItem() const;
  };

  explicit CTreasureBox(CPlayerInfo* owner = nullptr) : PlayerInfo(owner) {}

  CPlayerInfo* PlayerInfo;
  std::unordered_map<std::string, std::shared_ptr<TreasureBox>> TreasureBoxCache;

  // Stores the box under its id, replacing a box of that id.
  void CacheTreasure(std::shared_ptr<TreasureBox> box);
  std::shared_ptr<TreasureBox> GetTreasureBox(const std::string& boxId) const;
  // Applies a read "_treasureBox" section: definitions first, then the player's state of each box.
  void Apply(const CGameServer::CTreasureBox::ModifiedSave& section);
};
