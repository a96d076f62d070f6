// The screens of a stage read as a player reads them, on the real road: the battle at its first
// player turn and the result with its reward page, in every language the content holds, held to
// the rules of the screen check (engine/testing/ReadCheck.h). The faults still left to the
// battle's and the result's own screens are named below; any other fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/DrawRun.h"
#include "app/LobbyRoadTestFixture.h"
#include "app/ReadAllowedWords.h"
#include "app/StageRun.h"
#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/hud/CB_PvPScreens.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "player/CapturedBattleTestSupport.h"
#include "battle/result/CBR_BattleResultManager.h"
#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_StageViews.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/views/CB_CostView.h"
#include "engine/render/Sprite.h"
#include "ui/presentations/QvPlayerAcLevelUpPrefab.h"
#include "engine/app/Screen.h"
#include "engine/ui/Text.h"
#include "boot/CTitleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "ui/widgets/CUI_UGUITextView.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerSetting.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/ReadCheck.h"
#include "engine/testing/TempDir.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"
#include "server/game/PvpStore.h"
#include "core/app/CGlobalManager_Scene.h"
#include "story/player/CStorySceneManager.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_PrefabMasterController.h"
#include "story/player/QvStory_SingleDialogueController.h"
#include "lobby/arena/ArenaTutorial.h"
#include "lobby/lottery/scene/CLotterySceneManager.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_Utility.h"
#include "lobby/units/CL_UnitDetailBox.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"
#include "lobby/lottery/scene/QvCharacterLotteryMasterController.h"
#include "ui/presentations/QvGetCharPrefab_RarityRibbonPlayer.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "story/player/QvStory_CharGOManager.h"
#include "story/player/QvStory_SingleCharController.h"
#include "engine/app/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/anim/Animator.h"

namespace {

// A fault a stage's screens still show, by rule and the part of the object's path naming it. The
// battle's HUD stays up under the result while the result comes in, so its faults show on both.
struct ScreenKnownFault {
  const char* rule;
  const char* path;
  const char* why;
};
const std::vector<ScreenKnownFault> kScreenKnownFaults = {};

// A shown text as the screen draws it: its glyphs' box and the size of its em, in screen pixels.
struct ArenaShownText {
  const engine::Text* text = nullptr;
  engine::Rect glyphs;
  float em = 0.0f;
};
// The shown texts under `root`, read from the canvases' last layout pass.
std::vector<ArenaShownText> ArenaShownTexts(const engine::GameObject* root) {
  std::vector<ArenaShownText> out;
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
    auto* text = dynamic_cast<engine::Text*>(e.graphic);
    if (!text || text->text().empty() || !text->isActiveAndEnabled() || !engine::testing::readcheck::IsUnder(e.gameObject, root))
      return;
    ArenaShownText shown{text, {}, text->cachedTextGenerator().fontSizeUsedForBestFit() * s};
    bool any = false;
    for (const engine::Rect& g : engine::testing::readcheck::GlyphBoxes(*text, e, s)) {
      const engine::Rect px{g.x * s, g.y * s, g.width * s, g.height * s};
      shown.glyphs = any ? engine::testing::readcheck::Union(shown.glyphs, px) : px;
      any = true;
    }
    if (any) out.push_back(shown);
  });
  return out;
}
const ArenaShownText* ArenaTextAt(const std::vector<ArenaShownText>& texts, const engine::Transform* at) {
  for (const ArenaShownText& t : texts)
    if (at && t.text->gameObject() == at->gameObject()) return &t;
  return nullptr;
}
// The least em, in screen pixels, the arena's result pages draw a text at: a phone's reader
// reads a line of that size at arm's length.
constexpr float kArenaLeastEm = 12.0f;
// The least em, in screen pixels, the battle's and the result's screens are held to until their
// own layouts are mended; the title, the loading screen and the story are held to the lobby's.
constexpr float kBattleLeastEm = 7.0f;

// ---- the story as it is drawn

// Relative luminance and contrast ratio of two colours, as a reader's eye weighs them.
float StoryLuminance(const engine::Color& c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float StoryContrast(const engine::Color& a, const engine::Color& b) {
  const float la = StoryLuminance(a), lb = StoryLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
bool StorySameColour(const engine::Color& a, const engine::Color& b) {
  return a.a > 0.5f && b.a > 0.5f && std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f && std::fabs(a.b - b.b) < 0.06f;
}
// The commonest opaque colour of a sprite: the skin of a face patch.
engine::Color StoryCommonestColour(const engine::Sprite& sprite) {
  std::map<uint32_t, std::pair<int, engine::Color>> counts;
  for (int y = static_cast<int>(sprite.rect.y); y < static_cast<int>(sprite.rect.y + sprite.rect.height); ++y)
    for (int x = static_cast<int>(sprite.rect.x); x < static_cast<int>(sprite.rect.x + sprite.rect.width); ++x) {
      const engine::Color c = sprite.texture->GetPixel(x, y);
      if (c.a < 0.9f) continue;
      const uint32_t key = (static_cast<uint32_t>(c.r * 31.0f) << 10) | (static_cast<uint32_t>(c.g * 31.0f) << 5) | static_cast<uint32_t>(c.b * 31.0f);
      auto& entry = counts[key];
      if (entry.first++ == 0) entry.second = c;
    }
  std::pair<int, engine::Color> best{0, engine::Color{}};
  for (const auto& [key, entry] : counts)
    if (entry.first > best.first) best = entry;
  return best.second;
}

// Whether the character shows a face patch; when it does, the patch must lie over the face its art
// has: the art's skin region nearest the patch's middle lies inside the patch, and the patch is not
// much larger than that face.
bool StoryFacePatchLiesOverTheFace(QvStory_SingleCharController& character) {
  engine::Image* art = character.charSpriteRenderer.Get();
  QvStory_CharFaceManager* faces = character.faceManager.Get();
  engine::Image* patch = faces ? faces->faceSpriteRenderer.Get() : nullptr;
  if (!art || !patch || !patch->enabled() || !patch->sprite() || !art->sprite() || !patch->gameObject()->activeInHierarchy())
    return false;
  const std::string who = character.currentName();
  const engine::Sprite& artSprite = *art->sprite();
  const engine::Sprite& patchSprite = *patch->sprite();
  if (!artSprite.texture || !patchSprite.texture) {
    ADD_FAILURE() << who << ": the art or its face patch has no pixels";
    return true;
  }
  const engine::Rect a = engine::CanvasLayout::CanvasRectOf(art->rectTransform());
  const engine::Rect p = engine::CanvasLayout::CanvasRectOf(patch->rectTransform());
  const engine::Rect& px = artSprite.rect;
  const engine::Texture2D& texture = *artSprite.texture;
  const engine::Color skin = StoryCommonestColour(patchSprite);
  const int x0 = static_cast<int>(px.x), y0 = static_cast<int>(px.y);
  const int w = static_cast<int>(px.width), h = static_cast<int>(px.height);
  auto isSkin = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && StorySameColour(texture.GetPixel(x0 + x, y0 + y), skin); };
  // The art's pixel under the patch's middle, and the skin pixel nearest it within a quarter of the patch.
  const int mx = static_cast<int>((p.x + p.width * 0.5f - a.x) / a.width * px.width);
  const int my = static_cast<int>((p.y + p.height * 0.5f - a.y) / a.height * px.height);
  const int reach = std::max(2, static_cast<int>(p.width / a.width * px.width * 0.25f));
  int sx = -1, sy = -1, best = reach * reach + 1;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (dx * dx + dy * dy < best && isSkin(mx + dx, my + dy)) {
        best = dx * dx + dy * dy;
        sx = mx + dx;
        sy = my + dy;
      }
  if (sx < 0) {
    ADD_FAILURE() << who << ": the face patch lies where the art shows no face";
    return true;
  }
  // The face: the skin region around that pixel.
  std::vector<char> seen(static_cast<size_t>(w * h), 0);
  std::vector<std::pair<int, int>> todo{{sx, sy}};
  seen[static_cast<size_t>(sy * w + sx)] = 1;
  int left = sx, right = sx, bottom = sy, top = sy;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}})
      if (isSkin(nx, ny) && !seen[static_cast<size_t>(ny * w + nx)]) {
        seen[static_cast<size_t>(ny * w + nx)] = 1;
        todo.push_back({nx, ny});
      }
  }
  const engine::Rect face{a.x + left / px.width * a.width, a.y + bottom / px.height * a.height,
                          (right - left + 1) / px.width * a.width, (top - bottom + 1) / px.height * a.height};
  const float slack = 0.05f * p.width;
  EXPECT_TRUE(face.x >= p.x - slack && face.x + face.width <= p.x + p.width + slack && face.y >= p.y - slack &&
              face.y + face.height <= p.y + p.height + slack)
      << who << ": the art's face (" << face.x << ", " << face.y << ", " << face.width << " x " << face.height
      << ") shows outside its patch (" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
  EXPECT_LE(p.width * p.height, 2.5f * face.width * face.height) << who << ": the face patch is far larger than the art's face";
  return true;
}

