#pragma once
// Letter spacing for a text, chosen per language: a fixed spacing per language, or one that runs
// linearly between two character counts (so short captions spread and long ones do not); applied
// to the text's mesh before it is drawn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/Text.h"

class CUI_CharacterSpacing : public engine::Cloneable<CUI_CharacterSpacing, engine::BaseMeshEffect> {
 public:
  static constexpr const char* DEF = "def";
  static constexpr const char* EN = "en";
  static constexpr const char* ZHTW = "zh-tw";
  static constexpr const char* JP = "jp";
  static constexpr const char* ZHCN = "zh-cn";
  // The rich-text tags that take no room: "<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>".
  static constexpr const char* SupportedTagRegexPattersn =
      "<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>";

  struct CLocalizationData {
    std::string Language;
    float LangSpacing = 0.0f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CLocalizationData, Language), CLIENT_FIELD(CLocalizationData, LangSpacing)};
    }
  };
  struct CLocalizationDataLinear {
    std::string Language;
    int32_t LangCharCount1 = 2;
    float LangSpacing1 = 15.0f;
    int32_t LangCharCount2 = 4;
    float LangSpacing2 = 0.0f;
    static constexpr auto Fields() {
      using L = CLocalizationDataLinear;
      return record::FieldList{CLIENT_FIELD(L, Language), CLIENT_FIELD(L, LangCharCount1), CLIENT_FIELD(L, LangSpacing1),
                               CLIENT_FIELD(L, LangCharCount2), CLIENT_FIELD(L, LangSpacing2)};
    }
  };

  bool staticValues = true;
  std::vector<CLocalizationData> localizationDataList{{DEF}, {ZHTW}, {ZHCN}, {EN}, {JP}};
  std::vector<CLocalizationDataLinear> localizationDataListLinear{{DEF}, {ZHTW}, {ZHCN}, {EN}, {JP}};

  static constexpr auto Fields() {
    using C = CUI_CharacterSpacing;
    return record::FieldList{CLIENT_FIELD(C, staticValues), CLIENT_FIELD(C, localizationDataList),
                             CLIENT_FIELD(C, localizationDataListLinear)};
  }

  float spacing() const { return m_spacing; }
  void spacing(float value);
  // Chooses the spacing for the current language (and, for the linear entries, the text's length).
  void OnChanged();
  void OnLanguageChanged(const std::string&) { OnChanged(); }
  // Spreads the text's characters by the spacing, line by line, keeping each line's alignment
  // (the toolkit's texts are left aligned). Tags of rich text take no place in a line.
  void ModifyMesh(std::vector<engine::UIVertex>& vertices) override;

  // The length of a text in UTF-16 units, without the supported tags when rich text is on. A
  // scanner, not a pattern engine: texts of any length are measured in one pass.
  static int32_t VisibleLength(std::string_view text, bool richText);
  // The length of the supported tag that starts at pos, or 0.
  static size_t SupportedTagAt(std::string_view text, size_t pos);
  // The current language, from the language manager.
  static std::string CurrentLanguage();

 protected:
  void Awake() override;
  void OnEnable() override { OnChanged(); }
  void OnDestroy() override;

 private:
  float m_spacing = 0.0f;
  int languageHandler_ = 0;
};
