#include "root/PlayerHooks.h"

void player_hooks::Install() {
  InstallProgressPresenter();
  InstallPlayerInfoPresenter();
}
