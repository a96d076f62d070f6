/*
 * Draws the turn order as a row of unit icons and animates the changes to it. SetWorldQueue,
 * SetTurnQueue and SetSPUsing fetch the unit list from the world and then run the same steps:
 * SetQueueElements records the ids shown, Lay writes positions and flags into QueueElements, and
 * Draw moves the icons there. Draw reads what the other two left behind, so it has to come last.
 * An icon finds its child parts on first use, takes its state through SetUnitInfo and lets Update
 * ease its clock, while its button handlers act on the unit's view, the HUD and the camera.
 */
#include "battle/hud/CBUI_UnitQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_UnitData.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "graphics/scene/QvTransformUtil.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_UnitQueue);
CLIENT_REGISTER_COMPONENT(CBUI_UnitQueueElement);

namespace {
constexpr float kMoveTime = 0.3f;
constexpr float kTravelTime = 0.5f;

// Gives null for a null component or a plain transform. MoveTo and TravelTo accept that null, so
// Draw passes the result on unchecked.
engine::RectTransform* Rect(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

// Kills the transform's tweens and eases it to a slot and to scale 1 in real time.
void MoveTo(engine::RectTransform* rt, engine::Vector2 to) {
  if (!rt) return;
  // A unit can return while its icon is still shrinking away in Draw; the old tween would fight
  // the new scale and then hide the icon.
  engine::TweenManager::Kill(rt);
  QvTransformUtil::EditLocalPos(rt, std::nullopt, 0.0f, 0.0f);
  engine::DOAnchorPos(rt, to, kMoveTime)->SetEase(engine::Ease::OutExpo).SetUpdate(true);
  engine::DOScale(rt, 1.0f, kMoveTime)->SetUpdate(true);
}

// The acting unit's icon travels along p0 → p1 → p2 → p3 in straight segments, eased as one path.
void TravelTo(engine::RectTransform* rt, engine::Vector2 p3) {
  if (!rt) return;
  engine::TweenManager::Kill(rt);
  const engine::Vector2 p0 = rt->anchoredPosition();
  // The inner points lie a fifth and four fifths of the way. From (0, 0) to (500, 0) they are
  // (100, 0) and (400, 0), then lowered to y -200, so the icon goes down, along and up.
  engine::Vector2 p1{(4.0f * p0.x + p3.x) / 5.0f, p3.y / 5.0f};
  engine::Vector2 p2{(p0.x + 4.0f * p3.x) / 5.0f, 4.0f * p3.y / 5.0f};
  // An icon that keeps its slot has no reason to dip. One caught in mid-travel has y other than 0
  // and goes back without a second dip, since Draw passes a target y of 0.
  if (p0.y == 0.0f && p0.x != p3.x) {
    // Below the bar, so the icon slides along under the others.
    p1.y -= 200.0f;
    p2.y -= 200.0f;
  }
  const std::vector<engine::Vector2> path{p0, p1, p2, p3};
  // Running distance at each point, with lengths[0] = 0. For the path (0, 0), (100, -200), (400,
  // -200), (500, 0) it is about 0, 223.6, 523.6, 747.2.
  std::vector<float> lengths{0.0f};
  for (size_t i = 1; i < path.size(); ++i) lengths.push_back(lengths.back() + (path[i] - path[i - 1]).magnitude());
  // The tween's callbacks can outlive the icon, so they hold a Ref and look it up at each step
  // instead of keeping the raw pointer.
  engine::Ref<engine::RectTransform> target(rt);
  // Shared by the getter and the setter, which both run after this function has returned.
  auto progress = std::make_shared<float>(0.0f);
  // Tweens one number from 0 to 1, so the ease covers the path as a whole and not each segment.
  // SetTarget ties the tween to rt, which is what lets a later Kill(rt) stop it like the built-in
  // ones.
  engine::TweenManager::To<float>(
      [progress] { return *progress; },
      [progress, path, lengths, target](const float& t) {
        *progress = t;
        engine::RectTransform* r = target.Get();
        if (!r) return;
        const float at = std::clamp(t, 0.0f, 1.0f) * lengths.back();
        // Finds the segment that holds the distance and stops at the last one. With the lengths
        // above, t = 0.5 gives 373.6, so i = 2, f = 150 / 300 = 0.5 and the icon is at (250,
        // -200).
        size_t i = 1;
        while (i + 1 < path.size() && lengths[i] < at) ++i;
        const float span = lengths[i] - lengths[i - 1];
        // Points that coincide give a span of 0; f = 1 then takes the segment's end and avoids
        // dividing by zero.
        const float f = span > 0.0f ? (at - lengths[i - 1]) / span : 1.0f;
        r->anchoredPosition(path[i - 1] + (path[i] - path[i - 1]) * f);
      },
      1.0f, kTravelTime)
      ->SetEase(engine::Ease::OutExpo)
      .SetUpdate(true)
      .SetTarget(rt);
  engine::DOScale(rt, 1.0f, kMoveTime)->SetUpdate(true);
}
}  // namespace

// ---- one icon

void CBUI_UnitQueueElement::Bind() {
  // The lookup runs once, and a part that is missing stays null, so users of these fields test
  // them. Methods that need parts call Bind themselves because they may run before Start.
  if (_bound) return;
  _bound = true;
  _wrap = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "Wrap"));
  _base = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "Wrap/Base"));
  _frame = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "Wrap/Frame"));
  _unitIcon = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "Wrap/UnitIcon"));
  _name = engine::Ref<engine::Text>(CBUI_Utility::Part<engine::Text>(this, "Wrap/UnitIcon/Name"));
  _spBar = engine::Ref<engine::Image>(CBUI_Utility::Part<engine::Image>(this, "Wrap/SPBar"));
  _buffState = engine::Ref<engine::GameObject>(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/BuffState"));
  _arrowBlue = engine::Ref<engine::GameObject>(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/FocusArrowBlue"));
  _arrowRed = engine::Ref<engine::GameObject>(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/FocusArrowRed"));
  _pointer = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "Wrap/Pointer"));
  // This part hangs beside Wrap, not inside it, so it keeps its height when SetTeamColor lowers
  // Wrap. Update takes the arrows' height from it.
  _arrowUp = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "FocusArrowUp"));
  _button = engine::Ref<CUI_UGUIButton>(GetComponent<CUI_UGUIButton>());
}

