#pragma once
// The local save files of the player state: five records (teams, items, units, weapons, forge),
// each the JSON text of its record enciphered under its own pass phrase, in the folder "sv" of
// the persistent data path. Files are read and deciphered on a background worker; writes of one
// record type never overlap and go through a temporary file that is flushed and renamed, so a
// crash mid-write leaves the previous file whole. The files are a local copy: the server owns
// the data and refills it after every login.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/TeamFormationInfo.h"

// The abstract base of the save records: each names its own file.
class CSaveFile {
 public:
  virtual ~CSaveFile() = default;
  virtual std::string GetFileName() const = 0;
};

class CSaveManager : public engine::MonoBehaviour {
 public:
  // ---- the pass phrases ----
  // One 7-character phrase per record type. They only obfuscate the files (anyone with the client
  // can read them back); they are settings so that they are not spread through the code, and the
  // defaults are the phrases existing files were written under.
  struct PassPhraseSettings {
    std::string TeamFormation = "tf7Kq2x";
    std::string Inventory = "iv3Rm8p";
    std::string UnitInventory = "ui5Wn1c";
    std::string WeaponInventory = "wi9Hs4d";
    std::string Forge = "fg2Lt6b";
  };
  static PassPhraseSettings& PassPhrases();

  // ---- the records ----
  struct TeamFormation_SaveFile : CSaveFile {
    static constexpr const char* FileName = "s3f0001";
    std::string GetFileName() const override { return FileName; }
    static const std::string& PassPhrase() { return PassPhrases().TeamFormation; }

    // The teams as the server keeps them.
    using UnitFormationInfo = ::UnitFormationInfo;
    using TeamFormationInfo = ::TeamFormationInfo;

