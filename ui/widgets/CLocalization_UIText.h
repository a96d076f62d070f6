#pragma once
// The localised text components of the screens: a text component fills its UI text from a
// localisation id and gives it the language's font and per-language size and line spacing; a
// font component does the same without touching the text. Both follow the UI utility's language
// change and apply the current language each time they are enabled.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/CBuildProcessBehaviour.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/ui/Text.h"

class CUI_Utility;

// The language the interface shows now (the language manager's, else the player's setting), and
// the UI utility whose language event the localised components listen to (none before the game
// has one).
std::string CLocalization_CurrentLanguage();
CUI_Utility* CLocalization_UIUtility();

class CLocalization_UIFont : public engine::Cloneable<CLocalization_UIFont, CBuildProcessBehaviour> {
 public:
  enum class EFontType : int32_t { Text = 0, Title = 1, Button = 2 };
  static constexpr const char* LANG_DEF = "def";
  static constexpr const char* LANG_EN = "en";
  static constexpr const char* LANG_ZHTW = "zh-tw";
  static constexpr const char* LANG_JAJP = "ja-jp";
  static constexpr const char* LANG_ZHCN = "zh-cn";

  // A value for one language ("def": for a language without an entry of its own).
  struct CFontIntData {
    std::string Language = LANG_DEF;
    float Value = 0.0f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CFontIntData, Language), CLIENT_FIELD(CFontIntData, Value)};
    }
  };

  // A best-fit range for one language.
  struct CFontMinMaxData {
    std::string Language = LANG_DEF;
    int32_t Min = 0;
    int32_t Max = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CFontMinMaxData, Language), CLIENT_FIELD(CFontMinMaxData, Min),
                               CLIENT_FIELD(CFontMinMaxData, Max)};
    }
  };

  engine::Ref<engine::Text> UIText;
  EFontType FontType = EFontType::Text;
  std::vector<CFontIntData> FontLineSpacing;
  std::vector<CFontIntData> FontSize;
  std::vector<CFontMinMaxData> FontBestFit;
  std::string _langNow;

  // The best-fit range of the entries for a language: its own entry (the last one wins); a "def"
  // entry while either bound is still unset (-1).
  static std::pair<int32_t, int32_t> ChooseRange(const std::vector<CFontMinMaxData>& entries, const std::string& lang);
  // The value of the entries for a language: its own entry (the last one wins), else the "def"
  // entry, else -1.
  static float ChooseValue(const std::vector<CFontIntData>& entries, const std::string& lang);
  // The UI utility's font of a type: medium for Text, black for Title, bold for Button.
  static std::shared_ptr<const engine::Font> ExpectedFont(EFontType type);
  std::shared_ptr<const engine::Font> GetExpectedFont() const { return ExpectedFont(FontType); }

  void LanguageChanged();
  void OnLanguageChanged(const std::string& lang);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalization_UIFont, FontType), CLIENT_FIELD(CLocalization_UIFont, FontLineSpacing),
                             CLIENT_FIELD(CLocalization_UIFont, FontSize), CLIENT_FIELD(CLocalization_UIFont, FontBestFit)};
  }

 protected:
  void Awake() override;
  void OnEnable() override { LanguageChanged(); }
  void LateUpdate() override;
  void OnDestroy() override;
  // Line spacing, size and best-fit range of the language, where the entries give them.
  static void ApplySizes(engine::Text& text, const std::vector<CFontIntData>& spacing, const std::vector<CFontIntData>& size,
                         const std::vector<CFontMinMaxData>& bestFit, const std::string& lang);
  friend class CLocalization_UIText;

  int handler_ = 0;
  bool waiting_ = false;
  std::string pending_;
};

class CLocalization_UIText : public engine::Cloneable<CLocalization_UIText, CBuildProcessBehaviour> {
 public:
  using EFontType = CLocalization_UIFont::EFontType;
  using CFontIntData = CLocalization_UIFont::CFontIntData;
  using CFontMinMaxData = CLocalization_UIFont::CFontMinMaxData;

  engine::Ref<engine::Text> UIText;
  bool DoNotAutoSetText = false;
  EFontType FontType = EFontType::Text;
  std::vector<CFontIntData> FontLineSpacing;
  std::vector<CFontIntData> FontSize;
  std::vector<CFontMinMaxData> FontBestFit;
  // The localisation id as its segments.
  std::vector<std::string> stringId;
  std::string _langNow;

  // Applies the current language, not forced.
  void LanguageChanged();
  // Sets the id and applies the current language, forced.
  void SetLocalizationKey(std::vector<std::string> ids);
  void OnLanguageChanged(const std::string& lang, bool forceUpdate);
  void OnLanguageChanged(const std::string& lang) { OnLanguageChanged(lang, false); }
  void CN() { OnLanguageChanged("zh-cn"); }
  void TW() { OnLanguageChanged("zh-tw"); }
  void JP() { OnLanguageChanged("ja-jp"); }
  void EN() { OnLanguageChanged("en"); }
  std::shared_ptr<const engine::Font> GetExpectedFont() const { return CLocalization_UIFont::ExpectedFont(FontType); }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLocalization_UIText, DoNotAutoSetText), CLIENT_FIELD(CLocalization_UIText, FontType),
                             CLIENT_FIELD(CLocalization_UIText, FontLineSpacing), CLIENT_FIELD(CLocalization_UIText, FontSize),
                             CLIENT_FIELD(CLocalization_UIText, FontBestFit), CLIENT_FIELD(CLocalization_UIText, stringId)};
  }

 protected:
  void Awake() override;
  void OnEnable() override { LanguageChanged(); }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Apply(const std::string& lang, bool forceUpdate);
  // The text of this component's own object (a copy's, not its original's).
  engine::Text* OwnText();

  int handler_ = 0;
  bool waiting_ = false;
  std::string pendingLang_;
  bool pendingForce_ = false;
};

CLIENT_ENUM(CLocalization_UIFont::EFontType, Text, Title, Button);
