/*
 * Builds the sample content of the local server: the referral campaign, the battle pass and the
 * list of events. The campaign is a fixed record shared by the referral handlers and EventsJson,
 * so the numbers the client is shown are those the handlers apply. The pass and the events are
 * made anew on each call, with windows reckoned from the nowMs passed in, so they are running at
 * that time whatever the date. PassJson and EventsJson turn the records into JSON text, with Items
 * writing the reward lists of both.
 */
#include "server/game/SampleEvents.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

// Kept in 64 bits because the windows multiply it: 30 days are 2,592,000,000 ms, more than a
// 32-bit int holds.
constexpr int64_t kDayMs = 24LL * 3600 * 1000;

nlohmann::json Items(const std::vector<SampleEvents::Item>& items) {
  // Made an array explicitly, so an empty reward list is written as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& i : items) list.push_back({{"itemId", i.itemId}, {"type", i.type}, {"quantity", i.quantity}});
  return list;
}

}  // namespace

// Built on the first call and kept for the life of the process, so callers may hold the reference.
// Milestone ids must stay distinct and stable: the claim handler builds its flag from the id, and
// a changed id would make a claimed milestone claimable again.
const SampleEvents::Referral& SampleEvents::ReferralCampaign() {
  // The values are matched to the struct's fields by position, so reordering its fields would
  // change the meaning of the plain numbers here without an error.
  static const Referral campaign{5, 1, 10, {{"_Item_Herb", "item", 10}},
                                 {{0, 10, {{"_Item_GCoin_001", "item", 100}}}, {1, 30, {{"_Item_Crystal", "item", 3}}}}};
  return campaign;
}

// Answers a single pass. Its window slides with nowMs: it began 7 days before, ends 21 days after
// and has its grace until 28 days after, which makes a season of 28 days and 7 days of grace. The
// ids do not move with it, so the same pass comes back whenever it is asked for.
std::vector<SampleEvents::Pass> SampleEvents::BattlePasses(int64_t nowMs) {
  // The reward steps stand in rising order of the points needed, from 0 to 400, each with its free
  // items first and its paid items second. The first step needs 0 points, so it is reached without
  // any progress.
  return {Pass{"bp_s1",
               "_Product_BattlePass_S1",
               "s1",
               nowMs - 7 * kDayMs,
               nowMs + 21 * kDayMs,
               nowMs + 28 * kDayMs,
               {"_Item_BP_Point", "item", 0},
               {{0, {{"_Item_Herb", "item", 2}}, {{"_Item_Crystal", "item", 1}}},
                {40, {{"_Item_Iron", "item", 2}}, {{"_Item_Crystal", "item", 2}}},
                {100, {{"_Item_Herb", "item", 5}}, {{"_Item_Crystal", "item", 3}}},
                {250, {{"_Item_Iron", "item", 5}}, {{"_Item_Gold", "item", 1}}},
                {400, {{"_Item_ExpPotion", "item", 3}}, {{"_Item_ExpElixir", "item", 2}}}},
               5}};
}

// Takes the times as they stand in the pass and does no reckoning of its own, so the window shown
// is the one BattlePasses set.
std::string SampleEvents::PassJson(const Pass& p) {
  nlohmann::json rewards = nlohmann::json::array();
  // Both lists of a step are always written, even if one is empty, and the steps keep the order of
  // the pass.
  for (const auto& r : p.rewards)
    rewards.push_back({{"pointNeeded", r.pointNeeded}, {"freeItems", Items(r.freeItems)}, {"paidItems", Items(r.paidItems)}});
  // The progress item goes out with its id and type only; its quantity, 0 in the sample pass, is
  // left out. The keys come out sorted, since nlohmann::json keeps objects in key order, so
  // nothing should depend on the order written here.
  return nlohmann::json{{"battlePassId", p.battlePassId},
                        {"productId", p.productId},
                        {"seasonId", p.seasonId},
                        {"timeStart", p.timeStartMs},
                        {"timeEnd", p.timeEndMs},
                        {"graceTimeEnd", p.graceTimeEndMs},
                        {"type", "pvpPass"},
                        {"progressItem", {{"itemId", p.progressItem.itemId}, {"type", p.progressItem.type}}},
                        {"items", nlohmann::json::array()},
                        {"rewards", std::move(rewards)},
                        {"lock", nlohmann::json::object()},
                        {"param", {{"magicBarPerPoint", p.magicBarPerPoint}}},
                        {"availability", true}}
      .dump();
}