CUI_UGUIButton* CBUI_UnitQueueElement::Button() {
  Bind();
  return _button.Get();
}

void CBUI_UnitQueueElement::Start() {
  Bind();
  // Guards against adding the handlers twice, which would run each action twice per press.
  if (_wired) return;
  CUI_UGUIButton* button = _button.Get();
  if (!button) return;
  _wired = true;
  // The handlers stay with the button, so they hold a Ref and do nothing once the icon is gone.
  engine::Ref<CBUI_UnitQueueElement> self(this);
  button->OnDown.Add([self](IUI_Button*) {
    if (CBUI_UnitQueueElement* icon = self.Get()) icon->OnIconDown();
  });
  button->OnUp.Add([self](IUI_Button*) {
    if (CBUI_UnitQueueElement* icon = self.Get()) icon->OnIconUp();
  });
  button->OnPressed.Add([self](IUI_Button*) {
    if (CBUI_UnitQueueElement* icon = self.Get()) icon->OnIconClick();
  });
}

// Looks the unit up by id on each call instead of keeping a pointer, so the result follows the
// current world. The initial id of -1 gives null.
std::shared_ptr<CB_UnitObject> CBUI_UnitQueueElement::ShownUnit() const {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world && unitid >= 0 ? world->GetUnitObject(unitid) : nullptr;
}

namespace {
CB_UnitView* QueueUnitView(int32_t unitId) { return CB_UnitView::OfUnit(unitId); }
}  // namespace