// The story's own checks on one line: its stage fills the screen's width in the story's band, the
// speaker's name and the words stand at a size a phone's reader reads, the name stands out from its
// plate, and every face patch shown lies over its character's face. Returns the patches checked.
int StoryLineDrawnRead(QvStory_SingleDialogueController& box, QvStory_PrefabMasterController& player) {
  engine::Transform* stage = box.transform();
  while (stage && stage->gameObject()->name() != "Stage") stage = stage->parent();
  if (auto* rt = stage ? dynamic_cast<engine::RectTransform*>(stage) : nullptr) {
    const engine::Rect drawn = engine::CanvasLayout::ScreenRectOf(rt);
    EXPECT_NEAR(drawn.width, static_cast<float>(engine::Screen::width()), 1.5f) << "the story's stage does not fill the screen's width";
  } else {
    ADD_FAILURE() << "the line's box stands on no stage";
  }
  const std::vector<ArenaShownText> texts = ArenaShownTexts(box.gameObject());
  for (engine::Text* text : {box.nameText.Get(), box.contentText.Get()}) {
    if (!text || text->text().empty()) continue;
    const ArenaShownText* shown = ArenaTextAt(texts, text->transform());
    if (!shown) {
      ADD_FAILURE() << "\"" << text->text() << "\" is not drawn";
      continue;
    }
    EXPECT_GE(shown->em, kArenaLeastEm) << "\"" << text->text() << "\" is drawn too small to read";
  }
  if (engine::Text* name = box.nameText.Get(); name && !name->text().empty())
    if (engine::SpriteRenderer* plate = box.nameBGSprite.Get())
      EXPECT_GE(StoryContrast(name->color(), plate->color()), 4.5f) << "the name \"" << name->text() << "\" hardly stands out from its plate";
  int patches = 0;
  if (QvStory_CharGOManager* chars = player.charGOManager.Get())
    for (const auto& ref : chars->allDefinedCharControllers)
      if (QvStory_SingleCharController* c = ref.Get(); c && c->gameObject()->activeInHierarchy() && StoryFacePatchLiesOverTheFace(*c))
        ++patches;
  return patches;
}

// The least em of a unit's name on the stage result's unit cards, as its other lines are drawn.
constexpr float kResultLeastNameEm = 10.0f;
// The least room, in ems, between the last glyph of one text on a row and the first of the next:
// less, and "NEXT" and "63" read as one word.
constexpr float kResultCaptionGapEm = 0.2f;

// Whether an image is drawn as a flat block: shown, not see-through, and with no picture.
bool ResultFlatBlock(const engine::Image& image) {
  return image.isActiveAndEnabled() && image.color().a > 0.05f && !(image.sprite() && image.sprite()->texture);
}

// The stage's crowns on the result: a crown not lit (not earned, or not revealed yet) shows its
// slot, which draws the crown unlit rather than a blank square. Returns how many it saw unlit.
int32_t ResultCrownSlotsDrawCrowns(const std::string& when) {
  int32_t slots = 0;
  for (CBR_CrownController* crowns : engine::GameObject::FindObjectsOfType<CBR_CrownController>()) {
    if (!crowns->gameObject()->activeInHierarchy()) continue;
    for (int32_t i = 0; i < CBR_CrownController::kCrowns; ++i) {
      engine::Transform* slot = crowns->transform()->Find("Crown" + std::to_string(i));
      const engine::Image* image = slot ? slot->gameObject()->GetComponent<engine::Image>() : nullptr;
      if (!image || !slot->gameObject()->activeInHierarchy() || crowns->CrownShown(i)) continue;
      ++slots;
      EXPECT_FALSE(ResultFlatBlock(*image)) << when << ": the crown " << i << " not lit is a blank square";
    }
  }
  return slots;
}

// The result's unit cards as drawn: the texts along a row read apart and no small mark is a flat
// block. Returns how many cards it read.
int32_t ResultUnitCardsRead() {
  int32_t cards = 0;
  for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
    if (!icon->gameObject()->activeInHierarchy()) continue;
    ++cards;
    const std::vector<ArenaShownText> shown = ArenaShownTexts(icon->gameObject());
    // The texts along a row of the card read as words apart, with room between one's last glyph
    // and the next one's first: "NEXT" and "63", "+336" and "NEXT" do not run together.
    for (const ArenaShownText& a : shown)
      for (const ArenaShownText& b : shown) {
        const bool row = a.glyphs.y < b.glyphs.yMax() - 0.5f * b.glyphs.height && b.glyphs.y < a.glyphs.yMax() - 0.5f * b.glyphs.height;
        if (&a == &b || !row || a.glyphs.x >= b.glyphs.x) continue;
        EXPECT_GE(b.glyphs.x - a.glyphs.xMax(), kResultCaptionGapEm * std::min(a.em, b.em))
            << icon->gameObject()->name() << "'s \"" << a.text->text() << "\" runs into \"" << b.text->text() << "\"";
      }
    // No small mark on the card is a flat block: a square drawn there draws its picture.
    for (engine::Image* image : icon->gameObject()->GetComponentsInChildren<engine::Image>(false)) {
      auto* rt = dynamic_cast<engine::RectTransform*>(image->transform());
      const engine::Rect r = rt ? engine::CanvasLayout::CanvasRectOf(rt) : engine::Rect{};
      if (!ResultFlatBlock(*image) || r.width <= 0.0f || r.height <= 0.0f || std::max(r.width, r.height) > 1.3f * std::min(r.width, r.height))
        continue;
      ADD_FAILURE() << icon->gameObject()->name() << "'s " << engine::testing::readcheck::PathOf(image->gameObject())
                    << " is a blank square on the unit's card";
    }
  }
  return cards;
}

// Whether the figure at `at` stands right after a caption on its row: a text among `texts` that
// says something and ends at most a few canvas units before the figure begins.
bool ScreenFigureCaptioned(engine::Transform* at, const std::vector<engine::Text*>& texts) {
  const engine::Text* number = at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (!number) return false;
  const engine::Rect f = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(at));
  for (const engine::Text* t : texts) {
    if (t == number || t->text().empty() || !t->gameObject()->activeInHierarchy() ||
        !engine::testing::readcheck::SaysSomething(t->text()))
      continue;
    const engine::Rect c = engine::CanvasLayout::CanvasRectOf(t->rectTransform());
    const bool row = c.yMin() < f.yMax() - 0.5f * f.height && f.yMin() < c.yMax() - 0.5f * f.height;
    if (row && c.xMax() <= f.xMin() + 2.0f && f.xMin() - c.xMax() <= 20.0f) return true;
  }
  return false;
}

