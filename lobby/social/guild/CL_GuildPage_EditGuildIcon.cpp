/*
 * Lets the player put together a guild icon from four strips of options, writing the choices into
 * the caller's GuildIcon record. SetUp turns the icon settings into option lists; GoToThisPage
 * takes the record with its callback and marks the options it names. A pressed option runs through
 * Choose, which changes the record, moves the mark and redraws the preview. The record is handed
 * back through the callback, from the next button or, for a guild being created, from the Back
 * hook. That hook and the page-change callback sit on shared lobby objects, so RemoveHooks has to
 * take them off again.
 */
#include "lobby/social/guild/CL_GuildPage_EditGuildIcon.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ColorUtility.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_EditGuildIcon);

namespace {

// Serves twice: as the default for a settings entry without a colour text, and as the replacement
// for a text that does not parse.
constexpr const char* kEditIconDefaultColor = "#f40034";

// Gives a usable colour for any text. A text that fails to parse is logged and replaced, so a bad
// settings entry still yields an option in its strip.
engine::Color EditIconColor(const std::string& text) {
  engine::Color c;
  if (engine::ColorUtility::TryParseHtmlString(text, c)) return c;
  CLog::Warn("The guild icon colour is no colour: " + text, "Guild");
  engine::ColorUtility::TryParseHtmlString(kEditIconDefaultColor, c);
  return c;
}

// Null when the lobby manager, its top menu or the button is absent; callers have to test the
// result.
CL_TopBackBtn* EditIconBackButton() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  return top ? top->BackButton.Get() : nullptr;
}

}  // namespace

// Awake, SetUp and GoToThisPage all call this, and whichever comes first does the work. The flag
// is set before the strips are visited, so their parents and template items have to be in place by
// that first call.
void CL_GuildPage_EditGuildIcon::Bind() {
  if (bound_) return;
  bound_ = true;
  // Each strip's content scrolls sideways in its parent, the viewport; its first item is the
  // template of the options.
  for (Strip* strip : {_flagColorLayout.Get(), _baseShapeLayout.Get(), _baseColorLayout.Get(), _emblemTypeLayout.Get()}) {
    if (!strip) continue;
    auto* content = dynamic_cast<engine::RectTransform*>(strip->transform());
    auto* viewport = content ? dynamic_cast<engine::RectTransform*>(content->parent()) : nullptr;
    if (!viewport) continue;
    // A scroll view set in the layout is kept as it is. Otherwise a ScrollRect already on the
    // viewport is taken before a new one is added, so the viewport does not end up with two.
    if (!strip->ScrollView) {
      engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
      if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->horizontal(true);
      scroll->vertical(false);
      scroll->viewport(viewport);
      scroll->content(content);
      strip->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
    }
    if (!strip->Viewport) strip->Viewport = engine::Ref<engine::RectTransform>(viewport);
    if (!strip->Prefab)
      for (int i = 0; i < content->childCount(); ++i)
        if (auto* item = content->GetChild(i)->gameObject()->GetComponent<CL_GuildPage_SingleSelectItemScrollViewItem>()) {
          strip->Prefab = engine::Ref<BaseScrollViewItemCore>(item);
          break;
        }
    strip->StartWithVerticalAxis = true;
    strip->SpacingX = 20.0f;
    // The content takes its preferred width and so grows with its options; that width is what the
    // sideways scrolling moves through.
    strip->horizontalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
  }
}

void CL_GuildPage_EditGuildIcon::Awake() {
  Bind();
  // The button keeps the handler while it is subscribed, so the handler holds a Ref and looks the
  // page up at each press instead of keeping a bare pointer. The record it passes on is not null:
  // it is created with the page and GoToThisPage replaces it only with another record.
  engine::Ref<CL_GuildPage_EditGuildIcon> self(this);
  if (IUI_Button* b = _nextStepButton.Get())
    _nextSubscription = b->OnPressed.Add([self](IUI_Button*) {
      CL_GuildPage_EditGuildIcon* p = self.Get();
      if (p && p->_cb) p->_cb(*p->_guildIcon);
    });
}

// A handle of 0 means that Awake never subscribed. The lobby hooks are taken off too, as they live
// on the top menu and the lobby manager and not on this page.
void CL_GuildPage_EditGuildIcon::OnDestroy() {
  if (IUI_Button* b = _nextStepButton.Get(); b && _nextSubscription) b->OnPressed.Remove(_nextSubscription);
  RemoveHooks();
}

