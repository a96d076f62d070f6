// The asset-name rules of every kind: names built, checked and cut back to their IDs.
#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "graphics/naming/Qv_AnimAssetNamingFormat.h"
#include "graphics/naming/Qv_CharAnimAssetNaming.h"
#include "graphics/naming/Qv_CharAssetNaming.h"
#include "graphics/naming/Qv_RegularAssetNamingFormat.h"
#include "graphics/naming/Qv_StaticSceneObjAssetNaming.h"
#include "graphics/naming/Qv_WeaponAssetNaming.h"

namespace {

using Char = Qv_CharAssetNaming;
using CT = Char::AssetType;
using Scene = Qv_StaticSceneObjAssetNaming;
using ST = Scene::AssetType;
using SC = Scene::CombinedAssetType;

TEST(AssetNamingTest, NamesBuiltAndTheirIdsCutBack) {
  struct Case {
    // Where the id is a call, the name is also cut back; where it is a literal, the row is about
    // building. The processed scene mesh is deliberately read with the Raw kind.
    std::string built, expected, id;
  } cases[] = {
      {Char::GetFileNameFromID("abc", CT::TexCharFace_Processed), "abc_TexChar(Processed)_Face",
       Char::GetIDFromFileName("abc_TexChar(Processed)_Face", CT::TexCharFace_Processed)},
      {Char::GetFileNameFromID("hero_01", CT::RigMeshChar_Processed), "hero_01_RigMeshChar(Processed)",
       Char::GetIDFromFileName("hero_01_RigMeshChar(Processed)", CT::RigMeshChar_Processed)},
      {Char::GetFileNameFromID("abc", CT::PrefabChar_Processed), "abc_PrefabChar(Processed)",
       Char::GetIDFromFileName("abc_PrefabChar(Processed)", CT::PrefabChar_Processed)},
      {Char::GetFileNameFromID("abc", CT::MaterialChar_Transparent_Processed), "abc_MaterialChar(Transparent)(Processed)",
       "abc"},
      {Qv_WeaponAssetNaming::GetFileNameFromID("abc", Qv_WeaponAssetNaming::AssetType::WeaponMesh_Raw), "abc_WeaponMesh",
       "abc"},
      {Scene::GetFileNameFromID("rock", ST::StaticSceneObjMesh_Material_Opaque_Processed),
       "rock_StaticSceneObjMaterial-Processed-_Opaque", "rock"},
      {Scene::GetFileNameFromID("rock", ST::StaticSceneObjMesh_Material_Opaque_Raw), "rock_StaticSceneObjMaterial-Raw_Opaque",
       "rock"},
      {Scene::GetFileNameFromID("rock", ST::StaticSceneObjMesh_Processed), "rock_StaticSceneObjMesh-Processed",
       Scene::getIDFromFileName("rock_StaticSceneObjMesh-Processed", ST::StaticSceneObjMesh_Raw)},
      {Scene::GetFileNameFromID("set", SC::StaticSceneBatchAtlaMatAlphaTest),
       "set_StaticSceneObjMaterial-ProcessedWithAtla_AlphaTest", "set"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.built, c.expected);
    // The ID opens each of these names, so it is compared with as many leading characters:
    // "hero_01" against the first seven of "hero_01_RigMeshChar(Processed)".
    EXPECT_EQ(c.id, c.expected.substr(0, c.id.size())) << c.expected;
  }
  // The parts are joined by underscores in argument order.
  EXPECT_EQ(Qv_RegularAssetNamingFormat::getRegularFileNameFromID("a", "T", "p", "q"), "a_T_p_q");
}

// An empty id in the table means that no particular ID is asked for; the name must still have one,
// and "a-b" does not pass as such. A given id is taken literally and whole: the dot of "a.b" does
// not match "axb", "her" does not match "hero", and "x(" is no broken pattern. Case is ignored for
// the texture kinds, "ABC" passing for "abc", but not for the JSON kind.
TEST(AssetNamingTest, ChecksIgnoreCaseAnchorBothEndsAndTakeTheIdAsItStands) {
  struct Case {
    const char* name;
    CT type;
    const char* id;
    bool matched;
  } cases[] = {
      {"ABC_texchar(processed)", CT::TexChar_Processed, "", true},
      {"ABC_TexChar(Processed)_Face", CT::TexChar_Processed, "", false},
      {"ABC_TexChar(Processed)_Face", CT::TexCharFace_Processed, "abc", true},
      {"_TexChar(Processed)", CT::TexChar_Processed, "", false},
      {"a-b_TexChar(Processed)", CT::TexChar_Processed, "", false},
      {"TexCharProcessed", CT::TexChar_Processed, "", false},
      {"a.b_TexChar(Processed)", CT::TexChar_Processed, "a.b", true},
      {"axb_TexChar(Processed)", CT::TexChar_Processed, "a.b", false},
      {"hero_TexChar(Processed)", CT::TexChar_Processed, "her", false},
      {"x(_TexChar(Processed)", CT::TexChar_Processed, "x(", true},
      {"abc_JsonCharMaterialInfo", CT::Json_CharMaterialInfo, "abc", true},
      {"ABC_JsonCharMaterialInfo", CT::Json_CharMaterialInfo, "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Char::isFileNameMatched(c.name, c.type, c.id), c.matched) << c.name << " / " << c.id;
  // The ID may contain underscores of its own.
  EXPECT_TRUE(Char::isProcessedRigMesh("Unit_Aria_RigMeshChar(Processed)"));

  using W = Qv_WeaponAssetNaming;
  // Case is ignored in the ID as well as in the type name.
  EXPECT_TRUE(W::isFileNameCorrect("sword_WEAPONTEX(PROCESSED)", W::AssetType::WeaponTex_Processed, "Sword"));
  // A raw name must not pass as the processed kind.
  EXPECT_FALSE(W::isFileNameCorrect("sword_WeaponTex", W::AssetType::WeaponTex_Processed, "sword"));
  EXPECT_TRUE(W::isFileNameMatched("sword_2_WeaponPrefab(Raw)", W::AssetType::WeaponPrefab_Raw));

  EXPECT_TRUE(Scene::isFileNameMatched("hall_StaticSceneObjTexAtlaRGBA", SC::StaticSceneBatchAtlaTexRGBA));
  // The RGB type name is the beginning of the RGBA one, so only the anchor at the end tells the
  // two apart.
  EXPECT_FALSE(Scene::isFileNameMatched("hall_StaticSceneObjTexAtlaRGBA", SC::StaticSceneBatchAtlaTexRGB));
  EXPECT_TRUE(Scene::isFileNameCorrect("rock_StaticSceneObjTex-Processed", ST::StaticSceneObjTex_Processed, "rock"));

  // An ID with nothing of a name in it is refused as such.
  engine::LogCapture log;
  // The name does start with the given ID, yet the answer is false because "--" has neither letter
  // nor digit. The error line checked next separates this refusal from an ordinary mismatch.
  EXPECT_FALSE(Char::isFileNameMatched("--_TexChar(Processed)", CT::TexChar_Processed, "--"));
  EXPECT_EQ(log.Count(engine::LogType::Error, "input ID not letter nor number, or is it empty"), 1u);
  // Shows how the literal matching comes about: the dot of the ID is escaped, the parentheses of
  // the type name become character classes, and ^ and $ tie the pattern to the whole name.
  EXPECT_EQ(Qv_RegularAssetNamingFormat::getCheckRegex(std::string("a.b"), "TexChar(Processed)", nullptr),
            "^a\\.b_TexChar[(]Processed[)]$");
}

TEST(AssetNamingTest, AnimationClipNames) {
  using A = Qv_CharAnimAssetNaming;
  // Clip names put the type first and the ID last, the reverse of the other kinds.
  EXPECT_EQ(A::GetFileNameFromID("run", A::AssetType::AnimChar_Processed), "AnimChar(Processed)_@run");
  EXPECT_EQ(A::GetFileNameFromID("run", A::AssetType::AnimChar_Raw), "AnimChar_@run");
  // The ID begins after the last separator, so "run" is dropped here, while the check below goes
  // by the first separator and still accepts the name.
  EXPECT_EQ(A::GetIDFromFileName("AnimChar(Processed)_@run_@2", A::AssetType::AnimChar_Processed), "2");
  EXPECT_TRUE(A::isFileNameMatched("AnimChar(Processed)_@run_@2", A::AssetType::AnimChar_Processed));
  EXPECT_TRUE(A::isFileNameMatched("animchar_@idle", A::AssetType::AnimChar_Raw));
  // The whole text before the separator has to be the type name; starting with "AnimChar" is not
  // enough.
  EXPECT_FALSE(A::isFileNameMatched("AnimChar(Processed)_@run", A::AssetType::AnimChar_Raw));
  // The bare type name has no separator and so is no clip name.
  EXPECT_FALSE(A::isFileNameMatched("AnimChar", A::AssetType::AnimChar_Raw));
  // A lone underscore does not count as the separator.
  EXPECT_EQ(Qv_AnimAssetNamingFormat::GetIDFromFileName("AnimChar_idle", "AnimChar"), "") << "no split string, no clip";
}

TEST(AssetNamingTest, KindsARuleDoesNotCoverAnswerEmptyWithALogLine) {
  engine::LogCapture log;
  EXPECT_FALSE(Char::isFileNameMatched("abc_MaterialChar(Opaque)(Processed)", CT::MaterialChar_Opaque_Processed));
  // This kind can be checked, as the table of the matching test shows, but its ID cannot be cut
  // back.
  EXPECT_EQ(Char::GetIDFromFileName("abc_JsonCharMaterialInfo", CT::Json_CharMaterialInfo), "");
  EXPECT_FALSE(Scene::isFileNameMatched("rock_StaticSceneObjMesh-ProcessedWithAtla", ST::StaticSceneObjMesh_ProcessedWithAtla));
  EXPECT_EQ(Scene::getIDFromFileName("rock_StaticSceneObjMesh-ProcessedWithAtla", ST::StaticSceneObjMesh_ProcessedWithAtla),
            "rock") << "read back, though never checked";
  EXPECT_FALSE(Scene::isFileNameMatched("set_StaticSceneObjMaterial-ProcessedWithAtla_Opaque", SC::StaticSceneBatchAtlaMatOpauqe));
  // A value without a naming rule gives an empty name instead of one with a missing part.
  EXPECT_EQ(Char::GetFileNameFromID("abc", static_cast<CT>(42)), "");
  EXPECT_EQ(Char::GetIDFromFileName("abc_Other", CT::TexChar_Processed), "") << "no type name in the name";
  EXPECT_EQ(Char::GetIDFromFileName("TexChar(Processed)", CT::TexChar_Processed), "") << "no ID before it";
  // Seven is the number of calls above that answer false or empty; the eighth, which reads back
  // "rock", succeeds. A new refusal added to this test changes the total.
  EXPECT_EQ(log.Count(engine::LogType::Error), 7u);
}

}  // namespace
