// Every label of every shipped template and scene, laid out in its box in each language of the
// sample as the client lays it out: the text of its localisation id (or its own text), the
// language's font, size and best-fit range. None may cut a word in two: a text that does not fit
// shrinks within its best-fit range or breaks between words (or, in Chinese, between characters).
// No button of them writes a lone letter or sign where its picture belongs. The names the pages
// write at run time, and the captions and formatted messages they pick from the texts, are laid
// out the same way in the labels that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Screen.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLineBreaks.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/views/CDownloadPage.h"
#include "ui/widgets/CLocalization_UIText.h"
#include "ui/widgets/CUI_KanjiPunctuationBreaker.h"
#include "data/CB_Database_Localization.h"

namespace {

namespace fs = std::filesystem;

class ShippedLabelsTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // The shipped client's screen.
    engine::Screen::ResetForTests();
    // The client's own built-in assets: the fonts with their faces and the compiled tables.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Resources::ClearCache();
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }

  // The templates and scenes of the sample content, each as the object trees the client makes.
  static std::vector<std::pair<std::string, std::vector<std::shared_ptr<engine::ObjectTemplate>>>> Shipped() {
    std::vector<std::pair<std::string, std::vector<std::shared_ptr<engine::ObjectTemplate>>>> out;
    std::vector<fs::path> files;
    for (const char* folder : {"builtin", "bundles"})
      for (const auto& e : fs::recursive_directory_iterator(fs::path(CLIENT_CONTENT_DIR) / folder)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".template.yaml") || name.ends_with(".scene.yaml")) files.push_back(e.path());
      }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      const std::string name = file.filename().string();
      std::string error;
      std::vector<std::shared_ptr<engine::ObjectTemplate>> trees;
      if (name.ends_with(".template.yaml")) {
        if (auto t = engine::ObjectTemplate::Parse(name, text.str(), file.string(), error)) trees.push_back(t);
      } else if (auto scene = engine::SceneAsset::Parse(name, text.str(), file.string(), error)) {
        trees = scene->roots();
      }
      EXPECT_TRUE(error.empty()) << file << ": " << error;
      out.emplace_back(fs::relative(file, CLIENT_CONTENT_DIR).string(), std::move(trees));
    }
    return out;
  }

  // The canvas as a scaler sizes it on the client's screen: its scale, and the screen's size in
  // its units.
  static void FitToScreen(engine::Canvas* canvas, engine::CanvasScaler* scaler) {
    const auto w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const float scale = scaler->ScaleFor(w, h);
    canvas->scaleFactor(scale);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform())) {
      rect->anchorMin({0.5f, 0.5f});
      rect->anchorMax({0.5f, 0.5f});
      rect->sizeDelta({w / scale, h / scale});
    }
  }

  // An inactive holder standing for the lobby's canvas on the client's screen, holding a copy of
  // the tree laid out in it at the canvas's scale; none of its components wakes. A canvas of the
  // copy with a scaler of its own takes the scale and size that scaler gives the screen.
  static engine::GameObject* LayOutOnScreen(const engine::ObjectTemplate& tree) {
    engine::GameObject* holder = engine::GameObject::CreateUI("holder");
    holder->SetActive(false);
    auto* screen = holder->AddComponent<engine::Canvas>();
    auto* scaler = holder->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({1920, 1080});
    scaler->matchWidthOrHeight(0);
    FitToScreen(screen, scaler);
    engine::GameObject* copy = tree.Instantiate(holder->transform());
    for (engine::Canvas* canvas : copy->GetComponentsInChildren<engine::Canvas>(true)) {
      if (auto* own = canvas->gameObject()->GetComponent<engine::CanvasScaler>())
        FitToScreen(canvas, own);
      else if (engine::Transform* up = canvas->transform()->parent())
        if (engine::Canvas* outer = up->gameObject()->GetComponentInParent<engine::Canvas>())
          canvas->scaleFactor(outer->scaleFactor());
    }
    return holder;
  }

  // How a text shown in a label breaks badly there, laid out as the label lays it out: it cuts a
  // word (a wrapping label) or, in Chinese, begins or ends a line where the kanji punctuation
  // breaker forbids, or (when asked) a line of it falls below the box and is cut off; empty when
  // it breaks well.
  static std::string BadBreak(engine::Text* text, const std::string& shown, const std::string& lang,
                              bool lostLines = false) {
    text->text(shown);
    const engine::TextGenerator& layout = text->cachedTextGenerator();
    const std::u16string units = engine::TextLineBreaks::ToUtf16(shown);
    std::vector<int32_t> starts;
    for (const engine::UILineInfo& line : layout.lines()) starts.push_back(line.startCharIdx);
    const bool cut = text->horizontalOverflow() == engine::HorizontalWrapMode::Wrap &&
                     engine::TextLineBreaks::CutsAWord(units, layout.characters(), layout.lines());
    const bool illegal = lang == "zh-cn" && CUI_KanjiPunctuationBreaker::FindBreak(units, starts) >= 0;
    // A truncating label draws no glyph past its last whole line.
    const bool lost = lostLines && text->verticalOverflow() == engine::VerticalWrapMode::Truncate &&
                      layout.quads().size() < layout.characters().size();
    if (!cut && !illegal && !lost) return {};
    auto* box = dynamic_cast<engine::RectTransform*>(text->transform());
    const engine::Vector2 size = box ? box->rect().size() : engine::Vector2{};
    return "\"" + shown + "\" in " + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y)) + " at " +
           std::to_string(static_cast<int>(layout.fontSizeUsedForBestFit())) +
           (cut ? " cuts a word" : illegal ? " breaks where punctuation may not" : " loses a line below its box");
  }

  static std::string PathOf(engine::Transform* t, engine::Transform* root) {
    std::string path = t->gameObject()->name();
    for (engine::Transform* p = t->parent(); p && p != root; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
  }
};

