// Localised texts of rows through the localisation table's tree.
#include <gtest/gtest.h>

#include "core/app/CGlobalManager.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "data/AccessoryDataCache.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

using R = CLocalizationPackageRecord;
using T = ELocalizationRecordType;

// In a VALUE record the third member is the text itself.
R Text(std::string key, std::string value) { return {T::VALUE, std::move(key), std::move(value), {}, {}}; }
// In a REF record the same member holds the dotted path of the record to read instead.
R Ref(std::string key, std::string target) { return {T::REF, std::move(key), std::move(target), {}, {}}; }
// A directory has no text of its own, only children.
R Dir(std::string key, std::vector<R> children) { return {T::DIRECTORY, std::move(key), std::nullopt, std::move(children), {}}; }

// Writes two localisation packages as table parts and loads them, so that each test starts in
// English with zh-cn as the default language to fall back to.
class RowTextsTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    CLocalizationPackageList first, second;
    // _Item_A has no DescLong in English, which forces the language fallback. The Category entry
    // with the empty key is the text for an accessory whose category is not known. Loop refers to
    // itself, Alias to a text three levels down.
    first.packageList.push_back(
        {"en",
         {Dir("Item", {Dir("_Item_A", {Text("Name", "Iron"), Text("Desc", "Plain iron.")}), Dir("_Ring", {Text("Name", "Ring"), Text("Desc", "Shiny.")})}),
          Dir("ItemView", {Dir("Accessory", {Text("NamePrefix", "Gold"), Text("DescPrefix", "Worn:"), Dir("Category", {Text("", "Any"), Text("Ring", "Finger")})})}),
          Dir("Card", {Dir("_Action_A", {Text("Name", "Fire Ball"), Text("Desc", "  Deals |@d:Damage@| damage \n")})}),
          Dir("Lobby", {Dir("Guild", {Text("ConfirmCreateGuild", "Create?")})}),
          Text("Title", "First"), Ref("Loop", "Loop"), Ref("Alias", "Lobby.Guild.ConfirmCreateGuild")},
         {}});
    // Holds the only DescLong of the data, and leaves out Alias and Card so that lookups can
    // differ by language.
    first.packageList.push_back({"zh-cn",
                                 {Dir("Item", {Dir("_Item_A", {Text("Name", "铁"), Text("DescLong", "很长")}), Dir("_Ring", {Text("Name", "戒指")})}),
                                  Dir("ItemView", {Dir("Accessory", {Text("NamePrefix", "金")})})},
                                 {}});
    // Repeats Lobby with another child and Title with another text, to show that directories merge
    // while a text is replaced.
    second.packageList.push_back({"en", {Dir("Lobby", {Text("Back", "Back")}), Text("Title", "Second")}, {}});
    WriteRaw("_db_localization", {{"l0", WriteProto(first, "l0")}, {"l1", WriteProto(second, "l1")}});
    // The parts have to be written before the table loads them, and the cache is filled from the
    // table only after that.
    table = CB_Database_Localization::Get();
    table->LoadPackages();
    CLocalizationManager::RefreshCache(table);
    CPlayerSetting::Language("en");
  }
  void TearDown() override {
    // Language and cache are static state that outlives the fixture, so both are put back before
    // the base class tears down.
    CPlayerSetting::Language("zh-cn");
    CLocalizationManager::RefreshCache(nullptr);
    TableFixture::TearDown();
  }
  std::shared_ptr<CB_Database_Localization> table;
  engine::TempDir data_;
};

