/*
 * Runs the characters of a story on the stage. Init clones one controller per character record and
 * maps the position names to slot indices; each dialogue line then starts a coroutine that finds
 * the speaker, sets the others back and plays the speaker's moves, tints and face in a fixed
 * order. Two flags report progress: canDialogStart rises once the text may appear,
 * isUpdateFinished when the line's work is over. The controllers are held by references that can
 * go dead, so they are checked before use and again after waits. EndAndCleanUp destroys the
 * clones.
 */
#include "story/player/QvStory_CharGOManager.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "story/player/QvStory_Util.h"

CLIENT_REGISTER_COMPONENT(QvStory_CharGOManager);

void QvStory_CharGOManager::DrawInDepthOrder() {
  // The stage's canvas draws its children in their order: the characters take the places they
  // already hold among their siblings, the deepest first and the speaker (depth 0) last, on top.
  std::vector<QvStory_SingleCharController*> chars;
  std::vector<int> places;
  for (auto& c : allDefinedCharControllers)
    if (QvStory_SingleCharController* live = c.Get(); live && live->transform()->parent()) {
      chars.push_back(live);
      places.push_back(live->transform()->GetSiblingIndex());
    }
  if (chars.size() < 2) return;
  const engine::Transform* parent = chars.front()->transform()->parent();
  for (const QvStory_SingleCharController* c : chars)
    if (c->transform()->parent() != parent) return;  // not siblings: their order is their parents'
  // Deeper characters come first. Being stable, the sort leaves characters of equal depth in the
  // order the story defines them.
  std::stable_sort(chars.begin(), chars.end(), [](const QvStory_SingleCharController* a, const QvStory_SingleCharController* b) {
    return a->SortingDepth() > b->SortingDepth();
  });
  // Only the places already held are dealt out again, so other children of the canvas keep theirs.
  // With depths 1, 0, 2 at places 2, 5, 3, the places sort to 2, 3, 5: depth 2 gets place 2, depth
  // 1 gets 3 and the speaker gets 5.
  std::sort(places.begin(), places.end());
  for (size_t i = 0; i < chars.size(); ++i) chars[i]->transform()->SetSiblingIndex(places[i]);
}

// Copies just the template and the slot lists. The spawned characters, the active speaker and the
// name maps are left out, so a copy needs its own Init before it can resolve a move.
QvStory_CharGOManager::QvStory_CharGOManager(const QvStory_CharGOManager& other)
    : Cloneable(other),
      SingleCharControllerTemplate(other.SingleCharControllerTemplate),
      allCharPosSlots(other.allCharPosSlots),
      allCharVerticalPosSlots(other.allCharVerticalPosSlots) {}

// The order is a contract with the scene: an id's index here is its index in allCharPosSlots.
// "Middle" is number 11 of 23, which is also the 23 / 2 that GetActiveCharDirection takes as the
// centre. Adding or moving an id means changing the slot list in the same way.
const std::vector<std::string>& QvStory_CharGOManager::HorizontalIds() {
  static const std::vector<std::string> ids{"LeftExit", "LeftL4", "LeftL3", "LeftL2",  "LeftL",   "Left",    "LeftR",   "LeftR2",
                                            "LeftR3",   "LeftR4", "MiddleL", "Middle", "MiddleR", "RightL4", "RightL3", "RightL2",
                                            "RightL",   "Right",  "RightR",  "RightR2", "RightR3", "RightR4", "RightExit"};
  return ids;
}

// Indexed like the horizontal ids, but into allCharVerticalPosSlots; "Default" is index 4, the
// middle of the nine.
const std::vector<std::string>& QvStory_CharGOManager::VerticalIds() {
  static const std::vector<std::string> ids{"Higher4", "Higher3", "Higher2", "Higher", "Default",
                                            "Lower",   "Lower2",  "Lower3",  "Lower4"};
  return ids;
}

void QvStory_CharGOManager::Init(const std::shared_ptr<CB_StoryData>& story, const QvStory_PrefabMasterController::Lines& lines) {
  allConcreteDialogsCache = lines;
  if (story && SingleCharControllerTemplate)
    for (const CB_StoryCharData& record : story->m_chars) {
      // The clone goes under the template's own parent, which keeps the characters siblings, as
      // DrawInDepthOrder requires.
      QvStory_SingleCharController* c = engine::Object::Instantiate(SingleCharControllerTemplate.Get(),
                                                                    SingleCharControllerTemplate->transform()->parent());
      if (!c) continue;
      c->gameObject()->name(record.m_id.str());
      c->gameObject()->SetActive(true);
      c->Init(std::make_shared<CB_StoryCharData>(record));
      // A character starts unseen. The first horizontal move to a slot other than an exit turns
      // its renderer on.
      c->SetSpriteRendererVisble(false);
      // Controllers are appended, so a second Init needs EndAndCleanUp before it; otherwise both
      // sets stay on the stage.
      allDefinedCharControllers.emplace_back(c);
    }
  charPosDictionary.clear();
  for (size_t i = 0; i < HorizontalIds().size(); ++i) charPosDictionary[HorizontalIds()[i]] = static_cast<int32_t>(i);
  charVerticalPosDictionary.clear();
  for (size_t i = 0; i < VerticalIds().size(); ++i) charVerticalPosDictionary[VerticalIds()[i]] = static_cast<int32_t>(i);
}