TEST_F(ShippedLabelsTest, NoLabelOfAShippedTemplateCutsAWordInEitherLanguage) {
  const auto shipped = Shipped();
  ASSERT_FALSE(shipped.empty());
  std::vector<std::string> cut;
  bool sawBottomMenu = false;  // the label the fault was first seen on
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    StepFrames(3);
    ASSERT_TRUE(ui->FontMedium->HasFaces()) << "the built-in fonts draw with their faces";
    for (const auto& [file, trees] : shipped) {
      for (const auto& tree : trees) {
        engine::GameObject* holder = LayOutOnScreen(*tree);
        engine::GameObject* copy = holder->transform()->GetChild(0)->gameObject();
        for (engine::Text* text : copy->GetComponentsInChildren<engine::Text>(true)) {
          if (auto* localised = text->gameObject()->GetComponent<CLocalization_UIText>())
            localised->OnLanguageChanged(lang, true);
          else if (auto* font = text->gameObject()->GetComponent<CLocalization_UIFont>())
            font->OnLanguageChanged(lang);
          if (text->text().empty() || text->horizontalOverflow() != engine::HorizontalWrapMode::Wrap) continue;
          const engine::TextGenerator& layout = text->cachedTextGenerator();
          sawBottomMenu = sawBottomMenu || (std::string(lang) == "en" && text->text() == "STORAGE" &&
                                            PathOf(text->transform(), holder->transform()).ends_with("BottomMenu/MenuButtons/Units/Label"));
          if (!engine::TextLineBreaks::CutsAWord(engine::TextLineBreaks::ToUtf16(text->text()), layout.characters(), layout.lines()))
            continue;
          auto* box = dynamic_cast<engine::RectTransform*>(text->transform());
          const engine::Vector2 size = box ? box->rect().size() : engine::Vector2{};
          cut.push_back(std::string(lang) + " " + file + " " + PathOf(text->transform(), holder->transform()) + " \"" +
                        text->text() + "\" in " + std::to_string(static_cast<int>(size.x)) + "x" +
                        std::to_string(static_cast<int>(size.y)) + " at " +
                        std::to_string(static_cast<int>(layout.fontSizeUsedForBestFit())));
        }
        engine::Object::DestroyImmediate(holder);
      }
    }
  }
  EXPECT_TRUE(sawBottomMenu) << "the bottom menu's labels were laid out in English";
  std::string list;
  for (const auto& line : cut) list += "\n  " + line;
  EXPECT_TRUE(cut.empty()) << cut.size() << " labels cut a word:" << list;
}

