#pragma once
// The join page of the guild pages: the guilds the server recommends, a search by guild id and
// the player's own applications with their states, four guilds to a page with two arrows and a
// page indicator, and a text of the pending applications against the limit. Its rows apply to a
// guild, withdraw an application or open a guild's lobby; a button withdraws every application.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/guild/CL_GuildPage_GuildScrollViewItem.h"
#include "ui/widgets/CUI_ScrollWheelControllers.h"

class IUI_Button;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class CL_GuildPage_JoinGuild : public CLobbyPageBase, public IPaginationController {
 public:
  static constexpr const char* URL = "GuildJoin";
  static constexpr int32_t kItemPerPage = 4;
  enum class ListType : int32_t { Recommendation = 0, Application = 1 };
  using JoinCallback = std::function<void(const GuildStatus&)>;
  using CancelCallback = std::function<void(const std::vector<UserGuildRequest>&)>;

  engine::Ref<IUI_Button> _searchButton, _refreshRecommendationButton, _applicationListButton, _recommendationListButton,
      _cancelAllButton, _leftArrow, _rightArrow;
  engine::Ref<engine::Text> _searchInput, _applyingCount, _pageIndicator;
  engine::Ref<engine::GameObject> _recommendedHeader, _appliedHeader, _notFound;
  std::vector<engine::Ref<CL_GuildPage_GuildScrollViewItem>> _rows;
  engine::Ref<CL_GuildPage> GuildPage;

  static constexpr auto Fields() {
    using F = CL_GuildPage_JoinGuild;
    return record::FieldList{CLIENT_FIELD(F, _searchButton),     CLIENT_FIELD(F, _refreshRecommendationButton),
                             CLIENT_FIELD(F, _applicationListButton), CLIENT_FIELD(F, _recommendationListButton),
                             CLIENT_FIELD(F, _cancelAllButton),  CLIENT_FIELD(F, _leftArrow),
                             CLIENT_FIELD(F, _rightArrow),       CLIENT_FIELD(F, _searchInput),
                             CLIENT_FIELD(F, _applyingCount),    CLIENT_FIELD(F, _pageIndicator),
                             CLIENT_FIELD(F, _recommendedHeader), CLIENT_FIELD(F, _appliedHeader),
                             CLIENT_FIELD(F, _notFound),         CLIENT_FIELD(F, _rows),
                             CLIENT_FIELD(F, GuildPage)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Entered through the router: the recommendations unless the page was reached by Back.
  void GoToThisPage(bool navigationIsBack, bool animated);

  void SwitchToRecommendationList();
  void SwitchToApplicationList();
  void PreviousPage() override;
  void NextPage() override;
  // The search button: the guild whose id the search text holds.
  void Search();
  void CancelAll();
  // Asks, then applies to the guild; the callback hears the server's answer.
  void JoinGuild(int64_t guildId, JoinCallback callback);
  void CancelRequest(int64_t guildId, CancelCallback callback);
  // Fetches the recommendations unless they were fetched less than five minutes ago (or forced).
  void FetchRecommendations(bool force);

  // The shown list's rows on the current page, and the page of that list.
  const std::vector<CL_GuildPage_GuildModel>& CurrentModels() const { return _current; }
  int32_t CurrentPage() const { return _page; }
  int32_t PageCount() const { return _pageCount; }
  ListType CurrentListType() const { return _currentListType; }
  bool IsShowing() const { return _show; }
  // No request of the page is running.
  bool Idle() const { return running_ == 0; }
  int32_t UserGuildRequestLimit() const { return _userGuildRequestLimit; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void SetList(std::vector<CL_GuildPage_GuildModel> models);
  void GoToPage(int32_t page);
  void WriteCount();
  void PruneRecommendations();
  std::vector<CL_GuildPage_GuildModel> Models(const std::vector<std::shared_ptr<Guild>>& guilds);
  engine::IEnumerator CoFetchRecommendations(bool force);
  engine::IEnumerator CoFetchApplications();
  engine::IEnumerator CoSearch(int64_t id);
  engine::IEnumerator CoCancelAll();
  static engine::IEnumerator CoJoin(int64_t guildId, JoinCallback callback);
  engine::IEnumerator CoCancel(int64_t guildId, CancelCallback callback);
  void StartTask(engine::IEnumerator routine);

  bool bound_ = false;
  bool _show = false;
  int32_t _userGuildRequestLimit = 10;
  ListType _currentListType = ListType::Recommendation;
  std::vector<CL_GuildPage_GuildModel> _list, _current;
  int32_t _page = 0, _pageCount = 0;
  std::vector<std::shared_ptr<Guild>> _recommendedGuilds;
  std::vector<CL_GuildPage_GuildModel> _applicationGuilds;
  std::optional<std::chrono::sys_time<std::chrono::milliseconds>> _lastFetchTime;
  int32_t running_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
