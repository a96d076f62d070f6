/*
 * Shows one team of the formation in the lobby's top menu, with names, icons and stamina, and lets
 * the player fold the panel or swap the team. Initialize runs once the lobby is ready, or earlier
 * from Show, and reads the fold state and team index kept per player. CacheTeam copies the chosen
 * team into fields, UpdateView draws from them, and UpdateStamina reads the live units. Update
 * compares those fields with the formation at intervals, to choose between a full rebuild and new
 * stamina texts.
 */
#include "lobby/shell/CL_TopMenu_TeamStamina.h"

#include "assets/loading/CLoadHelper.h"
#include "core/app/CGlobalManager.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "data/CB_UnitAsset.h"
#include "engine/assets/Asset.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TopMenu_TeamStamina);

namespace {

bool LobbyReady() { return CLobbyManager::Instance() && CLobbyManager::Instance()->Ready(); }

CPlayerInfo::CTeamFormation* Formation() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->TeamFormation() ? player->TeamFormation().get() : nullptr;
}

}  // namespace

// Starts with the player id so that accounts on one device keep separate settings. Without account
// info the key is just the suffix.
std::string CL_TopMenu_TeamStamina::Key(const char* suffix) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string id = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  return id + suffix;
}

void CL_TopMenu_TeamStamina::Start() { StartCoroutine(WaitReady()); }

engine::IEnumerator CL_TopMenu_TeamStamina::WaitReady() {
  while (!LobbyReady()) co_yield nullptr;
  // Show may have initialised the panel during the wait; a second run would subscribe to the
  // buttons twice.
  if (!_initialized) Initialize();
}

void CL_TopMenu_TeamStamina::Initialize() {
  // White with zero alpha: the icons stay invisible until a sprite has loaded.
  for (const auto& icon : MemberIcons)
    if (engine::Image* i = icon.Get()) i->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  ShouldShowMainView = engine::PlayerPrefs::GetInt(Key("_TopMenu_TeamStamina_ShowMainView"), 1) != 0;
  CurrentTeamIndex = engine::PlayerPrefs::GetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), 0);
  // Returns before subscribing and before _initialized is set, so a later Show can run the whole
  // setup again.
  if (!Formation()) return;
  UpdateView();
  ShowMainView(ShouldShowMainView, false);
  if (IUI_Button* b = SwapTeam.Get()) swapSubscription_ = b->OnPressed.Add([this](IUI_Button*) { OnSwapTeam(); });
  if (IUI_Button* b = ToggleButton.Get())
    toggleSubscription_ = b->OnPressed.Add([this](IUI_Button*) { ShowMainView(!ShouldShowMainView, false); });
  _initialized = true;
}

void CL_TopMenu_TeamStamina::OnDestroy() {
  ReleaseLoaders();
  if (IUI_Button* b = SwapTeam.Get(); b && swapSubscription_) b->OnPressed.Remove(swapSubscription_);
  if (IUI_Button* b = ToggleButton.Get(); b && toggleSubscription_) b->OnPressed.Remove(toggleSubscription_);
}

void CL_TopMenu_TeamStamina::ShowMainView(bool show, bool instant) {
  if (engine::Animator* animator = FoldAnimator()) {
    animator->SetBool(InstantParameter, instant);
    animator->SetBool(OpenParameter, show);
  }
  // The objects are switched directly as well, so folding works without an animator.
  ApplyFold(show);
  ShouldShowMainView = show;
  engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_ShowMainView"), show ? 1 : 0);
}

void CL_TopMenu_TeamStamina::Show(bool show, bool animated) {
  gameObject()->SetActive(show);
  // Show can come before WaitReady has finished, and the fold state used below is loaded by
  // Initialize.
  if (!_initialized) Initialize();
  if (engine::Animator* animator = FoldAnimator()) {
    // The flag takes the argument as it comes, as the panel always has.
    animator->SetBool(InstantParameter, animated);
    animator->SetBool(OpenParameter, ShouldShowMainView);
  }
  ApplyFold(ShouldShowMainView);
}

// Adds the parameters the animator lacks, so both callers can set them without checking. Null
// means there is no animator.
engine::Animator* CL_TopMenu_TeamStamina::FoldAnimator() {
  engine::Animator* animator = TeamStaminaAnimator.Get();
  if (!animator) return nullptr;
  for (const char* name : {InstantParameter, OpenParameter})
    if (!animator->HasParameter(name)) animator->AddParameter(name, engine::AnimatorControllerParameterType::Bool);
  return animator;
}

void CL_TopMenu_TeamStamina::ApplyFold(bool open) {
  if (engine::GameObject* view = MainView.Get()) view->SetActive(open);
  // The two marks are opposites: the show mark is visible while the panel is folded, the hide mark
  // while it is open.
  if (engine::GameObject* mark = ShowIndicator.Get()) mark->SetActive(!open);
  if (engine::GameObject* mark = HideIndicator.Get()) mark->SetActive(open);
}

void CL_TopMenu_TeamStamina::OnSwapTeam() {
  CPlayerInfo::CTeamFormation* formation = Formation();
  if (!LobbyReady() || !formation) return;
  CurrentTeamIndex = NextTeamIndex(CurrentTeamIndex, formation->GetTeamCount());
  // Saved before the rebuild, because CacheTeam may find no team at this index, fall back to 0 and
  // save that instead.
  engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), CurrentTeamIndex);
  UpdateView();
}

void CL_TopMenu_TeamStamina::ReleaseLoaders() {
  for (auto& loader : _loaders) loader.reset();
}