// A count or a stamp the game fills in stands where its box puts it: a stamp's words in the middle of
// its plate, a count on the middle line of the row its icon stands on (not up in its top corner).
TEST_F(ShippedLabelsTest, AFilledTextStandsWhereItsBoxPutsIt) {
  enum class Across { Left, Middle };
  struct Placed {
    const char* file;   // under the content folder
    const char* path;   // the end of the text's path in its tree
    const char* shown;  // what the game writes there
    Across across;
  };
  const std::vector<Placed> placed = {
      {"bundles/ui_battle/_BattleSystemUI_VictoryStamp.template.yaml", "Stamp/Label", "STAGE CLEAR", Across::Middle},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "MenuBar/Bar/Drops/Number", "0", Across::Left},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "MenuBar/Bar/Drops/Number", "120", Across::Left},
  };
  ui->RunChangeLanguage("en");
  ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == "en"; }));
  StepFrames(3);
  const auto shipped = Shipped();
  for (const Placed& p : placed) {
    SCOPED_TRACE(std::string(p.file) + " " + p.path + " \"" + p.shown + "\"");
    const auto file = std::find_if(shipped.begin(), shipped.end(), [&](const auto& f) { return f.first == p.file; });
    ASSERT_NE(file, shipped.end());
    ASSERT_EQ(file->second.size(), 1u);
    engine::GameObject* holder = LayOutOnScreen(*file->second.front());
    engine::Text* text = nullptr;
    for (engine::Text* t : holder->GetComponentsInChildren<engine::Text>(true))
      if (("/" + PathOf(t->transform(), holder->transform())).ends_with(std::string("/") + p.path)) text = t;
    ASSERT_TRUE(text);
    if (auto* font = text->gameObject()->GetComponent<CLocalization_UIFont>()) font->OnLanguageChanged("en");
    text->text(p.shown);
    auto* box = dynamic_cast<engine::RectTransform*>(text->transform());
    ASSERT_TRUE(box);
    const engine::Canvas* canvas = text->gameObject()->GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& q : text->cachedTextGenerator().quads()) {
      left = std::min(left, q[0].x / scale);
      right = std::max(right, q[1].x / scale);
      top = std::max(top, q[0].y / scale);
      bottom = std::min(bottom, q[3].y / scale);
    }
    ASSERT_LT(left, right) << "nothing drawn";
    const engine::Rect r = box->rect();
    EXPECT_NEAR((top + bottom) / 2.0f, r.y + r.height / 2.0f, r.height * 0.12f) << "off the box's middle line";
    if (p.across == Across::Middle)
      EXPECT_NEAR((left + right) / 2.0f, r.x + r.width / 2.0f, r.width * 0.02f) << "off the box's middle";
    else
      EXPECT_NEAR(left, r.x, r.width * 0.1f) << "away from the box's start, beside its icon";
    engine::Object::DestroyImmediate(holder);
  }
}

