#include "server/game/ForgeDesign.h"

#include <charconv>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_Recipe.h"
#include "data/CGameSetting.h"
#include "data/RecipeTime.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "player/CPlayerInfo.h"

namespace server {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<const ForgeDesign> design;
};
State& S() {
  static State s;
  return s;
}
const engine::ResetRegistry::Registration kReset_ForgeDesign{"server.ForgeDesign", [] {
  std::lock_guard lock(S().mutex);
  S().design.reset();
}};

// The game settings as the forge's readers take them, decoded once for both.
std::shared_ptr<CGameSetting> ReadSettings() {
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  return settings;
}

void ReadCurve(ForgeDesign& design, const std::shared_ptr<CGameSetting>& settings) {
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("UserForge")) return;
  auto forge = settings->GameConstant->GetObject("UserForge");
  design.expA = forge->GetFloat("ExpA", design.expA);
  design.expB = forge->GetFloat("ExpB", design.expB);
  design.expC = forge->GetFloat("ExpC", design.expC);
}

void ReadDust(ForgeDesign& design, const std::shared_ptr<CGameSetting>& settings) {
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("ForgeSetting")) return;
  auto forge = settings->GameConstant->GetObject("ForgeSetting");
  design.premiumDustCost = forge->GetInt("PremiumDustCost", design.premiumDustCost);
  design.topDustCost = forge->GetInt("TopDustCost", design.topDustCost);
  design.topDustItem = forge->GetString("TopDustItem", design.topDustItem);
  design.slotProductId = forge->GetString("ForgeSlotProductId", design.slotProductId);
  if (forge->ContainsKey("PremiumDustSpriteMap")) {
    auto map = forge->GetObject("PremiumDustSpriteMap")->ToJson();
    for (auto it = map.begin(); it != map.end(); ++it)
      if (it->is_string()) design.premiumDustByRarity.emplace_back(it.key(), it->get<std::string>());
  }
}

// The rarity of each recipe's weapon, from the action table.
void ReadRarities(ForgeDesign& design) {
  auto data = engine::Resources::LoadData(CB_Database_Action::kAssetId, CB_Database_Action::kMaxResourceSize);
  std::shared_ptr<CB_Database_Action> table = data ? CB_Database_Action::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) return;
  for (auto& r : design.recipes)
    if (auto row = table->Item(r.product); row && row->m_desc) {
      r.rarity = row->m_desc->m_rarity;
      ForgeDesign::Weapon& weapon = design.weapons[r.product];
      weapon.rarity = row->m_desc->m_rarity;
      weapon.classes.assign(row->m_desc->m_unitClass.begin(), row->m_desc->m_unitClass.end());
    }
}

void ReadRecipes(ForgeDesign& design) {
  auto data = engine::Resources::LoadData(CB_Database_Recipe::kAssetId, CB_Database_Recipe::kMaxResourceSize);
  std::shared_ptr<CB_Database_Recipe> table = data ? CB_Database_Recipe::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) {
    CLog::Error("The game server found no recipe table: nothing can be forged");
    return;
  }
  for (const auto& row : table->AllRows) {
    if (!row) continue;
    const std::string category = row->m_category.str();
    if (category != "Furnace" && category != "Repair" && category != "CharWeapon") continue;
    ForgeDesign::Recipe r{row->m_id.str(), row->m_product.str(), row->m_furnaceLevel, row->m_coin, ForgeDesign::ParseTime(row->m_time.str()), {}, 0,
                          category, row->m_type.str(), row->m_blueprintId.str()};
    bool readable = r.timeMs >= 0 && !r.id.empty() && !r.product.empty() && r.coin >= 0;
    for (const auto& m : row->m_material) {
      if (m.Item.empty() || m.Quantity <= 0) readable = false;
      r.materials.emplace_back(m.Item.str(), m.Quantity);
    }
    if (!readable) {
      CLog::Error("Recipe " + row->m_id + " cannot be read (time \"" + row->m_time + "\"); it is not offered");
      continue;
    }
    design.recipes.push_back(std::move(r));
  }
}

}  // namespace

const ForgeDesign::Recipe* ForgeDesign::Find(const std::string& id) const {
  for (const auto& r : recipes)
    if (r.id == id) return &r;
  return nullptr;
}

std::string ForgeDesign::PremiumDustItem(int32_t rarity) const {
  for (const auto& [key, item] : premiumDustByRarity)
    if (key == std::to_string(rarity)) return item;
  return kDefaultDust;
}

int64_t ForgeDesign::TimeOf(const Recipe& recipe, const std::string& forgeType) {
  if (forgeType == "prem") return recipe.timeMs * 80 / 100;
  if (forgeType == "top") return recipe.timeMs * 40 / 100;
  return recipe.timeMs;
}

int32_t ForgeDesign::Level(int32_t exp) const {
  return CPlayerInfo::GetForgeLevelFromTotalExp(std::max(exp, 0), expA, expB, expC);
}

int64_t ForgeDesign::ParseTime(const std::string& text) {
  const auto time = RecipeTime::Parse(text);
  return time ? time->count() : -1;
}

std::shared_ptr<const ForgeDesign> ForgeDesign::Get() {
  std::lock_guard lock(S().mutex);
  if (!S().design) {
    auto design = std::make_shared<ForgeDesign>();
    const std::shared_ptr<CGameSetting> settings = ReadSettings();
    ReadCurve(*design, settings);
    ReadDust(*design, settings);
    ReadRecipes(*design);
    ReadRarities(*design);
    S().design = std::move(design);
  }
  return S().design;
}

}  // namespace server
