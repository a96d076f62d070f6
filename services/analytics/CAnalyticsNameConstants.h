/*
 * Gives names to the string literals of analytics reports and logs, grouped in classes that serve
 * only as scopes and hold no state. Event names, property names and log texts are written by hand,
 * so a constant and its text may differ. The parameter keys instead come from one macro list,
 * which a second macro turns into constants inside their class. That list stays defined after the
 * header and can be expanded again by an includer, while the helper macro is removed straight
 * after use.
 */
#pragma once
// The analytics vocabulary shared by the senders and the providers: event names of the attribution
// provider, user property names, parameter keys, the subsystem's log texts and two small tables.
// They are compile-time texts, so the senders and the providers cannot drift apart.

// Lower-case event names of the attribution provider.
class CAnalyticsEventNameConstant {
 public:
  static constexpr const char* LevelStart = "level_start";
  static constexpr const char* LevelEnd = "level_end";
  static constexpr const char* Stop = "stop";
  // The text differs from the constant's name here, as it does for Register below. Search reports
  // for "app_open", not "resume".
  static constexpr const char* Resume = "app_open";
  static constexpr const char* PlayerLevelUp = "level_up";
  static constexpr const char* UnitLevelUp = "unit_level_up";
  static constexpr const char* Register = "sign_up";
  static constexpr const char* Login = "login";
  static constexpr const char* TutorialBegin = "tutorial_begin";
  static constexpr const char* TutorialComplete = "tutorial_complete";
  static constexpr const char* Log = "log";
  static constexpr const char* Warning = "warning";
  static constexpr const char* IAP = "iap";
  static constexpr const char* ForgeLevelUp = "forge_level_up";
  static constexpr const char* BuyItem = "buy_item";
  static constexpr const char* ForgeWeapon = "forge_weapon";
  static constexpr const char* SkillUp = "skill_up";
  static constexpr const char* UnitExpUp = "unit_exp_up";
  static constexpr const char* JoinGuild = "join_guild";
};

// Keys for user properties. The manager's SetUserProperty takes its value as text, so a level, a
// day count or a yes-or-no property has to be turned into text by the caller.
class CAnalyticsUserPropertyNameConstant {
 public:
  static constexpr const char* LoginDays = "login_days";
  static constexpr const char* PlayerLevel = "player_level";
  static constexpr const char* IsInGuild = "is_in_guild";
  static constexpr const char* IsMonthCard = "is_month_card";
};

// One key per parameter; each text is its constant's own name.
#define CLIENT_ANALYTICS_PARAM_NAMES(X)                                                                         \
  X(skill_up_type) X(recipe_id) X(guild_id) X(product_id) X(pay_money) X(pay_currency) X(product_type)          \
  X(paid_token_before) X(paid_token_after) X(tutorial_id) X(tutorial_name) X(level) X(unit_id) X(level_id)      \
  X(user_id) X(user_name) X(method) X(server_name) X(score) X(reach_login_time) X(login_time) X(offline_money)   \
  X(offline_exp) X(offline_item) X(open_info) X(sdk_login_msg) X(logout_time) X(last_operation) X(online_time)   \
  X(money_sum) X(exp_sum) X(item_sum) X(role_enter_sn) X(scene) X(axis) X(active_time) X(update_status)         \
  X(reach_update_time) X(update_time) X(reach_game_time) X(load_time_long) X(target_id) X(reward) X(units)      \
  X(win_state) X(game_time) X(exp_gain) X(task_info) X(content) X(channel) X(chat_time) X(message_type)         \
  X(y_account_id) X(y_obj) X(y_level) X(y_name) X(b_role_level) X(b_exp) X(gain_exp) X(forge_level)             \
  X(b_forge_level) X(before_name) X(reason) X(role_sex) X(before_sex) X(ip) X(ipv6) X(device_model)             \
  X(device_height) X(device_width) X(os_name) X(os_ver) X(mac_addr) X(udid) X(isp) X(network) X(location)       \
  X(longitude) X(latitude) X(imei) X(app_channel) X(pay_channel) X(app_ver) X(app_base_ver) X(server)           \
  X(account_id) X(aid) X(old_accountid) X(role_id) X(openid) X(create_time) X(role_name) X(role_exp) X(sex)     \
  X(role_level) X(vip_level) X(exp) X(yuanbao) X(money) X(renown) X(charm) X(follow) X(fan) X(win) X(game_num)  \
  X(mvp) X(transid) X(halvex_deviceid) X(is_emulator) X(is_root) X(oaid) X(engine_ver) X(country_code) X(fps)   \
  X(ping) X(is_battle) X(quality_level) X(multi_players) X(team_id) X(scene_id) X(eng_ver) X(device_id)         \
  X(begin_time) X(begin_role_level) X(end_role_level) X(use_time) X(step_type) X(details)

class CAnalyticsParamNameConstant {
 public:
// X(level) becomes a constant named level that holds "level". An entry must therefore be a valid
// C++ identifier, and listing one twice declares the same member twice and does not compile.
#define CLIENT_ANALYTICS_PARAM_(name) static constexpr const char* name = #name;
  CLIENT_ANALYTICS_PARAM_NAMES(CLIENT_ANALYTICS_PARAM_)
#undef CLIENT_ANALYTICS_PARAM_
};

// Log texts of the analytics subsystem ({0}, {1}... are the values).
class CLogMessage {
 public:
  static constexpr const char* Stop = "Game stopped";
  static constexpr const char* Resume = "Game resumed";
  static constexpr const char* OnPlayerLevelUp = "Player levels up to {0}";
  static constexpr const char* UnitLevelUp = "Unit {0} levels up to {1}";
  // The numbers fix the order of the values: a, b, c and d give "User a (b) registered in server c
  // with method d". Nothing is filled in here, so whoever formats the text must pass them in this
  // order.
  static constexpr const char* Register = "User {0} ({1}) registered in server {2} with method {3}";
  static constexpr const char* Login = "User {0} ({1}) logged in to server: {2}";
  // The second value starts on a line of its own, so an empty one still leaves the line break at
  // the end.
  static constexpr const char* Log = "[Log] {0} \n{1}";
  static constexpr const char* Warning = "[Warning] {0} \n{1}";
  static constexpr const char* TutorialBegin = "Tutorial [{0}] begin";
  static constexpr const char* TutorialComplete = "Tutorial [{0}] complete";
  // With an event's name and its record's text this gives a line such as "UnitGet: {...}".
  static constexpr const char* LogEvent = "{0}: {1}";
};

class CAnalyticsConstant {
 public:
  static constexpr const char* Tutorial = "Tutorial";
};

// These texts are capitalised, unlike the lower-case event names above, so the two sets do not
// match in a case-sensitive comparison.
class CProgressionStatus {
 public:
  static constexpr const char* Start = "Start";
  static constexpr const char* Complete = "Complete";
  static constexpr const char* Fail = "Fail";
};
