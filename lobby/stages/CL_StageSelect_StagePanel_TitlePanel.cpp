/*
 * Finds the bar's views by their object paths, passes arrow presses on to the owner's callbacks
 * and fills in the reel and the chapter texts. Each method that shows or changes something runs
 * Bind first, so the owner may call it before Awake. The reel's sprite arrives through a loader,
 * and reelSprite_ decides whether an answer still counts. OnDestroy gives back the loader and the
 * press handlers.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"

#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_TitlePanel);

void CL_StageSelect_StagePanel_TitlePanel::Bind() {
  // A second run would add the handlers again: one press would step two chapters, and the
  // overwritten handles could no longer be removed.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(Reel, root, "Reel");
  TemplateViews::Bind(ReelLabel, root, "Reel/Label");
  TemplateViews::BindObject(chapterRt, root, "Chapter");
  TemplateViews::Bind(chapterNumber, root, "Chapter/Number");
  TemplateViews::Bind(chapterName, root, "Chapter/Name");
  // A button that is already set is kept, and a missing object leaves the reference empty, which
  // the later steps check for.
  if (!previousBtn && root->Find("Previous")) previousBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Previous"));
  if (!nextBtn && root->Find("Next")) nextBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Next"));
  engine::Ref<CL_StageSelect_StagePanel_TitlePanel> self(this);
  if (IUI_Button* b = previousBtn.Get())
    prevHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      // The callback is read at the time of the press, so the owner may set or replace it after
      // binding.
      if (auto* p = self.Get(); p && p->PrevChapterCallback) p->PrevChapterCallback();
    });
  if (IUI_Button* b = nextBtn.Get())
    nextHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (auto* p = self.Get(); p && p->NextChapterCallback) p->NextChapterCallback();
    });
}

void CL_StageSelect_StagePanel_TitlePanel::OnDestroy() {
  if (reelLoader_) reelLoader_->Unload();
  reelLoader_.reset();
  if (IUI_Button* b = previousBtn.Get()) b->OnPressed.Remove(prevHandle_);
  if (IUI_Button* b = nextBtn.Get()) b->OnPressed.Remove(nextHandle_);
}

void CL_StageSelect_StagePanel_TitlePanel::Show(bool show, bool animated) {
  Bind();
  // Records what was asked for, so IsShow already answers false while the bar is still fading out.
  shown_ = show;
  if (CUI_Transition* transition = Transition.Get()) {
    // The bar stays on and fades; hidden, it takes no press.
    gameObject()->SetActive(true);
    transition->Show(show, animated);
    return;
  }
  gameObject()->SetActive(show);
}

void CL_StageSelect_StagePanel_TitlePanel::SetButtonActive(bool active) {
  Bind();
  if (IUI_Button* b = previousBtn.Get()) b->gameObject()->SetActive(active);
  if (IUI_Button* b = nextBtn.Get()) b->gameObject()->SetActive(active);
}

void CL_StageSelect_StagePanel_TitlePanel::SetLevelName(EStageLevelName level) {
  Bind();
  const std::string name = enumnames::Text(level);
  // With the default format, a level whose text is HARD gives "StageTitle_HARD".
  const std::string sprite = CompositeFormat::FormatLenient(ReelSpriteFormat, std::vector<CompositeFormat::Value>{name});
  // Asking for the same sprite again keeps the running or finished load, so the ribbon does not
  // blink. Without a loader, as on the first call or when there was no reel image before, the load
  // is tried even for an unchanged name.
  if (sprite != reelSprite_ || !reelLoader_) {
    // Set before loading starts, because the answer is compared with it.
    reelSprite_ = sprite;
    if (reelLoader_) reelLoader_->Unload();
    reelLoader_.reset();
    if (engine::Image* image = Reel.Get()) {
      // The ribbon of the difficulty before does not stand under the new name while this one loads.
      image->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
      engine::Ref<engine::Image> target(image);
      engine::Ref<CL_StageSelect_StagePanel_TitlePanel> self(this);
      // The loader is stored before Load is called, so an answer given within that call finds the
      // members in place. When no sprite comes, the image stays transparent and the words remain.
      reelLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(sprite, [self, target, sprite](std::shared_ptr<engine::SpriteAsset> asset) {
        engine::Image* img = target.Get();
        // A late answer for a difficulty the reel no longer shows is dropped.
        if (!self || !img || self->reelSprite_ != sprite || !asset || !asset->sprite()) return;
        img->sprite(asset->sprite());
        img->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
      });
      reelLoader_->Load();
    }
  }
  // The reel names the difficulty in words on its sprite.
  if (engine::Text* t = ReelLabel.Get()) {
    // Any level other than the three named takes the "Normal" text.
    const std::string key = level == EStageLevelName::SIDE_QUEST ? "SideQuest"
                            : level == EStageLevelName::LUNATIC ? "Lunatic"
                            : level == EStageLevelName::HARD    ? "Hard"
                                                                : "Normal";
    t->text(CLocalizationManager::GetString({"Lobby", "StageSelect", key}));
  }
}

// Texts and active states are set before the layout is rebuilt, so the rebuild measures what will
// really be shown. An empty number or name switches its object off.
void CL_StageSelect_StagePanel_TitlePanel::SetChapterText(const std::string& number, const std::string& name) {
  Bind();
  if (engine::Text* t = chapterNumber.Get()) {
    t->text(number);
    t->gameObject()->SetActive(!number.empty());
  }
  if (engine::Text* t = chapterName.Get()) {
    t->text(name);
    // A name follows its number; alone (the map's title) it stands in the bar's middle.
    t->alignment(number.empty() ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleLeft);
    t->gameObject()->SetActive(!name.empty());
  }
  // The bar fits the new texts in this frame.
  if (engine::GameObject* rt = chapterRt.Get())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(dynamic_cast<engine::RectTransform*>(rt->transform()));
}