// A card's cost dial: its number stands in the middle of the face, and the pointer that turns by
// the cost keeps to the ring around it, so no part of the pointer's picture lies under the number
// whichever way it points.
void ScreenCostPointersLeaveTheNumberClear(int32_t& dials) {
  for (CB_CostView* dial : engine::GameObject::FindObjectsOfType<CB_CostView>()) {
    if (!dial->gameObject()->activeInHierarchy() || !dial->Pointer) continue;
    const engine::Image* pointer = dial->Pointer->gameObject()->GetComponent<engine::Image>();
    if (!pointer || !pointer->isActiveAndEnabled() || !pointer->sprite() || !pointer->sprite()->texture) continue;
    ++dials;
    const engine::Sprite& sprite = *pointer->sprite();
    const float cx = sprite.rect.x + 0.5f * sprite.rect.width, cy = sprite.rect.y + 0.5f * sprite.rect.height;
    const float r = 0.3f * std::min(sprite.rect.width, sprite.rect.height);
    float most = 0.0f;
    for (int32_t y = static_cast<int32_t>(cy - r); y <= static_cast<int32_t>(cy + r); ++y)
      for (int32_t x = static_cast<int32_t>(cx - r); x <= static_cast<int32_t>(cx + r); ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
          most = std::max(most, sprite.texture->GetPixel(x, y).a);
    EXPECT_LT(most, 0.1f) << "the cost pointer \"" << sprite.name << "\" is drawn under the cost's number";
    return;  // every dial draws the same pointer
  }
}

// The battle's chat line: each glyph it draws lies clear of every other image and text the HUD
// shows (the turn order's acting unit, the view buttons, the stage panel), so the line covers
// nothing a player reads or presses. Returns the glyphs checked.
// How far under its row, in canvas units, an icon of the turn order slides as it changes place.
constexpr float kScreenQueueSlideDepth = 200.0f;
int32_t ScreenChatLineClearOfTheHud(const engine::GameObject* hud) {
  namespace rc = engine::testing::readcheck;
  CL_ChatWidget* chat = nullptr;
  for (CL_ChatWidget* w : engine::GameObject::FindObjectsOfType<CL_ChatWidget>())
    if (w->gameObject()->activeInHierarchy() && w->Shown() && rc::IsUnder(w->gameObject(), hud)) chat = w;
  if (!chat) return 0;
  std::vector<engine::Rect> glyphs;
  rc::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
    auto* text = dynamic_cast<engine::Text*>(e.graphic);
    if (!text || text->text().empty() || !rc::Drawn(e) || !rc::IsUnder(e.gameObject, chat->gameObject())) return;
    for (const engine::Rect& g : rc::GlyphBoxes(*text, e, s)) glyphs.push_back({g.x * s, g.y * s, g.width * s, g.height * s});
  });
  rc::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
    if (!rc::Drawn(e) || !rc::IsUnder(e.gameObject, hud) || rc::IsUnder(e.gameObject, chat->gameObject())) return;
    std::vector<engine::Rect> drawn;
    if (auto* text = dynamic_cast<engine::Text*>(e.graphic)) {
      if (text->text().empty()) return;
      for (const engine::Rect& g : rc::GlyphBoxes(*text, e, s)) drawn.push_back({g.x * s, g.y * s, g.width * s, g.height * s});
    } else {
      engine::Rect r{e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s};
      // An icon of the turn order that changes its place slides along under the row, as deep as
      // the row's bar, so the line keeps clear of that path as well as of the row (the icon's
      // base stands for the whole icon).
      const std::string path = rc::PathOf(e.gameObject);
      if (path.find("UnitQueue/Icons/") != std::string::npos && path.size() > 10 && path.ends_with("/Wrap/Base")) {
        r.y -= kScreenQueueSlideDepth * s;
        r.height += kScreenQueueSlideDepth * s;
      }
      drawn.push_back(r);
    }
    for (const engine::Rect& g : glyphs)
      for (const engine::Rect& d : drawn)
        if (rc::Intersects(g, d)) {
          ADD_FAILURE() << "the chat line is drawn over " << rc::PathOf(e.gameObject);
          return;
        }
  });
  return static_cast<int32_t>(glyphs.size());
}

class EveryScreenReadsTest : public app_testing::LobbyRoadTestFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    sampleLanguage_ = GetParam();
    LobbyRoadTestFixture::SetUp();
    Boot(CPublisher::NoPublisher, GetParam());
  }
  // Reads the screen, keeping each fault once with the screen that showed it.
  void ScreenRead(const std::string& screen, const std::vector<engine::GameObject*>& roots = {},
                  float least = engine::testing::ReadCheckOptions{}.leastReadablePixels) {
    engine::testing::ReadCheckOptions options;
    options.language = GetParam();
    options.roots = roots;
    options.allowedLatinWords = app::testing::ReadLatinOnChineseScreens();
    options.ownName = [](const engine::Text& t) { return t.text() == server::PvpStore::kSampleRivalName; };
    options.playerWords = {server::PvpStore::kSampleRivalName};
    options.leastReadablePixels = least;
    options.textTopMargin = textTopMargin_;
    for (const engine::testing::ReadFault& f : engine::testing::CheckReadable(options)) {
      bool known = false;
      for (const ScreenKnownFault& k : kScreenKnownFaults)
        if (f.rule == k.rule && f.path.find(k.path) != std::string::npos) known = true;
      if (!known) faults_.emplace("[" + f.rule + "] " + f.path + ": " + f.detail, screen);
    }
  }

  void TitleRead(CPublisher edition, const std::string& screen) {
    pressEnter_ = false;
    Boot(edition, GetParam());
    auto titleUp = [] {
      engine::GameObject* go = engine::GameObject::Find("CTitleManager");
      CTitleManager* title = go ? go->GetComponent<CTitleManager>() : nullptr;
      return title && title->setup && title->serverData();
    };
    ASSERT_TRUE(RunUntil(titleUp, std::chrono::seconds(60))) << "the title never offered its server";
    for (int i = 0; i < 120; ++i) Step();
    ScreenRead(screen);
    ExpectNoFault();
    // The scene behind the title draws no flat block where a picture belongs: every sprite it
    // shows has its picture.
    for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
      if (r->enabled() && r->gameObject()->activeInHierarchy() && r->color().a > 0.02f)
        EXPECT_TRUE(r->sprite()) << engine::testing::readcheck::PathOf(r->gameObject()) << " is drawn as a plain block";
  }
  // Logs in and stands in the lobby past the day's login book and the pack offers.
  void EnterTheLobby() {
    Boot(CPublisher::NoPublisher, GetParam());
    ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60)));
    PressThroughTheLoginBook(CLobbyManager::Instance());
    ASSERT_TRUE(RunUntil([] { return !PassPackOffers(); }, std::chrono::seconds(60)));
  }
  void ExpectNoFault() {
    std::string list;
    for (const auto& [fault, screen] : faults_) list += "\n  " + screen + " " + fault;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults a player reads in " << GetParam() << ":" << list;
  }

  std::map<std::string, std::string> faults_;
  // The room the screens read keep between their texts and the screen's top edge (0: none).
  float textTopMargin_ = 0.0f;
};

