#include "graphics/postprocess/QvPostProcessMaterial.h"

#include "engine/base/Debug.h"

QvPostProcessMaterial::QvPostProcessMaterial(const QvPostProcessMaterial& other)
    : shader(other.shader), passNum(other.passNum),
      mat_(other.mat_ ? std::make_unique<engine::Material>(*other.mat_) : nullptr) {}

QvPostProcessMaterial& QvPostProcessMaterial::operator=(const QvPostProcessMaterial& other) {
  if (this == &other) return *this;
  shader = other.shader;
  passNum = other.passNum;
  mat_ = other.mat_ ? std::make_unique<engine::Material>(*other.mat_) : nullptr;
  return *this;
}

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