// A figure the game writes with nothing around it to tell what it counts (a skill's charge under
// the portrait, the chapter's number on its plate) has a caption beside it, in the player's language.
TEST_F(ShippedLabelsTest, AFigureTheGameFillsInHasItsCaptionBesideIt) {
  struct Figure {
    const char* file;  // under the content folder
    const char* path;  // the end of the figure's path in its tree
  };
  const std::vector<Figure> figures = {
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "PlayerTurnPanel/SkillBarGameObject/SkillCoolDownText"},
      {"bundles/scenes_battle/BattleResultNew.scene.yaml", "Page1/LevelData/StageIcon/ChapterNumber"},
      // a unit's character story lists its stages as the stage select does
      {"builtin/lobby/_LobbyPrefab_UnitList.template.yaml", "Stages/Viewport/Content/Item/Battle/TeamLevel"},
      {"builtin/lobby/_LobbyPrefab_UnitList.template.yaml", "Stages/Viewport/Content/Item/Battle/Stamina"},
  };
  const auto shipped = Shipped();
  std::map<std::string, std::string> captionIn;  // "<file> <path>" -> the caption of the first language
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    StepFrames(3);
    for (const Figure& f : figures) {
      SCOPED_TRACE(std::string(lang) + " " + f.file + " " + f.path);
      const auto file = std::find_if(shipped.begin(), shipped.end(), [&](const auto& e) { return e.first == f.file; });
      ASSERT_NE(file, shipped.end());
      std::string caption;
      bool found = false;
      for (const auto& tree : file->second) {
        engine::GameObject* holder = LayOutOnScreen(*tree);
        for (engine::Text* figure : holder->GetComponentsInChildren<engine::Text>(true)) {
          if (!("/" + PathOf(figure->transform(), holder->transform())).ends_with(std::string("/") + f.path)) continue;
          found = true;
          engine::Transform* row = figure->transform()->parent();
          for (engine::Text* other : row->gameObject()->GetComponentsInChildren<engine::Text>(true)) {
            if (other == figure || other->transform()->parent() != row || !other->gameObject()->activeSelf()) continue;
            auto* localised = other->gameObject()->GetComponent<CLocalization_UIText>();
            if (!localised) continue;
            localised->OnLanguageChanged(lang, true);
            if (!other->text().empty()) caption = other->text();
          }
        }
        engine::Object::DestroyImmediate(holder);
      }
      ASSERT_TRUE(found);
      EXPECT_FALSE(caption.empty()) << "no caption beside the figure";
      const std::string key = std::string(f.file) + " " + f.path;
      if (captionIn.count(key)) EXPECT_NE(caption, captionIn[key]) << "the caption does not follow the language";
      captionIn[key] = caption;
    }
  }
}

// The magic bar is one currency with one name: the store's tab, the magic-bar box and the
// messages that offer to pay with magic bars call it by its item's name, in every language.
TEST_F(ShippedLabelsTest, EveryTextThatOffersMagicBarsCallsThemByTheItemsName) {
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    const std::string name = lower(CLocalizationManager::GetString(std::string_view("Item._Item_Bar_MagicAny.Name")));
    ASSERT_FALSE(name.empty()) << lang;
    for (const char* id : {"Label.MagicBars", "Lobby.Setting.MagicBarInfoBox", "Lobby.CostBox.ItemNotEnoughFormat",
                           "Lobby.Forge.ConfirmInstantWeapon", "Lobby.Lottery.TicketNotEnough", "Lobby.FirstTimeIAP.Price"}) {
      const std::string text = CLocalizationManager::GetString(std::string_view(id));
      EXPECT_NE(lower(text).find(name), std::string::npos) << lang << " " << id << ": " << text;
    }
  }
}

