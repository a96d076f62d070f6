/*
 * Subscribes to a button's events once in Start and turns each into a sound, keeping the
 * subscription ids for OnDestroy. The enter flag pairs the sounds: a down sets it, and the first
 * release or exit after that clears it and plays the up sound.
 */
#include "ui/widgets/CUI_ButtonSound.h"

#include "core/app/CGlobalManager.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CUI_ButtonSound);

void CUI_ButtonSound::Play(const std::string& soundId, const std::shared_ptr<const engine::AudioClip>& clip) {
  CAudioManager* audio = CGlobalManager::AudioManager();
  if (!audio) return;
  if (!soundId.empty()) audio->PlaySFX(audio->DefaultSound.GetRandomClipById(soundId));
  if (clip) audio->PlaySFX(clip);
}

void CUI_ButtonSound::Start() {
  if (!button) Reset();
  IUI_Button* b = button.Get();
  if (!b) return;
  // The handlers hold a reference that can go empty rather than a bare pointer, since the button
  // may raise events after this component is gone.
  engine::Ref<CUI_ButtonSound> self(this);
  handlers_.ids[0] = b->OnPressed.Add([self](IUI_Button*) {
    if (CUI_ButtonSound* s = self.Get()) Play(s->ButtonClickSoundId, s->ButtonClick);
  });
  handlers_.ids[1] = b->OnDown.Add([self](IUI_Button*) {
    CUI_ButtonSound* s = self.Get();
    if (!s) return;
    s->enter = true;
    Play(s->ButtonDownSoundId, s->ButtonDown);
  });
  // Shared by release and exit: dragging off and then letting go plays one up sound, because the
  // exit has already cleared enter.
  auto up = [self](IUI_Button*) {
    CUI_ButtonSound* s = self.Get();
    if (!s || !s->enter) return;
    s->enter = false;
    Play(s->ButtonUpSoundId, s->ButtonUp);
  };
  handlers_.ids[2] = b->OnUp.Add(up);
  handlers_.ids[3] = b->OnExit.Add(up);
}

void CUI_ButtonSound::OnDestroy() {
  IUI_Button* b = button.Get();
  // The first id stands for all four, as Start sets them together; zero means it never subscribed.
  // The button must still be the one Start used, because the ids belong to it.
  if (!b || !handlers_.ids[0]) return;
  b->OnPressed.Remove(handlers_.ids[0]);
  b->OnDown.Remove(handlers_.ids[1]);
  b->OnUp.Remove(handlers_.ids[2]);
  b->OnExit.Remove(handlers_.ids[3]);
}
