#include "lobby/social/friends/CFriendSelectPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "services/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage);

namespace {
using Friends = CPlayerInfo::CFriendList;
constexpr const char* kClassNames[] = {"Any", "Sword", "Bow", "Wand", "Book"};
}  // namespace

engine::IEnumerator CFriendSelectPage::CreateInstance() {
  if (IsInstanceExist()) co_return;
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CFriendSelectPage*>(nullptr);
  co_yield lobbycanvas::Make<CFriendSelectPage>(kTemplateId, "friend select page", root, made);
  if (CFriendSelectPage* page = *made) page->Show(false, false);
}

void CFriendSelectPage::Awake() {
  CSingleton<CFriendSelectPage>::Awake();
  Bind();
}

void CFriendSelectPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  CSingleton<CFriendSelectPage>::OnDestroy();
}

void CFriendSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  engine::Ref<CFriendSelectPage> self(this);
  auto relay = [&](const std::string& path, std::function<void(CFriendSelectPage&)> action) {
    if (!root->Find(path)) return;
    CUI_UGUIButton* button = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<CUI_UGUIButton>(button), button->OnPressed.Add([self, action](IUI_Button*) {
      if (CFriendSelectPage* page = self.Get()) action(*page);
    }));
  };
  for (int32_t i = 0; i < kRows; ++i) {
    const std::string path = "List/Row" + std::to_string(i);
    engine::Transform* t = root->Find(path);
    if (!t) break;
    Row row;
    row.root = engine::Ref<engine::GameObject>(t->gameObject());
    TemplateViews::Bind(row.name, root, path + "/Name");
    TemplateViews::Bind(row.unit, root, path + "/Unit");
    rows_.push_back(row);
    relay(path, [i](CFriendSelectPage& page) { page.Choose(i); });
  }
  for (int32_t c = 0; c < 5; ++c)
    relay(std::string("Classes/") + kClassNames[c],
          [c](CFriendSelectPage& page) { page.SelectClass(static_cast<FriendSupportClass>(c)); });
  TemplateViews::Bind(empty_, root, "Empty");
}

engine::IEnumerator CFriendSelectPage::SetUp(CFriendPageParam param) {
  _param = std::move(param);
  _all.clear();
  engine::Ref<CFriendSelectPage> self(this);
  if (engine::Transform* classes = transform()->Find("Classes"))
    classes->gameObject()->SetActive(_param.ShowSupportClassSelection);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (CGameServer* server = CGlobalManager::GameServer()) co_yield server->FriendList()->API_Fetch()->Request();
  if (!self || !player) co_return;
  const bool guildOnly = _param.Source == SupportSource::Guild;
  std::vector<std::string> ids;
  for (const auto& entry : player->FriendList()->GetFriendList()) {
    const bool stranger = entry.FriendType == Friends::EFriendType::STRANGER;
    if (stranger && !_param.ShowStranger) continue;
    if (!stranger && !_param.ShowFriendWithAnyChance && entry.Chance <= 0) continue;
    ids.push_back(entry.UserId);
  }
  co_yield player->UserList()->LoadUsers(ids, [](const std::string& err) {
    CLog::Warn("The support players could not be fetched: " + err, "CFriendSelectPage");
  });
  if (!self) co_return;
  for (const std::string& id : ids)
    if (auto user = player->UserList()->GetUserInCache(id, false)) {
      if (guildOnly && !user->IsGuildMember()) continue;
      _all.push_back(user);
    }
  // Friends before the players offered beside them, as the list compares them.
  std::stable_sort(_all.begin(), _all.end(), [this](const auto& a, const auto& b) {
    return a->CompareTo(*b, FriendUserData::EUserDataSortOption::PlayerLogin_Desc, static_cast<int32_t>(_class)) < 0;
  });
  Redraw();
}

void CFriendSelectPage::SelectClass(FriendSupportClass supportClass) {
  _class = supportClass;
  Redraw();
}

void CFriendSelectPage::Redraw() {
  _listed.clear();
  for (const auto& user : _all) {
    auto support = user->GetSupportUnit(static_cast<int32_t>(_class));
    if (support && support->Unit) _listed.push_back(user);
    if (static_cast<int32_t>(_listed.size()) >= static_cast<int32_t>(rows_.size())) break;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const bool used = i < _listed.size();
    if (engine::GameObject* go = rows_[i].root.Get()) go->SetActive(used);
    if (!used) continue;
    const auto& user = _listed[i];
    auto support = user->GetSupportUnit(static_cast<int32_t>(_class));
    if (engine::Text* t = rows_[i].name.Get()) t->text(user->AccountInfo ? user->AccountInfo->PlayerName() : std::string());
    if (engine::Text* t = rows_[i].unit.Get())
      t->text(CB_Database_UnitData::GetUnitName(support->Unit->UnitId) + "  Lv " +
              std::to_string(support->Unit->GetLevel().m_UnitLevel));
  }
  if (engine::Text* t = empty_.Get()) t->gameObject()->SetActive(_listed.empty());
}

void CFriendSelectPage::Choose(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(_listed.size())) return;
  if (_param.OnFriendSelect) _param.OnFriendSelect(_listed[static_cast<size_t>(row)], _class);
}

void CFriendSelectPage::Show(bool show, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (show) Redraw();
}
