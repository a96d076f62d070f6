#pragma once
// The title's scrolling list of server buttons: one pooled button per server of the last list
// download, in list order.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "boot/CT_ServerList_Btn.h"

class CT_ServerList : public engine::MonoBehaviour {
 public:
  // Shows one button per server, each set up with the server and the handler; buttons left over
  // from a longer list are hidden.
  void SetUp(const std::vector<CT_ServerList_Btn::ServerData>& servers, const CT_ServerList_Btn::Callback& callback);
  // The buttons shown now, in list order.
  std::vector<CT_ServerList_Btn*> Buttons() const;

 private:
  std::vector<engine::Ref<CT_ServerList_Btn>> pool_;
  size_t shown_ = 0;
};
