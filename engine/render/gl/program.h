#pragma once
// A linked GL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/math.h"

namespace sv::gl {

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles and links; on failure `error` holds the driver's log.
  bool Build(std::string_view name, const std::string& vertex, const std::string& fragment,
             std::string* error);
  void Use() const { glUseProgram(id_); }
  // Frees the program now (while its context is current).
  void Destroy();
  GLuint id() const { return id_; }

  GLint Loc(const char* uniform);
  void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
  void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
  void Set(const char* u, const Vec2& v) { glUniform2f(Loc(u), v.x, v.y); }
  void Set(const char* u, const Vec3& v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
  void Set(const char* u, const Vec4& v) { glUniform4f(Loc(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Loc(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// A mesh on the GPU: interleaved Vertex data and 32-bit indices.
struct MeshBuffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  void Destroy();
};

}  // namespace sv::gl