TEST_P(EveryScreenReadsTest, TheBattleAtItsFirstPlayerTurnAndTheResultRead) {
  StageRun run({"", 6000, 30000});
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Battle || run.Finished(); },
                             std::chrono::seconds(120)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  ASSERT_EQ(run.Step(), StageRun::EStep::Battle);
  auto playerTurn = [] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    return ui && ui->UIState() == IB_BattleUI::EUIState::PlayerTurn;
  };
  ASSERT_TRUE(RunUntil(&run, playerTurn, std::chrono::seconds(120))) << "no player turn came";
  for (int i = 0; i < 60; ++i) Step();
  ScreenRead("battle", {}, kBattleLeastEm);
  // The chat line over the turn as it goes on: the acting unit's icon drops out of the turn
  // order's row a little after the turn begins.
  if (CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr) {
    int32_t chatGlyphs = 0;
    for (int32_t i = 0; i < 40 && !HasFailure(); ++i) {
      chatGlyphs += ScreenChatLineClearOfTheHud(ui->gameObject());
      for (int32_t k = 0; k < 10; ++k) Step();
    }
    EXPECT_GT(chatGlyphs, 0) << "the player's turn shows no chat line";
  }
  // The chapter over the stage's name is written as a chapter, not as a bare figure.
  if (CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr) {
    engine::Transform* chapter = ui->transform()->Find("MenuBar/Bar/ChapterName");
    ASSERT_TRUE(chapter);
    const engine::Text* text = chapter->gameObject()->GetComponent<engine::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), std::string(GetParam()) == "en" ? "Chapter 1" : "第1章");
  }
  // The SP left over the meter stands after the caption that says what it counts.
  int32_t meters = 0;
  for (CBUI_CostMeter* meter : engine::GameObject::FindObjectsOfType<CBUI_CostMeter>()) {
    engine::Transform* figure = meter->gameObject()->activeInHierarchy() ? meter->transform()->Find("SPNumber") : nullptr;
    if (!figure || !figure->gameObject()->activeInHierarchy()) continue;
    ++meters;
    EXPECT_TRUE(ScreenFigureCaptioned(figure, meter->gameObject()->GetComponentsInChildren<engine::Text>(false)))
        << "the SP meter's \"" << figure->gameObject()->GetComponent<engine::Text>()->text() << "\" stands with nothing saying what it counts";
  }
  EXPECT_GT(meters, 0) << "the player's turn shows no SP meter";
  int32_t dials = 0;
  ScreenCostPointersLeaveTheNumberClear(dials);
  EXPECT_GT(dials, 0) << "the player's turn shows no card's cost dial";
  // The battle goes on while the test waits on the server below; it is won where a battle ends,
  // in a unit's turn, not while the clock shows time passing between turns (a battle never ends
  // there, so the clock would stand over the result).
  auto clockShown = [] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    engine::Transform* wrap = ui ? ui->transform()->Find("TimeMovingPanel/Wrap") : nullptr;
    return wrap && wrap->gameObject()->activeInHierarchy();
  };
  if (CB_Manager* battle = CB_Manager::Instance()) {
    // The report of this stage's battle as a new player's team fought it, so the server takes
    // the win and the result goes on to its reward page.
    for (const auto& payload : playertest::RecorderUploads(playertest::CapturedBattle("_Level_C1S1"))) {
      auto summary = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
      engine::Coroutine sent = CGlobalManager::Instance()->StartCoroutine(summary->Request("Wave", payload));
      ASSERT_TRUE(RunUntil(&run, [&] { return sent.IsDone(); }, std::chrono::seconds(60)));
      ASSERT_FALSE(summary->isError()) << summary->ToString();
    }
    for (int i = 0; i < 1200 && clockShown(); ++i) Step();
    ASSERT_FALSE(clockShown()) << "the clock never left between turns";
    battle->Win();
    // The victory as it plays over the field: its screen and the stamp come down on it.
    auto stampDown = [] {
      CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
      engine::GameObject* stamp = ui ? ui->VictoryStamp() : nullptr;
      auto* animator = stamp ? stamp->GetComponent<engine::Animator>() : nullptr;
      return stamp && stamp->activeInHierarchy() && animator && animator->enabled();
    };
    RunUntil(&run, [&] { return stampDown() || run.Finished(); }, std::chrono::seconds(60));
    EXPECT_TRUE(stampDown()) << "the victory's stamp never came down";
    for (int i = 0; i < 40 && stampDown(); ++i) Step();
    ASSERT_TRUE(stampDown()) << "the victory's stamp left before it was read";
    // The stamp itself (the win is given here at any moment of the battle, so what else stands
    // on the field then is not what a won battle shows).
    ScreenRead("victory stamp", {CBUI_Manager::Instance()->VictoryStamp()}, kBattleLeastEm);
  }
  ASSERT_TRUE(RunUntil(&run, [&] { return run.Step() >= StageRun::EStep::Result || run.Finished(); },
                             std::chrono::seconds(120)));
  ASSERT_EQ(run.Step(), StageRun::EStep::Result);
  // The crowns as the result is set up, before any is revealed: each shows its slot.
  auto resultSetUp = [] {
    for (CBR_BattleResultManager* result : engine::GameObject::FindObjectsOfType<CBR_BattleResultManager>())
      if (result->SetupDone()) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return resultSetUp() || run.Finished(); }, std::chrono::seconds(60))) << "the result was never set up";
  EXPECT_EQ(ResultCrownSlotsDrawCrowns("as the result is set up"), CBR_CrownController::kCrowns)
      << "the crowns are lit before they are revealed";
  // The result is read once the victory has played out over it and the loading screen has gone:
  // its stamp gone and the battle's clock put away. They wait on real time, which a loaded
  // machine spends in fewer frames.
  auto victoryShown = [] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    engine::GameObject* stamp = ui ? ui->VictoryStamp() : nullptr;
    CLoadingScreen* loading = CGlobalManager::Loading();
    return (stamp && stamp->activeInHierarchy()) || (loading && loading->IsShowing());
  };
  for (int i = 0; i < 120 || ((victoryShown() || clockShown()) && i < 3000); ++i) Step();
  ASSERT_FALSE(clockShown()) << "the battle's clock stands over the result";
  ScreenRead("result", {}, kBattleLeastEm);
  ResultCrownSlotsDrawCrowns("as the result is read");
  // Each unit's experience figures, the gain and what the next level still needs, stand after a
  // caption on their row that says what they count (read once the page shows them).
  auto unitFigureShown = [] {
    for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
      engine::Transform* gain = icon->gameObject()->activeInHierarchy() ? icon->transform()->Find("Wrap/ExpGain") : nullptr;
      const engine::Text* text = gain ? gain->gameObject()->GetComponent<engine::Text>() : nullptr;
      if (text && gain->gameObject()->activeInHierarchy() && !text->text().empty()) return true;
    }
    return false;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return unitFigureShown() || run.Finished(); }, std::chrono::seconds(60)));
  EXPECT_GT(ResultUnitCardsRead(), 0) << "the result shows no unit's card";
  int32_t figures = 0;
  for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
    if (!icon->gameObject()->activeInHierarchy()) continue;
    std::vector<engine::Text*> texts = icon->gameObject()->GetComponentsInChildren<engine::Text>(false);
    for (const char* figure : {"Wrap/ExpGain", "Wrap/RemainExp"}) {
      engine::Transform* at = icon->transform()->Find(figure);
      const engine::Text* number = at ? at->gameObject()->GetComponent<engine::Text>() : nullptr;
      if (!number || !at->gameObject()->activeInHierarchy() || number->text().empty()) continue;
      ++figures;
      const engine::Rect f = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(at));
      bool captioned = false;
      for (const engine::Text* t : texts) {
        if (t == number || t->text().empty() || !engine::testing::readcheck::SaysSomething(t->text())) continue;
        const engine::Rect c = engine::CanvasLayout::CanvasRectOf(t->rectTransform());
        const bool row = c.yMin() < f.yMax() - 0.5f * f.height && f.yMin() < c.yMax() - 0.5f * f.height;
        if (!row || c.xMax() > f.xMin() + 2.0f || f.xMin() - c.xMax() > 20.0f) continue;
        captioned = true;
      }
      EXPECT_TRUE(captioned) << icon->gameObject()->name() << "'s " << figure << " \"" << number->text()
                             << "\" stands with nothing saying what it counts";
    }
  }
  EXPECT_GT(figures, 0) << "the result shows no unit's experience";
  // The unit cards fill their panel: side by side they span most of its width, each card drawn at
  // a size its figures read at, rather than a small row in a corner of an empty panel.
  {
    engine::Transform* panel = nullptr;
    float cardsX0 = 1e9f, cardsX1 = -1e9f, narrowest = 1e9f;
    for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
      engine::Transform* thumb = icon->gameObject()->activeInHierarchy() ? icon->transform()->Find("Wrap/Thumb") : nullptr;
      auto* rt = thumb ? dynamic_cast<engine::RectTransform*>(thumb) : nullptr;
      if (!rt) continue;
      const engine::Rect card = engine::CanvasLayout::ScreenRectOf(rt);
      cardsX0 = std::min(cardsX0, card.xMin());
      cardsX1 = std::max(cardsX1, card.xMax());
      narrowest = std::min(narrowest, card.width);
      for (engine::Transform* up = icon->transform(); up && !panel; up = up->parent())
        if (up->gameObject()->name() == "Page1") panel = up;
    }
    auto* panelRt = panel ? dynamic_cast<engine::RectTransform*>(panel) : nullptr;
    ASSERT_TRUE(panelRt) << "no unit card shows on the result's panel";
    const engine::Rect page = engine::CanvasLayout::ScreenRectOf(panelRt);
    EXPECT_GE(cardsX1 - cardsX0, 0.7f * page.width) << "the unit cards span " << cardsX1 - cardsX0 << " px of a panel " << page.width << " px wide";
    EXPECT_GE(narrowest, 0.18f * page.width) << "a unit card is drawn " << narrowest << " px wide on a panel " << page.width << " px wide";
  }
  // Each unit card names its unit at the size of the page's other lines, not in small print.
  for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
    if (!icon->gameObject()->activeInHierarchy()) continue;
    const std::vector<ArenaShownText> shown = ArenaShownTexts(icon->gameObject());
    if (const ArenaShownText* name = ArenaTextAt(shown, icon->transform()->Find("Wrap/Thumb/Unit/Name")))
      EXPECT_GE(name->em, kResultLeastNameEm) << icon->gameObject()->name() << "'s name \"" << name->text->text() << "\" is drawn at "
                                               << name->em << " px";
  }
  // The player's level-up, when the win brings one: its second line reads as one, the caption,
  // the old figure, the arrow and the new figure close together rather than spread over the row.
  auto levelUp = []() -> QvPlayerAcLevelUpPrefab* {
    for (QvPlayerAcLevelUpPrefab* up : engine::GameObject::FindObjectsOfType<QvPlayerAcLevelUpPrefab>())
      if (engine::GameObject* line = up->secondLineGORoot.Get(); line && line->activeInHierarchy() && up->extraDataToTex &&
                                                                   !up->extraDataToTex->text().empty())
        return up;
    return nullptr;
  };
  auto resultPageTwo = [] {
    for (CBR_BattleResultManager* result : engine::GameObject::FindObjectsOfType<CBR_BattleResultManager>())
      if (result->CurrentState() >= CBR_BattleResultManager::State::Page2) return true;
    return false;
  };
  RunUntil(&run, [&] { return levelUp() || resultPageTwo() || run.Finished(); }, std::chrono::seconds(60));
  if (levelUp()) {
    for (int i = 0; i < 30; ++i) Step();
    if (QvPlayerAcLevelUpPrefab* up = levelUp()) {
      const std::vector<ArenaShownText> shown = ArenaShownTexts(up->secondLineGORoot.Get());
      const ArenaShownText* caption = ArenaTextAt(shown, up->extraDataNameTex ? up->extraDataNameTex->transform() : nullptr);
      const ArenaShownText* from = ArenaTextAt(shown, up->extraDataFromTex ? up->extraDataFromTex->transform() : nullptr);
      const ArenaShownText* to = ArenaTextAt(shown, up->extraDataToTex ? up->extraDataToTex->transform() : nullptr);
      engine::Transform* arrow = up->secondLineGORoot->transform()->Find("Arrow");
      ASSERT_TRUE(caption && from && to) << "the level-up's second line shows its caption and both figures";
      ASSERT_TRUE(arrow && arrow->gameObject()->activeInHierarchy()) << "no arrow stands between the old figure and the new";
      const engine::Rect a = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(arrow));
      const float near = 0.06f * static_cast<float>(engine::Screen::width());
      EXPECT_LE(from->glyphs.x - caption->glyphs.xMax(), near) << "\"" << from->text->text() << "\" stands far after its caption";
      EXPECT_LE(a.xMin() - from->glyphs.xMax(), near) << "the old figure \"" << from->text->text() << "\" stands far before the arrow";
      EXPECT_LE(to->glyphs.x - a.xMax(), near) << "the new figure \"" << to->text->text() << "\" stands far after the arrow";
      EXPECT_GE(a.xMin(), from->glyphs.xMax() - 1.0f) << "the arrow runs over the old figure";
      EXPECT_GE(to->glyphs.x, a.xMax() - 1.0f) << "the arrow runs over the new figure";
    }
  }
  // The cards again once their figures have counted up to what the battle gave.
  auto countedUp = [] {
    for (CBR_BattleResultManager* result : engine::GameObject::FindObjectsOfType<CBR_BattleResultManager>())
      if (result->CurrentState() >= CBR_BattleResultManager::State::UnitIconAnimationDone) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return countedUp() || run.Finished(); }, std::chrono::seconds(120)));
  ResultUnitCardsRead();
  // The reward page the run turns to once the first page has played.
  auto rewardPage = [] {
    for (CBR_BattleResultManager* result : engine::GameObject::FindObjectsOfType<CBR_BattleResultManager>())
      if (result->CurrentState() >= CBR_BattleResultManager::State::Page2) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return rewardPage() || run.Finished(); }, std::chrono::seconds(120)));
  ASSERT_TRUE(rewardPage()) << "the run left the result before its reward page";
  for (int i = 0; i < 60; ++i) Step();
  ScreenRead("reward page", {}, kBattleLeastEm);
  std::string list;
  for (const auto& [fault, screen] : faults_) list += "\n  " + screen + " " + fault;
  EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults a player reads in " << GetParam() << ":" << list;
}