// Copies the name, size and unit ids of the chosen team into the fields that UpdateView draws and
// Update compares. False means no formation or no team was found, and the cached fields keep their
// old values.
bool CL_TopMenu_TeamStamina::CacheTeam() {
  CPlayerInfo::CTeamFormation* formation = Formation();
  if (!formation) return false;
  auto team = formation->GetTeam(CurrentTeamIndex);
  if (!team) {
    // A stored index with no team falls back to the first team.
    CurrentTeamIndex = 0;
    engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), 0);
    team = formation->GetTeam(0);
  }
  if (!team) return false;
  _currentTeamName = team->TeamName();
  _currentTeamSize = team->GetTeamMemberCount();
  const auto units = team->GetUnitInvIds();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Each slot is written, so no id of the previous team remains: with two ids in the team, slots 2
  // and up become empty. An inventory id that finds no unit also gives an empty slot.
  for (size_t i = 0; i < _currentTeamUnitIds.size(); ++i) {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit;
    if (i < units.size() && !units[i].empty() && player && player->UnitInventory())
      unit = player->UnitInventory()->GetUnitByInvId(units[i]);
    _currentTeamUnitIds[i] = unit ? unit->UnitId : std::string();
  }
  return true;
}

void CL_TopMenu_TeamStamina::UpdateView() {
  if (!CacheTeam()) return;
  if (engine::Text* name = TeamNameText.Get()) name->text(_currentTeamName);
  for (size_t i = 0; i < static_cast<size_t>(kSlots); ++i) {
    const std::string& unitId = _currentTeamUnitIds[i];
    // The lists are filled separately and may be shorter than the slot count, so each is checked
    // by its own size and a missing widget is skipped.
    engine::GameObject* view = i < MemberViews.size() ? MemberViews[i].Get() : nullptr;
    engine::Text* nameText = i < MemberNameTexts.size() ? MemberNameTexts[i].Get() : nullptr;
    engine::Text* staminaText = i < MemberStaminaTexts.size() ? MemberStaminaTexts[i].Get() : nullptr;
    engine::Image* icon = i < MemberIcons.size() ? MemberIcons[i].Get() : nullptr;
    // Dropped before the slot is examined, so neither an empty place nor a unit without a
    // thumbnail keeps the loader of the previous unit.
    _loaders[i].reset();
    auto row = unitId.empty() ? nullptr : CDatabase::Unit().GetData(unitId);
    // Covers both an empty slot and a unit id with no row in the database.
    if (!row) {
      // An empty place shows nothing.
      if (view) view->SetActive(false);
      if (nameText) nameText->text("");
      if (staminaText) staminaText->text("");
      if (icon) {
        icon->sprite(nullptr);
        icon->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
      }
      continue;
    }
    if (view) view->SetActive(true);
    if (nameText) nameText->text(CB_Database_UnitData::GetUnitName(unitId));
    if (!icon) continue;
    // Hidden again until the new sprite arrives; a unit without an asset or thumbnail id keeps its
    // icon invisible.
    icon->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    std::shared_ptr<CB_UnitAsset> asset = row->UnitAsset();
    if (!asset || asset->CircleThumbId.empty()) continue;
    // The load may finish after the icon is gone, so the callback holds a Ref and tests it before
    // use.
    const engine::Ref<engine::Image> image(icon);
    auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [image](std::shared_ptr<engine::SpriteAsset> sprite) {
      engine::Image* target = image.Get();
      if (!target || !sprite || !sprite->sprite()) return;
      target->sprite(sprite->sprite());
      engine::DOFade(target, 1.0f, kIconFadeSeconds);
    });
    _loaders[i] = loader;
    loader->Load();
  }
  // The loop fills no stamina for occupied slots; this call writes it, also for those that left
  // the loop early.
  UpdateStamina();
}

// Goes back to the formation and the inventory because the cached ids name the unit, while stamina
// belongs to the player's own copy of it.
void CL_TopMenu_TeamStamina::UpdateStamina() {
  const std::string format = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamStamina", "Stamina"});
  CPlayerInfo::CTeamFormation* formation = Formation();
  auto team = formation ? formation->GetTeam(CurrentTeamIndex) : nullptr;
  const auto units = team ? team->GetUnitInvIds() : std::vector<std::string>{};
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  for (size_t i = 0; i < MemberStaminaTexts.size(); ++i) {
    engine::Text* text = MemberStaminaTexts[i].Get();
    if (!text) continue;
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit;
    if (i < units.size() && !units[i].empty() && player && player->UnitInventory())
      unit = player->UnitInventory()->GetUnitByInvId(units[i]);
    // With no localised format the bare number is shown: a shown stamina of 80 gives "80". A slot
    // without a unit gets an empty text.
    text->text(unit ? CUI_Utility::FormatText(format.empty() ? "{0}" : format,
                                              {std::to_string(ShownStamina(unit->Stamina()))})
                    : std::string());
  }
}

void CL_TopMenu_TeamStamina::Update() {
  if (!_initialized || engine::Time::frameCount() % kViewCheckFrames != 0) return;
  // The view is built again only when the team changed its name, size or members.
  CPlayerInfo::CTeamFormation* formation = Formation();
  auto team = formation ? formation->GetTeam(CurrentTeamIndex) : nullptr;
  // The null test comes first, as the other two comparisons read the team. A missing team counts
  // as changed, so UpdateView can fall back to the first one.
  bool changed = !team || team->TeamName() != _currentTeamName || team->GetTeamMemberCount() != _currentTeamSize;
  if (!changed) {
    // CacheTeam overwrites the ids, so the old ones are copied first. This catches a member
    // exchanged for another when name and size stay the same.
    const std::array<std::string, kSlots> cached = _currentTeamUnitIds;
    CacheTeam();
    changed = cached != _currentTeamUnitIds;
  }
  if (changed)
    UpdateView();
  else
    UpdateStamina();
}
