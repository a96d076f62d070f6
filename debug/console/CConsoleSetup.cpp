/*
 * Registers three scene components and hands the game's one options container to the debug
 * console. OnStartup does nothing while no console exists, so it has to run after the console is
 * created.
 */
#include "debug/console/CConsoleSetup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(CConsoleKitInit);
CLIENT_REGISTER_COMPONENT(CDebugConsole);
CLIENT_REGISTER_COMPONENT(CVersionSettingText);

// Made on first use and kept until the program ends, so the plain pointer the console stores stays
// valid.
CExtraConsoleOptions& CExtraConsoleOptions::Current() {
  static CExtraConsoleOptions current;
  return current;
}

void CExtraConsoleOptions::OnStartup() {
  if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance()) kit->AddOptionContainer(&Current());
}

void CExtraConsoleOptions::OnPropertyChanged(const std::string& propertyName) {
  PropertyChanged.Invoke(this, propertyName);
  InterfacePropertyChangedEventHandler.Invoke(this, propertyName);
}

namespace {
engine::IEnumerator NothingToInit() { co_return; }
}  // namespace

void CConsoleKitInit::Start() { StartCoroutine(NothingToInit()); }

void CDebugConsole::Start() { engine::Object::Destroy(this); }

void CVersionSettingText::Start() {
  if (text) text->text(std::string());
}
