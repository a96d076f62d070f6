#include "ui/widgets/CUI_ButtonSound.h"

#include "core/app/CGlobalManager.h"
#include "services/audio/CAudioManager.h"

void CUI_ButtonSound::Play(const std::string& soundId, const std::shared_ptr<const engine::AudioClip>& clip) {
  CAudioManager* audio = CGlobalManager::AudioManager();
  if (!audio) return;
  if (!soundId.empty()) audio->PlaySFX(audio->DefaultSound.GetRandomClipById(soundId));
  if (clip) audio->PlaySFX(clip);
}

void CUI_ButtonSound::Start() {
  IUI_Button* b = button.Get();
  if (!b) return;
  b->OnPressed.Add([this](IUI_Button*) { Play(ButtonClickSoundId, ButtonClick); });
  b->OnDown.Add([this](IUI_Button*) {
    enter = true;
    Play(ButtonDownSoundId, ButtonDown);
  });
  auto up = [this](IUI_Button*) {
    if (!enter) return;
    enter = false;
    Play(ButtonUpSoundId, ButtonUp);
  };
  b->OnUp.Add(up);
  b->OnExit.Add(up);
}
