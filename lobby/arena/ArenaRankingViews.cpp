/*
 * Fills ranking-row widgets from the player's guild cache and user list and keeps one medal
 * picture per row. ShowGuild and ShowMember follow one path: reach CPlayerInfo through the global
 * manager, look the record up, then write either its data or the "--" placeholder. Null widgets
 * are skipped, so a row may pass just the ones it has. ArenaRankImage keeps state between calls,
 * because its picture arrives through a callback.
 */
#include "lobby/arena/ArenaRankingViews.h"

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CUnitLevel.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "net/Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CUnitThumbView.h"

std::string ArenaRankingViews::PointsText(double score) { return CompositeFormat::Format("{0:N0} pt", score); }

// Eighteen digits at most keep the sum below the int64_t limit of about 9.2e18, so the loop needs
// no overflow check. "42" runs 4, then 4 * 10 + 2 = 42; a sign, a space or a letter gives 0, which
// ShowGuild takes as no guild.
int64_t ArenaRankingViews::GuildIdOf(const std::optional<std::string>& id) {
  if (!id || id->empty() || id->size() > 18) return 0;
  int64_t out = 0;
  for (char c : *id) {
    if (c < '0' || c > '9') return 0;
    out = out * 10 + (c - '0');
  }
  return out;
}

std::shared_ptr<Guild> ArenaRankingViews::ShowGuild(int64_t guildId, engine::Text* name, CUI_GuildIcon* icon,
                                                    engine::Image* flag) {
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto guilds = player ? player->GuildCache() : nullptr;
  std::shared_ptr<Guild> guild = guilds && guildId != 0 ? guilds->Get(guildId, true) : nullptr;
  if (name) name->text(guild ? guild->Name : std::string("--"));
  if (icon) icon->gameObject()->SetActive(guild != nullptr);
  if (flag) flag->gameObject()->SetActive(guild != nullptr);
  // The flag may be null here; the icon is the one that must exist.
  if (guild && icon) icon->SetIcon(guild->Icon, flag);
  return guild;
}

bool ArenaRankingViews::ShowMember(const std::string& userId, engine::Text* name, engine::Text* level,
                                   CUnitThumbView* thumb, bool* thumbSet) {
  // Cleared first, so the early return below also leaves a defined answer.
  if (thumbSet) *thumbSet = false;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto users = player ? player->UserList() : nullptr;
  auto user = users && !userId.empty() ? users->GetUserInCache(userId, false) : nullptr;
  const auto* account = user ? user->AccountInfo.get() : nullptr;
  if (!account) {
    if (name) name->text("--");
    if (level) level->text("--");
    return false;
  }
  const std::string unitId = account->FavoriteUnit();
  const auto& accessories = account->FavoriteUnitAccessoryIds;
  // With no favourite unit, or no data for it, the thumbnail is left alone while name and level
  // are still written. A true return therefore doesn't imply that the thumbnail was set; thumbSet
  // tells that.
  if (thumb && !unitId.empty())
    if (auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &accessories, nullptr, true)) {
      auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unitId, CUnitLevel(1), CPlayerInfo::EOwnership::STRANGER,
                                                                      &accessories);
      thumb->SetUnitData(std::move(data), std::move(record), CUnitThumbView::EFrameSize::SMALL);
      if (thumbSet) *thumbSet = true;
    }
  if (name) name->text(account->PlayerName());
  if (level) level->text(std::to_string(account->PlayerLevel()));
  return true;
}

ArenaRankImage::~ArenaRankImage() {
  if (loader_) loader_->Unload();
}

void ArenaRankImage::Show(int64_t rank, engine::Image* image, engine::Text* label) {
  // Rank 0 or below is neither a medal nor a shown number, so picture and label are both hidden.
  const bool medal = rank >= 1 && rank <= 3;
  if (label) {
    label->text(std::to_string(rank));
    label->gameObject()->SetActive(rank > 3);
  }
  if (!image) return;
  image->gameObject()->SetActive(medal);
  // shown_ survives a spell outside the top three: going 2, 5, 2 hides the picture and shows it
  // again without a second load.
  if (!medal || shown_ == rank) return;
  // A reused row loads the medal of its new place; the earlier load gives nothing any more.
  shown_ = rank;
  if (loader_) loader_->Unload();
  // Emptied and made transparent, so the former medal isn't seen under the new rank while loading.
  image->sprite(nullptr);
  image->color(engine::Color::clear());
  engine::Ref<engine::Image> target(image);
  auto helper = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      SpriteOf(rank), [target, rank, this](std::shared_ptr<engine::SpriteAsset> sprite) {
        engine::Image* shown = target.Get();
        // Drops a result whose image is gone or whose rank was replaced by a later Show.
        if (!shown || !sprite || !sprite->sprite() || shown_ != rank) return;
        shown->sprite(sprite->sprite());
        shown->color(engine::Color::white());
      });
  // Stored before loading starts, so the next Show or the destructor has it to unload.
  loader_ = helper;
  helper->Load();
}