    int32_t AdditionalTeamSlot = 0;
    std::vector<TeamFormationInfo> Teams;
    std::vector<TeamFormationInfo> SupTeams;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(TeamFormation_SaveFile, AdditionalTeamSlot),
                        CLIENT_FIELD(TeamFormation_SaveFile, Teams), CLIENT_FIELD(TeamFormation_SaveFile, SupTeams)};
    }
  };

  struct Inventory_SaveFile : CSaveFile {
    static constexpr const char* FileName = "s4f0002";
    std::string GetFileName() const override { return FileName; }
    static const std::string& PassPhrase() { return PassPhrases().Inventory; }

    struct Item {
      std::string InvId;
      std::string ItemId;
      int32_t Quantity = 0;
      // In memory only: the end of the entry's validity (milliseconds since 1970 UTC).
      std::optional<int64_t> TimeEnd;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(Item, InvId).Key("a"), CLIENT_FIELD(Item, ItemId).Key("c"),
                          CLIENT_FIELD(Item, Quantity).Key("d")};
      }
    };
    struct InventoryBox {
      std::vector<Item> item;
      std::vector<Item> unit;
      std::vector<Item> weapon;
      std::vector<Item> flag;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(InventoryBox, item), CLIENT_FIELD(InventoryBox, unit),
                          CLIENT_FIELD(InventoryBox, weapon), CLIENT_FIELD(InventoryBox, flag)};
      }
    };

    int32_t MagicBarFree = 0;
    int32_t MagicBarPaid = 0;
    // In memory only: magic bars by store channel; none until a section carries them.
    std::optional<std::unordered_map<std::string, int32_t>> ChannelMagicBarPaid;
    std::optional<std::unordered_map<std::string, int32_t>> ChannelMagicBarFree;
    InventoryBox Inventory;
    InventoryBox InventoryDaily;
    InventoryBox InventoryWeekly;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Inventory_SaveFile, MagicBarFree).Key("mbf"),
                        CLIENT_FIELD(Inventory_SaveFile, MagicBarPaid).Key("mbp"),
                        CLIENT_FIELD(Inventory_SaveFile, Inventory), CLIENT_FIELD(Inventory_SaveFile, InventoryDaily),
                        CLIENT_FIELD(Inventory_SaveFile, InventoryWeekly)};
    }
  };

  struct UnitInventory_SaveFile : CSaveFile {
    static constexpr const char* FileName = "s4f0003";
    std::string GetFileName() const override { return FileName; }
    static const std::string& PassPhrase() { return PassPhrases().UnitInventory; }

    struct Unit {
      std::vector<std::string> WeaponInvIds;
      std::vector<std::string> AccessoryIds;
      std::string InvId;
      std::string UnitId;
      int32_t TotalExp = 0;
      int32_t SkillLevel = 1;
      int32_t Passive1Level = 1;
      int32_t Passive2Level = 1;
      int32_t BreakLevel = 0;
      int32_t Stamina = 0;
      // Whole seconds since 0001-01-01 00:00, device local time.
      int64_t StaminaSetTime = 0;
      int32_t ExploreMode = 0;
      int32_t ExploreStamina = 0;
      int64_t ExploreTimeEnd = 0;
      int32_t ExtraStarLevel = 0;
      int32_t Favorability = 0;
      int32_t DefenseLevel = 1;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(Unit, WeaponInvIds), CLIENT_FIELD(Unit, AccessoryIds),
                          CLIENT_FIELD(Unit, InvId).Key("a"), CLIENT_FIELD(Unit, UnitId).Key("b"),
                          CLIENT_FIELD(Unit, TotalExp).Key("c"), CLIENT_FIELD(Unit, SkillLevel).Key("d"),
                          CLIENT_FIELD(Unit, Passive1Level).Key("e"), CLIENT_FIELD(Unit, Passive2Level).Key("e2"),
                          CLIENT_FIELD(Unit, BreakLevel).Key("f"), CLIENT_FIELD(Unit, Stamina).Key("g"),
                          CLIENT_FIELD(Unit, StaminaSetTime).Key("h"), CLIENT_FIELD(Unit, ExploreMode).Key("j"),
                          CLIENT_FIELD(Unit, ExploreStamina).Key("j1"), CLIENT_FIELD(Unit, ExploreTimeEnd).Key("j2"),
                          CLIENT_FIELD(Unit, ExtraStarLevel).Key("k"), CLIENT_FIELD(Unit, Favorability).Key("l"),
                          CLIENT_FIELD(Unit, DefenseLevel).Key("m")};
      }
    };

    std::vector<Unit> Units;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(UnitInventory_SaveFile, Units)}; }
  };

  struct WeaponInventory_SaveFile : CSaveFile {
    static constexpr const char* FileName = "s4f0004";
    std::string GetFileName() const override { return FileName; }
    static const std::string& PassPhrase() { return PassPhrases().WeaponInventory; }

    struct Weapon {
      std::string InvId;
      std::string ActionId;
      int32_t Quality = 1;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(Weapon, InvId).Key("a"), CLIENT_FIELD(Weapon, ActionId).Key("b"),
                          CLIENT_FIELD(Weapon, Quality).Key("c")};
      }
    };

    std::vector<Weapon> Weapons;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(WeaponInventory_SaveFile, Weapons)}; }
  };

  struct Forge_SaveFile : CSaveFile {
    static constexpr const char* FileName = "s3f0005";
    std::string GetFileName() const override { return FileName; }
    static const std::string& PassPhrase() { return PassPhrases().Forge; }

    struct ForgeRequest {
      std::string ForgeRequestId;
      std::string ForgeType;
      std::string RecipeId;
      std::string TimeStart;
      std::string TimeNeed;
      std::string WeaponInvId;
      int32_t Quality = 1;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(ForgeRequest, ForgeRequestId).Key("a"), CLIENT_FIELD(ForgeRequest, ForgeType).Key("b"),
                          CLIENT_FIELD(ForgeRequest, RecipeId).Key("c"), CLIENT_FIELD(ForgeRequest, TimeStart).Key("d"),
                          CLIENT_FIELD(ForgeRequest, TimeNeed).Key("e"), CLIENT_FIELD(ForgeRequest, WeaponInvId).Key("f"),
                          CLIENT_FIELD(ForgeRequest, Quality).Key("g")};
      }
    };

    int32_t g_Id = 0;
    std::vector<ForgeRequest> Request;
    std::vector<ForgeRequest> History;
    int32_t AdditionalForgeSlot = 0;
    int32_t ForgeExp = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Forge_SaveFile, g_Id), CLIENT_FIELD(Forge_SaveFile, Request),
                        CLIENT_FIELD(Forge_SaveFile, History), CLIENT_FIELD(Forge_SaveFile, AdditionalForgeSlot),
                        CLIENT_FIELD(Forge_SaveFile, ForgeExp)};
    }
  };

  // ---- the load and save operation of one record type ----
  class SaveLoadOperationBase {
   public:
    SaveLoadOperationBase(CSaveManager* saveManager, std::string fileName);
    virtual ~SaveLoadOperationBase();
    SaveLoadOperationBase(const SaveLoadOperationBase&) = delete;
    SaveLoadOperationBase& operator=(const SaveLoadOperationBase&) = delete;

    // Reads the file when no record is held yet.
    engine::IEnumerator Load();
    // Reads and deciphers the file off the main thread and replaces the held record: a missing
    // file leaves it as it was, an unreadable or empty one leaves none held, a text that does not
    // parse is logged and leaves it as it was.
    engine::IEnumerator ReLoad();
    // Writes the held record; a second save of the same type waits for the first and then writes
    // the record as it is at its turn.
    engine::IEnumerator Save();
    std::string SaveFilePath() const;
    bool FileExist() const;
    virtual bool HasRecord() const = 0;
    virtual void DropRecord() = 0;
    // True while a write is being prepared or in flight.
    bool IsSaving() const { return isSaving; }
    // The error of the last write; empty after a successful one.
    const std::string& LastWriteError() const { return lastWriteError_; }

   protected:
    virtual std::string WriteJson() const = 0;
    // Makes a record of the JSON text the held one; false (nothing changed) when it does not parse.
    virtual bool ReadJson(const std::string& text, std::string& error) = 0;
    virtual const std::string& PassPhrase() const = 0;

    CSaveManager* saveManager;
    std::string fileName_;
    bool isSaving = false;
    std::string lastWriteError_;
    // The JSON text of the file as this operation last read or wrote it, where, and the file's
    // stamp (time and size) then; none when unknown. A save of the same text to the same file,
    // still there with the same stamp (nobody else wrote it since), is skipped.
    struct OnDisk {
      std::string path;
      std::string json;
      std::string stamp;
    };
    std::optional<OnDisk> onDisk_;
    std::optional<OnDisk> Remember(const std::string& path, std::string json) const;
  };

  template <class T>
  class SaveLoadOperation : public SaveLoadOperationBase {
   public:
    explicit SaveLoadOperation(CSaveManager* saveManager) : SaveLoadOperationBase(saveManager, T::FileName) {}
    // The held record; none until a file was read or a default was set.
    std::shared_ptr<T> Data;
    bool HasRecord() const override { return Data != nullptr; }
    void DropRecord() override { Data.reset(); }

   protected:
    std::string WriteJson() const override;
    bool ReadJson(const std::string& text, std::string& error) override;
    const std::string& PassPhrase() const override { return T::PassPhrase(); }
  };

  // The folder "sv" under the persistent data path.
  static std::string SaveFolder();
  template <class T>
  SaveLoadOperation<T>* GetLoadOperation() {
    auto& slot = allCachedSave[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<SaveLoadOperation<T>>(this);
    return static_cast<SaveLoadOperation<T>*>(slot.get());
  }
  // Writes the record's JSON text, not enciphered, with a line end, to its file, in this frame.
  engine::IEnumerator Save(std::shared_ptr<CSaveFile> record);
  // Deletes every file in the save folder, then the folder.
  static void DeleteAll();

  // The JSON text of a record, as the files hold it (exposed for the plain writer and tests).
  template <class T>
  static std::string ToJson(const T& record);

  // ---- whose files these are ----
  // The player whose files the folder holds; empty when none is recorded.
  static std::string RecordedOwner();
  // Makes the folder the given player's. When it holds another player's files, they are deleted
  // and every held record is dropped, so one account never reads or uploads another's state;
  // true then. The owner is recorded beside the files.
  bool ClaimFor(const std::string& playerId);

  static constexpr const char* kOwnerFileName = "owner";

 private:
  std::unordered_map<std::type_index, std::unique_ptr<SaveLoadOperationBase>> allCachedSave;
  // The player and folder the last claim found or recorded.
  std::string claimedFor_, claimedFolder_;
};
