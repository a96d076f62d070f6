/*
 * Four buffs put something on screen: a speech bubble, a text at a unit, an action banner and the
 * area of an action. The first three work out their text while attaching and queue a step that
 * shows it, so it appears in turn with the battle's other steps. The bubble and the unit text
 * detach straight away, while the banner's buff waits for its unit's own action to be over. The
 * area buff builds a private action node during set-up, draws it from the queue and switches its
 * highlight as units are previewed.
 */
#include "battle/buffs/presentation/CB_Buff_Text.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_ActionNodeView.h"
#include "battle/buffs/actions/CB_Buff_Channel.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "data/CLocalizationManager.h"

namespace {

IB_ModePresentation* BattleUI() { return IB_ModePresentation::Current(); }

// A simulated action (a preview, the enemy's search) shows nothing.
bool InMockWorld() {
  CB_Manager* manager = CB_Manager::Instance();
  // Without a manager this is false, so the buffs still show.
  return manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK;
}

// The action node the attaching action left in the buff's parameters, or none.
std::shared_ptr<CB_ActionNode> AttachingNode(const std::shared_ptr<CSON>& param) {
  if (!param || !param->ContainsKey("actionContainer")) return nullptr;
  return CB_ActionNode::FromCSON(*param);
}

std::shared_ptr<CB_ActionData> ActionDataOf(const std::shared_ptr<CB_ActionNode>& node) {
  return node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
}

// An empty id stands for no attaching action; ChooseLine and the bubble rely on that.
std::string ActionIdOf(const std::shared_ptr<CB_ActionNode>& node) {
  std::shared_ptr<CB_ActionData> data = ActionDataOf(node);
  return data ? data->RowId() : std::string();
}

}  // namespace

// ---- Dialog

std::string CB_Buff_Dialog::ChooseLine(const BuffInfo& info, const std::string& actionId) {
  // The first source that is filled wins: LocalizationIds, then LocalizationId under the attaching
  // action, then the plain Line. With LocalizationId "Hit" and Line "Ha!", action "A1" looks up
  // the path of category, "A1" and "Hit", while no action gives "Ha!".
  if (!info.LocalizationIds.empty()) return CLocalizationManager::GetString(info.LocalizationIds);
  if (info.LocalizationId.empty()) return info.Line;
  // Without an attaching action the id path has no action part: the line stands.
  if (actionId.empty()) return info.Line;
  return CLocalizationManager::GetString(std::vector<std::string>{info.LocalizationCategory, actionId, info.LocalizationId});
}

void CB_Buff_Dialog::OnAttach() {
  CB_Buff::OnAttach();
  if (InMockWorld()) {
    Detach();
    return;
  }
  std::shared_ptr<CB_BuffData> record = buffData();
  buffInfo = BuffInfo();
  if (record && record->m_param) CSON::ToObject(*record->m_param, buffInfo);
  const std::string line = ChooseLine(buffInfo, ActionIdOf(AttachingNode(record ? record->m_param : nullptr)));
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_UnitAsset> asset = owner ? owner->UnitAsset() : nullptr;
  const std::string icon = asset ? asset->CircleThumbId : std::string();
  // The step gets copies of the id, icon and text and not the buff, which detaches right after
  // queueing. Without an owner the icon is empty and the unit id is -1, which is used only in the
  // log line.
  CB_Coroutine_Utility::Next([](int32_t unitId, std::string iconId, std::string text) -> engine::IEnumerator {
    if (IB_ModePresentation* ui = BattleUI()) {
      ui->ShowDialog(iconId, text);
      CLog::Info("the speech bubble of unit " + std::to_string(unitId) + " says \"" + text + "\"", "Buff");
    }
    co_return;
  }(owner ? owner->m_id : -1, icon, line));
  Detach();
}

// ---- HudText

