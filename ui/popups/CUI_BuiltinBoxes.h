#pragma once
// The built-in message-box and loading-box templates: each call builds one box's object tree
// (inactive, under the given parent) with its references wired, as instantiating a stored
// template would.
#include "engine/object/Transform.h"

class CUI_MessageBox;
class CUI_CostBox;
class CUI_CostBox_Cost;
class CUI_ContentBox;
class CUI_TextBox;
class CUI_WeaponDisintegration_MessageBox_Display;
class CUI_LoadingBox;
class CUI_Tooltip;
class CUI_AnnouncementBox;
class CUI_TutorialBox;
class IUI_Button;

class CUI_BuiltinBoxes {
 public:
  static CUI_MessageBox* NewMessageBox(engine::Transform* parent);
  static CUI_LoadingBox* NewLoadingBox(engine::Transform* parent);
  // The cost box with its amount chooser and summary; its rows come from NewCostRow.
  static CUI_CostBox* NewCostBox(engine::Transform* parent);
  static CUI_CostBox_Cost* NewCostRow(engine::Transform* parent);
  static CUI_ContentBox* NewContentBox(engine::Transform* parent);
  static CUI_TextBox* NewTextBox(engine::Transform* parent);
  // The disintegration display, active, for a box body to take with SetParent.
  static CUI_WeaponDisintegration_MessageBox_Display* NewWeaponDisintegrationDisplay(engine::Transform* parent);
  // The banner: an 800-wide strip near the top of the screen with its close button.
  static CUI_AnnouncementBox* NewAnnouncementBox(engine::Transform* parent);
  // The tooltip panel, hidden; the small one has a narrower panel and smaller type.
  static CUI_Tooltip* NewTooltip(engine::Transform* parent, bool small);
  // The tutorial box: a panel with title, picture, video display, text, paging arrows, page dots
  // and a close button over a darkened background that also closes.
  static CUI_TutorialBox* NewTutorialBox(engine::Transform* parent);

  // Gives a box button the caption of the language in use: the text of "Common" and the key
  // ("OK", "YES", "NO"); the caption the box came with stays when the table has none.
  static void Caption(IUI_Button* button, const char* key);
};