// A lone letter or sign a button writes stands where its picture belongs (a cross to close, a
// question mark for help, arrows to page, a cog, a copy mark...), as does the word a template once
// wrote in place of a guide's picture. Every button of every shipped template and scene draws its
// mark as a picture; texts a localisation id fills are the language's own and not looked at.
TEST_F(ShippedLabelsTest, NoButtonOfAShippedTemplateWritesAStandInMarkForItsPicture) {
  const auto shipped = Shipped();
  ASSERT_FALSE(shipped.empty());
  const std::vector<std::string> marks = {"C", "P", "*", "i", "!", "X", "x", "?", ">", "<", "NPC"};
  std::vector<std::string> found;
  size_t buttons = 0;
  for (const auto& [file, trees] : shipped) {
    for (const auto& tree : trees) {
      const auto& nodes = tree->nodes();
      std::vector<bool> onButton(nodes.size(), false);
      std::vector<std::string> path(nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        const bool hasParent = node.parent >= 0;
        path[i] = hasParent ? path[static_cast<size_t>(node.parent)] + "/" + node.name : node.name;
        onButton[i] = hasParent && onButton[static_cast<size_t>(node.parent)];
        bool localised = false;
        for (const auto& entry : node.components) {
          if (entry.typeName.find("Button") != std::string::npos) onButton[i] = true;
          localised = localised || entry.typeName == "CLocalization_UIText";
        }
        if (!onButton[i] || localised) continue;
        ++buttons;
        for (const auto& entry : node.components) {
          auto* text = dynamic_cast<const engine::Text*>(entry.prototype.get());
          if (!text) continue;
          std::string shown = text->text();
          shown.erase(0, shown.find_first_not_of(" \n"));
          shown.erase(shown.find_last_not_of(" \n") + 1);
          if (std::find(marks.begin(), marks.end(), shown) != marks.end())
            found.push_back(file + " " + path[i] + " \"" + shown + "\"");
        }
      }
    }
  }
  EXPECT_GT(buttons, 100u) << "the templates' buttons were found";
  std::string list;
  for (const auto& line : found) list += "\n  " + line;
  EXPECT_TRUE(found.empty()) << found.size() << " buttons write a stand-in mark:" << list;
}