void CBUI_UnitQueueElement::OnIconDown() {
  if (!ShownUnit()) return;
  if (CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance()) {
    selection->UIClearCard();
    selection->UIEvent_MoveCancel();
  }
  CB_UnitView* view = QueueUnitView(unitid);
  if (view) view->Select(CB_UnitView::ESelectionMode::Highlight);
  // Comes before the info button is switched on, so that clearing the extra HUD cannot undo what
  // is shown for this unit. The view may be null, in which case just the clearing happens.
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->HideAllExtraUnitHud();
  if (CBFI_HUD* hud = view ? view->hud() : nullptr) hud->ShowShowUnitInfoBtn(true);
}

// Ends the highlight from OnIconDown: the acting unit goes back to its CurrentTurn mark, another
// unit to no mark.
void CBUI_UnitQueueElement::OnIconUp() {
  if (!ShownUnit()) return;
  CB_Manager* manager = CB_Manager::Instance();
  auto current = manager && manager->WorldData() ? manager->WorldData()->m_currentUnit() : nullptr;
  if (CB_UnitView* view = QueueUnitView(unitid))
    view->Select(current && current->m_id == unitid ? CB_UnitView::ESelectionMode::CurrentTurn
                                                    : CB_UnitView::ESelectionMode::None);
}

void CBUI_UnitQueueElement::OnIconClick() {
  auto unit = ShownUnit();
  if (!unit) return;
  // IsInstanceExist is asked first, so Instance is called just for a camera that is there.
  if (CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr)
    camera->FocusCenterPoint(unit->m_position.ToVector3(), 6.0f, 0.1f);
}

void CBUI_UnitQueueElement::Update() {
  const float big = std::max(std::abs(sp), std::abs(spBuff));
  // Compares with a tolerance relative to the larger value. The tiny floor matters when both are
  // 0: the difference 0 is then below the limit, and a settled clock is not redrawn each frame.
  if (std::abs(sp - spBuff) >= std::max(1e-6f * big, 8.0f * std::numeric_limits<float>::denorm_min())) {
    // Closes a share of the gap per frame: with sp 0.5, spBuff 0 and a frame of 0.02 s the share
    // is 0.2, giving 0.1, then 0.18. The clamp makes a frame longer than 0.1 s land on the target
    // instead of passing it.
    spBuff += (sp - spBuff) * std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
    SetSPInner(spBuff);
  }
  // Over the acting unit the arrows keep the height of their mark while the icon has dropped.
  if (_currentUnit)
    if (engine::Transform* up = _arrowUp.Get())
      if (engine::GameObject* blue = _arrowBlue.Get()) {
        // Both arrows get the blue one's x and z, so they share one place whichever of them is
        // active.
        const engine::Vector3 at = blue->transform()->position();
        const float height = up->position().y;
        if (at.y != height)
          for (engine::GameObject* arrow : {blue, _arrowRed.Get()})
            if (arrow) arrow->transform()->position(engine::Vector3(at.x, height, at.z));
      }
  if (_targeting)
    if (engine::Image* icon = _unitIcon.Get()) {
      // Pulses between red at alpha 0.7 (c = 0) and pale red at full alpha (c = 1). The absolute
      // value doubles the beat, to about one every 0.63 s.
      const float c = std::abs(std::sin(5.0f * engine::Time::timeSinceLevelLoad()));
      icon->color(engine::Color(1.0f, 0.8f * c, 0.8f * c, 0.7f + 0.3f * c));
    }
}

// At t = 0.25 the disc is filled to 0.75 and the hand is turned by 90 degrees. The hand stops at
// 360 for a delay longer than one revolution.
void CBUI_UnitQueueElement::SetSPInner(float t) {
  Bind();
  if (engine::Image* bar = _spBar.Get()) bar->fillAmount(1.0f - t);
  if (engine::Transform* hand = _pointer.Get())
    hand->localEulerAngles(engine::Vector3(0.0f, 0.0f, std::clamp(t, 0.0f, 1.0f) * 360.0f));
}

