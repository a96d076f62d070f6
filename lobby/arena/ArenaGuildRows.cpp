/*
 * Fills the view references of guild and member rows from named children, then shows a member's
 * data in them. Binding has to come before ShowMember, which works on whatever references are set
 * and skips a missing mark or thumb.
 */
#include "lobby/arena/ArenaGuildRows.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "ui/views/CUnitThumbView.h"

namespace {

template <class R>
void BindIfThere(R& ref, engine::Transform* root, const char* path) {
  // A reference that is already set is kept, and a child the layout lacks leaves it null.
  if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
}

}  // namespace

void ArenaGuildRankingRow::BindRow(const char* namePath) {
  engine::Transform* root = transform();
  BindIfThere(rankLabel, root, "Rank");
  BindIfThere(scoreLabel, root, "Score");
  BindIfThere(guildNameLabel, root, namePath);
  BindIfThere(RankImage, root, "RankImage");
  BindIfThere(GuildFlag, root, "Flag");
  BindIfThere(GuildIcon, root, "Flag/Icon");
}

void ArenaGuildMemberRow::BindRow(const char* namePath, const char* thumbPath) {
  engine::Transform* root = transform();
  BindIfThere(nameLabel, root, namePath);
  BindIfThere(levelLabel, root, "Level");
  BindIfThere(scoreLabel, root, "Score");
  TemplateViews::BindObject(guildMasterIcon, root, "Master");
  // This setup runs only when the thumb is bound here; one set beforehand keeps its own state
  // until ShowMember finds a face.
  if (!UnitThumbView && root->Find(thumbPath)) {
    TemplateViews::Bind(UnitThumbView, root, thumbPath);
    if (CUnitThumbView* thumb = UnitThumbView.Get()) {
      const std::string icon = std::string(thumbPath) + "/Icon";
      if (!thumb->UnitIcon && root->Find(icon)) TemplateViews::Bind(thumb->UnitIcon, root, icon);
      thumb->ShowLevel(false);
      thumb->ShowBonus(false);
    }
  }
}

void ArenaGuildMemberRow::ShowMember(const std::string& userId, std::optional<bool> isMaster, bool hideUnknownFace) {
  // Without a value for isMaster the mark stays as it was, which differs from passing false.
  if (engine::GameObject* mark = guildMasterIcon.Get(); mark && isMaster) mark->SetActive(*isMaster);
  CUnitThumbView* thumb = UnitThumbView.Get();
  // Hidden before the lookup, so a reused row cannot keep the previous member's face; it is shown
  // again below only if faced was set.
  if (thumb && hideUnknownFace) thumb->gameObject()->SetActive(false);
  bool faced = false;
  ArenaRankingViews::ShowMember(userId, nameLabel.Get(), levelLabel.Get(), thumb, &faced);
  // With no face found and hideUnknownFace false, the thumb's visibility is left untouched.
  if (faced && thumb) {
    thumb->gameObject()->SetActive(true);
    thumb->ShowHappiness(false);
    thumb->ShowBonus(false);
    thumb->ShowLevel(false);
  }
}
