#pragma once
// The game's side of the debug console's set-up: its options container and three small scene
// components that take part in building the console's scene.
#include <functional>
#include <string>

#include "debug/console/CDebugConsoleKit.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Text;
}

// The game's options on the console's options tab, under the group "Extra". It declares none
// yet: an option is a property whose setter calls OnPropertyChanged with its name.
class CExtraConsoleOptions : public IConsoleOptions {
 public:
  static CExtraConsoleOptions& Current();
  // Registers Current with the console's options registry (once the console exists).
  static void OnStartup();

  std::string GroupName() const override { return "Extra"; }
  std::vector<std::pair<std::string, std::string>> Options() const override { return {}; }

  // The kit's options-changed event and the standard property-changed event, raised in that order.
  engine::Event<const CExtraConsoleOptions*, const std::string&> PropertyChanged;
  engine::Event<const CExtraConsoleOptions*, const std::string&> InterfacePropertyChangedEventHandler;
  void OnPropertyChanged(const std::string& propertyName);
};

// Its start task ends at once and changes nothing.
class CConsoleKitInit : public engine::MonoBehaviour {
 public:
  void Start() override;
};

// Removes itself at start; its object and the object's other components stay.
class CDebugConsole : public engine::MonoBehaviour {
 public:
  void Start() override;
};

// Empties its label at start.
class CVersionSettingText : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> text;
  void Start() override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CVersionSettingText, text)}; }
};
