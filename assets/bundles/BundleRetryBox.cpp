#include "assets/bundles/BundleRetryBox.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "engine/base/Ref.h"
#include "engine/loop/YieldInstruction.h"
#include "ui/popups/CUI_Utility.h"

engine::IEnumerator BundleRetryBox::ShowAndWait(std::string text) {
  auto answered = std::make_shared<bool>(false);
  engine::Ref<CUI_MessageBox> box;
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    box = ui->MessageBox(text, CUI_MessageBox::MessageBoxType::OK, [answered](CUI_MessageBox* b, CUI_MessageBox::Result) {
      *answered = true;
      b->Dismiss();
    });
  if (!box) {
    co_yield engine::WaitForSecondsRealtime(1.0f);
    co_return;
  }
  while (!*answered && box && !box->isDismissed()) co_yield nullptr;
}
