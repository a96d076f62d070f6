#pragma once
// The tab buttons of a page's template: a tab's object carries the button, its "On" and "Off"
// children are its two looks, and the "Off" look is the button that chooses it.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

struct TabButtons {
  // The tab button at the path below root ("." for root itself), its looks bound; none when the
  // template lacks the object.
  static CUI_TabButton* Bind(engine::Transform* root, const std::string& path) {
    CUI_TabButton* button = TemplateViews::On<CUI_TabButton>(root, path);
    if (!button) return nullptr;
    const std::string prefix = path == "." ? std::string() : path + "/";
    TemplateViews::BindObject(button->OnState, root, prefix + "On");
    TemplateViews::BindObject(button->OffState, root, prefix + "Off");
    if (!button->OffStateButton)
      button->OffStateButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, prefix + "Off"));
    return button;
  }
  // A group the template left empty takes every child of its own object as a tab, in order.
  static void BindChildren(CUI_Tab& tab) {
    if (!tab.Tabs.empty()) return;
    engine::Transform* row = tab.transform();
    for (int i = 0; i < row->childCount(); ++i) tab.Tabs.emplace_back(Bind(row->GetChild(i), "."));
  }
};
