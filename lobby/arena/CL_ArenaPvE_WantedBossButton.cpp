/*
 * Shows one boss event as a button: its name, title, icon, status and remaining time. Setup takes
 * the event, writes the fixed texts and starts the icon load, and from then on Update refreshes
 * the time-dependent parts at intervals through UpdateUI. Sprites arrive later through loaders
 * whose callbacks hold a Ref to the button, so a sprite that comes after its end is dropped. The
 * press handler is bound once and calls the callback stored at that moment.
 */
#include "lobby/arena/CL_ArenaPvE_WantedBossButton.h"

#include "assets/loading/CLoadHelper.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvE.h"
#include "lobby/pages/TemplateViews.h"
#include "net/CGameServer.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_WantedBossButton);

namespace {

constexpr float kIconFadeSeconds = 0.5f;

}  // namespace

void CL_ArenaPvE_WantedBossButton::Awake() { Bind(); }

void CL_ArenaPvE_WantedBossButton::Bind() {
  // The lookup runs once. Awake, OnEnable and Setup all call it, so the views are found whichever
  // of them comes first.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto text = [root](engine::Ref<engine::Text>& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  if (!button) button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  if (!eventTypeImage && root->Find("Type")) TemplateViews::Bind(eventTypeImage, root, "Type");
  text(eventTypeLabel, "TypeLabel");
  text(nameLabel, "Text");
  text(countLabel, "Round");
  text(statusLabel, "Status");
  text(timeLabel, "Time");
  TemplateViews::BindObject(off, root, "Off");
  if (!eventStatusImage && root->Find("StatusImage")) TemplateViews::Bind(eventStatusImage, root, "StatusImage");
  if (!bossIconImage && root->Find("BossIcon")) TemplateViews::Bind(bossIconImage, root, "BossIcon");
}

void CL_ArenaPvE_WantedBossButton::OnEnable() {
  Bind();
  // The handle stays set while the button is disabled, so enabling it again does not add a second
  // handler and a press calls the callback once.
  if (pressHandle_) return;
  engine::Ref<CL_ArenaPvE_WantedBossButton> self(this);
  if (IUI_Button* b = button.Get())
    pressHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      // The callback is read at the press, so Setup can replace it without binding again.
      if (CL_ArenaPvE_WantedBossButton* shown = self.Get(); shown && shown->_callback) shown->_callback();
    });
}

void CL_ArenaPvE_WantedBossButton::Setup(std::shared_ptr<Event> event, std::function<void()> callback) {
  Bind();
  _wantedBossEvent = std::move(event);
  // An empty callback keeps the earlier one, which lets the event be changed alone.
  if (callback) _callback = std::move(callback);
  // With a null event the texts and icon stay as they were, and UpdateUI returns at once too.
  if (!_wantedBossEvent) return;
  if (engine::Text* label = nameLabel.Get()) label->text(_wantedBossEvent->Name());
  if (engine::Text* label = countLabel.Get()) label->text(_wantedBossEvent->Title());
  if (_wantedBossEvent->GetBossEventType() == CWantedBossEventManager::EBossEventType::TOTAL_DAMAGE) {
    // The colour parts are given from 0 to 1, so 170 becomes about 0.67 and 59 about 0.23.
    const engine::Color typeColour(170 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f);
    if (engine::Image* image = eventTypeImage.Get()) image->color(typeColour);
    if (engine::Text* label = eventTypeLabel.Get()) label->color(typeColour);
  }
  if (engine::Text* label = eventTypeLabel.Get()) label->text(CLocalizationManager::GetString("Lobby.ArenaPvE.TOTAL_DAMAGE"));

  // The icon of an earlier event goes; the new one fades in once it is there.
  if (iconLoader) iconLoader->Unload();
  iconLoader.reset();
  if (CUI_UGUIAtlasSpriteAssigner* icon = bossIconImage.Get())
    if (engine::Image* image = icon->Target()) {
      // A fade still running from the earlier icon would raise the alpha again and show the old
      // picture, so it is stopped before the image is made transparent.
      engine::TweenManager::Kill(image);
      image->color(engine::Color(1, 1, 1, 0));
    }
  engine::Ref<CL_ArenaPvE_WantedBossButton> self(this);
  iconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      _wantedBossEvent->BossIconSpriteId(), [self](std::shared_ptr<engine::SpriteAsset> sprite) {
        CL_ArenaPvE_WantedBossButton* shown = self.Get();
        CUI_UGUIAtlasSpriteAssigner* icon = shown ? shown->bossIconImage.Get() : nullptr;
        // If the sprite did not come, the image stays transparent.
        if (!icon || !sprite || !sprite->sprite()) return;
        icon->SetSprite(sprite->sprite());
        if (engine::Image* image = icon->Target()) engine::DOFade(image, 1.0f, kIconFadeSeconds);
      });
  iconLoader->Load();
  isSetup = true;
  // Fills the status right away; otherwise it would wait for the next refresh frame.
  UpdateUI();
}

