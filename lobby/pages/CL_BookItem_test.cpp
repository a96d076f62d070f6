// A shelf's book against the sample game's bundles served by the local content server: its cover
// is packed in the item atlas, which may not have come yet when the shelf is the first to show.
#include "lobby/pages/CL_BookItem.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace {

class BookCoverArrivalTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    atlases = SpriteAtlasExManager::Instance();
    ASSERT_TRUE(atlases->AtlasMayArrive(SpriteAtlasExManager::ItemAtlasName)) << "nothing asked for the item atlas yet";
  }
  // A book as the shelf's template makes it: the cover is the book's own image, the grey overlay
  // a child drawn over it.
  CL_BookItem* MakeBook() {
    auto* go = engine::GameObject::CreateUI("Book0");
    go->AddComponent<engine::Image>();
    go->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    auto* grey = engine::GameObject::CreateUI("Grey", go->transform());
    grey->AddComponent<engine::Image>();
    grey->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    return go->AddComponent<CL_BookItem>();
  }
  std::shared_ptr<SpriteAtlasExManager> atlases;
};

TEST_F(BookCoverArrivalTest, TheFirstShelfToShowBringsTheItemAtlasForItsCovers) {
  struct Case {
    const char* cover;
    bool drawn;
  };
  const Case cases[] = {{"book_legends_grey", true}, {"book_legends_red", true}, {"no_such_cover", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover);
    CL_BookItem* book = MakeBook();
    BookData data;
    data.Id = "_Item_Book_Legends";
    data.PageSpriteId = c.cover;  // no page redeemed: the page colour is the cover
    data.TotalBookPages = {"_Item_Book_Legends_P1"};
    book->SetData(data);
    auto* cover = book->gameObject()->GetComponent<engine::Image>();
    auto* grey = book->transform()->Find("Grey")->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(RunUntil([&] {
      return atlases->IsCacheAtlas(SpriteAtlasExManager::ItemAtlasName) && (!c.drawn || (cover->sprite() && grey->sprite()));
    })) << "the shelf asks for the item atlas itself and its cover comes with it";
    for (int i = 0; i < 5; ++i) Step();
    ASSERT_EQ(cover->sprite() != nullptr, c.drawn) << "the cover, not a plain block";
    if (c.drawn) {
      EXPECT_EQ(cover->sprite()->name, c.cover);
      EXPECT_EQ(grey->sprite()->name, c.cover);
    }
  }
}

}  // namespace
