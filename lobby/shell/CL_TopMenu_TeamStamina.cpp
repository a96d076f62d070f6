#include "lobby/shell/CL_TopMenu_TeamStamina.h"

#include "core/app/CGlobalManager.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TopMenu_TeamStamina);

namespace {

bool LobbyReady() { return CLobbyManager::Instance() && CLobbyManager::Instance()->Ready(); }

CPlayerInfo::CTeamFormation* Formation() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->TeamFormation() ? player->TeamFormation().get() : nullptr;
}

}  // namespace

std::string CL_TopMenu_TeamStamina::Key(const char* suffix) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string id = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  return id + suffix;
}

void CL_TopMenu_TeamStamina::Start() { StartCoroutine(WaitReady()); }

engine::IEnumerator CL_TopMenu_TeamStamina::WaitReady() {
  while (!LobbyReady()) co_yield nullptr;
  if (!_initialized) Initialize();
}

void CL_TopMenu_TeamStamina::Initialize() {
  ShouldShowMainView = engine::PlayerPrefs::GetInt(Key("_TopMenu_TeamStamina_ShowMainView"), 1) != 0;
  CurrentTeamIndex = engine::PlayerPrefs::GetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), 0);
  if (!Formation()) return;
  UpdateView();
  ShowMainView(ShouldShowMainView, false);
  if (IUI_Button* b = SwapTeam.Get()) swapSubscription_ = b->OnPressed.Add([this](IUI_Button*) { OnSwapTeam(); });
  if (IUI_Button* b = ToggleButton.Get())
    toggleSubscription_ = b->OnPressed.Add([this](IUI_Button*) { ShowMainView(!ShouldShowMainView, false); });
  _initialized = true;
}

void CL_TopMenu_TeamStamina::OnDestroy() {
  if (IUI_Button* b = SwapTeam.Get(); b && swapSubscription_) b->OnPressed.Remove(swapSubscription_);
  if (IUI_Button* b = ToggleButton.Get(); b && toggleSubscription_) b->OnPressed.Remove(toggleSubscription_);
}

void CL_TopMenu_TeamStamina::ShowMainView(bool show, bool) {
  ShouldShowMainView = show;
  engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_ShowMainView"), show ? 1 : 0);
}

void CL_TopMenu_TeamStamina::OnSwapTeam() {
  CPlayerInfo::CTeamFormation* formation = Formation();
  if (!LobbyReady() || !formation) return;
  CurrentTeamIndex = NextTeamIndex(CurrentTeamIndex, formation->GetTeamCount());
  engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), CurrentTeamIndex);
  UpdateView();
}

void CL_TopMenu_TeamStamina::UpdateView() {
  CPlayerInfo::CTeamFormation* formation = Formation();
  if (!formation) return;
  auto team = formation->GetTeam(CurrentTeamIndex);
  if (!team) {
    // A stored index with no team falls back to the first team.
    CurrentTeamIndex = 0;
    engine::PlayerPrefs::SetInt(Key("_TopMenu_TeamStamina_CurrentTeamIndex"), 0);
    team = formation->GetTeam(0);
  }
  if (!team) return;
  if (engine::Text* name = TeamNameText.Get()) name->text(team->TeamName());
  const std::string format = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamStamina", "Stamina"});
  const auto units = team->GetUnitInvIds();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  for (size_t i = 0; i < MemberStaminaTexts.size(); ++i) {
    engine::Text* text = MemberStaminaTexts[i].Get();
    if (!text) continue;
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit;
    if (i < units.size() && !units[i].empty() && player && player->UnitInventory())
      unit = player->UnitInventory()->GetUnitByInvId(units[i]);
    text->text(unit ? CUI_Utility::FormatText(format.empty() ? "{0}" : format,
                                              {std::to_string(ShownStamina(unit->Stamina()))})
                    : std::string());
  }
}

void CL_TopMenu_TeamStamina::Update() {
  if (_initialized && engine::Time::frameCount() % kViewCheckFrames == 0) UpdateView();
}
