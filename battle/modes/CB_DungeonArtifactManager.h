#pragma once
// The keeper of the dungeon's artifact tables: the artifacts and their classes, read from the game
// settings' constants ("DungeonArtifact", "DungeonArtifactClass"), the offers drawn from them with
// the battle's seeded generator, and the assets and table rows that the artifacts' buffs need so
// that a dungeon stage preloads them. The tables are read again on the first use after the game
// settings have loaded new constants.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "data/CDatabaseRow.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

#include "core/math/CMath.h"

class CSON;

class CB_DungeonArtifactManager {
 public:
  static constexpr const char* CLASS_NAME_ALL = "All";
  static constexpr const char* CLASS_NAME_NONE = "None";
  static constexpr const char* CLASS_NAME_FILLER = "Filler";
  static constexpr const char* CLASS_NAME_UNIQUE = "Unique";
  // The largest number of entries read from either table; the rest is left out with a log line.
  static constexpr int32_t kMaxTableEntries = 4096;

  enum class EArtifactTartget : int32_t { TEAM = 0, TEAMMATE = 1 };

  struct ArtifactData {
    std::string Id;
    std::string Class;
    int32_t Rarity = 0;
    EArtifactTartget Target = EArtifactTartget::TEAM;
    std::string BuffId;
    std::string Prefab;
    std::string Icon;
    static constexpr auto Fields() {
      using A = ArtifactData;
      return record::FieldList{CLIENT_FIELD(A, Id),     CLIENT_FIELD(A, Class),  CLIENT_FIELD(A, Rarity), CLIENT_FIELD(A, Target),
                        CLIENT_FIELD(A, BuffId), CLIENT_FIELD(A, Prefab), CLIENT_FIELD(A, Icon)};
    }
    // The localised name, or the id when there is none; the description, or empty.
    std::string GetName() const;
    std::string GetDesc() const;
  };

  struct ArtifactClassData {
    std::string Id;
    std::string Icon;
    std::string DungeonDoor;
    float DungeonDoorSize = 1.0f;
    static constexpr auto Fields() {
      using C = ArtifactClassData;
      return record::FieldList{CLIENT_FIELD(C, Id), CLIENT_FIELD(C, Icon), CLIENT_FIELD(C, DungeonDoor),
                        CLIENT_FIELD(C, DungeonDoorSize)};
    }
    std::string GetName() const;
    std::string GetDesc() const;
  };

  using ArtifactPtr = std::shared_ptr<const ArtifactData>;

  static CB_DungeonArtifactManager& Instance();

  // Reads the tables unless they are read already.
  void SetUp();
  // The next use reads the tables again.
  void UnSetUp() { setuped = false; }

  ArtifactPtr GetArtifact(const std::string& id);
  std::shared_ptr<const ArtifactClassData> GetArtifactClass(const std::string& id);
  // Draws up to number artifacts of the class (see the class names above), none of the excluded
  // ids, each at most once; tops up with fillers. Appends to output (a new list when none).
  std::vector<ArtifactPtr> GetArtifactsFromClass(const std::string& className, int32_t number,
                                                 const std::vector<std::string>& exclusions, CMath::Random& random,
                                                 std::vector<ArtifactPtr> output = {});
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids);
  std::vector<CDatabaseRow> GetSubDatabaseRowIds();

 private:
  void SetUpFrom(const std::shared_ptr<CSON>& constants);
  void GatherDependencies();

  InsertionOrderedMap<ArtifactPtr> artifactDataMap;
  InsertionOrderedMap<std::shared_ptr<const ArtifactClassData>> artifactClassDataMap;
  bool setuped = false;
  // The constants the tables were read from: new constants are read anew.
  std::weak_ptr<CSON> readFrom_;
  std::unordered_set<std::string> _AssetIds;
  std::vector<CDatabaseRow> _SubDatabaseRowIds;
};

CLIENT_ENUM(CB_DungeonArtifactManager::EArtifactTartget, TEAM, TEAMMATE);