// The arena's match as a player reads it: the battle's HUD at the match's first player turn, then
// the result page over the match it ends, both players' names, titles and teams and the VS
// between them read apart.
TEST_P(EveryScreenReadsTest, TheArenaBattleAndItsResultPageRead) {
  StageRun run({StageRun::kArena, 60000, 30000});
  auto playerTurn = [&] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    return run.Step() == StageRun::EStep::Battle && ui && ui->UIState() == IB_BattleUI::EUIState::PlayerTurn;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return playerTurn() || run.Finished(); }, std::chrono::seconds(400)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  ASSERT_TRUE(playerTurn()) << "the arena's battle came to no player turn";
  // The enemy's banner stays its second of real time over the turn's start, then the player
  // reads the turn.
  for (int i = 0; i < 60; ++i) Step();
  for (int i = 0; i < 300; ++i) {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    engine::Transform* banner = ui ? ui->transform()->Find("EnemyMovingPanel/Wrap") : nullptr;
    if (!banner || !banner->gameObject()->activeSelf()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Step();
  }
  ScreenRead("arena battle", {}, kBattleLeastEm);
  // Each change of the tick flashes behind it; the tick and its caption read at the flash's
  // brightest, which while time passes lasts as long as the ticks run.
  float brightest = 0.0f;
  auto tickFlashing = [&] {
    CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
    engine::Transform* at = ui ? ui->transform()->Find("MenuBar/Bar/TickNotice") : nullptr;
    const engine::Image* notice = at ? at->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!notice || !notice->gameObject()->activeInHierarchy()) return false;
    brightest = std::max(brightest, notice->color().a);
    return notice->color().a >= 0.9f;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return tickFlashing() || run.Step() != StageRun::EStep::Battle || run.Finished(); },
                       std::chrono::seconds(400)));
  ASSERT_TRUE(tickFlashing()) << "no change of the tick flashed in the arena's battle (its brightest " << brightest << ")";
  {
    engine::Transform* bar = CBUI_Manager::Instance()->transform()->Find("MenuBar/Bar");
    ScreenRead("arena battle as its tick changes", {bar->gameObject()}, kBattleLeastEm);
  }
  auto resultPage = [] {
    for (CB_PvPResultScreen* screen : engine::GameObject::FindObjectsOfType<CB_PvPResultScreen>())
      if (!screen->RewardStarted()) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(&run, [&] { return (run.Step() == StageRun::EStep::PvpResult && resultPage()) || run.Finished(); },
                             std::chrono::seconds(400)))
      << "the run stopped at step " << static_cast<int32_t>(run.Step());
  ASSERT_EQ(run.Step(), StageRun::EStep::PvpResult);
  // The page as it stands before the player confirms it: the run is not stepped, so nothing presses.
  for (int i = 0; i < 20; ++i) Step();
  ASSERT_TRUE(resultPage());
  ScreenRead("arena result", {}, kBattleLeastEm);
  // Its heading stands in the screen's middle, and the players with what they carry (their
  // titles, the medal, the end tick) read at a phone's size.
  const float screenWidth = static_cast<float>(engine::Screen::width());
  for (CB_PvPResultScreen* screen : engine::GameObject::FindObjectsOfType<CB_PvPResultScreen>()) {
    const std::vector<ArenaShownText> texts = ArenaShownTexts(screen->gameObject());
    bool heading = false;
    for (const char* logo : {"ResultPage/VictoryLogo", "ResultPage/DefeatLogo"})
      if (const ArenaShownText* t = ArenaTextAt(texts, screen->transform()->Find(logo))) {
        heading = true;
        EXPECT_NEAR(t->glyphs.x + 0.5f * t->glyphs.width, 0.5f * screenWidth, 0.02f * screenWidth)
            << logo << " \"" << t->text->text() << "\" stands off the screen's middle";
      }
    EXPECT_TRUE(heading) << "the result page shows neither its victory nor its defeat";
    for (const char* part : {"ResultPage/AttackerName", "ResultPage/AttackerTitle/Name", "ResultPage/DefenderName",
                             "ResultPage/DefenderTitle/Name", "ResultPage/Medal/Name", "ResultPage/TickLabel", "ResultPage/Tick",
                             "ResultPage/AttackerTeam/Member0/Thumb/Name"})
      EXPECT_TRUE(ArenaTextAt(texts, screen->transform()->Find(part))) << part << " is not shown";
    for (const ArenaShownText& t : texts)
      EXPECT_GE(t.em, kArenaLeastEm) << engine::testing::readcheck::PathOf(t.text->gameObject()) << " \"" << t.text->text()
                                     << "\" is drawn at " << t.em << " px";
  }
  // The reward page the confirm leads to, once every reward on it has been revealed: the units'
  // portraits and hearts, the item views and the button's label.
  CB_PvPResultScreen* shown = nullptr;
  ASSERT_TRUE(RunUntil(&run, [&] {
    for (CB_PvPResultScreen* screen : engine::GameObject::FindObjectsOfType<CB_PvPResultScreen>())
      if (screen->RewardStarted()) shown = screen;
    return shown != nullptr || run.Finished();
  }, std::chrono::seconds(120)));
  ASSERT_TRUE(shown) << "the confirm never led to the reward page";
  engine::Ref<CB_PvPResultScreen> reward(shown);
  // The page's button is pressed as a player does, each press showing the next step, here rather
  // than by the run: the run's next press after the last reward would lead the page away before
  // it is read.
  int32_t rewardFrames = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (!reward || reward->CurrentState() >= CB_PvPResultScreen::State::AllRewardsShown) return true;
    if (++rewardFrames % 30 == 0) reward->OnRewardConfirm();
    return false;
  }, std::chrono::seconds(120)));
  ASSERT_TRUE(reward) << "the reward page went before it was read";
  // The team's portraits come in once their pictures have loaded, which on a loaded machine can
  // take more frames than the reveal: wait for them (a page that never shows one still fails below).
  auto shownIcons = [&] {
    int32_t n = 0;
    for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>())
      if (icon->gameObject()->GetComponentInParent<CB_PvPResultScreen>() && icon->gameObject()->activeInHierarchy()) ++n;
    return n;
  };
  // The run is not stepped meanwhile: its next press would lead the page away before it is read.
  RunUntil([&] { return !reward || shownIcons() > 0; }, std::chrono::seconds(60));
  ASSERT_TRUE(reward) << "the reward page went before it was read";
  for (int i = 0; i < 20; ++i) Step();
  ASSERT_TRUE(reward) << "the reward page went before it was read";
  ScreenRead("arena reward page", {}, kBattleLeastEm);
  {
    // The page spreads over the screen's width under its centred heading, every line at a
    // phone's size, and the medal's level stands under its pennant and its picture, centred
    // with them.
    engine::Transform* page = reward->transform()->Find("RewardPage");
    ASSERT_TRUE(page);
    const std::vector<ArenaShownText> texts = ArenaShownTexts(page->gameObject());
    const ArenaShownText* heading = ArenaTextAt(texts, page->Find("Heading"));
    ASSERT_TRUE(heading) << "the reward page shows no heading";
    EXPECT_NEAR(heading->glyphs.x + 0.5f * heading->glyphs.width, 0.5f * screenWidth, 0.02f * screenWidth)
        << "the heading \"" << heading->text->text() << "\" stands off the screen's middle";
    float left = screenWidth, right = 0.0f;
    for (const ArenaShownText& t : texts) {
      EXPECT_GE(t.em, kArenaLeastEm) << engine::testing::readcheck::PathOf(t.text->gameObject()) << " \"" << t.text->text()
                                     << "\" is drawn at " << t.em << " px";
      if (t.text->gameObject() == heading->text->gameObject() || page->Find("Confirm/Label") == t.text->transform()) continue;
      left = std::min(left, t.glyphs.x);
      right = std::max(right, t.glyphs.xMax());
    }
    EXPECT_LT(left, 0.15f * screenWidth) << "the page's lines start far from the screen's left";
    EXPECT_GT(right, 0.75f * screenWidth) << "the page's lines end at " << right << " px of the screen's " << screenWidth;
    engine::Transform* medal = page->Find("MedalView/Medal");
    ASSERT_TRUE(medal);
    const ArenaShownText* level = ArenaTextAt(texts, medal->Find("Level"));
    ASSERT_TRUE(level) << "the medal shows no level";
    auto screenRect = [](engine::Transform* t) {
      return engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t));
    };
    const engine::Rect flag = screenRect(medal->Find("Flag")), picture = screenRect(medal->Find("Base"));
    const engine::Vector2 at{level->glyphs.x + 0.5f * level->glyphs.width, level->glyphs.y + 0.5f * level->glyphs.height};
    EXPECT_TRUE(at.x >= flag.xMin() && at.x <= flag.xMax()) << "the medal's level \"" << level->text->text() << "\" stands aside of its pennant";
    EXPECT_LE(level->glyphs.yMax(), picture.yMin() + 1.0f) << "the medal's level is drawn over its picture";
    EXPECT_NEAR(at.x, picture.x + 0.5f * picture.width, 0.25f * picture.width) << "the medal's level stands aside of its picture";
  }
  // Each unit on it is its portrait with a heart drawn for its favourability, not a coloured
  // block with a name, and the button's label stands in its middle.
  int32_t icons = 0;
  for (CBR_UnitIcon* icon : engine::GameObject::FindObjectsOfType<CBR_UnitIcon>()) {
    if (!icon->gameObject()->GetComponentInParent<CB_PvPResultScreen>() || !icon->gameObject()->activeInHierarchy()) continue;
    ++icons;
    engine::Transform* thumb = icon->transform()->Find("Wrap/Thumb");
    EXPECT_TRUE(thumb && thumb->gameObject()->GetComponent<CUnitThumbView>()) << icon->gameObject()->name() << ": no portrait";
    engine::Transform* portrait = icon->transform()->Find("Wrap/Thumb/Icon");
    const engine::Image* picture = portrait ? portrait->gameObject()->GetComponent<engine::Image>() : nullptr;
    EXPECT_TRUE(picture && picture->sprite()) << icon->gameObject()->name() << ": the portrait draws no picture";
    engine::Transform* heart = icon->transform()->Find("Wrap/Favorability/Heart");
    const engine::Image* heartImage = heart ? heart->gameObject()->GetComponent<engine::Image>() : nullptr;
    EXPECT_TRUE(heartImage && heartImage->sprite()) << icon->gameObject()->name() << ": the heart is a plain square";
  }
  EXPECT_GT(icons, 0) << "the reward page shows none of the team";
  engine::Transform* confirm = reward->transform()->Find("RewardPage/Confirm/Label");
  const engine::Text* label = confirm ? confirm->gameObject()->GetComponent<engine::Text>() : nullptr;
  ASSERT_TRUE(label);
  EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleCenter);
  ExpectNoFault();
}