void CBUI_UnitQueueElement::SetUnitInfo(bool current, const std::shared_ptr<CB_UnitObject>& unitObj, int32_t sp) {
  if (!unitObj) return;
  // Turns the caller's value back into a delay: a fine delay of 5400 arrives as 16200 and gives
  // 0.25. This sets the target alone; Update moves the drawn clock towards it.
  SetSP(static_cast<float>(CBUI_UnitQueue::FINE_PER_REVOLUTION - sp) / static_cast<float>(CBUI_UnitQueue::FINE_PER_REVOLUTION));
  SetTeamColor(unitObj->m_team, current);
  // Compares with the id of the last unit shown, so it must stand before unitid is overwritten
  // below. The portrait is reloaded just when the icon changes unit.
  if (unitid != unitObj->m_id) UpdateIcon(unitObj);
  ShowBuffState(CB_Buff::GetBuffCount(*unitObj, "Channel") > 0);
  unitid = unitObj->m_id;
}

void CBUI_UnitQueueElement::UpdateIcon(const std::shared_ptr<CB_UnitObject>& unitObj) {
  Bind();
  if (!unitObj) return;
  // The unit asset's queue portrait; the unit's name stands in only where it has none.
  std::shared_ptr<engine::SpriteAsset> portrait;
  std::shared_ptr<CB_UnitAsset> asset = unitObj->UnitAsset();
  // The unit's data is the second source of the asset, for a unit that has none of its own.
  if (!asset && unitObj->unitData) asset = unitObj->unitData->UnitAsset();
  if (asset) portrait = unitasset::QueueIcon(*asset);
  engine::Image* icon = _unitIcon.Get();
  const bool drawn = icon && portrait && portrait->sprite();
  if (icon) {
    icon->sprite(drawn ? portrait->sprite() : nullptr);
    // While the icon is targeted its colour belongs to the pulse in Update. SetTargetMode(false)
    // later picks between the same two colours, white or faint, by whether a sprite is set.
    if (!_targeting) icon->color(drawn ? engine::Color::white() : engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
  }
  if (engine::Text* name = _name.Get()) {
    name->text(CBUI_Utility::UnitLabel(*unitObj));
    name->gameObject()->SetActive(!drawn);
  }
}

// Update overwrites the solid red with its pulse while _targeting is set. Turning it off has to
// restore the colour here, as nothing else does until the portrait is next refreshed.
void CBUI_UnitQueueElement::SetTargetMode(bool targeting) {
  Bind();
  _targeting = targeting;
  if (engine::Image* icon = _unitIcon.Get())
    icon->color(targeting ? engine::Color(1.0f, 0.0f, 0.0f, 1.0f)
                          : icon->sprite() ? engine::Color::white() : engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
}

namespace {
// A part of the icon drawn by its atlas's sprite of that name.
CUI_UGUIAtlasSpriteAssigner* QueueIconAssigner(engine::Image* part) {
  return part ? part->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr;
}
void QueueIconShowSprite(engine::Image* part, const std::string& name) {
  // SetTeamColor runs on each redraw of the bar, so a sprite that is already selected is not
  // assigned again.
  if (CUI_UGUIAtlasSpriteAssigner* assigner = QueueIconAssigner(part); assigner && assigner->SelectedSpriteName != name)
    assigner->SetSpriteByName(name);
}
}  // namespace

std::string CBUI_UnitQueueElement::BaseSpriteName() {
  Bind();
  CUI_UGUIAtlasSpriteAssigner* assigner = QueueIconAssigner(_base.Get());
  return assigner ? assigner->SelectedSpriteName : std::string();
}

std::string CBUI_UnitQueueElement::FrameSpriteName() {
  Bind();
  CUI_UGUIAtlasSpriteAssigner* assigner = QueueIconAssigner(_frame.Get());
  return assigner ? assigner->SelectedSpriteName : std::string();
}

void CBUI_UnitQueueElement::SetTeamColor(EB_Team team, bool currentUnit) {
  Bind();
  // Cleared at once but set only when the lowering tween completes, so Update does not hold the
  // arrows in place while Wrap is still on its way down.
  if (!currentUnit) _currentUnit = false;
  const bool blue = team == EB_Team::Player1 || team == EB_Team::Player2;
  // A unit without a team keeps the sprites and arrows it had; the move and scale below still
  // apply.
  if (team != EB_Team::NotSet) {
    QueueIconShowSprite(_base.Get(), blue ? SpName_BaseBlue : SpName_BaseRed);
    QueueIconShowSprite(_frame.Get(), !currentUnit ? SpName_FrameNonFocus : blue ? SpName_FrameBlueFocus : SpName_FrameRedFocus);
    CBUI_Utility::SetActive(_arrowBlue.Get(), currentUnit && blue);
    CBUI_Utility::SetActive(_arrowRed.Get(), currentUnit && !blue);
  }
  auto* wrap = dynamic_cast<engine::RectTransform*>(_wrap.Get());
  if (!wrap) return;
  // A lowering still under way must not complete after the turn has passed on, since its callback
  // would set _currentUnit again.
  engine::TweenManager::Kill(wrap);
  if (currentUnit) {
    engine::Ref<CBUI_UnitQueueElement> self(this);
    // Moves Wrap inside the icon, while MoveTo and TravelTo move the icon's root. The targets
    // differ, so killing the tweens of one leaves the other running.
    engine::DOAnchorPos(wrap, {0.0f, -46.0f}, kMoveTime)
        ->SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([self] {
          if (self) self->_currentUnit = true;
        });
    engine::DOScale(wrap, 1.3f, kMoveTime);
  } else {
    engine::DOAnchorPos(wrap, {0.0f, 0.0f}, 0.2f)->SetUpdate(true);
    engine::DOScale(wrap, 1.0f, kMoveTime);
  }
}

void CBUI_UnitQueueElement::ShowBuffState(bool show) {
  Bind();
  CBUI_Utility::SetActive(_buffState.Get(), show);
}

// ---- the bar

void CBUI_UnitQueue::Bind() {
  if (_bound) return;
  _bound = true;
  parentTranfrom = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "Icons"));
  DecoTranfrom = engine::Ref<engine::Transform>(CBUI_Utility::Part<engine::Transform>(this, "Deco"));
  // The template is hidden so that it does not appear as an icon itself; GetUnitQueueIcon
  // activates the copies it makes.
  if (engine::GameObject* look = CBUI_Utility::Part<engine::GameObject>(this, "ElementTemplate")) {
    UnitQueueElementTemplate = engine::Ref<engine::GameObject>(look);
    look->SetActive(false);
  }
}

