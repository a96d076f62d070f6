#pragma once
// A book of the bookshelf: its pages with the text of the ones the player owns, and its reward
// once every page is owned, redeemed once.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/pages/BookData.h"
#include "lobby/pages/CL_BookPageScrollViewLayout.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_BookshelfPage;

class CL_BookDetailPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "BookDetail";
  static constexpr const char* kUnknownPageName = "Lobby.Bookshelf.UnknownPageName";

  struct URLParam {
    bool Animated = false;
    std::string BookId, PageId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, BookId),
                        CLIENT_FIELD(URLParam, PageId)};
    }
  };

  engine::Ref<CUI_Transition> _transition;
  engine::Ref<engine::Text> _bookName, _author, _pageCount, _pageName, _rewardText, _pageContent;
  engine::Ref<engine::GameObject> _rewardLight, _rewardRedeemedOverlay;
  engine::Ref<CItemView> _reward;
  engine::Ref<IUI_Button> _rewardButton;
  engine::Ref<CL_BookPageScrollViewLayout> _bookPageScrollViewLayout;
  engine::Ref<CL_BookshelfPage> _bookshelfPage;

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void SetBook(const std::string& bookId);
  void SetBookPage(const std::string& pageId);
  // Claims the book's reward by submitting the mission that bears the book's id; the page then
  // reads the book again. Without such a mission, or with one done or locked, an error box.
  static engine::IEnumerator Redeem(engine::Ref<CL_BookDetailPage> page, BookData book);

  const BookData& Book() const { return _bookData; }
  const std::string& CoverSprite() const { return coverSprite_; }
  // The normalised position the page text's scroll view was last put at.
  float PageContentScrollY() const { return pageContentScrollY_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  BookData _bookData;
  std::string coverSprite_;
  float pageContentScrollY_ = 0.0f;
  int rewardSubscription_ = 0;
};
