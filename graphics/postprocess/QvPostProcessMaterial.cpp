/*
 * Makes the composition's material lazily from a shader name and keeps it for later calls.
 */
#include "graphics/postprocess/QvPostProcessMaterial.h"

#include "engine/base/Debug.h"

QvPostProcessMaterial::QvPostProcessMaterial(const QvPostProcessMaterial& other)
    : engine::MonoBehaviour(other), shader(other.shader), passNum(other.passNum),
      mat_(other.mat_ ? std::make_unique<engine::Material>(*other.mat_) : nullptr) {}

engine::Material* QvPostProcessMaterial::Mat() const {
  if (!mat_) {
    if (shader.empty()) {
      engine::Debug::LogError("Shader not assign");
      return nullptr;
    }
    mat_ = std::make_unique<engine::Material>();
    mat_->shaderName(shader);
  }
  return mat_.get();
}