// Builds the models without showing them; GoToThisPage gives them to the strips. With no icon
// settings, or with a group missing from them, the list concerned stays empty.
engine::IEnumerator CL_GuildPage_EditGuildIcon::SetUp() {
  Bind();
  auto settings = CUI_GuildIcon::Settings();
  auto group = [&](const char* key) { return settings ? settings->GetObject(key) : nullptr; };
  engine::Ref<CL_GuildPage_EditGuildIcon> self(this);
  // Makes the press handler for one part of the icon. The id comes with the press, so the options
  // of a strip differ only in their models.
  auto chooser = [self](Part part) {
    return [self, part](IUI_Button*, const std::string& id) {
      if (CL_GuildPage_EditGuildIcon* p = self.Get()) p->Choose(part, id);
    };
  };
  // For groups whose entries are the colour texts themselves: one model for each key, in the order
  // Keys gives.
  auto colours = [&](const char* key, Part part) {
    std::vector<std::shared_ptr<Model>> out;
    auto g = group(key);
    if (!g) return out;
    for (const std::string& id : g->Keys()) {
      auto m = std::make_shared<Model>();
      m->Id = id;
      m->Color = EditIconColor(g->GetString(id, kEditIconDefaultColor));
      m->OnPressed = chooser(part);
      out.push_back(std::move(m));
    }
    return out;
  };
  // For groups whose entries are objects holding an image id under imageKey. An entry that is no
  // object gets the fallback: a broken "BaseId" entry, for example, shows symbol_b1.
  auto images = [&](const char* key, const char* imageKey, const char* fallback, Part part) {
    std::vector<std::shared_ptr<Model>> out;
    auto g = group(key);
    if (!g) return out;
    for (const std::string& id : g->Keys()) {
      auto entry = g->GetObject(id);
      auto m = std::make_shared<Model>();
      m->Id = id;
      m->ImageAssetId = entry ? entry->GetString(imageKey, fallback) : fallback;
      m->OnPressed = chooser(part);
      out.push_back(std::move(m));
    }
    return out;
  };
  _flagColorModels = colours("FlagColor", Part::FlagColor);
  _baseColorModels = colours("BaseColor", Part::BaseColor);
  _baseShapeModels = images("BaseId", "BaseImageAssetId", "symbol_b1", Part::BaseShape);
  _emblemTypeModels = images("EmblemId", "ImageAssetId", "symbol_p1", Part::Emblem);
  // The strips show their lists, first options chosen, once the page is first shown.
  for (auto* list : {&_flagColorModels, &_baseShapeModels, &_baseColorModels, &_emblemTypeModels})
    for (size_t i = 0; i < list->size(); ++i) (*list)[i]->Selected = i == 0;
  co_return;
}

void CL_GuildPage_EditGuildIcon::Show(bool show, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

// The route carries only the animation flag and the mode; the record and the callback keep the
// param's defaults. A mode number other than 1 counts as Create.
void CL_GuildPage_EditGuildIcon::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  CL_GuildPage_GuildURLParam param;
  param.Animated = PageCson()->GetBoolean("Animated", false);
  param.CreateGuildPageMode = PageCson()->GetInt("CreateGuildPageMode", 0) == 1 ? CL_GuildPage_GuildURLParam::CreateGuildPageModeType::Edit
                                                                               : CL_GuildPage_GuildURLParam::CreateGuildPageModeType::Create;
  GoToThisPage(param);
}

// The position of the id in the list, or -1 when no model has it: with the ids "a", "b", "c", "c"
// gives 2 and "x" gives -1.
int32_t CL_GuildPage_EditGuildIcon::IndexOf(const std::vector<std::shared_ptr<Model>>& models, const std::string& id) {
  for (size_t i = 0; i < models.size(); ++i)
    if (models[i] && models[i]->Id == id) return static_cast<int32_t>(i);
  return -1;
}