void QvStory_CharGOManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  // Both flags drop before the coroutine starts, so a line that finishes without waiting can't
  // have its result overwritten here.
  isUpdateFinished = false;
  canDialogStart = false;
  StartCoroutine(UpdateToDialog_Coroutine(line));
}

void QvStory_CharGOManager::EndAndCleanUp() {
  for (auto& c : allDefinedCharControllers)
    if (QvStory_SingleCharController* live = c.Get()) engine::Object::Destroy(live->gameObject());
  allDefinedCharControllers.clear();
}

std::string QvStory_CharGOManager::GetActiveCharName() const {
  const QvStory_SingleCharController* c = activeCharController.Get();
  return c ? c->currentName() : std::string();
}

// Gives null for an index outside the list, so a scene with fewer slots than ids makes a move to a
// missing slot an invalid command instead of a read past the end.
engine::GameObject* QvStory_CharGOManager::Slot(const std::vector<engine::Ref<engine::GameObject>>& slots, int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
  return slots[static_cast<size_t>(index)].Get();
}

// Compares the speaker's stage x with the middle slot's. Without a speaker or a middle slot, or
// with the two exactly level, there is no direction.
QvStory_Direction QvStory_CharGOManager::GetActiveCharDirection() const {
  const QvStory_SingleCharController* c = activeCharController.Get();
  engine::GameObject* middle = Slot(allCharPosSlots, static_cast<int32_t>(allCharPosSlots.size() / 2));
  if (!c || !middle) return QvStory_Direction::NoDir;
  const float x = qvstory::StagePosition(c->transform()).x;
  const float mx = qvstory::StagePosition(middle->transform()).x;
  if (x > mx) return QvStory_Direction::FromRight;
  if (x < mx) return QvStory_Direction::FromLeft;
  return QvStory_Direction::NoDir;
}

// Destroyed controllers are skipped, and the first match wins if two records share an id. Callers
// have to handle null, which an unknown id yields after the error is logged.
QvStory_SingleCharController* QvStory_CharGOManager::getSingleCharController(const std::string& id) const {
  for (const auto& c : allDefinedCharControllers)
    if (QvStory_SingleCharController* live = c.Get(); live && live->singleCharData && live->singleCharData->m_id == id) return live;
  engine::Debug::LogError("char ID in dialog CSON does not match any defined char -> " + id);
  return nullptr;
}

// Asks the spawned controllers, so it adds nothing before Init has created them.
void QvStory_CharGOManager::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  for (auto& c : allDefinedCharControllers)
    if (QvStory_SingleCharController* live = c.Get()) live->GetAssetIds(mode, ids);
}

