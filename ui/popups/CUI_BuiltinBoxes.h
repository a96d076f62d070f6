#pragma once
// The built-in message-box and loading-box templates: each call builds one box's object tree
// (inactive, under the given parent) with its references wired, as instantiating a stored
// template would.
#include "engine/object/Transform.h"

class CUI_MessageBox;
class CUI_LoadingBox;
class CUI_AnnouncementBox;

class CUI_BuiltinBoxes {
 public:
  static CUI_MessageBox* NewMessageBox(engine::Transform* parent);
  static CUI_LoadingBox* NewLoadingBox(engine::Transform* parent);
  static CUI_AnnouncementBox* NewAnnouncementBox(engine::Transform* parent);
};
