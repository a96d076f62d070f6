#pragma once
// The area outline of a planned action: a ring with a filled disc for circular areas and a
// rectangular frame with a filled rectangle for line areas, each in the look of the action's
// timing (instant, delayed while aimed, delayed on the field, aura and the preview looks of the
// last two) and in friendly or enemy materials. Each view holds its outline through a wrap of a
// normal and an error twin.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "player/EB_Team.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D.h"
#include "graphics/geo/CGeo2D_Cricle.h"

class CB_ANVComponent_ActionAreaCircle : public engine::MonoBehaviour {
 public:
  enum class EMode : int32_t { None = 0, Instant = 1, Delay_Control = 2, Delay = 3, Aura = 4, Preview_Delay = 5, Preview_Aura = 6 };

  // The pieces of one mode; the content and the centre may be absent.
  struct AreaSet {
    engine::Ref<CGeo2D_Cricle> m_frame;
    engine::Ref<CGeo2D_Cricle> m_content;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::Renderer> m_frameMeshRenderer;
    engine::Ref<engine::Renderer> m_contentMeshRenderer;
    engine::Ref<engine::Renderer> m_centerMeshRenderer;
  };
  // Material names by look (InstantContentMaterial is used by no mode).
  struct MaterialSet {
    std::string InstantMaterial, DelayMaterial, DelayInFieldMaterial, DelayPreviewMaterial, DelayPreviewContentMaterial,
        AuraPreviewMaterial, AuraPreviewContentMaterial, AuraMaterial, AuraContentMaterial, InstantContentMaterial,
        DelayContentMaterial, DelayInFieldContentMaterial, CenterDelayMaterial, CenterDelayInFieldMaterial;
    static constexpr auto Fields() {
      using M = MaterialSet;
      return record::FieldList{CLIENT_FIELD(M, InstantMaterial),          CLIENT_FIELD(M, DelayMaterial),
                        CLIENT_FIELD(M, DelayInFieldMaterial),     CLIENT_FIELD(M, DelayPreviewMaterial),
                        CLIENT_FIELD(M, DelayPreviewContentMaterial), CLIENT_FIELD(M, AuraPreviewMaterial),
                        CLIENT_FIELD(M, AuraPreviewContentMaterial), CLIENT_FIELD(M, AuraMaterial),
                        CLIENT_FIELD(M, AuraContentMaterial),      CLIENT_FIELD(M, InstantContentMaterial),
                        CLIENT_FIELD(M, DelayContentMaterial),     CLIENT_FIELD(M, DelayInFieldContentMaterial),
                        CLIENT_FIELD(M, CenterDelayMaterial),      CLIENT_FIELD(M, CenterDelayInFieldMaterial)};
    }
  };

  engine::Ref<engine::Transform> RotateTrs;
  MaterialSet FriendlyMaterialSet, EnemyMaterialSet;
  // Entry m − 1 serves mode m. Templates give the sets as parallel lists of their pieces (the
  // frame's and the content's renderers are the rings' own).
  std::vector<AreaSet> Areas;
  std::vector<engine::Ref<CGeo2D_Cricle>> AreaFrames, AreaContents;
  std::vector<engine::Ref<engine::Animator>> AreaAnimators;
  std::vector<engine::Ref<engine::Renderer>> AreaCenters;
  float thickness = 0.4f;
  float rotateSpeed = 30.0f;
  float textureRotateSpeed = 1.0f;

  // The outline's look for an action time; none for a time without one.
  static std::optional<EMode> ModeOf(int32_t actionTime);

  void Set(EMode mode, float size);
  void SetMode(EMode mode);
  void SetTeam(EB_Team team);
  void ResetMaterial();
  EMode Mode() const { return _mode; }
  EB_Team Team() const { return _team; }
  float Size() const { return _size; }

  void Awake() override;
  void Update() override;

  static constexpr auto Fields() {
    using C = CB_ANVComponent_ActionAreaCircle;
    return record::FieldList{CLIENT_FIELD(C, RotateTrs),       CLIENT_FIELD(C, FriendlyMaterialSet),
                      CLIENT_FIELD(C, EnemyMaterialSet), CLIENT_FIELD(C, AreaFrames),
                      CLIENT_FIELD(C, AreaContents),     CLIENT_FIELD(C, AreaAnimators),
                      CLIENT_FIELD(C, AreaCenters),      CLIENT_FIELD(C, thickness),
                      CLIENT_FIELD(C, rotateSpeed),      CLIENT_FIELD(C, textureRotateSpeed)};
  }

 private:
  void CollectAreas();
  float _size = 0.1f;
  EMode _mode = EMode::None;
  EB_Team _team = EB_Team::NotSet;
};
CLIENT_ENUM(CB_ANVComponent_ActionAreaCircle::EMode, None, Instant, Delay_Control, Delay, Aura, Preview_Delay, Preview_Aura);

class CB_ANVComponent_ActionAreaCircleWrap : public engine::MonoBehaviour {
 public:
  using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
  engine::Ref<CB_ANVComponent_ActionAreaCircle> m_actionAreaNormal, m_actionAreaError;

  void Show(bool show);
  void SetError(bool error);
  void SetTeam(EB_Team team);
  void Set(EMode mode, float size);
  void SetMode(EMode mode);
  EMode GetMode() const;

  void Awake() override;

  static constexpr auto Fields() {
    using W = CB_ANVComponent_ActionAreaCircleWrap;
    return record::FieldList{CLIENT_FIELD(W, m_actionAreaNormal), CLIENT_FIELD(W, m_actionAreaError)};
  }

 private:
  bool _error = false;
  std::optional<EB_Team> _teamN, _teamE;
  std::optional<EMode> _modeN, _modeE;
  std::optional<float> _sizeN, _sizeE;
};

