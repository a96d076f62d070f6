#include "debug/console/OpenDebugConsole.h"

#include "boot/CPrepareManager.h"

#include "debug/console/CConsoleSetup.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleTabs.h"
#include "debug/console/FlagItemTabs.h"
#include "debug/tests/DebugSceneTab.h"
#include "debug/tests/GraphicsDebuggerTab.h"
#include "debug/tests/NestedScrollTestTab.h"
#include "debug/tests/SocketIOTestTab.h"
#include "debug/tools/ProfilerPopup.h"
#include "engine/base/LogFilter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

CDebugConsoleKit* OpenDebugConsole() {
  // The console is the developer's: its log shows the engine's whole log, and so does every later
  // boot of this run.
  CPrepareManager::KeepEngineLog = true;
  engine::LogFilter::Minimum(engine::LogType::Log);
  if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance()) {
    kit->SetVisible(true);
    return kit;
  }
  CDebugConsoleKit* kit = CDebugConsoleKit::Create(true);
  consoletabs::AddTo(*kit);
  consoletabs::AddCountTabsTo(*kit);
  AddGraphicsDebuggerTab(*kit);
  AddNestedScrollTestTab(*kit);
  AddSocketIOTestTab(*kit);
  AddDebugSceneTabs(*kit);
  CExtraConsoleOptions::OnStartup();
  // The options tab carries the process figures in its top right corner.
  ProfilerPopup::Open(kit->TabContent("Options"), nullptr);
  return kit;
}