CBUI_UnitQueueElement* CBUI_UnitQueue::GetUnitQueueIcon(int32_t unitObjId) {
  Bind();
  if (auto it = _icons.find(unitObjId); it != _icons.end()) {
    // A cached Ref can point to a destroyed icon; its entry is dropped and a new icon is made
    // below.
    if (CBUI_UnitQueueElement* icon = it->second.Get()) return icon;
    _icons.erase(it);
  }
  engine::GameObject* look = UnitQueueElementTemplate.Get();
  engine::Transform* parent = parentTranfrom.Get();
  if (!look || !parent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(look, parent);
  if (!made) return nullptr;
  made->name("Unit " + std::to_string(unitObjId));
  // The copy carries the template's own placement, so it is reset to the start of the row at full
  // scale.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(made->transform())) {
    rt->anchoredPosition({0.0f, 0.0f});
    rt->localScale(engine::Vector3::one());
  }
  made->SetActive(true);
  auto* icon = made->GetComponent<CBUI_UnitQueueElement>();
  if (!icon) icon = made->AddComponent<CBUI_UnitQueueElement>();
  _icons[unitObjId] = engine::Ref<CBUI_UnitQueueElement>(icon);
  return icon;
}

void CBUI_UnitQueue::Draw(const UnitList& qList, int32_t currentId, bool preview) {
  Bind();
  // Icons of units that left the queue shrink away; they come back as they were.
  for (auto& [id, ref] : _icons) {
    CBUI_UnitQueueElement* icon = ref.Get();
    // An inactive icon has already finished shrinking and needs no new tween.
    if (!icon || !icon->gameObject()->activeSelf()) continue;
    if (std::find(_tids.begin(), _tids.end(), id) != _tids.end()) continue;
    auto* rt = Rect(icon);
    if (!rt) continue;
    engine::TweenManager::Kill(rt);
    QvTransformUtil::EditLocalPos(rt, std::nullopt, 0.0f, 0.0f);
    engine::Ref<engine::GameObject> go(icon->gameObject());
    engine::DOScale(rt, 0.0f, kMoveTime)->SetEase(engine::Ease::OutExpo).SetUpdate(true).OnComplete([go] {
      if (go) go->SetActive(false);
    });
  }
  for (const auto& unit : qList) {
    if (!unit) continue;
    CBUI_UnitQueueElement* icon = GetUnitQueueIcon(unit->m_id);
    if (!icon) continue;
    icon->gameObject()->SetActive(true);
    // Each later unit is put before the earlier ones, so the front unit ends as the last sibling.
    // UI siblings draw in order, which puts it on top where icons overlap.
    icon->transform()->SetAsFirstSibling();
    const Element& element = GetUnitQueueElement(unit->m_id);
    // SetUnitInfo takes the difference from a full revolution and undoes it. In a preview the unit
    // is the clone, so the clock shows the delay after the action.
    icon->SetUnitInfo(element.current, unit, FINE_PER_REVOLUTION - unit->m_delay.m_fineDelay);
    auto* rt = Rect(icon);
    // The root alone is chosen here: the acting unit takes the path under the bar in a preview,
    // the others slide straight.
    if (preview && unit->m_id == currentId) TravelTo(rt, {element.x, 0.0f});
    else MoveTo(rt, {element.x, 0.0f});
  }
  if (auto* deco = dynamic_cast<engine::RectTransform*>(DecoTranfrom.Get())) {
    engine::TweenManager::Kill(deco);
    // The plate holds the whole row: from its left end to past the last slot's icon, drawn at the
    // acting icon's raised scale, whatever the plate's own scale is.
    if (_decoWidth < 0.0f) _decoWidth = deco->sizeDelta().x;
    float last = 0.0f;
    for (const auto& unit : qList)
      if (unit) last = std::max(last, GetUnitQueueElement(unit->m_id).x);
    auto* icons = dynamic_cast<engine::RectTransform*>(parentTranfrom.Get());
    auto* look = UnitQueueElementTemplate ? dynamic_cast<engine::RectTransform*>(UnitQueueElementTemplate->transform()) : nullptr;
    // Half an icon, and the clock standing out of its corner by a fifth of it.
    const float iconHalf = (look ? look->sizeDelta().x : 100.0f) * 0.72f * 1.3f;
    const float rowEnd = (icons ? icons->anchoredPosition().x : 0.0f) + last + iconHalf + 30.0f;
    const float scale = _decoScale > 0.0f ? _decoScale : 1.0f;
    // The size is in the plate's own units, so it is divided by the scale. With both origins at 0,
    // a template 100 wide and the last slot at 610, the row ends at 733.6, and at scale 0.83 the
    // plate needs about 884.
    deco->sizeDelta({std::max(_decoWidth, (rowEnd - deco->anchoredPosition().x) / scale), deco->sizeDelta().y});
    engine::DOScale(deco, _decoScale, kMoveTime);
    // The exact comparison works because Lay assigns the literal 1.0f. The plate drops to -45 when
    // the acting unit holds the front slot, and x stays as it is.
    engine::DOAnchorPos(deco, {deco->anchoredPosition().x, _decoScale == 1.0f ? -45.0f : 0.0f}, kMoveTime)
        ->SetEase(engine::Ease::OutBack);
  }
}

