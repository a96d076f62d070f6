#pragma once
// The in-game debug console: an overlay panel over every scene with a log tab (the engine's log
// lines), an options tab (the registered option containers) and the tool tabs that register
// themselves. The client makes it only when started with --debug-console; the back-quote key
// shows and hides it.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

// An options container the options tab lists: a group name and the options' names and values.
class IConsoleOptions {
 public:
  virtual ~IConsoleOptions() = default;
  virtual std::string GroupName() const = 0;
  // (name, value text) of each option, in order.
  virtual std::vector<std::pair<std::string, std::string>> Options() const = 0;
};

class CDebugConsoleKit : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kSortingOrder = 32000;
  static constexpr size_t kLogLines = 500;
  // The layout is made for a portrait screen of this size and scaled to the real one.
  static constexpr float kWidth = 1080, kHeight = 1920;

  // The console, made once and kept across scenes; shown at once when asked.
  static CDebugConsoleKit* Create(bool shown);
  static CDebugConsoleKit* Instance();

  // The panel service: shown or hidden, with an event raised on each change.
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  engine::Event<CDebugConsoleKit*, bool> onVisibilityChanged;
  // Entry and detail texts of the list tabs use rich-text markup exactly when this is set.
  bool RichText = false;

  // The options registry.
  void AddOptionContainer(IConsoleOptions* options);
  const std::vector<IConsoleOptions*>& OptionContainers() const { return options_; }

  // Tabs: a name on the tab bar and the object that shows it (active exactly while chosen).
  engine::Transform* TabArea() const;
  void AddTab(const std::string& name, engine::GameObject* content);
  void ShowTab(const std::string& name);
  // The object that shows a tab; none for an unknown name.
  engine::GameObject* TabContent(const std::string& name) const;
  const std::string& CurrentTab() const { return current_; }
  std::vector<std::string> TabNames() const;

  // The log tab's lines, oldest first (at most kLogLines).
  std::vector<std::string> LogLines() const;
  // The lines the log tab shows now.
  std::vector<std::string> ShownLogLines() const;
  // The options tab's lines.
  std::vector<std::string> ShownOptionLines() const;

  void Update() override;
  void OnDestroy() override;
  ~CDebugConsoleKit() override;

 private:
  struct Tab {
    std::string name;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> button;
  };
  void Build();
  void DrainLog();
  void RedrawLog();
  void RedrawOptions();

  bool visible_ = false;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::GameObject> tabArea_;
  engine::Ref<engine::GameObject> tabBar_;
  std::vector<Tab> tabs_;
  std::string current_;
  std::vector<IConsoleOptions*> options_;

  // Lines arrive from any thread; the main thread takes them once a frame. The log's handler holds
  // the inbox, not the kit, so a line written while the kit goes away lands nowhere harmful.
  struct Inbox {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::deque<std::string> log_;
  bool logDirty_ = true;
  int handler_ = 0;
  std::vector<engine::Ref<engine::Text>> logLabels_;
  std::vector<engine::Ref<engine::Text>> optionLabels_;
};