void CL_ArenaPvE_WantedBossButton::Update() {
  // Refreshes on frames 10, 60, 110 and so on, which at 60 frames a second is about every 0.83
  // seconds.
  if (isSetup && engine::Time::frameCount() % 50 == 10) UpdateUI();
}

void CL_ArenaPvE_WantedBossButton::UpdateUI() {
  if (!_wantedBossEvent) return;
  // Status and remaining time use one reading of the server's clock, so the two agree and the
  // device's clock plays no part.
  const auto now = CGameServer::ServerNow();
  const EStatus status = _wantedBossEvent->GetStatus(now);
  // An event that is not showing keeps the last status text and image, while the dimming and the
  // time below are still switched off.
  if (status != EStatus::NOT_SHOWING) {
    if (engine::Text* label = statusLabel.Get()) label->text(CL_ArenaPvE::StatusText(*_wantedBossEvent, now));
    ShowStatusImage(CL_ArenaPvE::StatusSprite(status));
  }
  if (engine::GameObject* dim = off.Get()) dim->SetActive(status == EStatus::NOT_STARTED || status == EStatus::CALCULATING);
  if (engine::Text* label = timeLabel.Get()) {
    // The time is written only while the event runs, so TimeEnd - now is not shown for an event
    // that is over.
    label->gameObject()->SetActive(status == EStatus::RUNNING);
    if (status == EStatus::RUNNING) label->text(CL_ArenaPvE::RemainTime(_wantedBossEvent->TimeEnd - now));
  }
}

// The status image is loaded by its name the first time it changes; the same name is not loaded
// again.
void CL_ArenaPvE_WantedBossButton::ShowStatusImage(const std::string& spriteName) {
  CUI_UGUIAtlasSpriteAssigner* image = eventStatusImage.Get();
  if (!image || spriteName.empty() || image->SelectedSpriteName == spriteName) return;
  // The name is noted before the load starts and marks the sprite now wanted. It also stops the
  // periodic refresh from starting the same load again.
  image->SelectedSpriteName = spriteName;
  if (statusLoader) statusLoader->Unload();
  engine::Ref<CL_ArenaPvE_WantedBossButton> self(this);
  statusLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteName, [self, spriteName](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_ArenaPvE_WantedBossButton* shown = self.Get();
    CUI_UGUIAtlasSpriteAssigner* view = shown ? shown->eventStatusImage.Get() : nullptr;
    // A sprite that comes late is dropped: if A was asked for and then B, the name is B by the
    // time A arrives, and A is not set.
    if (!view || view->SelectedSpriteName != spriteName || !sprite || !sprite->sprite()) return;
    view->SetSprite(sprite->sprite());
  });
  statusLoader->Load();
}

void CL_ArenaPvE_WantedBossButton::OnDestroy() {
  // Both loaders are unloaded before they are let go, and the press handler is removed because the
  // button may outlive this component.
  if (iconLoader) iconLoader->Unload();
  iconLoader.reset();
  if (statusLoader) statusLoader->Unload();
  statusLoader.reset();
  if (IUI_Button* b = button.Get(); b && pressHandle_) b->OnPressed.Remove(pressHandle_);
  pressHandle_ = 0;
}
