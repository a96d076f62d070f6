/*
 * Runs both installers; they set different classes, so their order is free.
 */
#include "root/PlayerHooks.h"

void PlayerHooks::Install() {
  InstallProgressPresenter();
  InstallPlayerInfoPresenter();
}
