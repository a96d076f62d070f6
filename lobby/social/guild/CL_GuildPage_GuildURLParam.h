#pragma once
// What the guild pages' router hands a guild sub-page when it opens it: whether to animate, the
// guild to show or edit, the icon record being edited (shared, so an edit shows in the caller's
// record at once) and who hears the finished icon.
#include <cstdint>
#include <functional>
#include <memory>

#include "net/Guild.h"

struct CL_GuildPage_GuildURLParam {
  enum class CreateGuildPageModeType : int32_t { Create = 0, Edit = 1 };

  bool Animated = false;
  int64_t GuildId = 0;
  bool ReloadIconOnly = false;
  std::shared_ptr<::Guild> Guild;
  std::shared_ptr<::GuildIcon> GuildIcon;
  std::function<void(const ::GuildIcon&)> EditIconCallBack;
  CreateGuildPageModeType CreateGuildPageMode = CreateGuildPageModeType::Create;
};