void CBUI_UnitQueue::Start() {
  CSingleton<CBUI_UnitQueue>::Start();
  Bind();
  // Registers with the manager once; without a manager the flag stays false.
  if (_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    _registered = true;
  }
}

void CBUI_UnitQueue::Show(bool show, bool anim) {
  // Holds the new state at once, even while the fade is still running.
  _shown = show;
  CBUI_Utility::FadeGroup(this, show, anim);
}

void CBUI_UnitQueue::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  using S = IB_BattleUI::EUIState;
  // States not listed leave the bar as it was.
  switch (state) {
    case S::PlayerTurn:
    case S::PlayerTurn_CardControl:
    case S::NoUnitTurn:
    case S::EnemyTurn:
    case S::Formation: Show(true, anim); break;
    case S::Setup:
    case S::GameEnd:
    case S::Menu: Show(false, anim); break;
    default: break;
  }
}

// Slots are 120 apart up to index 4 and 80 apart after it, so index 5 is at 560 with no acting
// unit. With currentIndex 2, index 1 is at 120, index 2 at 240 + 50 = 290 and index 3 at 360 + 100
// = 460.
float CBUI_UnitQueue::_GetItemPos(int32_t index, int32_t currentIndex) const {
  float x = itemSize * static_cast<float>(std::min(index, itemSizeNarrowIndex)) +
            itemSizeNarrow * static_cast<float>(std::max(index - itemSizeNarrowIndex, 0));
  // An acting unit at the front has nothing before it, so it gets no gap there and stays at 0;
  // index 1 is then at 120 + 50 = 170.
  if (currentIndex != 0 && index >= currentIndex) x += (itemSize - itemSizeNarrow) + itemCurrentFront;
  if (currentIndex != NO_CURRENT && index >= currentIndex + 1) x += (itemSize - itemSizeNarrow) + itemCurrentBack;
  return x;
}

