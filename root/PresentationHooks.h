#pragma once
// The ways the lobby reaches the rooms above it, wired at start-up: the tutorial manager that plays
// the lobby's chapters. The global manager installs them when it wakes; a test that runs without it
// installs them itself.
void InstallPresentationHooks();