void CB_Buff_HudText::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (InMockWorld()) {
    Detach();
    return;
  }
  const std::string id = ParamString("LocalizationId", "");
  const float timeToDismiss = ParamFloat("TimeToDismiss", -1.0f);
  const std::string text = id.empty() ? std::string() : CLocalizationManager::GetString(id);
  UnitPtr owner = unitObject();
  if (!text.empty() && owner) {
    // The unit is held weakly, so a waiting text does not keep it alive. If the unit or its view
    // is gone when the queue gets here, nothing is shown.
    CB_Coroutine_Utility::Next([](std::weak_ptr<CB_UnitObject> weak, std::string line, float time) -> engine::IEnumerator {
      UnitPtr unit = weak.lock();
      std::shared_ptr<IB_UnitView> view = unit ? unit->UnitView() : nullptr;
      if (view && view->ViewObject())
        if (IB_ModePresentation* ui = BattleUI()) ui->ShowUnitText(unit->m_id, line, time);
      co_return;
    }(owner, text, timeToDismiss));
  }
  // Detaches whether or not a step was queued; an empty text or a missing owner just shows
  // nothing.
  Detach();
}

// ---- ShowActionNotification

void CB_Buff_ShowActionNotification::OnSetup() {
  CB_Buff_General::OnSetup();
  buffInfo = BuffInfo();
  if (auto record = buffData(); record && record->m_param) CSON::ToObject(*record->m_param, buffInfo);
}

void CB_Buff_ShowActionNotification::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (InMockWorld()) {
    Detach();
    return;
  }
  IB_ModePresentation::ActionBanner banner;
  // A fixed text from the design data takes its cost from SP and needs no action. Otherwise name,
  // cost and quality come from the action that attached the buff.
  if (!buffInfo.LocalizationIds.empty()) {
    banner.text = CLocalizationManager::GetString(buffInfo.LocalizationIds);
    banner.cost = buffInfo.SP;
  } else {
    std::shared_ptr<CB_BuffData> record = buffData();
    std::shared_ptr<CB_ActionNode> node = AttachingNode(record ? record->m_param : nullptr);
    std::shared_ptr<CB_ActionData> data = ActionDataOf(node);
    const std::string actionId = data ? data->RowId() : std::string();
    // An action whose name text is empty still gets a banner, unless OnlyShowCardWithName is set.
    banner.text = actionId.empty() ? std::string()
                                   : CLocalizationManager::GetString(std::vector<std::string>{buffInfo.Category, actionId, "Name"});
    // Without an attaching action there is no name to show.
    if (banner.text.empty() && (buffInfo.OnlyShowCardWithName || actionId.empty())) return;
    std::shared_ptr<CB_Action> action = data ? CB_Action::Get(data) : nullptr;
    // A cost of -1 stands for an action that could not be looked up.
    banner.cost = action ? action->SPCost(unitObject()) : -1;
    banner.delayType = data && data->m_bakedData && data->m_bakedData->m_channel() ? 1 : 0;
    banner.actionId = actionId;
    // The node and its container need no test here: a non-empty actionId can only have come from
    // them, and an empty one has already returned.
    banner.quality = static_cast<int32_t>(node->actionContainer->m_quality);
  }
  banner.withRarity = buffInfo.ShowRarityAndQuality;
  auto self = std::static_pointer_cast<CB_Buff_ShowActionNotification>(shared_from_this());
  CB_Coroutine_Utility::Next([](std::shared_ptr<CB_Buff_ShowActionNotification> buff,
                                IB_ModePresentation::ActionBanner shown) -> engine::IEnumerator {
    // The time is taken when the banner appears and not when it is queued, so waiting in the queue
    // does not shorten its SHOW_TIME. The step holds the buff strongly because it writes the time
    // and the banner's id back into it.
    buff->timeshow = engine::Time::timeSinceLevelLoad();
    if (IB_ModePresentation* ui = BattleUI()) {
      buff->id = ui->ShowActionNotification(shown);
      if (buff->id != -1) CLog::Info("the action banner shows \"" + shown.text + "\"", "Buff");
    }
    co_return;
  }(self, banner));
  // The hide goes one sub-action later, since it reads the id and time that the show step sets.
  // The counter is put back afterwards for whatever queues next.
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  QueueHide();
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 1);
}

