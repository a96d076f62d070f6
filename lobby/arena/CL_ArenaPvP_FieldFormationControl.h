#pragma once
// The placement rules of the defence field: where the defence's units stand on the field's spawn
// area, how a press, a drag and a release move them, and the record the field hands back to be
// saved. The control keeps its own copy of every placed unit's entry, in placing order, and the
// unit's live position; what the player owns and which cards a unit may hold are asked of the
// deck rules it is given, so the same rules serve the running field and the tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "net/PVP.h"

class CL_ArenaPvP_FieldFormationControl {
 public:
  static constexpr size_t kMaxUnits = 4;
  static constexpr size_t kMaxCards = 6;
  // A press that slides less than this many pixels and is released within kTapSeconds is a tap.
  static constexpr float kTapPixels = 50.0f;
  static constexpr float kTapSeconds = 0.3f;
  static constexpr const char* kStrongHold1 = "_EnUnit_ArenaStrongHold001";
  static constexpr const char* kStrongHold2 = "_EnUnit_ArenaStrongHold002";

  struct DeckRules {
    // The unit of this inventory id is still the player's.
    std::function<bool(const std::string& unitInvId)> OwnsUnit;
    // The weapon is the player's, its action is known, the unit's classes accept it and, for a
    // character weapon, the unit is its owner.
    std::function<bool(const std::string& unitInvId, const std::string& weaponInvId)> CardFits;
    // The unit's default weapons: per default action, the first owned weapon's inventory id.
    std::function<std::vector<std::string>(const std::string& unitInvId)> DefaultWeapons;
    // The battle's collision test: a unit of the radius at the point (in the spawn area's own
    // frame) meets a block of the field or another unit. Unset while no battle stands under the
    // control; then placed units only keep clear of one another.
    std::function<bool(const std::string& unitInvId, CGridVector point, CGridUnit radius)> Collides;
  };

  struct SpawnArea {
    CGridVector Position;
    CGridUnit HalfHeight{0.0f};
    CGridUnit HalfWidth{0.0f};
    CRotation Rotation{};
  };

  enum class EPointerResult : int32_t { Ignored = 0, Tap = 1, Dropped = 2 };

  explicit CL_ArenaPvP_FieldFormationControl(DeckRules rules) : _rules(std::move(rules)) {}

  // Places a saved defence: the stronghold and each unit the player still owns, its cards cleaned
  // and refilled, at the spawn area's position plus its offset, snapped.
  void StartFormation(const PVP::PVPDefenseHouse& house, std::optional<SpawnArea> area,
                      std::vector<CGridVector> freePoints);

  // What stands on the field now: the first four live units in placing order, each with its
  // first six cards cleaned and refilled, offsets from the spawn area truncated toward zero.
  PVP::PVPDefenseHouse GetCurrentFormation() const;

  // The field's own spawn area and its free points, once the field stands: the placed units
  // stand again at the area's position plus the offsets their entries were loaded or created
  // with, snapped, in placing order.
  void UseSpawnArea(std::optional<SpawnArea> area, std::vector<CGridVector> freePoints);
  void SetCollisionTest(decltype(DeckRules::Collides) collides) { _rules.Collides = std::move(collides); }

  // Cleans a deck in place (drops weapon cards that no longer fit) and fills it to six cards with
  // a skill card when it has none, then the unit's default weapons that no deck of the defence
  // holds yet; returns it.
  std::vector<PVP::PVPDefenseHouse_UnitCard>& FillDefaultCardsIfNeed(
      std::vector<PVP::PVPDefenseHouse_UnitCard>& cards, const std::string& unitInvId) const;

  // The free point nearest to the target where a unit of the radius fits inside the spawn area
  // and meets no other placed unit; the nearest whole grid point when none does.
  CGridVector SnapToPossiblePos(const std::string& unitInvId, CGridVector target);

  int32_t GetDefenseUnitCount() const { return static_cast<int32_t>(DefenseUnits.size()); }
  const PVP::PVPDefenseHouse_Unit* GetDefenseUnit(const std::string& invId) const;
  std::optional<CGridVector> GetUnitPosition(const std::string& invId) const;
  void SetDefenseUnit(const PVP::PVPDefenseHouse_Unit& unit);
  // False when the unit is already placed or is not the player's.
  bool AddDefenseUnitObject(const std::string& invId);
  // The newcomer takes the old unit's entry: its cards (cleaned for the newcomer) and the offsets
  // the entry was loaded or created with.
  bool ReplaceDefenseUnitObject(const std::string& oldInvId, const std::string& newInvId);
  bool RemoveDefenseUnitObject(const std::string& invId);
  void ExchangeStronghold();
  const std::string& StrongHoldId() const { return _strongHoldId; }

  // Pointer handling: a press on a placed unit starts its drag (only with one touch); moves snap
  // it; the release is a tap (the unit goes back where it was pressed and its panel opens) or a
  // drop at the snapped point.
  bool PointerDown(const std::string& invId, engine::Vector2 screen, double realTime, int32_t touches);
  void DragTo(CGridVector floorPoint);
  EPointerResult PointerUp(engine::Vector2 screen, double realTime, int32_t touches);
  const std::string& Dragging() const { return _dragging; }
  // The unit whose action panel is open, empty when none is.
  const std::string& PanelUnit() const { return _panelUnit; }
  void ClosePanel() { _panelUnit.clear(); }

  // The placed units in placing order; the control's own copies.
  std::vector<PVP::PVPDefenseHouse_Unit> DefenseUnits;
  // Every unit's radius on the field.
  CGridUnit UnitRadius{0.5f};

 private:
  bool Fits(const std::string& invId, CGridVector point) const;
  void ReadArea(std::optional<SpawnArea> area, std::vector<CGridVector> freePoints);
  // The weapons the decks of the other placed units hold.
  std::set<std::string> WeaponsHeldBesides(const std::string& unitInvId) const;
  std::vector<PVP::PVPDefenseHouse_UnitCard>& FillDefaultCards(std::vector<PVP::PVPDefenseHouse_UnitCard>& cards,
                                                               const std::string& unitInvId,
                                                               const std::set<std::string>& heldElsewhere) const;
  void Spawn(PVP::PVPDefenseHouse_Unit entry, std::set<std::string> heldElsewhere = {});

  DeckRules _rules;
  std::optional<SpawnArea> _area;
  std::vector<CGridVector> allAvaGrid;
  std::string _strongHoldId = kStrongHold2;
  std::unordered_map<std::string, CGridVector> _positions;
  std::unordered_map<std::string, CGridVector> mouseDownPos;
  std::string _dragging;
  engine::Vector2 _downScreen{};
  double _downTime = 0.0;
  std::string _panelUnit;
};
