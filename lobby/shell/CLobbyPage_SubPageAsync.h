#pragma once
// A page that loads its sub-pages by template id on demand, under SubPageParent, and keeps them as
// long as it lives. The host decides which template serves each first segment.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CLobbyPage_General.h"

class CLobbyPage_SubPageAsync : public CLobbyPage_General {
 public:
  class CPageCache {
   public:
    std::string PageUrl;
    engine::Ref<CLobbyPageBase> Page;
    bool IsPageExist() const { return static_cast<bool>(Page); }
  };
  using PageCallback = std::function<void(CLobbyPageBase*)>;

  engine::Ref<engine::Transform> SubPageParent;
  std::vector<CPageCache> PageCaches;

  // Loads the sub-page of the address's first segment from assetId when it is not cached, then
  // navigates it. A failed load still closes the loading box after the minimum time and leaves
  // the empty cache entry for a later try.
  engine::IEnumerator LoadSubPageAndGoAsync(std::string url, std::string assetId, std::shared_ptr<CSON> cson,
                                            PageCallback OnBeforeSetUp = nullptr, PageCallback OnAfterSetUp = nullptr,
                                            PageCallback OnBeforeGo = nullptr);

  CLobbyPageBase* GetSubPage(const std::string& url);
  template <class T>
  T* GetSubPage(const std::string& url) {
    return dynamic_cast<T*>(GetSubPage(url));
  }
  void SubPageShow(bool show, bool animated);
};