// Creates the record on first request. The reference stays valid when further records are added,
// as unordered_map guarantees for its elements.
CBUI_UnitQueue::Element& CBUI_UnitQueue::GetUnitQueueElement(int32_t unitObjId) {
  auto [it, made] = QueueElements.try_emplace(unitObjId);
  if (made) {
    it->second.unitid = unitObjId;
    it->second.active = true;
  }
  return it->second;
}

// Unlike GetUnitQueueElement, a lookup here never adds a record; an unknown id gives null.
const CBUI_UnitQueue::Element* CBUI_UnitQueue::Find(int32_t unitid) const {
  auto it = QueueElements.find(unitid);
  return it == QueueElements.end() ? nullptr : &it->second;
}

// Records of units that left are kept and marked inactive, so a flag such as targeted survives
// their absence. Draw decides which icons shrink from _tids, not from this mark.
void CBUI_UnitQueue::SetQueueElements(const UnitList& qList) {
  _tids.clear();
  for (const auto& unit : qList)
    if (unit) _tids.push_back(unit->m_id);
  for (auto& [id, element] : QueueElements)
    element.active = std::find(_tids.begin(), _tids.end(), id) != _tids.end();
  for (int32_t id : _tids) GetUnitQueueElement(id).active = true;
}

void CBUI_UnitQueue::Lay(const UnitList& qList, int32_t currentId, int32_t currentIndex) {
  for (size_t i = 0; i < qList.size(); ++i) {
    const auto& unit = qList[i];
    if (!unit) continue;
    Element& element = GetUnitQueueElement(unit->m_id);
    // The slot comes from the index in the list, so a null entry still takes up its space.
    element.x = _GetItemPos(static_cast<int32_t>(i), currentIndex);
    element.sp = static_cast<float>(unit->m_delay.m_fineDelay) / static_cast<float>(FINE_PER_REVOLUTION);
    element.current = unit->m_id == currentId;
    element.enemy = unit->m_team != EB_Team::Player1;
    element.channelling = CB_Buff::GetBuffCount(*unit, "Channel") > 0;
  }
  // NO_CURRENT is not 0 either, so the world queue also gets the smaller plate.
  _decoScale = currentIndex == 0 ? 1.0f : 0.83f;
}

