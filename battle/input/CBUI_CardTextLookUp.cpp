/*
 * Turns keyword tags into tooltip text. Start subscribes to presses on the lookup text; a press
 * runs through ParseBuffTag and KeywordTexts to ShowTooltip, which fills the one shared tooltip.
 * ShowAllTooltips takes the tags found in the text through the same two steps, but shows them on
 * copies of the shared tooltip that are kept and reused. OnDestroy drops the subscription.
 */
#include "battle/input/CBUI_CardTextLookUp.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CBUI_CardTextLookUp);

namespace {
// Keeps empty pieces and returns at least one element, even for an empty text, so callers may read
// index 0 unchecked: "a::b" split at ':' gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Gives 0 when the tooltip, its background or the rect is missing, so callers need no checks of
// their own.
float BackgroundWidth(CUI_Tooltip* tip) {
  engine::Image* bg = tip ? tip->Background.Get() : nullptr;
  engine::RectTransform* rt = bg ? bg->rectTransform() : nullptr;
  return rt ? rt->rect().width : 0.0f;
}
float BackgroundHeight(CUI_Tooltip* tip) {
  engine::Image* bg = tip ? tip->Background.Get() : nullptr;
  engine::RectTransform* rt = bg ? bg->rectTransform() : nullptr;
  return rt ? rt->rect().height : 0.0f;
}
}  // namespace

// "Buff:X|Y" is cut at ':' into "Buff" and "X|Y", then at '|' into X and Y. The prefix must match
// in case, and pieces after the second are ignored.
std::optional<CBUI_CardTextLookUp::CBuffKeyword> CBUI_CardTextLookUp::ParseBuffTag(const std::string& tag) {
  const auto parts = Split(tag, ':');
  if (parts.size() < 2 || parts[0] != "Buff") return std::nullopt;
  const auto ids = Split(parts[1], '|');
  if (ids.size() >= 2) return CBuffKeyword{ids[0], ids[1]};
  return CBuffKeyword{ids[0], ids[0]};
}

std::pair<std::string, std::string> CBUI_CardTextLookUp::KeywordTexts(const CBuffKeyword& keyword) {
  std::string name = CLocalizationManager::GetString({"BuffDesc", keyword.nameId, "Name"});
  std::string desc = CLocalizationManager::GetString({"BuffDesc", keyword.descId, "DescShort"});
  if (desc.empty()) desc = CLocalizationManager::GetString({"BuffDesc", keyword.descId, "Desc"});
  return {std::move(name), std::move(desc)};
}

CUI_Tooltip* CBUI_CardTextLookUp::tooltip() {
  // Repeated on each call until the utility yields a tooltip; one given through the setter is
  // kept.
  if (!_tooltip)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) _tooltip = ui->Tooltip.Get();
  return _tooltip.Get();
}

void CBUI_CardTextLookUp::Start() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  if (CUI_LookupText* lookup = LookupText.Get()) {
    // The handler resolves a Ref at each press instead of keeping a raw pointer, and does nothing
    // when that yields null.
    engine::Ref<CBUI_CardTextLookUp> self(this);
    pressSubscription_ = lookup->OnPressed.Add([self](const std::string& word, const std::string& tag) {
      if (CBUI_CardTextLookUp* me = self.Get()) me->OnKeywordPressed(word, tag);
    });
  }
}

void CBUI_CardTextLookUp::OnDestroy() {
  // An id of 0 stands for no subscription, as when Start found no lookup text.
  if (CUI_LookupText* lookup = LookupText.Get(); lookup && pressSubscription_) lookup->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
}

void CBUI_CardTextLookUp::OnKeywordPressed(const std::string& word, const std::string& tag) {
  CLog::Debug("word " + word);
  CLog::Debug("tag " + tag);
  const auto keyword = ParseBuffTag(tag);
  if (!keyword) return;
  const auto [name, desc] = KeywordTexts(*keyword);
  ShowTooltip(name, desc);
}

void CBUI_CardTextLookUp::ShowTooltip(const std::string& name, const std::string& description) {
  CUI_Tooltip* tip = tooltip();
  if (!tip) return;
  tip->SetText(name, description);
  // Position, scale and height are taken from the text when there is one, else from this
  // component.
  engine::Text* text = LookupText ? LookupText->_text.Get() : nullptr;
  engine::Transform* at = text ? text->transform() : transform();
  engine::RectTransform* rt = text ? text->rectTransform() : rectTransform.Get();
  const float height = rt ? rt->rect().height : 0.0f;
  // Half the height in world units: a text 40 high at scale 0.5 gives 10.
  tip->SetWrapY(height * 0.5f * at->lossyScale().y);
  tip->Show(at->position());
}

void CBUI_CardTextLookUp::HideTooltip() {
  if (CUI_Tooltip* tip = tooltip()) tip->Dismiss();
}

void CBUI_CardTextLookUp::ShowAllTooltips() {
  // Copies left from a longer text must go first: with three keywords before and one now, the loop
  // below would touch only the first.
  HideAllTooltips();
  engine::Text* text = LookupText ? LookupText->_text.Get() : nullptr;
  if (!text) return;
  CUI_Tooltip* shared = tooltip();
  if (!shared) return;
  // The screen origin through the battle UI, whose world units are screen pixels without a camera.
  engine::Vector3 origin{};
  if (engine::Camera* camera = shared->uiCamera.Get()) origin = camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f});
  const auto keys = CUI_LookupText::GetAllTagKeys(text->text());
  for (size_t i = 0; i < keys.size(); ++i) {
    // The copy's index is the tag's index, so a tag that is not a buff's still takes a slot and
    // leaves a gap in the stack.
    while (tooltips.size() < i + 1) {
      engine::Transform* parent = shared->transform()->parent();
      CUI_Tooltip* copy = engine::Object::Instantiate(shared, parent);
      if (!copy) return;
      copy->dismissOnInput = false;
      copy->ShowWithoutBound(origin);
      copy->Dismiss();
      tooltips.emplace_back(copy);
    }
    const auto keyword = ParseBuffTag(keys[i]);
    if (!keyword) continue;
    CUI_Tooltip* tip = tooltips[i].Get();
    if (!tip) continue;
    const auto [name, desc] = KeywordTexts(*keyword);
    tip->SetText(name, desc);
    const float i1 = static_cast<float>(i + 1);
    // Each row lies one more height down: with the origin at 0 and a background 200 by 80, the
    // first two go to y -80 and -160, both at x -100.
    tip->ShowWithoutBound({-0.5f * BackgroundWidth(tip) - origin.x, -origin.y - BackgroundHeight(tip) * i1, 100.0f});
  }
}

// The copies stay in the list for the next ShowAllTooltips; the shared tooltip is not touched.
void CBUI_CardTextLookUp::HideAllTooltips() {
  for (const auto& ref : tooltips)
    if (CUI_Tooltip* tip = ref.Get()) tip->Dismiss();
}
