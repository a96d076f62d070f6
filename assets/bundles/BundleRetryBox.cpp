#include "assets/bundles/BundleRetryBox.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "engine/base/Ref.h"
#include "engine/loop/YieldInstruction.h"

engine::IEnumerator BundleRetryBox::ShowAndWait(std::string text) {
  auto answered = std::make_shared<bool>(false);
  engine::Ref<engine::Object> box;
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes())
    box = boxes->Ask(text, EMessageBoxType::OK, [answered](EMessageBoxResult) { *answered = true; });
  if (!box) {
    co_yield engine::WaitForSecondsRealtime(1.0f);
    co_return;
  }
  // The box helper is asked again each frame: it may be gone with the global manager.
  while (!*answered) {
    IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
    if (!boxes || !boxes->IsShowing(box)) break;
    co_yield nullptr;
  }
}