// The title as a fresh player first meets it, before the agreement is ticked or Enter pressed.
TEST_P(EveryScreenReadsTest, TheTitleReadsBeforeThePlayerEnters) { TitleRead(CPublisher::NoPublisher, "title"); }
// The PC edition draws its title at its own scale.
TEST_P(EveryScreenReadsTest, ThePcTitleReadsBeforeThePlayerEnters) { TitleRead(CPublisher::Steam, "PC title"); }

// The loading screen a player waits on between the lobby and a stage: its tip, its caption and
// its progress line, once it has faded in over the lobby with nothing left to fetch.
TEST_P(EveryScreenReadsTest, TheLoadingScreenReadsWhileItWaits) {
  Boot(CPublisher::NoPublisher, GetParam());
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60)));
  CLoadingScreen* loading = CGlobalManager::Loading();
  ASSERT_TRUE(loading);
  // The lobby's own load fades out first.
  ASSERT_TRUE(RunUntil([&] { return !loading->gameObject()->activeInHierarchy(); }, std::chrono::seconds(60)));
  CGlobalManager::Instance()->StartCoroutine(loading->FadeIn(CLoadingScreen::EMode::FULL));
  // Past the fade and the moment the screen lets an ended download's counts go.
  for (int i = 0; i < 180; ++i) Step();
  ASSERT_TRUE(loading->gameObject()->activeInHierarchy());
  ScreenRead("loading", {loading->gameObject()});
  // The line stands while a download is counted (the lobby may still be fetching a bundle), never
  // as a row of zeros that counts nothing.
  if (CUI_UGUITextView* line = loading->DownloadingTextView.Get())
    EXPECT_FALSE(line->gameObject()->activeInHierarchy() && line->m_text() == "(0=0) 0") << "the progress line counts nothing";
  // A counted line's glyphs stand side by side: glyphs drawn over their neighbours read as
  // other signs ("1" and "=" as one mark).
  if (CUI_UGUITextView* line = loading->DownloadingTextView.Get()) {
    loading->UpdateDownloadingTextView("(1=1) 10");
    std::vector<engine::Rect> glyphs;
    for (const auto& digit : line->Digit)
      if (digit && digit->gameObject()->activeSelf())
        if (auto* image = digit->gameObject()->GetComponent<engine::Image>())
          glyphs.push_back(engine::CanvasLayout::CanvasRectOf(image->rectTransform()));
    // Every sign but the blank has its glyph; the blank is a gap, never a mark that reads as a
    // decimal point ("(1=1).10").
    EXPECT_EQ(glyphs.size(), 7u) << "every sign of the line has its glyph, and the blank none";
    std::sort(glyphs.begin(), glyphs.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.x < b.x; });
    for (size_t i = 1; i < glyphs.size(); ++i)
      EXPECT_LE(glyphs[i - 1].x + glyphs[i - 1].width, glyphs[i].x + 0.5f) << "glyph " << i << " of the progress line lies on the one before it";
    if (glyphs.size() == 7u) {
      // The gap stands between the bracket and the size, one sign's room wide.
      const float step = glyphs[1].x - glyphs[0].x;
      EXPECT_NEAR(glyphs[5].x - glyphs[4].x, 2.0f * step, 0.5f) << "the gap before the size";
    }
  }
  ExpectNoFault();
}