void CL_GuildPage_EditGuildIcon::GoToThisPage(const CL_GuildPage_GuildURLParam& param) {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Guild.EditGuildIcon"});
  // The record is shared with the caller, not copied, so each choice shows in the caller's object
  // at once, before the callback runs.
  _guildIcon = param.GuildIcon ? param.GuildIcon : std::make_shared<GuildIcon>();
  _cb = param.EditIconCallBack;
  Bind();
  Show(true, param.Animated);
  const GuildIcon& icon = *_guildIcon;
  if (Strip* s = _flagColorLayout.Get()) s->SetDataAndSelect(_flagColorModels, IndexOf(_flagColorModels, icon.FlagColorId));
  if (Strip* s = _baseColorLayout.Get()) s->SetDataAndSelect(_baseColorModels, IndexOf(_baseColorModels, icon.BaseColorId));
  if (Strip* s = _baseShapeLayout.Get()) s->SetDataAndSelect(_baseShapeModels, IndexOf(_baseShapeModels, icon.BaseId));
  if (Strip* s = _emblemTypeLayout.Get()) s->SetDataAndSelect(_emblemTypeModels, IndexOf(_emblemTypeModels, icon.EmblemId));
  LoadGuildIcon();
  if (param.CreateGuildPageMode != CL_GuildPage_GuildURLParam::CreateGuildPageModeType::Create) return;
  // A guild being created leaves the editor by its own callback: Back hands the record over too.
  RemoveHooks();
  // Set before the hooks go in, because RemoveHooks does nothing while the flag is false.
  hooked_ = true;
  engine::Ref<CL_GuildPage_EditGuildIcon> self(this);
  if (CL_TopBackBtn* back = EditIconBackButton())
    back->PreBackHook = [self](CL_TopBackBtn* button, std::function<void()> goBack) {
      CL_GuildPage_EditGuildIcon* p = self.Get();
      return p ? p->PreBackHook(button, std::move(goBack)) : true;
    };
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    _prePageChange = lobby->AddPrePageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>& cson) {
      CL_GuildPage_EditGuildIcon* p = self.Get();
      return p ? p->PrePageChangeCallback(url, cson) : true;
    });
}

void CL_GuildPage_EditGuildIcon::LoadGuildIcon() {
  if (CUI_GuildIcon* preview = _guildIconControl.Get()) preview->SetIcon(*_guildIcon);
}

// The record is written first and the preview then redrawn from it as a whole, so one
// LoadGuildIcon after the switch serves all four parts.
void CL_GuildPage_EditGuildIcon::Choose(Part part, const std::string& id) {
  GuildIcon& icon = *_guildIcon;
  switch (part) {
    case Part::FlagColor:
      icon.FlagColorId = id;
      if (Strip* s = _flagColorLayout.Get()) s->UpdateSelected(IndexOf(_flagColorModels, id));
      break;
    case Part::BaseColor:
      icon.BaseColorId = id;
      if (Strip* s = _baseColorLayout.Get()) s->UpdateSelected(IndexOf(_baseColorModels, id));
      break;
    case Part::BaseShape:
      icon.BaseId = id;
      if (Strip* s = _baseShapeLayout.Get()) s->UpdateSelected(IndexOf(_baseShapeModels, id));
      break;
    case Part::Emblem:
      icon.EmblemId = id;
      if (Strip* s = _emblemTypeLayout.Get()) s->UpdateSelected(IndexOf(_emblemTypeModels, id));
      break;
  }
  LoadGuildIcon();
}

// May be called repeatedly: Back, a page change, a new visit and the page's end all come here, and
// the flag lets only the first call after an installation act. The back button has a single hook,
// which is cleared, while the lobby manager's callback is removed by its id.
void CL_GuildPage_EditGuildIcon::RemoveHooks() {
  if (!hooked_) return;
  hooked_ = false;
  if (_prePageChange)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(*_prePageChange);
  _prePageChange.reset();
  if (CL_TopBackBtn* back = EditIconBackButton()) back->PreBackHook = nullptr;
}

// False tells the button that the press has been dealt with. If the callback changed the page, the
// page-change hook may already have removed both hooks; RemoveHooks then does nothing.
bool CL_GuildPage_EditGuildIcon::PreBackHook(CL_TopBackBtn*, std::function<void()>) {
  if (_cb) _cb(*_guildIcon);
  RemoveHooks();
  return false;
}

// Never holds up a page change; it only uses the moment to take the hooks off, so that they do not
// act on the next page's Back.
bool CL_GuildPage_EditGuildIcon::PrePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  RemoveHooks();
  return true;
}