// Names the pages write at run time (units, items and weapons, stages, skills, artifacts, store
// products, books and their pages, missions) come from the sample's texts, not from the
// templates, so the check above never sees them in their labels.
// Every name of each kind, in each language, is laid out in the narrowest labels that show that
// kind, with their font, size and best-fit range: none may cut a word (Latin), begin or end a
// line where the kanji punctuation breaker forbids (Chinese), or lose a line below its box.
TEST_F(ShippedLabelsTest, NoNameTheCodeWritesCutsAWordInTheLabelsThatShowIt) {
  struct NameLabel {
    const char* file;    // under the content folder
    const char* path;    // the end of the label's path in its tree
    std::vector<std::string> kinds;  // the text categories whose names it shows
  };
  const std::vector<NameLabel> labels = {
      {"builtin/lobby/Lobby_Shell.template.yaml", "TeamStamina/MainView/Member/Name", {"Unit"}},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "UnitQueue/ElementTemplate/Wrap/UnitIcon/Name", {"Unit"}},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "UnitName", {"Unit"}},
      {"builtin/battle/_prefab_DungeonView.template.yaml", "UnitSelect/Members/M0/Thumb/Unit/Name", {"Unit"}},
      {"builtin/lobby/Lobby_StorePage.template.yaml", "Character/List/Content/Row/Ordinary/Tint/Char/CharName", {"Unit"}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "History/Scroll/Rows/Row/CharacterName", {"Unit"}},
      {"builtin/lobby/Lobby_ForgePage.template.yaml", "ForgeItemList/List/Viewport/CardPool/Card/Wrap/Name", {"Item"}},
      {"builtin/lobby/Lobby_FriendSupportPage.template.yaml", "WeaponPart/Deck/Item0/View/Name", {"Item"}},
      {"builtin/lobby/Lobby_WarehousePage.template.yaml", "WeaponFieldGuide/List/Card/Holder/Name", {"Item"}},
      {"builtin/lobby/Lobby_StageSelectPage.template.yaml", "Content/Item/Story/StageName", {"Stage"}},
      {"builtin/lobby/Lobby_StageSelectPage.template.yaml", "Content/Item/Battle/StageName", {"Stage"}},
      {"builtin/lobby/_StageSelect_StagePanel_StageListItem_Main.template.yaml", "Name", {"Stage"}},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "StageContent/StageName", {"Stage"}},
      {"bundles/ui_battle/_prefab_BattleHUD.template.yaml", "MenuBar/Bar/StageName", {"Stage"}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "CharView/Info/ActiveSkillName", {"Card"}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "CharView/Info/PassiveSkillName", {"Card"}},
      {"builtin/lobby/Lobby_ForgePage.template.yaml", "Container/Templates/Card/Name", {"Item"}},
      {"builtin/lobby/_EventPassItem_Winter.template.yaml", "Weapons/W0/Name", {"Item"}},
      {"builtin/lobby/_EventPassItem_Relic.template.yaml", "Weapons/W0/Name", {"Item"}},
      {"builtin/battle/_prefab_DungeonView.template.yaml", "ArtifactSelect/Panels/Panel/Name", {"Artifact"}},
      {"builtin/lobby/BundleSale_Daily.template.yaml", "Content/Card0/Name", {"_Product"}},
      {"builtin/lobby/Lobby_WarehousePage.template.yaml", "Bookshelf/Shelf/Row/Book0/Name", {"BookShelf"}},
      {"builtin/lobby/Lobby_WarehousePage.template.yaml", "BookDetail/Pages/Row/Name", {"BookPage"}},
      {"builtin/lobby/Lobby_MissionPage.template.yaml", "List/Content/Row/Name", {"Mission"}},
      {"builtin/lobby/EventPage_Duties.template.yaml", "MissionList/List/Content/Row/Name", {"Mission"}},
      {"builtin/lobby/EventPage_Spring.template.yaml", "MissionList/List/Content/Row/Name", {"Mission"}},
  };
  const auto shipped = Shipped();
  const auto table = CB_Database_Localization::Get();
  ASSERT_TRUE(table);
  std::vector<std::string> broken;
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    StepFrames(3);
    // Every "<kind>/<id>/Name" text of the language, by kind.
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [key, byLanguage] : table->Cache) {
      const size_t first = key.find('\x1f'), last = key.rfind('\x1f');
      if (first == std::string::npos || first == last || key.substr(last + 1) != "Name" ||
          key.find('\x1f', first + 1) != last)
        continue;
      const auto it = byLanguage.find(lang);
      if (it != byLanguage.end() && it->second && it->second->Value && !it->second->Value->empty())
        names[key.substr(0, first)].emplace_back(*it->second->Value);
    }
    for (const NameLabel& label : labels) {
      const auto file = std::find_if(shipped.begin(), shipped.end(), [&](const auto& f) { return f.first == label.file; });
      ASSERT_NE(file, shipped.end()) << label.file;
      ASSERT_EQ(file->second.size(), 1u) << label.file;
      engine::GameObject* holder = LayOutOnScreen(*file->second.front());
      std::vector<engine::Text*> found;
      for (engine::Text* text : holder->GetComponentsInChildren<engine::Text>(true))
        if (("/" + PathOf(text->transform(), holder->transform())).ends_with(std::string("/") + label.path)) found.push_back(text);
      EXPECT_FALSE(found.empty()) << label.file << " has no label " << label.path;
      for (engine::Text* text : found) {
        if (auto* font = text->gameObject()->GetComponent<CLocalization_UIFont>()) font->OnLanguageChanged(lang);
        for (const std::string& kind : label.kinds) {
          EXPECT_FALSE(names[kind].empty()) << "the sample names no " << kind << " in " << lang;
          for (const std::string& name : names[kind])
            if (std::string why = BadBreak(text, name, lang, true); !why.empty())
              broken.push_back(std::string(lang) + " " + label.file + " " + label.path + " " + why);
        }
      }
      engine::Object::DestroyImmediate(holder);
    }
  }
  std::string list;
  for (const auto& line : broken) list += "\n  " + line;
  EXPECT_TRUE(broken.empty()) << broken.size() << " names break badly:" << list;
}

