#pragma once
// The bookshelf of the field guide: every book of the item table on rows of four, each with how
// many of its pages the player has found (a page is a flag item). A book with a found page opens
// the book detail, its sub-page "BookDetail".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/CItemData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/events/CMission.h"
#include "lobby/pages/BookData.h"
#include "lobby/pages/CL_BookDetailPage.h"
#include "lobby/pages/CL_BookshelfScrollViewItem.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Transition.h"

class CL_BookshelfPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Bookshelf";
  static constexpr const char* kBookType = "BookShelf";
  static constexpr size_t kBooksPerRow = 4;

  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };
  // A book's reward: the first reward of the mission that bears the book's id.
  using Reward = CMission::ItemData;

  engine::Ref<CUI_Transition> _transition, _booksPageTransition;
  engine::Ref<engine::GameObject> _shelf;
  engine::Ref<CL_BookDetailPage> _bookDetailPage;
  engine::Ref<CL_BookshelfScrollViewItem> _rowTemplate;
  engine::Ref<engine::Transform> _rowParent;

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;
  void RefreshBookModels();
  void GoToBookDetailPage(const std::string& bookId);

  const std::vector<BookData>& BookDatas() const { return _bookDatas; }
  // The shelf rows in order, each bound to up to four books.
  const std::vector<engine::Ref<CL_BookshelfScrollViewItem>>& Rows() const { return rows_; }

  // The player holds the flag item (a page, or a redeemed book).
  static bool Owns(const std::string& flagId);
  // The first reward of the mission that bears the book's id, read through the global manager's
  // mission manager; left unset when there is no such mission or it gives nothing.
  static engine::IEnumerator BookReward(std::string bookId, std::shared_ptr<std::optional<Reward>> reward);
  // The rewards read at the last set-up, by book id.
  const std::map<std::string, Reward>& BookShelfReward() const { return _bookShelfReward; }
  // The book of an item row as the player's inventory has it now.
  static BookData MakeBook(CItemData& row, const std::map<std::string, Reward>& rewards);

 protected:
  void Awake() override;

 private:
  void BindRows(const std::vector<std::vector<BookData>>& models);

  std::optional<std::vector<std::shared_ptr<CItemData>>> _allBookshelfItems;
  std::vector<BookData> _bookDatas;
  std::map<std::string, Reward> _bookShelfReward;
  std::vector<engine::Ref<CL_BookshelfScrollViewItem>> rows_;
};
