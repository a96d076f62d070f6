/*
 * Keeps UI texts in step with the current language: one component handles font and sizes, the
 * other also the localized string. Both subscribe to the UI utility's language change when they
 * wake and remember the last language applied to skip needless work. When something is not loaded
 * yet, they store the request and retry it in LateUpdate: the font component waits for its font,
 * the text component for the text table. The size rules are shared through static functions of the
 * font component.
 */
#include "ui/widgets/CLocalization_UIText.h"

#include <cmath>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_Utility.h"

// The language manager is preferred; the stored player setting answers while there is no global
// manager or it has no language manager.
std::string CLocalization_CurrentLanguage() {
  if (CGlobalManager::IsInstanceExist())
    if (CLanguageManager* lm = CGlobalManager::Language()) return lm->CurrentLanguage();
  return CPlayerSetting::Language();
}

CUI_Utility* CLocalization_UIUtility() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

namespace {

// The texts are ready once a table is known to be ready.
bool TextsReady() { return !CLocalizationManager::IsDbNull(); }

}  // namespace

// ---- font component ----

float CLocalization_UIFont::ChooseValue(const std::vector<CFontIntData>& entries, const std::string& lang) {
  // A negative value means that no entry applies, so the caller leaves the text's own setting
  // alone.
  float value = -1.0f;
  bool own = false;
  for (const CFontIntData& e : entries) {
    // The language's own entry wins wherever it stands, and the last one if there are several; of
    // the "def" entries the first with a value of zero or more is kept. With def 20, en 24, def
    // 18, "en" gives 24 and "ja-jp" gives 20. An own entry of -1 also blocks the default, which
    // leaves the text unchanged.
    if (e.Language == lang) {
      value = e.Value;
      own = true;
    } else if (e.Language == LANG_DEF && !own && value < 0.0f) {
      value = e.Value;
    }
  }
  return value;
}

std::pair<int32_t, int32_t> CLocalization_UIFont::ChooseRange(const std::vector<CFontMinMaxData>& entries,
                                                             const std::string& lang) {
  int32_t min = -1, max = -1;
  for (const CFontMinMaxData& e : entries) {
    // With def 10 to 40 and en 12 to 30, "en" gets 12 to 30 in either order, since a "def" entry
    // is taken only while a bound is still negative. Other languages get 10 to 40.
    if (e.Language == lang || (e.Language == LANG_DEF && (min < 0 || max < 0))) {
      min = e.Min;
      max = e.Max;
    }
  }
  return {min, max};
}

// Null means that there is no utility or that its font of this type is not set yet; callers either
// wait or use the default font.
std::shared_ptr<const engine::Font> CLocalization_UIFont::ExpectedFont(EFontType type) {
  CUI_Utility* ui = CLocalization_UIUtility();
  if (!ui) return nullptr;
  switch (type) {
    case EFontType::Text: return ui->FontMedium;
    case EFontType::Title: return ui->FontBlack;
    case EFontType::Button: return ui->FontBold;
  }
  return nullptr;
}

void CLocalization_UIFont::ApplySizes(engine::Text& text, const std::vector<CFontIntData>& spacing,
                                      const std::vector<CFontIntData>& size, const std::vector<CFontMinMaxData>& bestFit,
                                      const std::string& lang) {
  if (const float v = ChooseValue(spacing, lang); v >= 0.0f) text.lineSpacing(v);
  // The size is stored as a float but applied whole, so 24.7 becomes 24.
  if (const float v = ChooseValue(size, lang); v >= 0.0f) text.fontSize(std::trunc(v));
  const auto [min, max] = ChooseRange(bestFit, lang);
  // The bounds are checked separately, so an entry can set one and leave the other with -1.
  if (min >= 0) text.resizeTextMinSize(min);
  if (max >= 0) text.resizeTextMaxSize(max);
}

void CLocalization_UIFont::Awake() {
  // A copy made by Instantiate still names the original's text: it takes its own object's.
  if (engine::Text* own = gameObject()->GetComponent<engine::Text>(); own && (!UIText || UIText->gameObject() != gameObject()))
    UIText = own;
  if (CUI_Utility* ui = CLocalization_UIUtility())
    handler_ = ui->OnLanguageChanged.Add([this](const std::string& lang) { OnLanguageChanged(lang); });
}

void CLocalization_UIFont::OnDestroy() {
  if (CUI_Utility* ui = CLocalization_UIUtility(); ui && handler_) ui->OnLanguageChanged.Remove(handler_);
  handler_ = 0;
}

