/*
 * Drops the installed tutorial player when the reset registry runs, so Installed() gives null
 * until the next Install.
 */
#include "lobby/tutorial/ILobbyTutorialPlayer.h"

#include "engine/base/ResetRegistry.h"

namespace {
const engine::ResetRegistry::Registration kReset_ILobbyTutorialPlayer{"ILobbyTutorialPlayer",
                                                                       [] { ILobbyTutorialPlayer::Install(nullptr); }};
}  // namespace
