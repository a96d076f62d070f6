#pragma once
// The guild icon editor: four strips of options from the icon settings (flag colour, base shape,
// base colour, emblem) that change the caller's icon record in place, a live preview, and the
// next button that hands the record back. Opened for a guild being created, it also hands the
// record back when the player leaves by the back button.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/social/guild/CL_GuildPage_GuildURLParam.h"
#include "lobby/social/guild/CL_GuildPage_SingleSelectItemScrollViewItem.h"

class CL_GuildPage;
class CL_TopBackBtn;
class CUI_GuildIcon;
class IUI_Button;

class CL_GuildPage_EditGuildIcon : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "GuildEditIcon";
  using Model = CL_GuildPage_SingleSelectItemModel;
  using Strip = CL_GuildPage_SingleSelectItemScrollViewLayout;

  engine::Ref<IUI_Button> _nextStepButton;
  engine::Ref<CUI_GuildIcon> _guildIconControl;
  engine::Ref<Strip> _flagColorLayout, _baseShapeLayout, _baseColorLayout, _emblemTypeLayout;
  engine::Ref<CL_GuildPage> GuildPage;

  static constexpr auto Fields() {
    using F = CL_GuildPage_EditGuildIcon;
    return record::FieldList{CLIENT_FIELD(F, _nextStepButton),  CLIENT_FIELD(F, _guildIconControl),
                             CLIENT_FIELD(F, _flagColorLayout), CLIENT_FIELD(F, _baseShapeLayout),
                             CLIENT_FIELD(F, _baseColorLayout), CLIENT_FIELD(F, _emblemTypeLayout)};
  }

  // Builds the four option lists from the icon settings, each with its first option chosen.
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void GoToThisPage(const CL_GuildPage_GuildURLParam& param);
  // Redraws the preview from the record.
  void LoadGuildIcon();
  const std::shared_ptr<GuildIcon>& EditedIcon() const { return _guildIcon; }
  bool IsShowing() const { return _show; }
  // The leave hooks of a guild being created are in place.
  bool HooksInstalled() const { return hooked_; }

  const std::vector<std::shared_ptr<Model>>& FlagColorModels() const { return _flagColorModels; }
  const std::vector<std::shared_ptr<Model>>& BaseShapeModels() const { return _baseShapeModels; }
  const std::vector<std::shared_ptr<Model>>& BaseColorModels() const { return _baseColorModels; }
  const std::vector<std::shared_ptr<Model>>& EmblemTypeModels() const { return _emblemTypeModels; }

  // The top menu's back button while a guild being created is edited: hands the record back and
  // stays (the callback decides where to go).
  bool PreBackHook(CL_TopBackBtn* button, std::function<void()> goBack);
  bool PrePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Part : int32_t { FlagColor, BaseShape, BaseColor, Emblem };
  void Choose(Part part, const std::string& id);
  void RemoveHooks();
  void Bind();
  static int32_t IndexOf(const std::vector<std::shared_ptr<Model>>& models, const std::string& id);

  std::vector<std::shared_ptr<Model>> _flagColorModels, _baseShapeModels, _baseColorModels, _emblemTypeModels;
  std::function<void(const GuildIcon&)> _cb;
  std::shared_ptr<GuildIcon> _guildIcon = std::make_shared<GuildIcon>();
  bool _show = false;
  bool hooked_ = false;
  bool bound_ = false;
  std::optional<int32_t> _prePageChange;
  int64_t _nextSubscription = 0;
};