// The work is done before the single yield, so the bar is up to date once the coroutine has first
// run. The id -1 marks no icon as acting.
engine::IEnumerator CBUI_UnitQueue::SetWorldQueue(CB_WorldData* worldData) {
  if (!worldData) co_return;
  UnitList queue;
  worldData->GetUnitQueue(queue);
  SetQueueElements(queue);
  Lay(queue, -1, NO_CURRENT);
  Draw(queue, -1, false);
  co_yield nullptr;
}

void CBUI_UnitQueue::SetTurnQueue(const std::shared_ptr<CB_TurnData>& turnData) {
  if (!turnData || !turnData->m_worldData()) return;
  UnitList queue;
  turnData->m_worldData()->GetUnitQueue(queue);
  SetQueueElements(queue);
  auto current = turnData->m_currentUnit();
  // Stays 0 when the acting unit is absent or not in the queue, so the spacing is that of an
  // acting unit in front.
  int32_t currentIndex = 0;
  for (size_t i = 0; i < queue.size(); ++i)
    if (current && queue[i] && queue[i]->m_id == current->m_id) currentIndex = static_cast<int32_t>(i);
  Lay(queue, current ? current->m_id : -1, currentIndex);
  Draw(queue, current ? current->m_id : -1, false);
}

void CBUI_UnitQueue::SetSPUsing(const std::shared_ptr<CB_TurnData>& turnData, const std::shared_ptr<CB_UnitObject>& unit,
                                int32_t sp, int32_t spUsing) {
  (void)sp;
  if (!turnData || !turnData->m_worldData() || !unit) return;
  UnitList queue;
  turnData->m_worldData()->GetUnitQueue(queue);
  UnitList preview;
  for (const auto& u : queue) {
    // Null entries are dropped here, which is why the index search below can read preview[i]
    // without a test.
    if (!u) continue;
    if (u->m_id != unit->m_id) {
      preview.push_back(u);
      continue;
    }
    // A snapshot of the acting unit with its delay moved back; the unit itself is untouched.
    auto clone = u->Clone(CB_UnitObject::ECloneMode::ANIMATION);
    clone->m_delay.AtlerDelayToTail(spUsing);
    preview.push_back(clone);
  }
  // Runs after the delay has changed and before the index is looked up, because the acting unit's
  // place in the list can differ afterwards.
  CB_Manager::ProcessUnitQueue(preview, false);
  SetQueueElements(preview);
  auto current = turnData->m_currentUnit();
  int32_t currentIndex = 0;
  for (size_t i = 0; i < preview.size(); ++i)
    if (current && preview[i]->m_id == current->m_id) currentIndex = static_cast<int32_t>(i);
  Lay(preview, current ? current->m_id : -1, currentIndex);
  Draw(preview, current ? current->m_id : -1, true);
}

// Ignores a unit that has no record yet. The flag is stored even if its icon has not been made.
void CBUI_UnitQueue::SetTargetedUnit(bool targeted, int32_t unitid) {
  auto it = QueueElements.find(unitid);
  if (it == QueueElements.end()) return;
  it->second.targeted = targeted;
  if (auto icon = _icons.find(unitid); icon != _icons.end())
    if (CBUI_UnitQueueElement* e = icon->second.Get()) e->SetTargetMode(targeted);
}
