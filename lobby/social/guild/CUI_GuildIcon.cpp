#include "lobby/social/guild/CUI_GuildIcon.h"

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ColorUtility.h"
#include "engine/ui/Image.h"

CLIENT_REGISTER_COMPONENT(CUI_GuildIcon);

namespace {

constexpr const char* kGuildIconDefaultColor = "#f40034";

engine::Color GuildIconColor(const std::shared_ptr<CSON>& group, const std::string& id) {
  std::string text = group ? group->GetString(id, kGuildIconDefaultColor) : kGuildIconDefaultColor;
  engine::Color c;
  if (engine::ColorUtility::TryParseHtmlString(text, c)) return c;
  CLog::Warn("The guild icon colour " + id + " is no colour: " + text, "Guild");
  engine::ColorUtility::TryParseHtmlString(kGuildIconDefaultColor, c);
  return c;
}

std::shared_ptr<CSON> GuildIconPart(const std::shared_ptr<CSON>& settings, const char* group, const std::string& id) {
  auto g = settings ? settings->GetObject(group) : nullptr;
  auto part = g ? g->GetObject(id) : nullptr;
  if (!part) CLog::Warn(std::string("The guild icon settings lack ") + group + " " + id, "Guild");
  return part;
}

}  // namespace

std::shared_ptr<CSON> CUI_GuildIcon::Settings() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) return nullptr;
  return settings->GameConstant->GetObject("GuildIcon");
}

CUI_GuildIcon::Look CUI_GuildIcon::LookOf(const GuildIcon& icon, const std::shared_ptr<CSON>& settings) {
  Look look;
  look.flag = GuildIconColor(settings ? settings->GetObject("FlagColor") : nullptr, icon.FlagColorId);
  look.base = GuildIconColor(settings ? settings->GetObject("BaseColor") : nullptr, icon.BaseColorId);
  auto base = GuildIconPart(settings, "BaseId", icon.BaseId);
  look.baseSprite = base ? base->GetString("BaseImageAssetId", "symbol_b1") : "symbol_b1";
  look.frameSprite = base ? base->GetString("FrameImageAssetId", "symbol_f1") : "symbol_f1";
  auto emblem = GuildIconPart(settings, "EmblemId", icon.EmblemId);
  look.emblemSprite = emblem ? emblem->GetString("ImageAssetId", "symbol_p1") : "symbol_p1";
  return look;
}

void CUI_GuildIcon::SetIcon(const std::optional<GuildIcon>& icon, engine::Image* flag) {
  Ready = false;
  ++drawing_;
  const Look look = LookOf(icon.value_or(GuildIcon{}), Settings());
  if (!flag) flag = _flagImage.Get();
  if (flag) flag->color(look.flag);
  LoadImage(_baseImage, look.baseSprite, look.base, false);
  LoadImage(_frameImage, look.frameSprite, engine::Color::white(), false);
  LoadImage(_emblemImage, look.emblemSprite, engine::Color::white(), true);
}

void CUI_GuildIcon::LoadImage(const engine::Ref<engine::Image>& image, const std::string& assetId, engine::Color tint,
                              bool emblem) {
  if (engine::Image* i = image.Get()) i->color(engine::Color::clear());
  engine::Ref<CUI_GuildIcon> self(this);
  const int64_t drawing = drawing_;
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      assetId, [self, image, tint, emblem, drawing](std::shared_ptr<engine::SpriteAsset> sprite) {
        CUI_GuildIcon* icon = self.Get();
        engine::Image* target = image.Get();
        // A newer drawing owns the images now.
        if (!icon || icon->drawing_ != drawing || !sprite || !sprite->sprite()) return;
        if (target) {
          target->sprite(sprite->sprite());
          target->color(tint);
        }
        if (emblem) icon->Ready = true;
      });
  tmpList.push_back(loader);
  loader->Load();
}

void CUI_GuildIcon::OnDestroy() {
  for (auto& l : tmpList) l->Unload();
  tmpList.clear();
}
