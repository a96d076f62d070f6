#pragma once
// The top menu's help button: it opens the help page of the category and page a lobby page gave.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_TopMenu_IntructionBtn : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> Button;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_TopMenu_IntructionBtn, Button)}; }

  void Show(bool show, const std::string& category, const std::string& pageName);
  const std::string& Category() const { return _category; }
  const std::string& PageName() const { return _pagename; }
  void OnPressed();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::string _category;
  std::string _pagename;
  int subscription_ = 0;
};
