#pragma once
// The title's scrolling list of server buttons: one pooled button per server of the last list
// download, in list order, each made from the item template and placed below the one before.
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "boot/CT_ServerList_Btn.h"

class CT_ServerList : public engine::MonoBehaviour {
 public:
  // The template of one button (built-in resources); a list without one makes bare buttons.
  std::string ItemTemplate;
  // The height each button takes in the list, its gap included.
  float ItemHeight = 150.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CT_ServerList, ItemTemplate), CLIENT_FIELD(CT_ServerList, ItemHeight)};
  }

  // Shows one button per server, each set up with the server and the handler; buttons left over
  // from a longer list are hidden.
  void SetUp(const std::vector<CT_ServerList_Btn::ServerData>& servers, const CT_ServerList_Btn::Callback& callback);
  // The buttons shown now, in list order.
  std::vector<CT_ServerList_Btn*> Buttons() const;

 private:
  CT_ServerList_Btn* MakeButton();

  std::vector<engine::Ref<CT_ServerList_Btn>> pool_;
  size_t shown_ = 0;
};
