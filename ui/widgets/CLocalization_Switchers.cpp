/*
 * Swaps objects, atlas sprites and sprite assets to match the current language. The switchers
 * subscribe to the UI utility's language event in Awake, and the listener keeps the handler id so
 * that Stop can remove it. The object and atlas switchers fall back to their DEF entry. A sprite
 * asset holds entries that name an atlas and a sprite, and looks the sprite up when it is asked
 * for.
 */
#include "ui/widgets/CLocalization_Switchers.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CLocalization_UIText.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

template <class F>
void CLocalizationListener::Listen(F handler) {
  // Without a UI utility nothing is subscribed and handler_ is left as it was; 0 stands for no
  // subscription.
  if (CUI_Utility* ui = CLocalization_UIUtility()) handler_ = ui->OnLanguageChanged.Add(std::move(handler));
}

void CLocalizationListener::Stop() {
  if (CUI_Utility* ui = CLocalization_UIUtility(); ui && handler_) ui->OnLanguageChanged.Remove(handler_);
  // Cleared even when the utility is gone, so a second Stop removes nothing.
  handler_ = 0;
}

// ---- object switcher ----

void CLocalization_UIObject::Awake() {
  listener_.Listen([this](const std::string& lang) { OnLanguageChanged(lang); });
}

// Catches up with the current language each time the object is enabled; _langNow makes this a
// no-op when the language is the same.
void CLocalization_UIObject::OnEnable() { OnLanguageChanged(CLocalization_CurrentLanguage()); }

void CLocalization_UIObject::OnLanguageChanged(const std::string& lang) {
  if (lang == _langNow) return;
  const LocalizationData* fallback = nullptr;
  const LocalizationData* own = nullptr;
  // Every listed object is switched off here and the chosen one is switched on after the loop, so
  // an object shared by two entries still ends up visible. If a language is listed twice, the last
  // entry wins.
  for (const LocalizationData& data : localizationDatas) {
    if (data.Language == DEF) fallback = &data;
    if (data.Language == lang) own = &data;
    if (data.UIObject) data.UIObject->SetActive(false);
  }
  // An entry for the language whose UIObject is unset counts as no entry, so the DEF object is
  // shown instead. With neither, all listed objects stay hidden.
  engine::GameObject* shown = own && own->UIObject ? own->UIObject.Get() : fallback ? fallback->UIObject.Get() : nullptr;
  if (shown) {
    shown->SetActive(true);
    // Its sprite may have gone with an atlas while it was hidden.
    if (auto* assigner = shown->GetComponent<CUI_UGUIAtlasSpriteAssigner>()) assigner->ValidateSprite();
  }
  _langNow = lang;
}

// ---- atlas sprite switcher ----

void CLocalization_AtlasSpriteAssigner::Awake() {
  listener_.Listen([this](const std::string&) { LanguageChanged(); });
}

void CLocalization_AtlasSpriteAssigner::LanguageChanged() {
  // Reads the current language instead of the event's argument, so the event has to come after the
  // language has changed; otherwise the next check would return early.
  const std::string lang = CLocalization_CurrentLanguage();
  if (lang == lastLang) return;
  UpdateSprite();
  lastLang = lang;
}

// Does not look at lastLang, so a direct call applies the sprite again even when the language is
// unchanged.
void CLocalization_AtlasSpriteAssigner::UpdateSprite() {
  const std::string lang = CLocalization_CurrentLanguage();
  std::string fallback, own;
  for (const LocalizationData& data : localizationDatas) {
    if (data.Language == DEF) fallback = data.SpriteName;
    if (data.Language == lang) own = data.SpriteName;
  }
  // An entry with an empty sprite name counts as missing and gives way to the DEF entry.
  if (IUI_AtlasSpriteAssigner_Single* assigner = AtlasSpriteAssigner.Get()) assigner->SetSpriteByName(own.empty() ? fallback : own);
}

// ---- sprite assets ----

namespace {
// The stored form of a per-language sprite asset.
struct StoredLocalizationSprite {
  struct Entry {
    std::string Language;
    std::string SpriteAtlas;
    std::string SpriteName;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Entry, Language), CLIENT_FIELD(Entry, SpriteAtlas), CLIENT_FIELD(Entry, SpriteName)};
    }
  };
  std::vector<Entry> Sprites;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(StoredLocalizationSprite, Sprites)}; }
};
}  // namespace

