#pragma once
// A page that hosts a fixed list of sub-pages chosen by the first segment of its address. A
// sub-page is in the template already, or is made from its template id on first use and kept.
// The host's own view shows when no sub-page is chosen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_General.h"

class CLobbyPage_SimpleSubPage : public CLobbyPage_General {
 public:
  class CSubPageSetting {
   public:
    enum class ECameraBlurMode : int32_t { UNCHANGED = 0, BLUR = 1, UNBLUR = 2 };
    // The first segment that selects this sub-page; empty for an empty segment.
    std::string PageUrl;
    // The template id of the sub-page, loaded and instantiated under the host on first use;
    // empty when the sub-page is in the template.
    std::string Loader;
    engine::Ref<CLobbyPageBase> Page;
    ECameraBlurMode CameraBlur = ECameraBlurMode::UNCHANGED;

    bool IsLoading() const { return loading_; }
    bool IsLoaded() const { return static_cast<bool>(Page); }

   private:
    friend class CLobbyPage_SimpleSubPage;
    bool loading_ = false;
  };

  std::vector<CSubPageSetting> SubPageSetting;

  // Hides the host's own view and every sub-page; the chosen one shows itself in its Go.
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  CLobbyPageBase* GetSubPageByUrl(const std::string& urlName);
  void DoCameraBlur(CSubPageSetting::ECameraBlurMode mode);
  // Loads the sub-page of the address's first segment when needed, then navigates it.
  engine::IEnumerator LoadSubPageAndGoAsync(std::string url, std::shared_ptr<CSON> cson);

 protected:
  // Runs once a loaded sub-page has been set up, before its first Go.
  virtual engine::IEnumerator OnSubPageLoaded(CLobbyPageBase* page, std::string url, std::shared_ptr<CSON> cson);
  // Shows or hides the host's own view.
  virtual void SelfShow(bool show, bool animated) = 0;
  // A setting with neither a sub-page nor a loader was chosen.
  virtual void OnGo(const std::string& parent, const std::string& url, const std::shared_ptr<CSON>& cson);

 private:
  CSubPageSetting* FindSetting(const std::string& segment);
  // Makes the sub-page of a setting from its template id; null when it cannot be made.
  CLobbyPageBase* InstantiateSubPageTemplate(const std::string& templateId);
};
