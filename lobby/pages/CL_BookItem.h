#pragma once
// A book on the shelf: its cover, name and owned page count; grey while no page is owned. A press
// opens the book, or tells that none of its pages was found yet.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/pages/BookData.h"
#include "ui/widgets/IUI_Button.h"

class CL_BookshelfPage;
class CUI_SpriteAtlasCache;

class CL_BookItem : public engine::Cloneable<CL_BookItem, engine::MonoBehaviour> {
 public:
  CL_BookItem() = default;
  // A clone takes its views from its own objects when it wakes.
  CL_BookItem(const CL_BookItem& other) : Cloneable(other) {}
  CL_BookItem& operator=(const CL_BookItem&) = delete;

  // Takes the views from the object's own children, once: when the row wakes, or when it is
  // given data first, as a row made under a list that is still hidden has not woken yet.
  void BindViews();

  engine::Ref<engine::GameObject> _bookSprite, _greyOverlay, _counter;
  engine::Ref<IUI_Button> _button;
  engine::Ref<engine::Text> _bookName, _pageCount;
  engine::Ref<CL_BookshelfPage> _bookshelfPage;

  void SetData(const BookData& book);
  // The sprite name given to the cover, its pressed look and its grey overlay.
  const std::string& CoverSprite() const { return coverSprite_; }
  const BookData& Book() const { return _bookData; }

  // The cover: the coloured one once the book's reward was redeemed.
  static const std::string& CoverOf(const BookData& book, bool redeemed) {
    return redeemed ? book.BookSpriteId : book.PageSpriteId;
  }

 protected:
  void Awake() override { BindViews(); }
  void OnDestroy() override;

 private:
  bool bound_ = false;
  void OnPressed();

  BookData _bookData;
  std::string coverSprite_;
  // The item atlas the covers are drawn from, shared by the cover and its grey overlay.
  std::shared_ptr<CUI_SpriteAtlasCache> coverAtlas_;
  void ShowCover(engine::GameObject* go);
  void AssignCover(engine::GameObject* go);
  static engine::IEnumerator AssignCoverOnceTheAtlasCame(engine::Ref<CL_BookItem> self, engine::Ref<engine::GameObject> go);
  bool _allCollected = false, _redeemed = false;
  int32_t _ownedCount = 0, _totalCount = 0;
  int pressSubscription_ = 0;
};