std::shared_ptr<CLocalizationSprite> CLocalizationSprite::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CLocalizationSprite>();
  for (const auto& part : data.parts) {
    // Other parts are skipped, and data without a "sprites" part gives an asset with no entries,
    // not null.
    if (!part || part->name != "sprites") continue;
    StoredLocalizationSprite stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable per-language sprite asset: " + error);
      return nullptr;
    }
    for (auto& entry : stored.Sprites) {
      // One incomplete entry rejects the whole asset, including the entries already read.
      if (entry.SpriteAtlas.empty() || entry.SpriteName.empty()) {
        engine::Debug::LogError(data.name + ": the entry of " + entry.Language + " names no atlas or sprite");
        return nullptr;
      }
      // The sprite pointer stays null here; SpriteOf finds the sprite later from the two names.
      asset->Sprites.push_back(SpriteData{std::move(entry.Language), nullptr, std::move(entry.SpriteAtlas), std::move(entry.SpriteName)});
    }
  }
  return asset;
}

std::shared_ptr<const engine::Sprite> CLocalizationSprite::SpriteOf(const SpriteData& data) const {
  // A sprite set directly wins over the names. When a name is missing too, the result is that
  // pointer, which may be null.
  if (data.Sprite || data.SpriteName.empty() || data.SpriteAtlas.empty()) return data.Sprite;
  // Entries that name the same atlas share one cache. The lookup adds an empty slot for a new
  // name, and the next line fills it.
  std::shared_ptr<CUI_SpriteAtlasCache>& cache = atlases_[data.SpriteAtlas];
  if (!cache) cache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(data.SpriteAtlas));
  return cache->GetSprite(data.SpriteName);
}

std::shared_ptr<const engine::Sprite> CLocalizationSprite::GetSprite(const std::string& lang) const {
  // The first entry for the language decides, even if its sprite turns out null; later duplicates
  // are not tried.
  for (const SpriteData& data : Sprites)
    if (data.Language == lang) return SpriteOf(data);
  return nullptr;
}

std::shared_ptr<const engine::Sprite> CLocalizationSprite::GetSprite() const {
  const std::string lang = CLocalization_CurrentLanguage();
  if (auto found = GetSprite(lang)) return found;
  // Japanese entries may be listed under JP as well, which is tried after the full language code.
  // Other languages have no fallback here.
  return lang == CPlayerSetting::Language_ja_jp ? GetSprite(JP) : nullptr;
}

void ILocalization_SpriteAssetAssigner::Awake() {
  listener_.Listen([this](const std::string&) { LanguageChanged(); });
}

CLocalizationSprite* ILocalization_SpriteAssetAssigner::Asset() {
  if (!sprite && !spriteAssetId.empty()) {
    sprite = CAssetLoader::GetAsset<CLocalizationSprite>(spriteAssetId.id);
    // An asset that cannot be found is looked up once; the loader has logged it.
    if (!sprite) spriteAssetId.id.clear();
  }
  return sprite.get();
}

void ILocalization_SpriteAssetAssigner::LanguageChanged() {
  CLocalizationSprite* asset = Asset();
  if (!asset) return;
  // A language without a sprite leaves the one already shown in place.
  if (auto shown = asset->GetSprite()) SetSprite(std::move(shown));
}

// Shows the entry of the language passed in, whatever the current language is. Unlike
// LanguageChanged it hands over a null sprite too; with no matching entry nothing changes.
void ILocalization_SpriteAssetAssigner::SetFirst(const std::string& lang) {
  CLocalizationSprite* asset = Asset();
  if (!asset) return;
  for (const auto& data : asset->Sprites)
    if (data.Language == lang) {
      SetSprite(asset->SpriteOf(data));
      return;
    }
}

std::shared_ptr<const engine::Sprite> CLocalization_SpriteRenderer::GetSprite() const {
  return spriteRenderer ? spriteRenderer->sprite() : nullptr;
}

void CLocalization_SpriteRenderer::SetSprite(std::shared_ptr<const engine::Sprite> shown) {
  if (spriteRenderer) spriteRenderer->sprite(std::move(shown));
}

std::shared_ptr<const engine::Sprite> CLocalization_UIImage::GetSprite() const { return image ? image->sprite() : nullptr; }

void CLocalization_UIImage::SetSprite(std::shared_ptr<const engine::Sprite> shown) {
  if (!image) return;
  // The size is worked out before the sprite is moved into the image, because the pointer is empty
  // afterwards. A null sprite shrinks the rectangle to 0 x 0.
  const engine::Vector2 size = shown ? engine::Vector2{shown->rect.width / kPixelsPerUnit, shown->rect.height / kPixelsPerUnit}
                                     : engine::Vector2{0.0f, 0.0f};
  image->sprite(std::move(shown));
  if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform())) rect->sizeDelta(size);
}

CLIENT_REGISTER_COMPONENT(CLocalization_UIObject);
CLIENT_REGISTER_COMPONENT(CLocalization_AtlasSpriteAssigner);
CLIENT_REGISTER_COMPONENT(CLocalization_SpriteRenderer);
CLIENT_REGISTER_COMPONENT(CLocalization_UIImage);