void CLocalization_UIFont::LanguageChanged() { OnLanguageChanged(CLocalization_CurrentLanguage()); }

void CLocalization_UIFont::OnLanguageChanged(const std::string& lang) {
  // The font of the type may still be loading: wait for it, a late frame at a time.
  if (!GetExpectedFont()) {
    // Only the newest language is kept, so several changes during the wait end in one update to
    // the last of them.
    waiting_ = true;
    pending_ = lang;
    return;
  }
  waiting_ = false;
  engine::Text* text = UIText.Get();
  if (!text) return;
  const auto expected = GetExpectedFont();
  // The font is compared as well as the language, because the utility can hold a different font
  // for a language that was already applied.
  if (lang == _langNow && text->font() == expected) return;
  ApplySizes(*text, FontLineSpacing, FontSize, FontBestFit, lang);
  std::shared_ptr<const engine::Font> font = expected ? expected : CUI_Utility::FontDefault();
  if (!font) return;
  text->font(font);
  _langNow = lang;
}

void CLocalization_UIFont::LateUpdate() {
  if (waiting_ && GetExpectedFont()) OnLanguageChanged(pending_);
}

// ---- text component ----

engine::Text* CLocalization_UIText::OwnText() {
  // A copy made by Instantiate still names the original's text, also before it first wakes (a
  // list item copied under an inactive page): it takes its own object's.
  if (engine::Text* own = gameObject()->GetComponent<engine::Text>(); own && (!UIText || UIText->gameObject() != gameObject()))
    UIText = own;
  return UIText.Get();
}

void CLocalization_UIText::Awake() {
  OwnText();
  if (CUI_Utility* ui = CLocalization_UIUtility())
    handler_ = ui->OnLanguageChanged.Add([this](const std::string& lang) { OnLanguageChanged(lang); });
}

void CLocalization_UIText::OnDestroy() {
  if (CUI_Utility* ui = CLocalization_UIUtility(); ui && handler_) ui->OnLanguageChanged.Remove(handler_);
  handler_ = 0;
}

void CLocalization_UIText::LanguageChanged() { OnLanguageChanged(CLocalization_CurrentLanguage(), false); }

// Forced, because the language and font are usually unchanged here and Apply would otherwise skip
// the new ids.
void CLocalization_UIText::SetLocalizationKey(std::vector<std::string> ids) {
  stringId = std::move(ids);
  OnLanguageChanged(CLocalization_CurrentLanguage(), true);
}

void CLocalization_UIText::OnLanguageChanged(const std::string& lang, bool forceUpdate) {
  if (!TextsReady()) {
    // Until the table is ready the text shows nothing; it is filled in once it is.
    if (engine::Text* text = OwnText()) text->text("");
    waiting_ = true;
    pendingLang_ = lang;
    // A forced request stays forced until it is carried out. If new ids are set and a plain
    // language change follows before the table is ready, the text is still refreshed.
    pendingForce_ = pendingForce_ || forceUpdate;
    return;
  }
  waiting_ = false;
  pendingForce_ = false;
  Apply(lang, forceUpdate);
}

void CLocalization_UIText::LateUpdate() {
  // Goes back through OnLanguageChanged, which clears the waiting state before applying, so the
  // request is carried out once.
  if (waiting_ && TextsReady()) OnLanguageChanged(pendingLang_, pendingForce_);
}

// Unlike the font component, this does not wait for the font: the string is shown at once, in the
// default font if need be.
void CLocalization_UIText::Apply(const std::string& lang, bool forceUpdate) {
  engine::Text* text = OwnText();
  if (!text) return;
  const auto expected = GetExpectedFont();
  if (!forceUpdate && lang == _langNow && text->font() == expected) return;
  CLocalization_UIFont::ApplySizes(*text, FontLineSpacing, FontSize, FontBestFit, lang);
  // An empty id list clears the text. With DoNotAutoSetText the string is left to other code,
  // while sizes and font still follow the language.
  if (!DoNotAutoSetText) text->text(stringId.empty() ? std::string() : CLocalizationManager::GetString(stringId));
  if (std::shared_ptr<const engine::Font> font = expected ? expected : CUI_Utility::FontDefault()) text->font(font);
  _langNow = lang;
}

CLIENT_REGISTER_COMPONENT(CLocalization_UIFont);
CLIENT_REGISTER_COMPONENT(CLocalization_UIText);
