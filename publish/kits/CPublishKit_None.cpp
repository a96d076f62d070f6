/*
 * Asks the player to confirm before quitting, ends a logout at once and builds the patch-version
 * address. Exit and Logout each hand out a new operation; the caller runs its Request and then
 * reads err, which a refused exit sets to "Cancelled". The address comes from one settings object
 * shared by the whole process, changed in place through Content() and put back to its defaults by
 * a registered reset.
 */
#include "publish/kits/CPublishKit_None.h"

#include <chrono>

#include "assets/bundles/Utility.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/base/ResetRegistry.h"
#include "engine/app/Application.h"
#include "engine/base/Ref.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class ExitOperation : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) {
      err = "Cancelled";
      co_return;
    }
    // Shared with the callback, because the box may outlive this coroutine. -1 means that no
    // answer has come yet.
    auto answer = std::make_shared<int>(-1);
    engine::Ref<CUI_MessageBox> box = ui->MessageBox(CPublishKit_None::kExitText, CUI_MessageBox::MessageBoxType::YES_NO,
                   [answer](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                     *answer = static_cast<int>(result);
                     box->Dismiss();
                   });
    // A box closed without an answer counts as a refusal.
    while (*answer < 0 && box && !box->isDismissed()) co_yield nullptr;
    if (*answer != static_cast<int>(CUI_MessageBox::Result::YES)) {
      err = "Cancelled";
      co_return;
    }
    auto loadingBox = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant);
    ui->DismissLoadingBox(loadingBox);
    engine::Application::Quit(0);
  }
};

class LogoutOperation : public IPublishKit::ISimpleOperation {
 public:
  engine::IEnumerator Request() override { co_return; }
};

}  // namespace

std::string CPublishKit_None::BuildVersion() { return engine::Application::version(); }

std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_None::Exit() { return std::make_shared<ExitOperation>(); }

std::shared_ptr<IPublishKit::ISimpleOperation> CPublishKit_None::Logout() {
  return std::make_shared<LogoutOperation>();
}

CPublishKit_None::ContentSettings& CPublishKit_None::Content() {
  static ContentSettings settings;
  return settings;
}

std::string CPublishKit_None::AssetBundlePatchVersionURL() {
  const ContentSettings& c = Content();
  if (c.patchVersionUrlFormat.empty()) return std::string();
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  // Minutes counted in the runtime's ticks (since 0001-01-01).
  const int64_t ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count() +
                        int64_t{621355968000000000};
  // A tick is 100 ns, so 600000000 make a minute: at the Unix epoch t is 1035593280, and 90
  // seconds later 1035593281.
  return CompositeFormat::Format(c.patchVersionUrlFormat, c.serverCode, c.patchVersionName,
                                 AssetBundles::Utility::GetPlatformName()) +
         "?t=" + std::to_string(ticks / 600000000);
}

namespace {
// Assigns into the existing object, so references obtained from Content() stay valid and see the
// defaults again.
const engine::ResetRegistry::Registration kReset{"CPublishKit_None.Content",
                                                 [] { CPublishKit_None::Content() = CPublishKit_None::ContentSettings{}; }};
}  // namespace