// The answer is the text of a bare array with one object for each event. Each object carries the
// same outer keys, and what is particular to an event goes into its param, which is an empty
// object when there is nothing to add.
std::string SampleEvents::EventsJson(int64_t nowMs) {
  const Referral& r = ReferralCampaign();
  // Prepared ahead because the referral event below takes the list by move; after that it must not
  // be read again.
  nlohmann::json milestones = nlohmann::json::array();
  // Id and EventId begin with a capital here, unlike the other keys of the record, and JSON keys
  // are told apart by case. The id goes out as a number, while a claim's reply lists the achieved
  // ids as text.
  for (const auto& m : r.milestones)
    milestones.push_back({{"Id", m.id},
                          {"EventId", kReferralEventId},
                          {"pointCount", m.pointCount},
                          {"mailTitle", "Referral reward"},
                          {"mailContent", "Thank you for bringing friends."},
                          {"rewards", Items(m.rewards)}});
  // Each window opens one to three days before nowMs and closes two to thirty days after it, so
  // all events run at once. The starter pack's inner start and end are 0, and its real window
  // stands only in the outer timeStart and timeEnd. In the referral event, the extra braces around
  // requirements make it an array holding one object; without them it would be a plain object.
  nlohmann::json events = nlohmann::json::array();
  // The page inside repeats the event's window in its own start and end, from 2 days before to 12
  // days after, so the two pairs have to be changed together. The {0} in the title's sprite id is
  // sent as it stands; nothing is filled in here.
  events.push_back({{"eventId", "_Event_Spring"},
                    {"type", {"StageStaminaBonus", "EventPage", "EventShop"}},
                    {"timeStart", nowMs - 2 * kDayMs},
                    {"timeEnd", nowMs + 12 * kDayMs},
                    {"availability", true},
                    {"param",
                     {{"ExpBonus", 1.5},
                      {"productCategory", "Shop"},
                      {"stageStaminaBonus", {{"stageTag", nlohmann::json::array()}, {"levelName", {"NORMAL"}}, {"bonus", 0.5}}},
                      {"eventPage",
                       {{"id", "spring"},
                        {"prefabId", "EventPage_Spring"},
                        {"spriteId", "EventButton_Spring"},
                        {"start", nowMs - 2 * kDayMs},
                        {"end", nowMs + 12 * kDayMs},
                        {"durationType", "FixedDate"},
                        {"priority", 0},
                        // The festival's page lists its own duties under its title plate.
                        {"param",
                         {{"MissionCategory", "SPRING"},
                          {"BackgroundUnitId", "_Unit_Dara"},
                          {"TitleSpriteId", "_Title_EventSpring_{0}"}}}}}}}});
  // The winter festival, whose chapter opens on the stage select's one-layer event map while it
  // runs.
  events.push_back({{"eventId", "_Event_Winter"},
                    {"type", {"StageEvent"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 13 * kDayMs},
                    {"availability", true},
                    {"param", nlohmann::json::object()}});
  // The referral campaign, with its page in the event hub for the campaign's window.
  events.push_back({{"eventId", kReferralEventId},
                    {"type", {"Referral", "EventPage"}},
                    {"timeStart", nowMs - 3 * kDayMs},
                    {"timeEnd", nowMs + 30 * kDayMs},
                    {"availability", true},
                    {"param",
                     {{"eventPage",
                       {{"id", kReferralEventId},
                        {"notificationSource", "EventReferralNotificationSource"},
                        {"prefabId", "EventPage_Referral"},
                        {"spriteId", "EventButton_Referral"},
                        {"start", nowMs - 3 * kDayMs},
                        {"end", nowMs + 30 * kDayMs},
                        {"durationType", "ServerFixedDate"},
                        {"priority", 0},
                        {"param", {{"TitleSpriteId", "_Title_EventReferral_{0}"}, {"BackgroundUnitId", "evReferral_Character"}}}}},
                      {"referral",
                       {{"maxRefereeCount", r.maxRefereeCount},
                        {"topRefereeCount", r.maxRefereeCount},
                        {"requirements", {{{"userLevel", r.requiredUserLevel}, {"point", r.pointPerReferee}}}},
                        {"refereeRewards", Items(r.refereeRewards)},
                        {"refereeMailTitle", "Welcome"},
                        {"refereeMailContent", "A gift from your friend."},
                        {"milestones", std::move(milestones)}}}}}});
  // The wanted boss's exchange shop, whose coins buy the products of its category.
  events.push_back({{"eventId", "_Event_ArenaPVEShop"},
                    {"type", {"ArenaPVEShop"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 9 * kDayMs},
                    {"availability", true},
                    {"param", {{"productCategory", "ArenaPVEShop"}}}});
  // The bundle store's sale, declared in the game settings; on offer while this event runs.
  events.push_back({{"eventId", "bs_simple_01"},
                    {"type", {"BundleSale"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 2 * kDayMs},
                    {"availability", true},
                    {"param", nlohmann::json::object()}});
  // Differs from the sale before it only in its id and its end: this one lasts 31 days in all,
  // against 3.
  events.push_back({{"eventId", "bs_levelpass_01"},
                    {"type", {"BundleSale"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 30 * kDayMs},
                    {"availability", true},
                    {"param", nlohmann::json::object()}});
  // A third sale of the same shape, 21 days long. Each sale is an event of its own, so their
  // windows can be changed separately.
  events.push_back({{"eventId", "bs_daily_01"},
                    {"type", {"BundleSale"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 20 * kDayMs},
                    {"availability", true},
                    {"param", nlohmann::json::object()}});
  // The starter pack, a store pack on sale for the whole event's window, drawn with the winter
  // banner and Aria, who wears its cape in the preview.
  events.push_back({{"eventId", "_Event_StarterPack"},
                    {"type", {"StorePack"}},
                    {"timeStart", nowMs - 1 * kDayMs},
                    {"timeEnd", nowMs + 6 * kDayMs},
                    {"availability", true},
                    {"param",
                     {{"bundleSale",
                       {{"id", "starter_pack"},
                        {"prefabId", ""},
                        {"spriteId", ""},
                        {"start", 0},
                        {"end", 0},
                        {"priority", 1},
                        {"durationType", "ServerFixedDate"},
                        {"bundleType", "StorePack"},
                        {"productIds", {"_Product_StarterPack"}},
                        {"param",
                         {{"GoToPath", "Lobby/Store"},
                          {"GoToParam", nlohmann::json::object()},
                          {"BackgroundSpriteId", "banner_winter"},
                          {"BackgroundUnitSpiteId", "full_Unit_Aria"},
                          {"PreviewUnitId", "_Unit_Aria"}}}}}}}});
  // Written without indentation, in the order the events were added.
  return events.dump();
}

}  // namespace server