// A rectangular frame in the ground plane: the length along local +z from 0 to L, the half-width
// W along x, a band of width T inside the rectangle. u runs once around it from the middle of the
// near edge, v from the outer (0) to the inner edge (1).
class CB_ANVComponent_ActionAreaLine_Frame : public engine::Cloneable<CB_ANVComponent_ActionAreaLine_Frame, CGeo2D> {
 public:
  float _width = 1.0f, _widthOld = 1.0f, _length = 1.0f, _lengthOld = 1.0f, _thickness = 0.2f, _thicknessOld = 0.2f;
  engine::Color _color = engine::Color::white();
  engine::Color _colorOld = engine::Color::clear();
  float threshold = 0.02f;
  float textureRotateSpeed = 1.0f;
  std::vector<engine::Vector3> vertices = std::vector<engine::Vector3>(12);
  std::vector<engine::Vector2> uv = std::vector<engine::Vector2>(12);
  std::vector<engine::Color> colors = std::vector<engine::Color>(12);
  static const std::vector<int32_t> tri;

  void Init(float width, float length, float thickness, engine::Color color);
  float m_width() const { return _width; }
  void m_width(float value);
  float m_length() const { return _length; }
  void m_length(float value);
  float m_thickness() const { return _thickness; }
  void m_thickness(float value);
  engine::Color m_color() const { return _color; }
  void m_color(engine::Color value);
  engine::Renderer* MeshRenderer();

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static constexpr auto Fields() {
    using F = CB_ANVComponent_ActionAreaLine_Frame;
    return record::Concat(CGeo2D::Fields(),
                          record::FieldList{CLIENT_FIELD(F, _width).Key("width"), CLIENT_FIELD(F, _length).Key("length"),
                                     CLIENT_FIELD(F, _thickness).Key("thickness"), CLIENT_FIELD(F, _color).Key("color"),
                                     CLIENT_FIELD(F, threshold), CLIENT_FIELD(F, textureRotateSpeed)});
  }

 private:
  void FillVertices();
  void Rewrite();
  engine::Ref<engine::Renderer> _meshRenderer;
};

class CB_ANVComponent_ActionAreaLine : public engine::MonoBehaviour {
 public:
  using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
  struct CLineConfig {
    float FrameThickness = 0.1f;
    float FrameOutterOffset = 0.0f;
    float FrameRotateSpeed = 1.0f;
    bool HasContent = true;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CLineConfig, FrameThickness), CLIENT_FIELD(CLineConfig, FrameOutterOffset),
                        CLIENT_FIELD(CLineConfig, FrameRotateSpeed), CLIENT_FIELD(CLineConfig, HasContent)};
    }
  };
  struct CMaterialSet {
    std::string InstantMaterial, InstantContentMaterial, DelayMaterial, DelayContentMaterial, DelayInFieldMaterial,
        DelayInFieldContentMaterial, DelayPreviewMaterial, DelayPreviewContentMaterial, AuraMaterial,
        AuraContentMaterial, AuraPreviewMaterial, AuraPreviewContentMaterial;
    static constexpr auto Fields() {
      using M = CMaterialSet;
      return record::FieldList{CLIENT_FIELD(M, InstantMaterial),      CLIENT_FIELD(M, InstantContentMaterial),
                        CLIENT_FIELD(M, DelayMaterial),        CLIENT_FIELD(M, DelayContentMaterial),
                        CLIENT_FIELD(M, DelayInFieldMaterial), CLIENT_FIELD(M, DelayInFieldContentMaterial),
                        CLIENT_FIELD(M, DelayPreviewMaterial), CLIENT_FIELD(M, DelayPreviewContentMaterial),
                        CLIENT_FIELD(M, AuraMaterial),         CLIENT_FIELD(M, AuraContentMaterial),
                        CLIENT_FIELD(M, AuraPreviewMaterial),  CLIENT_FIELD(M, AuraPreviewContentMaterial)};
    }
  };

  engine::Ref<CB_ANVComponent_ActionAreaLine_Frame> Frame, Content;
  std::vector<CLineConfig> LineConfigs;
  CMaterialSet FriendlyMaterial, EnemyMaterial;

  void Set(EB_Team team, EMode mode, engine::Vector2 size);
  EB_Team Team() const { return _team; }
  void Team(EB_Team team);
  EMode Mode() const { return _mode; }
  void Mode(EMode mode);
  engine::Vector2 Size() const { return _size; }
  void Size(engine::Vector2 size);

  static constexpr auto Fields() {
    using L = CB_ANVComponent_ActionAreaLine;
    return record::FieldList{CLIENT_FIELD(L, Frame), CLIENT_FIELD(L, Content), CLIENT_FIELD(L, LineConfigs),
                      CLIENT_FIELD(L, FriendlyMaterial), CLIENT_FIELD(L, EnemyMaterial)};
  }

 private:
  EB_Team _team = EB_Team::Player1;
  engine::Vector2 _size{1.0f, 1.0f};
  EMode _mode = EMode::None;
};

class CB_ANVComponent_ActionAreaLineWrap : public engine::MonoBehaviour {
 public:
  using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
  engine::Ref<CB_ANVComponent_ActionAreaLine> lineNormal, lineError;

  void Show(bool show);
  void SetError(bool error);
  void SetTeam(EB_Team team);
  void SetSize(float x, float y);
  void SetMode(EMode mode);
  EMode GetMode() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ANVComponent_ActionAreaLineWrap, lineNormal),
                      CLIENT_FIELD(CB_ANVComponent_ActionAreaLineWrap, lineError)};
  }
};
