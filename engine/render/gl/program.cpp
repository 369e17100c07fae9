/*
 * Builds GL programs from source text and finds their uniforms by name. Build compiles both
 * stages, links them and swaps the result in only on success, so a failed rebuild leaves the
 * former program in use. These calls, and the destructor, need the GL context to be current.
 */
#include "engine/render/gl/program.h"

#include <vector>

namespace sv::gl {

namespace {

GLuint Compile(GLenum kind, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte, so there is a terminated string to read even when the driver reports no
    // log.
    std::vector<char> buf(size_t(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    log = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program::~Program() { Destroy(); }

void Program::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  locations_.clear();
}

bool Program::Build(std::string_view name, const std::string& vs, const std::string& fs,
                    std::string* error) {
  std::string log;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (error) *error = std::string(name) + " shader: " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks attached shaders for deletion; they go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(size_t(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, buf.data());
    if (error) *error = std::string(name) + " program: " + buf.data();
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  // Locations belong to one linked program, so the old ones must not outlive it.
  locations_.clear();
  return true;
}

GLint Program::Loc(const char* u) {
  auto it = locations_.find(u);
  if (it != locations_.end()) return it->second;
  GLint l = glGetUniformLocation(id_, u);
  // A missing uniform is remembered as -1 too, and GL ignores values set at -1.
  locations_.emplace(u, l);
  return l;
}

void MeshBuffers::Destroy() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
  vao = vbo = ibo = 0;
  indexCount = 0;
}

}  // namespace sv::gl
