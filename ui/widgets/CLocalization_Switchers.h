#pragma once
// Language switchers of the screens: an object switcher shows the child made for the current
// language, an atlas-sprite switcher names the current language's sprite to an atlas assigner, and
// the sprite-asset switchers show the current language's sprite of a per-language sprite asset on a
// sprite renderer or a UI image. All follow the UI utility's language change and apply the current
// language when enabled (the atlas switcher once at start instead).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/loading/CUI_SpriteAtlasCache.h"

#include "core/app/CBuildProcessBehaviour.h"
#include "core/base/CScriptableObject.h"
#include "engine/app/Resources.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

// Subscribes a switcher to the UI utility's language change while it lives (when the utility
// exists at its creation).
class CLocalizationListener {
 public:
  template <class F>
  void Listen(F handler);
  void Stop();

 private:
  int handler_ = 0;
};

class CLocalization_UIObject : public engine::Cloneable<CLocalization_UIObject, CBuildProcessBehaviour> {
 public:
  static constexpr const char* DEF = "def";
  static constexpr const char* EN = "en";
  static constexpr const char* ZHTW = "zh-tw";
  static constexpr const char* ZHCN = "zh-cn";
  static constexpr const char* JAJP = "ja-jp";

  struct LocalizationData {
    std::string Language = DEF;
    engine::Ref<engine::GameObject> UIObject;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(LocalizationData, Language), CLIENT_FIELD(LocalizationData, UIObject)};
    }
  };

  std::vector<LocalizationData> localizationDatas{{DEF, {}}, {ZHTW, {}}, {ZHCN, {}}, {EN, {}}, {JAJP, {}}};
  std::string _langNow;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CLocalization_UIObject, localizationDatas)}; }

  // Shows the language's object (else the "def" one) and hides the others; nothing when the
  // language is the one applied last.
  void OnLanguageChanged(const std::string& lang);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override { listener_.Stop(); }

 private:
  CLocalizationListener listener_;
};

class CLocalization_AtlasSpriteAssigner : public engine::Cloneable<CLocalization_AtlasSpriteAssigner, IUI_AtlasSpriteAssigner> {
 public:
  static constexpr const char* DEF = "def";
  static constexpr const char* EN = "en";
  static constexpr const char* ZHTW = "zh-tw";
  static constexpr const char* JAJP = "ja-jp";
  static constexpr const char* ZHCN = "zh-cn";

  struct LocalizationData {
    std::string Language = DEF;
    std::string SpriteName;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(LocalizationData, Language), CLIENT_FIELD(LocalizationData, SpriteName)};
    }
  };

  engine::Ref<IUI_AtlasSpriteAssigner_Single> AtlasSpriteAssigner;
  std::vector<LocalizationData> localizationDatas{{DEF, ""}, {ZHTW, ""}, {ZHCN, ""}, {EN, ""}, {JAJP, ""}};
  std::string lastLang;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalization_AtlasSpriteAssigner, AtlasSpriteAssigner),
                             CLIENT_FIELD(CLocalization_AtlasSpriteAssigner, localizationDatas)};
  }

  // Applies when the current language differs from the one applied last.
  void LanguageChanged();
  // Names the current language's sprite (else the "def" one) to the assigner now.
  void UpdateSprite();

 protected:
  void Awake() override;
  void Start() override { LanguageChanged(); }
  void OnDestroy() override { listener_.Stop(); }

 private:
  CLocalizationListener listener_;
};

// A per-language sprite asset. Its Japanese entry is keyed "jp"; the current-language lookup also
// lets it serve "ja-jp", the language id the client uses. Stored as a data asset whose part
// "sprites" lists each entry's language with the atlas and sprite name of its picture, which is
// fetched from the atlas whenever it is asked for.
class CLocalizationSprite : public CScriptableObject {
 public:
  static constexpr const char* EN = "en";
  static constexpr const char* ZHTW = "zh-tw";
  static constexpr const char* JP = "jp";
  static constexpr const char* ZHCN = "zh-cn";

  struct SpriteData {
    std::string Language;
    std::shared_ptr<const engine::Sprite> Sprite;
    // Where a stored entry's picture is: used while Sprite is unset.
    std::string SpriteAtlas;
    std::string SpriteName;
  };
  std::vector<SpriteData> Sprites;

  static std::shared_ptr<CLocalizationSprite> FromDataAsset(const engine::DataAsset& data);

  // The sprite of the first entry of that exact language, or null.
  std::shared_ptr<const engine::Sprite> GetSprite(const std::string& lang) const;
  // The same for the current language.
  std::shared_ptr<const engine::Sprite> GetSprite() const;
  // The entry's picture: its sprite, else the named sprite of its atlas (null when none is found).
  std::shared_ptr<const engine::Sprite> SpriteOf(const SpriteData& data) const;
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

 private:
  mutable std::unordered_map<std::string, std::shared_ptr<CUI_SpriteAtlasCache>> atlases_;
};

class ILocalization_SpriteAssetAssigner : public CBuildProcessBehaviour {
 public:
  std::shared_ptr<CLocalizationSprite> sprite;
  // The sprite asset a template names; read when sprite is still unset.
  engine::AssetRef<CLocalizationSprite> spriteAssetId;

  virtual std::shared_ptr<const engine::Sprite> GetSprite() const = 0;
  virtual void SetSprite(std::shared_ptr<const engine::Sprite> shown) = 0;

  // Shows the current language's sprite; without one the shown sprite stays.
  void LanguageChanged();
  void SetZhtw() { SetFirst(CLocalizationSprite::ZHTW); }
  void SetZhcn() { SetFirst(CLocalizationSprite::ZHCN); }
  void SetEn() { SetFirst(CLocalizationSprite::EN); }
  void SetJp() { SetFirst(CLocalizationSprite::JP); }

 protected:
  void Awake() override;
  void OnEnable() override { LanguageChanged(); }
  void OnDestroy() override { listener_.Stop(); }

 private:
  void SetFirst(const std::string& lang);
  // The asset to follow: sprite, else the one the template names.
  CLocalizationSprite* Asset();
  CLocalizationListener listener_;
};

class CLocalization_SpriteRenderer : public engine::Cloneable<CLocalization_SpriteRenderer, ILocalization_SpriteAssetAssigner> {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalization_SpriteRenderer, spriteAssetId).Key("sprite"),
                             CLIENT_FIELD(CLocalization_SpriteRenderer, spriteRenderer)};
  }
  std::shared_ptr<const engine::Sprite> GetSprite() const override;
  void SetSprite(std::shared_ptr<const engine::Sprite> shown) override;
};

class CLocalization_UIImage : public engine::Cloneable<CLocalization_UIImage, ILocalization_SpriteAssetAssigner> {
 public:
  // Sprites of the content are imported at this many pixels per world unit.
  static constexpr float kPixelsPerUnit = 100.0f;
  engine::Ref<engine::Image> image;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalization_UIImage, spriteAssetId).Key("sprite"), CLIENT_FIELD(CLocalization_UIImage, image)};
  }
  std::shared_ptr<const engine::Sprite> GetSprite() const override;
  // Also sizes the image's rectangle to the sprite's bounds in world units.
  void SetSprite(std::shared_ptr<const engine::Sprite> shown) override;
};