// The first chapter's story, opened from the lobby as its stage opens it, read line by line: each
// line is read once its text is out, then passed on, for the first lines of the story.
TEST_P(EveryScreenReadsTest, TheChapterStoryReadsLineByLine) {
  ASSERT_NO_FATAL_FAILURE(EnterTheLobby());
  CGlobalManager::CStoryScene* scene = CGlobalManager::Story();
  ASSERT_TRUE(scene);
  scene->param.StoryID = "_Story_C1";
  scene->param.ChapterStageID = "_Stage_C1S4";
  scene->load();
  auto lineOut = []() -> QvStory_SingleDialogueController* {
    CStorySceneManager* manager = CStorySceneManager::Instance();
    QvStory_PrefabMasterController* player = manager ? manager->Player() : nullptr;
    QvStory_DialogGOManager* dialog = player ? player->dialogGOManager.Get() : nullptr;
    QvStory_SingleDialogueController* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
    engine::GameObject* next = box ? box->clickToShowNextDialogueButton.Get() : nullptr;
    return box && !box->finished && next && next->activeInHierarchy() && box->nextButtonClickArea ? box : nullptr;
  };
  int read = 0, patches = 0;
  for (; read < 4; ++read) {
    if (!RunUntil([&] { return lineOut() != nullptr; }, std::chrono::seconds(60))) break;
    for (int i = 0; i < 20; ++i) Step();
    QvStory_SingleDialogueController* box = lineOut();
    if (!box) break;
    SCOPED_TRACE("story line " + std::to_string(read + 1) + " \"" + box->fullInputContent + "\"");
    ScreenRead("story line " + std::to_string(read + 1) + " \"" + box->fullInputContent + "\"");
    patches += StoryLineDrawnRead(*box, *CStorySceneManager::Instance()->Player());
    box->nextButtonClickArea->SimulateClickOnce();
  }
  EXPECT_GT(read, 0) << "the story showed no line to read";
  // The chapter's first lines change the speakers' faces.
  EXPECT_GT(patches, 0) << "no line showed a face patch";
  ExpectNoFault();
}

// The first-visit tutorials the arena's pages show, every page of each as the lobby's box shows
// it, with its picture in: every line of its text reads, none past the box or the screen.
TEST_P(EveryScreenReadsTest, EveryPageOfTheArenasTutorialsReads) {
  ASSERT_NO_FATAL_FAILURE(EnterTheLobby());
  for (const char* key : {"ArenaPvPTutorial", "WantedBossTutorial"}) {
    std::vector<CUI_TutorialBox::TutorialPageData> pages = arenatutorial::Pages(key);
    ASSERT_FALSE(pages.empty()) << key << " has no pages";
    const size_t count = pages.size();
    CUI_TutorialBox* box = CGlobalManager::UIUtility()->TutorialBox(std::move(pages), nullptr);
    ASSERT_TRUE(box) << key;
    for (size_t page = 0; page < count; ++page) {
      box->currentIndex(static_cast<int32_t>(page));
      // Its opening played and its picture loaded.
      for (int i = 0; i < 60; ++i) Step();
      ScreenRead(std::string(key) + " page " + std::to_string(page + 1), {box->gameObject()});
    }
    box->Dismiss();
    for (int i = 0; i < 90; ++i) Step();
  }
  ExpectNoFault();
}

// The draw's machine as the player sees it: its body, rail and lever, the paper stacks beside it
// and every sheet it has typed out are drawn pictures, not blocks of colour.
void DrawMachineIsDrawn(QvCharacterLotteryMasterController& reveal) {
  std::vector<engine::Transform*> parts;
  for (const char* path : {"Machine", "Machine/Lever", "Machine/Slider", "Sides/Left", "Sides/Right"})
    parts.push_back(reveal.transform()->Find(path));
  if (engine::Transform* sheets = reveal.transform()->Find("Machine/Sheets"))
    for (int32_t i = 0; i < sheets->childCount(); ++i) parts.push_back(sheets->GetChild(i));
  int32_t sheetsOut = 0;
  for (engine::Transform* part : parts) {
    ASSERT_TRUE(part);
    const engine::Image* image = part->gameObject()->GetComponent<engine::Image>();
    if (!part->gameObject()->activeInHierarchy() || !image) continue;
    sheetsOut += part->parent() && part->parent()->gameObject()->name() == "Sheets" ? 1 : 0;
    EXPECT_TRUE(image->sprite()) << part->gameObject()->name() << " is a block of colour";
  }
  EXPECT_GT(sheetsOut, 0) << "no sheet is out of the machine";
}

// The skip that ends the new unit's presentation stands clear of the rarity ribbon (its medallion,
// stars and "new" mark) while both show; what it covers, or nothing.
std::optional<std::string> ExtraSkipOverTheRibbon(const QvCharacterLotteryMasterController& reveal,
                                                  const Qv_GetNewCharPrefabMasterController& shown) {
  const CUI_UGUIButton* skip = reveal.extraSkipButtonWhenPlayingGetCharAnimation.Get();
  const QvGetCharPrefab_RarityRibbonPlayer* ribbon = shown.ribbonPlayer.Get();
  if (!skip || !ribbon || !skip->gameObject()->activeInHierarchy()) return std::nullopt;
  const engine::Rect s = engine::CanvasLayout::ScreenRectOf(dynamic_cast<const engine::RectTransform*>(skip->transform()));
  for (const engine::GameObject* part : {ribbon->R3_Ribbon.Get(), ribbon->R4_Ribbon.Get(), ribbon->R5_Ribbon.Get(), ribbon->newUnitNoticeGO.Get()}) {
    if (!part || !part->activeInHierarchy()) continue;
    const engine::Rect r = engine::CanvasLayout::ScreenRectOf(dynamic_cast<const engine::RectTransform*>(part->transform()));
    if (s.xMin() < r.xMax() && r.xMin() < s.xMax() && s.yMin() < r.yMax() && r.yMin() < s.yMax())
      return "the extra skip at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") stands over the ribbon's " +
             part->name() + " at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
             std::to_string(r.height) + ")";
  }
  return std::nullopt;
}

// A unit draw as a player meets it, from the lottery page's single-draw button: the machine with
// its sheet out, the new unit's card, the sheet of results and the unit's detail opened from it,
// each read while the draw waits on it.
// The action facts on a unit's detail: each caption stands apart from its value, before it on its
// row or over it (the reach's caption over a range of two grades), so "AREA" and "Single" read as
// two words and not as one.
void DrawDetailCaptionsKeepAGap(const engine::GameObject* root) {
  const std::vector<ArenaShownText> texts = ArenaShownTexts(root);
  auto shownNamed = [&](const std::vector<std::string>& names) -> const ArenaShownText* {
    for (const ArenaShownText& t : texts)
      for (const std::string& n : names)
        if (t.text->gameObject()->name() == n && t.text->transform()->parent() &&
            t.text->transform()->parent()->gameObject()->name() == "ActionDescription")
          return &t;
    return nullptr;
  };
  struct Pair {
    std::vector<std::string> caption, value;
  } pairs[] = {
      {{"PhyDamageCap", "MagDamageCap", "EleDamageCap", "HealDamageCap"}, {"PhysicalDamage", "MagicDamage", "ElementalDamage", "Heal", "EmptyNumber"}},
      {{"TargetAreaCap"}, {"TargetAreaValue"}},
      {{"TargetActionDistanceCap"}, {"TargetActionDistanceValue"}},
  };
  for (const Pair& p : pairs) {
    const ArenaShownText* caption = shownNamed(p.caption);
    const ArenaShownText* value = shownNamed(p.value);
    ASSERT_TRUE(caption && value) << p.caption.front() << ": the caption or its value is not shown";
    // Rows are counted upwards: a caption over its value stands above the value's top.
    const float beside = value->glyphs.xMin() - caption->glyphs.xMax(), over = caption->glyphs.yMin() - value->glyphs.yMax();
    EXPECT_TRUE(beside >= 2.0f || over >= 2.0f)
        << "\"" << caption->text->text() << "\" runs into its value \"" << value->text->text() << "\" (" << beside
        << " px beside it, " << over << " px over it)";
  }
}