// Captions and messages the pages pick from the texts at run time (a button's caption that follows
// a mode, a panel's title, a count or a level formatted with its values) are not in the templates
// either. Each, formatted as its page formats it with sample values, is laid out in the label that
// shows it, in both languages; none may lose a line below its box either (a count wrapped under
// its caption and cut off reads as no count at all).
TEST_F(ShippedLabelsTest, NoCaptionOrMessageTheCodeWritesCutsAWordInTheLabelsThatShowIt) {
  using Value = CompositeFormat::Value;
  struct CaptionLabel {
    const char* file;             // under the content folder
    const char* path;             // the end of the label's path in its tree
    const char* id;               // the text's dotted id
    std::vector<Value> values;    // what the page formats into it
    const char* after = "";       // what the page writes after it
    bool oneLine = false;         // a short name that reads as one: never broken between its words
  };
  const std::vector<CaptionLabel> labels = {
      {"builtin/lobby/Lobby_TeamPage.template.yaml", "Main/RaiseMenu/Label", "Lobby.TeamFormation.Main.RaisePage", {}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "Milestone/Window/Title", "Lobby.Lottery.Milestone.Title", {}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "Milestone/Window/Store/Label", "Lobby.Lottery.Milestone.Store", {}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "History/Heading", "Lobby.Lottery.History.Title", {}},
      {"builtin/lobby/Lobby_LotteryPage.template.yaml", "History/NoHistory", "Lobby.Lottery.History.NoHistory", {}},
      {"builtin/lobby/Lobby_GuildPage.template.yaml", "NoGuild/GuildJoin/ApplyingCount", "Lobby.Guild.ApplyingCount", {Value(10), Value(10)}},
      {"builtin/lobby/Lobby_ForgePage.template.yaml", "ForgeRequest/FurnaceLevel/Slots", "Forge.Forging", {}, ": 3/5"},
      {"builtin/lobby/_StageSelect_StageDetail.template.yaml", "SkipCount", "StageSelect.Skip.SkipCount", {Value(12), Value(30)}},
      {"builtin/lobby/_StageSelectSubPage_Main.template.yaml", "ExploreAttachment/Level", "Lobby.StageSelect.Explore.Level", {Value(10)}},
      {"builtin/lobby/Lobby_ArenaPage.template.yaml", "Frame/Switch/Text", "Lobby.ArenaPvE.SwitchTopGuild", {}},
      {"builtin/lobby/Lobby_ArenaPage.template.yaml", "Frame/Switch/Text", "Lobby.ArenaPvE.SwitchTopSolo", {}},
      {"builtin/lobby/_LobbyPrefab_UnitLevelUp.template.yaml", "Wrap/UnitData/Exp/ToNext", "Lobby.TeamFormation.UnitDetail.ExpToNextLv", {Value(12345.0f)}},
      {"builtin/lobby/_LobbyPrefab_UnitLevelUp.template.yaml", "Wrap/UnitData/Exp/ToNext", "Lobby.TeamFormation.UnitDetail.MaxLvAlready", {}},
      // A team's own name in the home page's player panel: "Team" and its number on one line.
      {"builtin/lobby/Lobby_Shell.template.yaml", "TeamStamina/TeamName", "Lobby.TeamFormation.TeamFormation.DefaultTeamName", {Value(1)}, "", true},
      {"builtin/lobby/Lobby_Shell.template.yaml", "TeamStamina/TeamName", "Lobby.TeamFormation.TeamFormation.DefaultTeamName", {Value(10)}, "", true},
  };
  const auto shipped = Shipped();
  std::vector<std::string> broken;
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    StepFrames(3);
    for (const CaptionLabel& label : labels) {
      SCOPED_TRACE(std::string(lang) + " " + label.id);
      const std::string format = CLocalizationManager::GetString(std::string_view(label.id));
      ASSERT_FALSE(format.empty());
      ASSERT_NE(format, label.id) << "the sample's texts hold it";
      const std::string shown = CompositeFormat::FormatLenient(format, label.values) + label.after;
      const auto file = std::find_if(shipped.begin(), shipped.end(), [&](const auto& f) { return f.first == label.file; });
      ASSERT_NE(file, shipped.end()) << label.file;
      ASSERT_EQ(file->second.size(), 1u) << label.file;
      engine::GameObject* holder = LayOutOnScreen(*file->second.front());
      size_t found = 0;
      for (engine::Text* text : holder->GetComponentsInChildren<engine::Text>(true)) {
        if (!("/" + PathOf(text->transform(), holder->transform())).ends_with(std::string("/") + label.path)) continue;
        ++found;
        if (auto* font = text->gameObject()->GetComponent<CLocalization_UIFont>()) font->OnLanguageChanged(lang);
        if (std::string why = BadBreak(text, shown, lang, true); !why.empty())
          broken.push_back(std::string(lang) + " " + label.file + " " + label.path + " " + why);
        // A break between words is no cut, yet a short name broken in two reads as two things; and
        // kept on one line, it stays inside its box.
        if (label.oneLine) {
          const engine::TextGenerator& layout = text->cachedTextGenerator();
          auto* box = dynamic_cast<engine::RectTransform*>(text->transform());
          const float width = box ? box->rect().width : 0.0f;
          if (layout.lines().size() > 1)
            broken.push_back(std::string(lang) + " " + label.file + " " + label.path + " \"" + shown + "\" takes " +
                             std::to_string(layout.lines().size()) + " lines");
          else if (layout.preferredWidth() > width + 0.5f)
            broken.push_back(std::string(lang) + " " + label.file + " " + label.path + " \"" + shown + "\" is " +
                             std::to_string(static_cast<int>(layout.preferredWidth())) + " wide in a box of " +
                             std::to_string(static_cast<int>(width)));
        }
      }
      EXPECT_GT(found, 0u) << label.file << " has no label " << label.path;
      engine::Object::DestroyImmediate(holder);
    }
  }
  std::string list;
  for (const auto& line : broken) list += "\n  " + line;
  EXPECT_TRUE(broken.empty()) << broken.size() << " captions break badly:" << list;
}

}  // namespace

