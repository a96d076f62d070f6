/*
 * Gives each new-unit test a live presentation wired by hand: SetUp writes the sounds, loads the
 * sample content, then builds the object tree and assigns its parts to the fields of the
 * controller m. Build relies on the order of creation, since later children lie above earlier ones
 * and the hit settings are swept before the tap target exists. Tests can then drive m and read the
 * outcome through StarsLit, WaitingForTap and PlayedSince. The pointers root and m are null until
 * SetUp has run.
 */
#pragma once
// Test support for the new-unit presentation: the sample game's tables and the presentation built
// as its template builds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/ui/Button.h"
#include "services/audio/CAudioManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

namespace announcetest {

using Master = Qv_GetNewCharPrefabMasterController;
using Ribbon = QvGetCharPrefab_RarityRibbonPlayer;
using Star = Qv_UI_RarityStarAnimPrefab;

// The new-unit presentation as its template builds it: the sequencer on the root, everything it
// shows under a hidden content root, the tap target (the darkening image with its button) under
// the touch blocker, two rows for the result stars.
class NewUnitFixture : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // One clip is written for each id that Build assigns to the controller or the star template,
    // so none of those references lacks a sound.
    for (const Clip* clip : {&anticipationSfx, &rankUpSfx, &open3Sfx, &open4Sfx, &open5Sfx, &starSfx}) WriteClip(clip->id);
    LoadSampleContent();
    root = engine::GameObject::CreateUI("GetNewChar", canvas->transform());
    root->SetActive(false);  // filled before it wakes, as a template is
    m = root->AddComponent<Master>();
    Build(root, m);
    root->SetActive(true);
  }
  void TearDown() override {
    // The unit cache is emptied as well, so units cached by this test do not carry over to the
    // next.
    CDatabase::Unit().CleanCache();
    AnnouncementFixture::TearDown();
  }

  // The casts to RectTransform in Build count on CreateUI here; a failed cast would leave a null
  // field.
  engine::GameObject* Child(const char* name, engine::GameObject* parent) {
    return engine::GameObject::CreateUI(name, parent->transform());
  }
  engine::Text* TextChild(const char* name, engine::GameObject* parent) {
    return Child(name, parent)->AddComponent<engine::Text>();
  }
  engine::Image* ImageChild(const char* name, engine::GameObject* parent) {
    return Child(name, parent)->AddComponent<engine::Image>();
  }

  // Apart from the fixture's clips and helpers this touches only r and c, so a test can wire a
  // second presentation with it.
  void Build(engine::GameObject* r, Master* c) {
    engine::GameObject* all = Child("AllRoot", r);
    Full(all);
    c->allRoot = all;
    c->allContentUGUICanvausGroup = all->AddComponent<engine::CanvasGroup>();
    // The camera is created without a parent, unlike the children made here, so removing r leaves
    // it in place.
    c->camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    engine::GameObject* content = Child("Content", all);
    c->newCharGetPathRoot = Child("NewPath", content);
    c->upgradePathRoot = Child("UpgradePath", content);
    c->getNewMemberWordsGO = Child("NewWords", content);
    c->charUpgradeWordGO = Child("UpgradeWords", content);
    engine::GameObject* pictures = Child("Pictures", content);
    c->charAllRoot = dynamic_cast<engine::RectTransform*>(pictures->transform());
    c->charAnimTransform = pictures->transform();
    c->charRealImageRenderer = ImageChild("Real", pictures);
    c->charOverlayImageRenderer = ImageChild("Overlay", pictures);
    c->charShadowImageRenderer = ImageChild("Shadow", pictures);
    engine::GameObject* bubble = Child("Dialog", content);
    c->dialogGO = bubble->AddComponent<CUI_Dialog>();
    c->dialogGO->Name = TextChild("Name", bubble);
    c->dialogGO->Message = TextChild("Message", bubble);
    c->burstPS = Child("Burst", content)->AddComponent<engine::ParticleSystem>();
    c->rotatingFlare = Child("Flare", content)->AddComponent<QvUGUI_RotateFlareVfx>();
    c->rectItemVFXPrefab = Child("Glow", content)->AddComponent<QvUGUI_RectItemVfxPrefab>();
    c->starBlinkGO = Child("Blink", content);
    c->threeStarRotateBGFlare = Child("Flare3", content);
    c->fourStarRotateBGFlare = Child("Flare4", content);
    c->fiveStarRotateBGFlare = Child("Flare5", content);
    // These fields are lists and get one entry each, whereas the star rows below get two, so code
    // that loops over the rows meets more than one.
    c->classIconShieldStarRoot.push_back(Child("ClassDeco", content));
    c->classIconGO.push_back(Child("ClassIcon", content)->AddComponent<CClassIcon>());
    c->charNameText.push_back(TextChild("CharName", content));
    c->charTitleText.push_back(TextChild("CharTitle", content));
    c->anticipationAnimator = MakeAnimator(content, "Anticipation");
    c->charUpgradeRock = Child("Rock", content);
    // rockRoot is filled first because the next four pieces are parented to its object.
    c->rockRoot = dynamic_cast<engine::RectTransform*>(Child("RockRoot", c->charUpgradeRock.Get())->transform());
    c->rockText = TextChild("RockText", c->rockRoot->gameObject());
    c->glowRockImage = ImageChild("RockGlow", c->rockRoot->gameObject());
    c->rockFlareImage = ImageChild("RockFlare", c->rockRoot->gameObject());
    c->rockExtraCircleImage = ImageChild("RockCircle", c->rockRoot->gameObject());
    c->canUpgradeText = ImageChild("CanUpgrade", content);
    c->cannotUpgradeText = ImageChild("CannotUpgrade", content);
    c->resultInfoRegion = Child("Result", content)->AddComponent<engine::CanvasGroup>();
    c->patternRawImage = Child("Pattern", content)->AddComponent<engine::RawImage>();
    c->SRPattern = {"pattern_sr"};
    c->SSRPattern = {"pattern_ssr"};
    c->rarity5EnableGO = Child("Rarity5", content);
    c->shareButton = Child("Share", content)->AddComponent<engine::Button>();
    c->frameGO = Child("Frame", content);
    c->gameLOGO = ImageChild("Logo", content);
    c->gameCopyRightText = TextChild("Copyright", content);
    c->frameWidthControl = dynamic_cast<engine::RectTransform*>(Child("FrameWidth", content)->transform());
    c->GameInfoPosControl = dynamic_cast<engine::RectTransform*>(Child("GameInfo", content)->transform());
    // Being non-zero on both axes, this position can be told from one reset to the origin.
    c->GameInfoPosControl->anchoredPosition({40.0f, -20.0f});

    engine::GameObject* ribbonGo = Child("Ribbon", content);
    Ribbon* ribbon = ribbonGo->AddComponent<Ribbon>();
    ribbon->R3_Ribbon = Child("R3", ribbonGo);
    ribbon->R4_Ribbon = Child("R4", ribbonGo);
    ribbon->R5_Ribbon = Child("R5", ribbonGo);
    // Each of the five slots gets its own three objects, so changing one slot leaves the others
    // alone. The braces fill a slot by position, so the order Light, Star, Empty matters.
    for (int i = 0; i < 5; ++i)
      ribbon->StarDisplays.push_back({Child("Light", ribbonGo), Child("Star", ribbonGo), Child("Empty", ribbonGo)});
    ribbon->newUnitNoticeGO = Child("New", ribbonGo);
    ribbon->onStampVFX = Child("Stamp", ribbonGo);
    ribbon->animator = MakeAnimator(ribbonGo, "RibbonAnimator");
    // The state names come from the ribbon player's own constants, so the two cannot drift apart.
    ribbon->animator->AddState(Ribbon::kPopOutState, 1.0f);
    ribbon->animator->AddState(Ribbon::kFadeOutState, 0.2f);
    c->ribbonPlayer = ribbon;

    // The template stands beside the star rows, not in them, so StarsLit, which walks only the
    // rows, does not count it.
    engine::GameObject* starGo = Child("StarTemplate", content);
    Star* star = starGo->AddComponent<Star>();
    star->starImage = ImageChild("Lit", starGo);
    star->darkenStarImage = ImageChild("Unlit", starGo);
    star->rectItemmVFXPrefab = Child("StarGlow", starGo)->AddComponent<QvUGUI_RectItemVfxPrefab>();
    star->starShowSFX = starSfx;
    c->starPrefabTemplate = star;
    c->starPrefabSpawnRoot.push_back(Child("StarRow1", content)->transform());
    c->starPrefabSpawnRoot.push_back(Child("StarRow2", content)->transform());

    // Passing true includes inactive objects. The sweep has to come before Darken and Blocker,
    // which also sit under all: run later, it would switch off their hits and no tap could arrive.
    for (engine::Graphic* g : all->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget(false);
    // The tap target and the blocker above it take the hits.
    engine::GameObject* darken = Child("Darken", all);
    Full(darken);
    c->clickableBGDarken = darken->AddComponent<engine::Image>();
    c->clickableBGDarkenAsButton = darken->AddComponent<CUI_UGUIButton>();
    // Made after Darken under the same parent, the blocker lies on top of it, so taps reach Darken
    // only while the blocker is inactive.
    engine::GameObject* block = Child("Blocker", all);
    Full(block);
    block->AddComponent<engine::Image>();
    c->blockClickToRealUI = block;

    c->sfxAudioClip = anticipationSfx;
    c->sfxOnRankUp = rankUpSfx;
    c->sfxCharOpen3Star = open3Sfx;
    c->sfxCharOpen4Star = open4Sfx;
    c->sfxCharOpen5Star = open5Sfx;
  }

  using AnnouncementFixture::PlayedSince;
  // A member of this name hides the base's overloads, hence the using line above; the call inside
  // then resolves to the overload that takes an id.
  static bool PlayedSince(const engine::AssetRef<engine::AudioClip>& clip, size_t since) {
    return PlayedSince(clip.id, since);
  }
  // Adds up the lit stars of all rows, so three lit stars in each of two rows give 6. Children
  // without a Star component are skipped.
  size_t StarsLit() const {
    size_t n = 0;
    for (const auto& row : m->starPrefabSpawnRoot)
      for (int i = 0; i < row->childCount(); ++i)
        if (Star* s = row->GetChild(i)->gameObject()->GetComponent<Star>(); s && s->IsLit()) ++n;
    return n;
  }
  // Both conditions are needed: a blocker that is off says nothing about a tap when no play is
  // running.
  bool WaitingForTap() const { return m->isRunning && !m->blockClickToRealUI->activeSelf(); }

  // The sounds the presentation names, each a built-in clip of that id.
  using Clip = engine::AssetRef<engine::AudioClip>;
  // These initialisers run when the fixture is constructed, so the ids are ready before SetUp
  // writes the clips.
  const Clip anticipationSfx{"anticipation"}, rankUpSfx{"rankup"}, open3Sfx{"open3"}, open4Sfx{"open4"},
      open5Sfx{"open5"}, starSfx{"star"};
  engine::GameObject* root = nullptr;
  Master* m = nullptr;
};

}  // namespace announcetest