// Steps 2, 9, 10, 11 and 18 wait, and so hold back whatever follows them; the remaining steps
// start their effect and go straight on. Moving a step across one of these waits changes what the
// player sees together.
engine::IEnumerator QvStory_CharGOManager::UpdateToDialog_Coroutine(std::shared_ptr<CB_StoryDialogData> line) {
  const CB_StoryDialogData::CharAction& action = line->m_CharAction;
  // 1. The centre nudge switch holds for the lines after it too.
  if (line->isActiveCharAutoMoveTowardsCenterDefined())
    ShouldActiveCharAutoMoveTowardsCenter = line->isActiveCharAutoMoveTowardsCenterNeeded();
  // 2. Hide or show every character, run to its end.
  if (line->isHideAllCharDefined()) {
    const float to = line->isHideAllCharNeeded() ? 0.0f : 1.0f;
    for (auto& c : allDefinedCharControllers)
      if (QvStory_SingleCharController* live = c.Get())
        live->TweenToNewGlobalAlpha(to, line->m_HideAllCharParam.m_duration, line->m_HideAllCharParam.m_easeMethod);
    // Waits by time, not on a tween, because there is one tween per character and all of them
    // share this duration.
    co_yield engine::WaitForSeconds(line->m_HideAllCharParam.m_duration);
  }
  // 3. A line without a character changes no character.
  if (!line->isCharUpdateNeeded()) {
    // With no speaker, GetActiveCharName returns an empty name and GetActiveCharDirection no
    // direction until a later line sets one.
    activeCharController.Reset();
    isUpdateFinished = true;
    canDialogStart = true;
    co_return;
  }
  // 4. The speaker.
  QvStory_SingleCharController* speaker = getSingleCharController(line->m_Char);
  activeCharController = engine::Ref<QvStory_SingleCharController>(speaker);
  // 5. Its override name.
  if (speaker && action.isOverrideNameNeeded()) {
    // "Clear" is a reserved word here, so it can't be shown as an override name.
    if (action.OverrideName == "Clear")
      speaker->ClearOverrideName();
    else
      speaker->SetOverrideName(action.OverrideName);
  }
  // 6. Emphasis: the speaker in front and bright, the others dimmed, pushed back and stripped.
  for (auto& c : allDefinedCharControllers) {
    QvStory_SingleCharController* live = c.Get();
    if (!live) continue;
    // The speaker is pushed back with everyone else and then brought to the front; in the reverse
    // order it would end up pushed back.
    live->PushBackSortingOnce();
    if (live == speaker) {
      live->SetSortingFront();
      live->TweenToNewSystemRGB(engine::Color::white(), 0.35f);
      live->TweenToNewSystemAlpha(1.0f, 0.35f);
    } else {
      live->RemoveAllAttachement();
      live->TweenToNewSystemRGB(engine::Color(0.5f, 0.5f, 0.5f, 1.0f), 0.35f);
      // Alpha returns to 1 for the others too, which undoes the fade of a character that left
      // earlier. That one still stays unseen, because its renderer was turned off.
      live->TweenToNewSystemAlpha(1.0f, 0.35f);
    }
  }
  // Has to follow the loop above, which sets the depths it sorts by.
  DrawInDepthOrder();
  // An unknown id has dimmed everybody by now. Raising both flags lets the story go on past such a
  // line.
  if (!speaker) {
    isUpdateFinished = true;
    canDialogStart = true;
    co_return;
  }
  // The character may be destroyed during a wait, so after each one this reference is tested
  // before the plain speaker pointer is used again.
  engine::Ref<QvStory_SingleCharController> ref(speaker);
  // 7. A position animation on the move.
  if (action.isPlayPosAnimOnMoveNeeded()) speaker->PlayLocalPosAnimation(action.doLocalAnimOnMove, action.doLocalAnimOnMoveParam);
  // 8. The dialogue may appear while the speaker still moves.
  canDialogStart = true;
  // 9. Horizontal move.
  if (action.isMoveToNeeded()) {
    auto found = charPosDictionary.find(action.moveTo);
    engine::GameObject* target = found == charPosDictionary.end() ? nullptr : Slot(allCharPosSlots, found->second);
    if (!target) {
      engine::Debug::LogError(action.moveTo + " <- is not a valid MoveTo command");
    } else {
      const std::string& id = action.moveTo;
      const bool exit = id == "LeftExit" || id == "RightExit";
      // A character that was never placed first jumps to a starting slot chosen by the id's
      // prefix: "LeftL2" slides in from "LeftExit", "RightR" from "RightExit". "Middle" starts on
      // its own target, so it appears in place.
      if (!speaker->isInitPosSet) {
        const char* from = id.rfind("Left", 0) == 0 ? "LeftExit" : id.rfind("Right", 0) == 0 ? "RightExit" : "Middle";
        if (engine::GameObject* start = Slot(allCharPosSlots, charPosDictionary[from]))
          qvstory::StagePosition(speaker->transform(), qvstory::StagePosition(start->transform()));
        speaker->isInitPosSet = true;
      }
      // Exits are left out, so a hidden character sent to an exit doesn't flash up on its way.
      if (!exit) speaker->SetSpriteRendererVisble(true);
      const float tx = qvstory::StagePosition(target->transform()).x;
      engine::Transform* root = speaker->transform();
      auto move = engine::TweenManager::To<float>(
          [ref] { return ref ? qvstory::StagePosition(ref->transform()).x : 0.0f; },
          [ref](const float& x) {
            if (!ref) return;
            // Reads the position afresh and replaces only x, so a change made to y during the move
            // is kept.
            engine::Vector3 p = qvstory::StagePosition(ref->transform());
            p.x = x;
            qvstory::StagePosition(ref->transform(), p);
          },
          tx, action.moveToParam.m_duration);
      move->SetTarget(root->gameObject()).SetEase(action.moveToParam.m_ease);
      // The vertical move and the scaling start only after this one has arrived, so a line that
      // asks for both moves goes sideways first, then up or down.
      co_yield qvstory::WaitTween(move);
      if (exit && ref) {
        // Both fades start before the first wait and so run together. The renderer is turned off
        // only after both, or the character would vanish in mid-fade.
        auto rgb = speaker->TweenToNewSystemRGB(engine::Color(0, 0, 0, 1), 0.25f);
        auto alpha = speaker->TweenToNewSystemAlpha(0.0f, 0.25f);
        co_yield qvstory::WaitTween(rgb);
        co_yield qvstory::WaitTween(alpha);
        if (ref) speaker->SetSpriteRendererVisble(false);
      }
    }
  }
  if (!ref) co_return;
  // 10. Vertical move.
  if (action.isMoveVerticallyToNeeded()) {
    auto found = charVerticalPosDictionary.find(action.moveVerticallyTo);
    engine::GameObject* target = found == charVerticalPosDictionary.end() ? nullptr : Slot(allCharVerticalPosSlots, found->second);
    if (!target) {
      engine::Debug::LogError(action.moveVerticallyTo + " <- is not a valid MoveVerticallyTo command");
    } else {
      const float ty = qvstory::StagePosition(target->transform()).y;
      auto move = engine::TweenManager::To<float>(
          [ref] { return ref ? qvstory::StagePosition(ref->transform()).y : 0.0f; },
          [ref](const float& y) {
            if (!ref) return;
            engine::Vector3 p = qvstory::StagePosition(ref->transform());
            p.y = y;
            qvstory::StagePosition(ref->transform(), p);
          },
          ty, action.moveVerticallyToParam.m_duration);
      move->SetTarget(speaker->gameObject()).SetEase(action.moveVerticallyToParam.m_ease);
      co_yield qvstory::WaitTween(move);
    }
  }
  if (!ref) co_return;
  // 11. Scale.
  if (action.isScaleToNeeded()) {
    // Reads the scale from x and writes it to all three axes, so axes that differed before come
    // out equal.
    auto scale = engine::TweenManager::To<float>(
        [ref] { return ref ? ref->transform()->localScale().x : 1.0f; },
        [ref](const float& s) { if (ref) ref->transform()->localScale({s, s, s}); }, action.scaleTo, action.scaleToParam.m_duration);
    scale->SetTarget(speaker->gameObject()).SetEase(action.scaleToParam.m_ease);
    co_yield qvstory::WaitTween(scale);
  }
  if (!ref) co_return;
  // 12. to 14. Animation after the move, attachment, face.
  if (action.isPlayPosAnimAfterMoveNeeded())
    speaker->PlayLocalPosAnimation(action.doLocalAnimAfterMove, action.doLocalAnimAfterMoveParam);
  if (action.isAddAttachmentNeeded()) speaker->AddAttachement(action.switchAttachmentTo, action.attachementParam);
  if (action.isSwitchToFaceNeeded()) speaker->SwitchFaceTo(action.overrideToFaceID, action.switchFaceToParam);
  // 15., 16. Script tints, waited for below.
  std::shared_ptr<engine::Tween> rgb, alpha, nudge;
  if (action.isRGBMulToNeeded()) {
    // Script tints use the Yaml calls, while emphasis and exits use the System ones. They start
    // here without a wait, so they run alongside the nudge.
    rgb = speaker->TweenToNewYamlRGB(qvstory::ReadTintColor(action.RGBMulToID), action.RGBMulToParam.m_duration);
    rgb->SetEase(action.RGBMulToParam.m_easeMethod);
  }
  if (action.isAlphaMulToNeeded()) {
    alpha = speaker->TweenToNewYamlAlpha(action.AlphaMul, action.AlphaMulToParam.m_duration);
    alpha->SetEase(action.AlphaMulToParam.m_easeMethod);
  }
  // 17. The nudge towards the centre.
  const QvStory_Direction side = GetActiveCharDirection();
  // The side is measured after the moves, so the nudge fits the new slot. A speaker left of the
  // middle is shifted by +33, one on the right by -33 and one in the centre by 0, always inwards.
  const float offset = side == QvStory_Direction::FromLeft ? 33.0f : side == QvStory_Direction::FromRight ? -33.0f : 0.0f;
  // Everybody else goes back to offset 0, and so does the speaker when the switch is off or the
  // line has no dialogue. Only the speaker's nudge is kept to be waited for; the returns may still
  // be running when the line counts as finished.
  for (auto& c : allDefinedCharControllers) {
    QvStory_SingleCharController* live = c.Get();
    if (!live) continue;
    if (live == speaker && ShouldActiveCharAutoMoveTowardsCenter && line->isDialogUpdateNeeded())
      nudge = live->TweenToActiveXPosOffset(offset, 0.45f, 0.6f, engine::Ease::OutCubic);
    else
      live->TweenToActiveXPosOffset(0.0f, 0.6f, 0.0f, engine::Ease::OutCubic);
  }
  // 18. The waits.
  co_yield qvstory::WaitTween(nudge);
  // All three tweens are already running when the first wait begins, so the order of the waits
  // doesn't matter: the line ends with the longest of them.
  co_yield qvstory::WaitTween(rgb);
  co_yield qvstory::WaitTween(alpha);
  // 19.
  isUpdateFinished = true;
  canDialogStart = true;
}
