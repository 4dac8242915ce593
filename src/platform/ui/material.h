#pragma once
// Shaders and materials: a material is a shader with named property values.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};

// A shader is an asset of the scene content; here it is known by name only.
class Shader {
 public:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}
  const std::shared_ptr<Shader>& shader() const { return shader_; }

  void SetVector(const std::string& name, Vector4 value) { vectors_[name] = value; }
  // The vector property of that name, or nullopt when it was never set.
  std::optional<Vector4> GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? std::nullopt : std::optional<Vector4>(it->second);
  }

 private:
  std::shared_ptr<Shader> shader_;
  std::map<std::string, Vector4> vectors_;
};

}  // namespace platform::ui