// The start-up download page's unit cards are written by the page from the texts, not by the
// template: each card, turned to as the page turns, reads in the player's language (no Chinese on
// an English card) and fits its labels without a word cut or a line lost below the box.
TEST_F(ShippedLabelsTest, TheDownloadPagesUnitCardsReadInThePlayersLanguageAndFit) {
  const auto shipped = Shipped();
  const auto file = std::find_if(shipped.begin(), shipped.end(),
                                 [](const auto& f) { return f.first == "builtin/prepare/_Prefab_DownloadPage.template.yaml"; });
  ASSERT_NE(file, shipped.end());
  ASSERT_EQ(file->second.size(), 1u);
  std::vector<std::string> wrong;
  for (const char* lang : {"zh-cn", "en"}) {
    ui->RunChangeLanguage(lang);
    ASSERT_TRUE(StepUntil([&] { return ui->FontMedium && CPlayerSetting::Language() == lang; }));
    StepFrames(3);
    engine::GameObject* holder = LayOutOnScreen(*file->second.front());
    auto* page = holder->GetComponentInChildren<CDownloadPage>(true);
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->CharIds.empty());
    for (size_t i = 0; i < page->CharIds.size(); ++i) {
      page->currentCharIndex(static_cast<int32_t>(i));
      const std::pair<const char*, engine::Text*> labels[] = {
          {"Name", page->Name.Get()}, {"Cv", page->Cv.Get()}, {"Intro", page->Intro.Get()}, {"Line", page->Line.Get()}};
      for (const auto& [field, text] : labels) {
        ASSERT_TRUE(text) << field;
        const std::string shown = text->text();
        const std::string where = std::string(lang) + " " + page->CharIds[i] + " " + field;
        if (shown.empty()) wrong.push_back(where + " is empty");
        if (std::string(lang) == "en" && std::any_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
          wrong.push_back(where + " is not English: " + shown);
        if (std::string why = BadBreak(text, shown, lang, true); !why.empty()) wrong.push_back(where + " " + why);
      }
    }
    engine::Object::DestroyImmediate(holder);
  }
  std::string list;
  for (const auto& line : wrong) list += "\n  " + line;
  EXPECT_TRUE(wrong.empty()) << list;
}