TEST_F(RowTextsTest, IdPathsLanguagesReferencesAndMergedDirectories) {
  EXPECT_EQ(CLocalizationManager::GetString("Lobby.Guild.ConfirmCreateGuild"), "Create?");
  EXPECT_EQ(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Guild", "ConfirmCreateGuild"}), "Create?");
  EXPECT_EQ(CLocalizationManager::GetString("Lobby.Back"), "Back") << "both packages' Lobby directories are merged";
  EXPECT_EQ(CLocalizationManager::GetString("Title"), "Second") << "the later text wins";
  EXPECT_EQ(CLocalizationManager::GetString("Alias"), "Create?");
  // The doubled dot asks for a child of Lobby with an empty key, and there is none.
  EXPECT_EQ(CLocalizationManager::GetString("Lobby..Guild"), "");
  EXPECT_EQ(CLocalizationManager::GetString(""), "");
  ASSERT_TRUE(table->Find({"Lobby", "Guild"}));
  // What Find returns is keyed by the name of the record type, so the directory is picked by that
  // name.
  EXPECT_EQ(table->Find({"Lobby", "Guild"})->at("DIRECTORY")->RecordType, T::DIRECTORY);
  EXPECT_EQ(CLocalizationManager::GetString("Item._Item_A.DescLong"), "很长") << "falls back to the default language";
  EXPECT_EQ(CLocalizationManager::GetStringFromCache("en", {"Item", "_Item_A", "DescLong"}), "") << "one language, no fallback";
  EXPECT_EQ(CLocalizationManager::GetStringFromCache("en", {"Alias"}), "Create?");
  const CLocalizationPackageRecord* alias = CLocalizationManager::GetLocalizationPackageRecordWithLanguage("en", {"Alias"});
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->RecordType, T::REF) << "the raw record, its reference not followed";
  // Alias is declared in the English package only, and an empty path names no record.
  EXPECT_EQ(CLocalizationManager::GetLocalizationPackageRecordWithLanguage("zh-cn", {"Alias"}), nullptr);
  EXPECT_EQ(CLocalizationManager::GetLocalizationPackageRecordWithLanguage("en", {}), nullptr);
  // The capture has to be alive before the lookup. A reference that leads back to itself ends in
  // an empty text and one logged error.
  engine::LogCapture log;
  EXPECT_EQ(CLocalizationManager::GetString("Loop"), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Localisation reference cycle"), 1u);
}

TEST_F(RowTextsTest, RowsNameThemselves) {
  CItemData iron;
  iron.m_id = "_Item_A";
  iron.m_type = "Raw";
  EXPECT_EQ(iron.m_name(), "Iron");
  // English has a Desc for this item, yet the zh-cn DescLong wins: the language fallback happens
  // inside the lookup, before m_descLong turns to m_desc.
  EXPECT_EQ(iron.m_descLong(), "很长");
  CItemData ring;
  ring.m_id = "_Ring";
  ring.m_type = CItemData::ITEM_TYPE_ACCESSORY;
  EXPECT_EQ(ring.m_name(), "Gold Ring");
  // No accessory is known for the ring yet, so the empty category finds "Any"; the prefix and the
  // ring's own Desc follow, parted by blanks.
  EXPECT_EQ(ring.m_desc(), "Any Worn: Shiny.");
  EXPECT_EQ(ring.m_descLong(), ring.m_desc()) << "no long description";
  {
    // With the accessory cache of the global manager the category comes from the accessory.
    engine::Application::SetPersistentDataPath(data_.path());
    // The data path already points at the fixture's temporary directory when the manager is
    // created.
    CGlobalManager::CreatePersistentObject();
    // One step runs before the cache is used, and the assertion below makes sure that it exists by
    // then.
    Step();
    ASSERT_TRUE(CGlobalManager::AccessoryDataCache());
    auto accessory = std::make_shared<AccessoryData>();
    accessory->Id = "_Ring";
    accessory->Category = "Ring";
    CGlobalManager::AccessoryDataCache()->Put(accessory);
    // The category is now "Ring", whose text is "Finger"; the item itself was not changed, so
    // m_desc reads the cache on every call.
    EXPECT_EQ(ring.m_desc(), "Finger Worn: Shiny.");
    CGlobalManager::_editor_CleanCache();
  }
  CPlayerSetting::Language("zh-cn");
  EXPECT_EQ(iron.m_name(), "铁");
  EXPECT_EQ(ring.m_name(), "金戒指") << "no blank outside English";
  // The card texts used below exist only in English.
  CPlayerSetting::Language("en");

  CB_ActionData action;
  // A new action already owns a descriptor, so only its id has to be set.
  action.m_desc->m_id = "_Action_A";
  action.m_param(tabletest::Yaml("{Damage: 120}"));
  EXPECT_EQ(action.m_name(), "Fire Ball");
  EXPECT_EQ(action.m_desc->m_cutinName(), "Fire   Ball");
  // The two leading blanks and the trailing blank and newline are gone, but the placeholder is
  // still raw.
  EXPECT_EQ(action.m_desc->m_desc(), "Deals |@d:Damage@| damage");
  // Only the action can fill the placeholder, since it holds the parameters: Damage is 120 here.
  EXPECT_EQ(action.m_description(), "Deals 120 damage");
  CB_ActionDescriptor unnamed;
  unnamed.m_id = "_None";
  // An id without a Card entry has an empty name, so there are no blanks to widen.
  EXPECT_EQ(unnamed.m_cutinName(), "");
}

}  // namespace