// Can be queued twice for one banner, from OnAttach and from OnAfterSelfAction; the id checks
// inside decide whether there is still something to hide.
void CB_Buff_ShowActionNotification::QueueHide() {
  auto self = std::static_pointer_cast<CB_Buff_ShowActionNotification>(shared_from_this());
  CB_Coroutine_Utility::Next([](std::shared_ptr<CB_Buff_ShowActionNotification> buff) -> engine::IEnumerator {
    // The hide runs beside the queue: the battle does not wait for it.
    CB_Coroutine::StartNewCoroutine([](std::shared_ptr<CB_Buff_ShowActionNotification> b) -> engine::IEnumerator {
      // An id of -1 means that no banner was shown.
      if (b->id == -1) co_return;
      while (engine::Time::timeSinceLevelLoad() - b->timeshow < SHOW_TIME) co_yield nullptr;
      IB_ModePresentation* ui = BattleUI();
      // A newer banner has another id and stays up; only the one this buff showed is hidden.
      if (ui && ui->ActionNotificationShowId() == b->id) ui->HideActionNotification();
    }(std::move(buff)));
    co_return;
  }(std::move(self)));
}

engine::IEnumerator CB_Buff_ShowActionNotification::OnAfterSelfAction(const NodePtr& node) {
  engine::IEnumerator base = CB_Buff_General::OnAfterSelfAction(node);
  // Runs the base hook to its end within this call, without giving up a frame in between, so that
  // its work is done before the buff detaches.
  while (base && base.MoveNext()) {
  }
  // The queued step holds its own strong pointer, so the buff outlives the Detach below until the
  // hide is done.
  QueueHide();
  Detach();
  return nullptr;
}

// ---- ShowArea

CB_Buff_ShowArea::~CB_Buff_ShowArea() { Unregister(); }

CB_ActionNodeView* CB_Buff_ShowArea::areaView() const { return anv_.Get(); }

// Looks the action up through the buff's own row; null when set-up found no row, no UI or no
// owner, which the callers test for.
std::shared_ptr<CB_Action> CB_Buff_ShowArea::Action() const { return row ? CB_Action::Get(row) : nullptr; }

void CB_Buff_ShowArea::Unregister() {
  // OnDetach and the destructor both call this, and the flag makes the second call do nothing. The
  // UI was given a raw pointer to the buff, so the entry has to go before the buff does.
  if (!registered_) return;
  registered_ = false;
  if (IB_ModePresentation* ui = BattleUI()) ui->RemoveAreaPreviewer(this);
}

void CB_Buff_ShowArea::OnSetup() {
  CB_Buff_General::OnSetup();
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK) {
    Detach();
    return;
  }
  ActionId = ParamString("ActionId", "");
  UnitPtr owner = unitObject();
  IB_ModePresentation* ui = BattleUI();
  std::shared_ptr<CB_ActionData> shared = ActionId.empty() ? nullptr : CDatabase::Action().GetData(ActionId);
  if (shared && ui && owner) {
    // The buff's own copy of the row: the shared row stays as every other unit reads it.
    row = shared->Clone();
    actionNode = CB_ActionNode::Build(row, owner.get(), EWeaponQuality::NORMAL, true);
    if (actionNode->actionContainer) actionNode->actionContainer->m_ownerTeam = owner->m_team;
    // Start, end and target are all the owner's cell: the area is shown around a unit that stands
    // still.
    actionNode->m_posUnitStart = owner->m_position;
    actionNode->m_posUnitEnd = owner->m_position;
    actionNode->m_actionPosition = owner->m_position;
    if (std::shared_ptr<CB_Action> action = Action()) {
      action->ProcessActionNode(owner, nullptr, actionNode);
      std::shared_ptr<CSON> area = row->m_param()->GetObject("Area");
      if (area) {
        const std::optional<std::string> time = area->GetString("ActionTime");
        // The area is read as an aura whatever time the row gives; a row that already says AURA is
        // left as it is.
        if (!time || *time != "AURA") {
          area->SetString("ActionTime", std::string("AURA"));
          // The cached area info must go before the area is read again, or it could still carry
          // the old ActionTime.
          action->ClearAreaInfoCache();
          action->ReadAreaInfo(row);
        }
      }
    }
    // The step holds the buff weakly, so a buff that is gone by the time the queue gets here draws
    // nothing.
    std::weak_ptr<CB_Buff> weak = weak_from_this();
    CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([weak] {
      if (auto buff = std::static_pointer_cast<CB_Buff_ShowArea>(weak.lock())) buff->Anim();
    }));
  }
  // Registration does not depend on a row being found; without one OnPreview returns early. The
  // flag keeps a repeated set-up from registering twice.
  if (ui && owner && !registered_) {
    ui->AddAreaPreviewer(this);
    registered_ = true;
  }
}

