#pragma once
// A test-scene helper that copies a battle team to the clipboard and back, as indented JSON or as
// the short code players exchange ("<unit>U<action>C<action>x<count>CT" per place, "NT" for an
// empty place, gzipped, in Base64, with its fixed first 13 characters cut off).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/CB_TeamData.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

class CB_TeamDataBehaviour : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kCodePrefix = "H4sIAAAAAAAAC";
  // Codes longer than this, or whose text inflates beyond kMaxCodeText, are not read.
  static constexpr size_t kMaxCode = 4096;
  static constexpr size_t kMaxCodeText = 4096;

  // Filled by the two readers: a template places the tool with an empty team, since its units'
  // grid positions are not a kind of value templates hold.
  CB_TeamData teamData;
  static constexpr auto Fields() { return record::FieldList{}; }

  void SerializeAsJsonToClipboard();
  void DeserializedJsonFromClipboard();
  void SerializeCodeToClipboard();
  void DeserializedCodeFromClipboard();

  // The pieces, for tests and tools.
  static std::string ToJson(const CB_TeamData& team);
  // A record read from JSON, with each unit's blank cards dropped; none when the text gives none.
  static std::optional<CB_TeamData> FromJson(std::string_view text);
  static std::string ToCodeText(const CB_TeamData& team);
  // The team a code gives, or none (logged "Team code is not valid") for any text it cannot read.
  static std::optional<CB_TeamData> FromCode(std::string_view code);
};

// Switches its camera on and off when Caps Lock goes down.
class CCameraControl_EnableCamera : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> Camera;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CCameraControl_EnableCamera, Camera)}; }
  void Update() override;
};

// Logs the download box's five texts in the current language, to check its fonts.
class CDownloadBox_Debug : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
  void Start() override;
};

// Sends the game server's product list request once at start and waits for it.
class CGameServerTest : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
  void Start() override;

 private:
  engine::IEnumerator FetchProducts();
};

// The editor's guide lines of a UI rectangle: the four lines, in world space, that an editor
// drawing pass shows in yellow at 30 % opacity.
class CUIEditScene_GizmosHelper : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::RectTransform> rectTrs;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUIEditScene_GizmosHelper, rectTrs)}; }
  struct Line {
    engine::Vector3 from, to;
  };
  static constexpr engine::Color kColour{1.0f, 0.92f, 0.016f, 0.3f};
  std::vector<Line> OnDrawGizmos() const;
};

// Logs, every frame, which UI elements are waiting for a layout or a graphic rebuild.
class CCanvasRebuildCauseChecker : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
  void Awake() override;
  void Update() override;
  bool HasQueues() const { return hasQueues_; }

 private:
  bool hasQueues_ = false;
};