TEST_P(EveryScreenReadsTest, TheUnitDrawReadsFromTheMachineToTheUnitsDetail) {
  // The detail's title bar keeps its title below the phone's clock and notch, as the lobby's does.
  textTopMargin_ = engine::testing::ReadCheckOptions{}.noticeMarkMargin;
  DrawRun::Options options{"gpUnit"};
  options.resultFrames = 300;
  options.detailFrames = 150;
  DrawRun run(options);
  std::set<std::string> read;
  // Each screen is read once it has stood for a while: the detail once the results behind it
  // have faded out.
  auto readOnce = [&](const std::string& screen, int64_t& shownFrames, int64_t after = 20) {
    if (read.count(screen) || ++shownFrames < after) return;
    read.insert(screen);
    ScreenRead(screen);
  };
  int64_t machine = 0, card = 0, results = 0, detail = 0;
  std::optional<std::string> skipOverRibbon;
  auto walk = [&] {
    CLotterySceneManager* scene = CLotterySceneManager::Instance();
    QvCharacterLotteryMasterController* reveal = scene ? scene->Character.Reveal.Get() : nullptr;
    if (run.Step() == DrawRun::EStep::WaitResults && reveal && reveal->isWaitingForUserClick && reveal->Ejected() > 0 &&
        reveal->currentCharPlayIndex == 0 && !read.count("draw machine")) {
      readOnce("draw machine", machine);
      if (read.count("draw machine")) DrawMachineIsDrawn(*reveal);
    }
    Qv_GetNewCharPrefabMasterController* shown = Qv_GetNewCharPrefabMasterController::Instance();
    if (shown && shown->isRunning && shown->blockClickToRealUI && !shown->blockClickToRealUI->activeSelf())
      readOnce("new unit card", card);
    if (shown && shown->isRunning && reveal && !skipOverRibbon) skipOverRibbon = ExtraSkipOverTheRibbon(*reveal, *shown);
    if (run.Step() == DrawRun::EStep::ShowResults && scene && scene->ResultsShown()) readOnce("draw results", results, 150);
    if (run.Step() == DrawRun::EStep::ShowDetail && !read.count("unit detail from the results")) {
      readOnce("unit detail from the results", detail, 60);
      if (read.count("unit detail from the results") && scene && scene->Character.UnitDetailBox)
        DrawDetailCaptionsKeepAGap(scene->Character.UnitDetailBox->gameObject());
    }
    return run.Finished();
  };
  ASSERT_TRUE(RunUntilWithRun([&] { run.Frame(); }, walk, std::chrono::seconds(240))) << "at step " << static_cast<int32_t>(run.Step());
  EXPECT_FALSE(run.Failed());
  for (const char* screen : {"draw machine", "new unit card", "draw results", "unit detail from the results"})
    EXPECT_TRUE(read.count(screen)) << "the draw never showed its " << screen;
  EXPECT_FALSE(skipOverRibbon) << *skipOverRibbon;
  ExpectNoFault();
}

// The sheet of ten on a portrait phone: two rows of five cards that fill the screen's width, each
// card wide enough to see its unit and its name written large enough to read.
void DrawSheetCardsFillTheWidth(CLotterySceneManager& scene) {
  CLotteryScene_Unit_ItemList* list = scene.Character.ItemList.Get();
  ASSERT_TRUE(list);
  const float width = static_cast<float>(engine::Screen::width());
  int32_t cards = 0;
  for (const auto& ref : list->Items()) {
    CLotteryScene_Unit_ItemListItem* item = ref.Get();
    if (!item || !item->gameObject()->activeInHierarchy()) continue;
    ++cards;
    const engine::Rect card = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(item->transform()));
    const std::string name = item->Name ? item->Name->text() : std::string();
    EXPECT_GE(card.width, width / 6.0f) << name << "'s card is " << card.width << " px wide on a " << width << " px screen";
    EXPECT_GE(card.xMin(), -0.5f) << name << "'s card runs off the screen's left edge";
    EXPECT_LE(card.xMax(), width + 0.5f) << name << "'s card runs off the screen's right edge";
    const std::vector<ArenaShownText> shown = ArenaShownTexts(item->gameObject());
    const ArenaShownText* label = ArenaTextAt(shown, item->Name ? item->Name->transform() : nullptr);
    ASSERT_TRUE(label) << "a card shows no unit's name";
    // The list is drawn at a scale of its own, which the font's size does not tell: the glyphs do.
    EXPECT_GE(label->glyphs.height, 14.0f) << "the name \"" << name << "\" stands " << label->glyphs.height << " px tall";
  }
  EXPECT_EQ(cards, 10) << "the sheet shows each unit drawn on its own card";
}

// The detail opened from the sheet starts right under its title bar, as the lobby's unit detail
// does: no strip of the scene between the bar and the unit's picture, and the bar at the top edge.
void DrawDetailMeetsItsTitleBar(CLotterySceneManager& scene) {
  CL_TopMenu* top = scene.Character.TopMenu.Get();
  CL_UnitDetailBox* box = scene.Character.UnitDetailBox.Get();
  ASSERT_TRUE(top && top->Center && box && box->UnitDetail);
  engine::Transform* picture = box->UnitDetail->transform()->Find("Picture");
  ASSERT_TRUE(picture);
  const engine::Rect bar = engine::CanvasLayout::ScreenRectOf(top->Center.Get());
  const engine::Rect page = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(picture));
  const float height = static_cast<float>(engine::Screen::height());
  EXPECT_NEAR(bar.yMax(), height, 1.0f) << "the title bar does not stand at the screen's top edge";
  EXPECT_NEAR(page.yMax(), bar.yMin(), 1.0f) << "the unit's picture starts " << bar.yMin() - page.yMax()
                                              << " px under the title bar";
}

// A new player's draw of ten, from the page's draw-of-ten button with its tickets bought in the
// cost box: the machine with its ten sheets out, the sheet of ten results and a unit's detail
// opened from it, each read while the draw waits on it.
TEST_P(EveryScreenReadsTest, TheDrawOfTenReadsFromItsTenSheetsToTheSheetOfResults) {
  DrawRun::Options options{"gpUnit"};
  options.draws = 10;
  options.stepFrames = 12000;
  options.resultFrames = 600;
  options.detailFrames = 150;
  DrawRun run(options);
  std::set<std::string> read;
  auto readOnce = [&](const std::string& screen, int64_t& shownFrames, int64_t after = 20) {
    if (read.count(screen) || ++shownFrames < after) return;
    read.insert(screen);
    ScreenRead(screen);
  };
  int64_t machine = 0, opened = 0, results = 0, detail = 0;
  auto walk = [&] {
    CLotterySceneManager* scene = CLotterySceneManager::Instance();
    QvCharacterLotteryMasterController* reveal = scene ? scene->Character.Reveal.Get() : nullptr;
    if (run.Step() == DrawRun::EStep::WaitResults && reveal && reveal->isWaitingForUserClick) {
      if (reveal->Ejected() >= 10 && reveal->currentCharPlayIndex == 0) readOnce("draw machine with ten sheets", machine);
      if (reveal->currentCharPlayIndex >= 5) readOnce("draw machine half opened", opened);
    }
    // The sheet is read as it stands once its ten have popped in, turned over and burst their
    // raised break levels, which runs on for seconds after the thumbnails open their details.
    if (run.Step() == DrawRun::EStep::ShowResults && scene && scene->ResultsShown() && !read.count("sheet of ten results")) {
      readOnce("sheet of ten results", results, 480);
      if (read.count("sheet of ten results")) DrawSheetCardsFillTheWidth(*scene);
    }
    if (run.Step() == DrawRun::EStep::ShowDetail && scene && !read.count("unit detail from the ten results")) {
      readOnce("unit detail from the ten results", detail, 60);
      if (read.count("unit detail from the ten results")) DrawDetailMeetsItsTitleBar(*scene);
    }
    return run.Finished();
  };
  ASSERT_TRUE(RunUntilWithRun([&] { run.Frame(); }, walk, std::chrono::seconds(280))) << "at step " << static_cast<int32_t>(run.Step());
  EXPECT_FALSE(run.Failed());
  EXPECT_EQ(CGlobalManager::Lottery()->param.Units.size(), 10u);
  for (const char* screen : {"draw machine with ten sheets", "draw machine half opened", "sheet of ten results", "unit detail from the ten results"})
    EXPECT_TRUE(read.count(screen)) << "the draw of ten never showed its " << screen;
  ExpectNoFault();
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreenReadsTest, ::testing::Values("zh-cn", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