void CB_Buff_ShowArea::OnAttach() { CB_Buff_General::OnAttach(); }

void CB_Buff_ShowArea::Anim() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_Action> action = Action();
  // A view that is already there is kept, so a buff draws one at a time.
  if (!owner || !action || anv_) return;
  std::shared_ptr<CB_ActionNodeView> view = action->CreateActionNodeView(0);
  if (!view || !view->gameObject()) return;
  anv_ = view.get();
  view->SetView(owner, actionNode, false);
  view->SetLocationAvailable(true);
  // The follower is an optional hook; when none is installed, the view stays where SetView put it.
  if (const CB_Buff_Channel::AreaFollower& follow = CB_Buff_Channel::FollowArea())
    follow(*view, owner, actionNode, CB_Buff_Channel::EChannelFollowType::UnitPosition);
  // OnDetach ran while anv_ was still empty and so queued no return; this branch has to give the
  // view back itself.
  if (IsDead()) {
    // Detached before its view existed: the view goes back once it is drawn.
    engine::Ref<CB_ActionNodeView> ref(view.get());
    anv_ = nullptr;
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([ref] {
      if (CB_ActionNodeView* v = ref.Get()) v->ReturnToPool();
    }));
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 1);
  }
}

void CB_Buff_ShowArea::OnDetach() {
  // The reference is copied before anv_ is cleared, because the queued return and the highlight
  // switch below still need the view, while a later preview must no longer find it.
  engine::Ref<CB_ActionNodeView> ref = anv_;
  anv_ = nullptr;
  if (ref) {
    CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([ref] {
      if (CB_ActionNodeView* v = ref.Get()) v->ReturnToPool();
    }));
  }
  Unregister();
  // The highlight goes off at once, although the view itself waits for its turn in the queue to be
  // returned.
  if (CB_ActionNodeView* v = ref.Get()) v->ShowPreview(false);
  CB_Buff_General::OnDetach();
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_ShowArea::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  // Read from the parameters and not from the ActionId field, which is empty until OnSetup has
  // filled it.
  const std::string id = ParamString("ActionId", "");
  const CDatabaseRow action{EDatabaseType::ACTION, id};
  if (!id.empty() && std::find(rows.begin(), rows.end(), action) == rows.end()) rows.push_back(action);
  return rows;
}

void CB_Buff_ShowArea::OnPreview(const UnitPtr& unit, CGridVector position) {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_Action> action = Action();
  if (!owner || !unit || !action || !actionNode) return;
  const CGridVector own = unit->m_position;
  // The unit is moved for the length of the hit test only. A unit at (2,3) previewed at (4,3) is
  // tested at (4,3) and stands at (2,3) again afterwards, so nothing may return between here and
  // the line that restores it.
  unit->m_position = position;
  // The positions are read again on each preview, since the owner may have moved since set-up. If
  // the previewed unit is the owner itself, the area moves along to the previewed cell.
  actionNode->m_actionPosition = owner->m_position;
  actionNode->m_posUnitStart = owner->m_position;
  actionNode->m_posUnitEnd = owner->m_position;
  const bool hit = action->TargetHit(owner, unit, actionNode);
  unit->m_position = own;
  if (CB_ActionNodeView* view = anv_.Get()) view->ShowPreview(hit);
}

// Only the highlight needs undoing, because OnPreview has already put the unit back.
void CB_Buff_ShowArea::OnCancelPreview() {
  if (CB_ActionNodeView* view = anv_.Get()) view->ShowPreview(false);
}
