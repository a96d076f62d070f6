#pragma once
// The manager of the prepare scene: the boot steps behind the loading screen and the download
// page (the publish kit, the bundles, the UI utility, the static data started in the background,
// the build-version check, the patch version), then the title scene.
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CDownloadPage;

class CPrepareManager : public engine::MonoBehaviour {
 public:
  // The version-check document: {"Result", "Mess": {"MinAppVersion", "MinBundleVersion"}}.
  struct VersionCheckData {
    int32_t MinAppVersion = 0;
    int32_t MinBundleVersion = 0;  // carried by the document, never compared
  };
  struct VersionCheckRespond {
    std::string Result;
    std::optional<VersionCheckData> Mess;
  };
  enum class EVersionVerdict { Pass, TooOld };

  // The verdict on a fetched document for this build. Every unreadable or incomplete document
  // passes (the check fails open); a build version that is not a number counts as too old.
  static EVersionVerdict JudgeVersionDocument(const std::string& text, const std::string& buildVersion);
  // Copies the settled patch version into the preferences the title reads back.
  static void RecordPatchVersion();
  // A run driven by the developer's options (a test's or a developer's run of the client) keeps
  // the engine's whole log; a player's run keeps only its warnings and worse.
  static inline bool KeepEngineLog = false;

  engine::Ref<CDownloadPage> DownloadPage;
  const std::optional<bool>& versionCheckPassed() const { return _versionCheckPassed; }

  engine::IEnumerator EnterTitle();
  engine::IEnumerator CoVersionCheck();
  void OnTitleLoadingComplete();
  void CloseDownloadPage();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::IEnumerator DownloadNewVersionThenAskAgain();
  void ShowVersionExpireBox();
  static engine::IEnumerator CoCloseDownloadPage(engine::Ref<CDownloadPage> page);

  std::optional<bool> _versionCheckPassed;
};
