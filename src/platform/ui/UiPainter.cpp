// The UI painter: one GLSL program, one vertex buffer and the glyph atlas. Everything the UI draws
// in a frame shares the atlas (solid quads sample its white strip; shapes and radial fills are
// computed per pixel), so a frame is a single draw call.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace tf {

namespace {

// Maps pixels to clip space: 0..u_Screen becomes -1..1, so x = 960 on a 1920 wide screen lands at
// 0. Y needs no flip because both spaces start at the bottom. The text has no #version line, since
// Compile puts one in front, and the locations must match the attribute table in Init.
const char* kVertexSource = R"(
layout(location = 0) in vec2 a_Pos;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec2 a_Local;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Shape;
layout(location = 5) in vec2 a_Size;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec2 v_Local;
out vec4 v_Color;
out vec4 v_Shape;
out vec2 v_Size;
void main() {
    v_Uv = a_Uv;
    v_Local = a_Local;
    v_Color = a_Color;
    v_Shape = a_Shape;
    v_Size = a_Size;
    gl_Position = vec4(a_Pos / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_Shape: x the shape (-1 glyph, 0 plain, 1 rounded, 2 circle, 3 ring, 4 arrow), y the radial
// fill amount (< 0: none), z the fill origin (quarter turns clockwise from the top), w the corner
// radius in pixels.
const char* kFragmentSource = R"(
in vec2 v_Uv;
in vec2 v_Local;
in vec4 v_Color;
in vec4 v_Shape;
in vec2 v_Size;
uniform sampler2D u_Atlas;
out vec4 o_Color;
void main() {
    float a = texture(u_Atlas, v_Uv).r;
    vec2 h = 0.5 * v_Size;
    vec2 p = (v_Local - 0.5) * v_Size;
    float kind = v_Shape.x;
    if (kind > 0.5 && kind < 1.5) {
        float r = min(v_Shape.w, min(h.x, h.y));
        vec2 q = abs(p) - h + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (kind > 1.5 && kind < 2.5) {
        a *= clamp(0.5 - (length(p) - min(h.x, h.y)), 0.0, 1.0);
    } else if (kind > 2.5 && kind < 3.5) {
        float r = min(h.x, h.y);
        a *= clamp(0.5 - (abs(length(p) - r * 0.8) - r * 0.2), 0.0, 1.0);
    } else if (kind > 3.5) {
        float d = (abs(v_Local.y - 0.5) - 0.5 * (1.0 - v_Local.x)) * v_Size.y;
        a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (v_Shape.y >= 0.0) {
        float turn = atan(p.x, p.y) / 6.2831853 - v_Shape.z * 0.25;
        if (fract(turn + 2.0) > v_Shape.y) a = 0.0;
    }
    o_Color = vec4(v_Color.rgb, v_Color.a * a);
}
)";

// The GL names here mean something only in the context stored beside them. ReleaseUiPainter
// therefore resets them together with it, while `list` and `indices` are plain memory and outlive
// a context change.
struct Painter {
    void* context = nullptr;  // the GL context the objects below belong to
    // Remembers that Init failed for this context, so the shaders are not compiled and the error
    // not logged again on every frame.
    bool failed = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, atlas = 0;
    GLint screenLoc = -1, atlasLoc = -1;
    // Allocated capacity, not the amount in use: bytes in the vertex buffer and quads covered by
    // the index buffer. Upload reallocates only when a frame exceeds them.
    size_t vboBytes = 0, iboQuads = 0;
    std::vector<GLuint> indices;
    UiDrawList list;
    int drawCalls = 0;
};

Painter& P() {
    static Painter painter;
    return painter;
}

// Returns the shader name, or 0 with the driver's log in `error`; on failure the shader object is
// already deleted, so the caller has nothing to free.
GLuint Compile(GLenum kind, const char* body, std::string& error) {
    // One body serves both APIs because only the header differs. GLSL ES has no default float
    // precision in fragment shaders, so the ES header must declare one.
    const std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds all GL objects in the current context and returns false if a shader fails to compile or
// the program to link. PaintUi stores the result in `failed`.
bool Init(Painter& p) {
    std::string error;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource, error);
    // Skipped when the vertex shader failed, so `error` still holds the first log.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentSource, error) : 0;
    if (!vs || !fs) {
        Log::Error("ui: painter shader failed: " + error);
        if (vs) glDeleteShader(vs);
        return false;
    }
    p.program = glCreateProgram();
    glAttachShader(p.program, vs);
    glAttachShader(p.program, fs);
    glLinkProgram(p.program);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
        Log::Error(std::string("ui: painter program failed: ") + log);
        return false;
    }
    p.screenLoc = glGetUniformLocation(p.program, "u_Screen");
    p.atlasLoc = glGetUniformLocation(p.program, "u_Atlas");

    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glGenBuffers(1, &p.ibo);
    // The vertex array must be bound first, because it records the element buffer binding and the
    // attribute setup that follow. PaintUi then only has to bind this one object.
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
    // UiVertex is 16 floats, so the stride is 64 bytes; colour starts at byte 24, the shape values
    // at 40 and the quad size at 56. A field added to UiVertex needs a matching entry below and in
    // the vertex shader.
    const GLsizei stride = sizeof(UiVertex);
    const struct {
        GLuint index;
        GLint count;
        size_t offset;
    } attributes[] = {{0, 2, offsetof(UiVertex, x)},     {1, 2, offsetof(UiVertex, u)},     {2, 2, offsetof(UiVertex, lx)},
                      {3, 4, offsetof(UiVertex, r)},     {4, 4, offsetof(UiVertex, shape)}, {5, 2, offsetof(UiVertex, w)}};
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.index);
        // Each pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment. Upload can
        // later reallocate that buffer's storage without setting the attributes again, since the
        // buffer name stays the same.
        glVertexAttribPointer(a.index, a.count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);

    const Font& font = Font::Default();
    glGenTextures(1, &p.atlas);
    glBindTexture(GL_TEXTURE_2D, p.atlas);
    // Atlas rows are tightly packed single bytes. The default alignment of 4 would make GL expect
    // padding after rows whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::AtlasWidth, Font::AtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, font.Atlas().data());
    // The default minifying filter reads mipmaps, and none are uploaded, so without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Copies the frame's vertices to the GPU and makes sure the index buffer covers them. Both buffers
// grow to twice the need, so a slowly growing UI does not reallocate on every frame.
void Upload(Painter& p) {
    const auto& vertices = p.list.Vertices();
    const size_t bytes = vertices.size() * sizeof(UiVertex);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    if (bytes > p.vboBytes) {
        p.vboBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    const size_t quads = static_cast<size_t>(p.list.QuadCount());
    // The indices depend only on the quad number, so they are written on growth and then reused. A
    // frame of 10 quads with no capacity yet allocates 20 quads, or 120 indices; quad 1 gets 4, 5,
    // 6 and 4, 6, 7.
    if (quads > p.iboQuads) {
        p.iboQuads = quads * 2;
        p.indices.resize(p.iboQuads * 6);
        for (size_t q = 0; q < p.iboQuads; ++q) {
            const auto base = static_cast<GLuint>(q * 4);
            const GLuint quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::copy(quad, quad + 6, p.indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // The element buffer binding belongs to the vertex array, so that must be bound for the
        // data to reach `ibo`.
        glBindVertexArray(p.vao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(GLuint)), p.indices.data(),
                     GL_STATIC_DRAW);
    }
}

}  // namespace

// Deletes the objects only while their own context is current, since in another context the same
// numbers could name unrelated objects. Otherwise it just forgets them. GL ignores deletion of
// name 0, so a partly finished Init is no special case.
void ReleaseUiPainter() {
    Painter& p = P();
    if (p.context && SDL_GL_GetCurrentContext() == p.context) {
        glDeleteProgram(p.program);
        glDeleteVertexArrays(1, &p.vao);
        glDeleteBuffers(1, &p.vbo);
        glDeleteBuffers(1, &p.ibo);
        glDeleteTextures(1, &p.atlas);
    }
    p.context = nullptr;
    p.failed = false;
    p.program = p.vao = p.vbo = p.ibo = p.atlas = 0;
    // With the capacities back at zero, the next Upload allocates storage for the new buffers
    // instead of writing into empty ones.
    p.vboBytes = p.iboQuads = 0;
}

void PaintUi(int width, int height) {
    Painter& p = P();
    // Cleared before the early returns, so a skipped or empty paint reports 0 draw calls.
    p.drawCalls = 0;
    if (width <= 0 || height <= 0 || !Runtime::Exists()) return;
    // A new GL context (a new window) has none of the old objects.
    void* context = SDL_GL_GetCurrentContext();
    if (context != p.context) {
        // Clearing the context first makes ReleaseUiPainter skip the deletes, as the old names
        // must not be deleted in the new context.
        p.context = nullptr;
        ReleaseUiPainter();
        p.context = context;
        p.failed = !Init(p);
    }
    if (p.failed) return;

    UiSystem::Ensure().BuildDrawList(p.list, width, height);
    if (p.list.QuadCount() == 0) return;
    Upload(p);

    GLint oldProgram = 0, oldVao = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVao);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    // Quads carry no depth and must cover each other purely in list order, on top of whatever is
    // already in the frame buffer.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage builds up: 0.5 drawn over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75. With GL_SRC_ALPHA it would stay at 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    glUseProgram(p.program);
    glUniform2f(p.screenLoc, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(p.atlasLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, p.atlas);
    glBindVertexArray(p.vao);
    // Six indices for each four-vertex quad; the null pointer is offset 0 into the index buffer
    // held by the vertex array.
    glDrawElements(GL_TRIANGLES, p.list.QuadCount() * 6, GL_UNSIGNED_INT, nullptr);
    p.drawCalls = 1;

    glBindVertexArray(static_cast<GLuint>(oldVao));
    glUseProgram(static_cast<GLuint>(oldProgram));
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

int LastUiDrawCalls() { return P().drawCalls; }

}  // namespace tf
