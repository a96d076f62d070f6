#pragma once
// The material the post-process composition draws with, and what it tells the framework: whether
// any effect needs the scene to go through post-processing, and whether the composition needs the
// displaced plane rather than the plain quad. It sits on the framework's camera object, where
// the framework finds it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"

class QvPostProcessMaterial : public engine::MonoBehaviour {
 public:
  QvPostProcessMaterial() = default;
  // A copy (a template's component made into the scene) draws with a material of its own, as the
  // original's stands.
  QvPostProcessMaterial(const QvPostProcessMaterial& other);
  QvPostProcessMaterial& operator=(const QvPostProcessMaterial& other) = delete;
  ~QvPostProcessMaterial() override = default;
  // The shader the material is made from.
  std::string shader;
  // The material, made from the shader on first use; without a shader none is made and
  // "Shader not assign" is logged.
  engine::Material* Mat() const;
  int32_t PassNum() const { return passNum; }
  void PassNum(int32_t value) { passNum = value; }

  virtual bool isPostProcessNeeded() const = 0;
  virtual bool isScreenMxNPlaneNeeded() const = 0;

 protected:
  int32_t passNum = 0;

 private:
  mutable std::unique_ptr<engine::Material> mat_;
};
