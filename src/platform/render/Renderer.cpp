// The forward renderer: GL programs, mesh and instance buffers, draw lists, the offscreen target.
//
// Sections: shader sources; programs; resources (meshes, textures, target); the frame (cameras,
// sky, batches, lines, billboards); read-back.

#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace tf {

// Shader sources -----------------------------------------------------------------------------------
// Bodies are shared between GLSL 3.30 core and GLSL ES 3.00; only the header differs.

namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES sets no default float precision for fragment shaders, so float declarations there would
// not compile without this. The version line has to open the source, which is why the header is a
// string of its own, placed before the variant's defines.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Locations 0 to 3 come from the mesh and 4 to 8 from the instance buffer, in the order
// PackInstances writes them. The three pose values scale the three components of a_deform
// separately, so a vertex with zero deform stays rigid. Waves are added in world space, after the
// model matrix, so neighbouring meshes share one continuous swell. The amplitudes of Swell sum to
// 1, which bounds the displacement by u_waves; GatherVisible counts on that bound.
constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_color;
layout(location = 2) in vec3 a_deform;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_pose;
uniform mat4 u_viewProj;
uniform float u_time;
uniform float u_waves;
uniform vec2 u_uvScroll;
out vec3 v_world;
out vec3 v_color;
out vec2 v_uv;

float Swell(vec2 p, float t) {
    return 0.5 * sin(dot(p, vec2(0.070, 0.052)) + t * 1.05)
         + 0.3 * sin(dot(p, vec2(-0.11, 0.15)) + t * 1.6)
         + 0.2 * sin(dot(p, vec2(0.26, -0.19)) + t * 2.3);
}

void main() {
    vec3 p = a_position;
    p.x += i_pose.x * a_deform.x;
    p.y -= i_pose.y * a_deform.y;
    p.y += i_pose.z * a_deform.z;
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(p, 1.0);
    if (u_waves > 0.0) world.y += u_waves * Swell(world.xz, u_time);
    v_world = world.xyz;
    v_color = a_color;
    v_uv = a_uv + u_uvScroll * u_time;
    gl_Position = u_viewProj * world;
}
)";

// Built in variants, with WATER, LIT, TEXTURED, FOG and RIM each defined as 0 or 1. The first
// three waves of WaterSlope repeat the directions, speeds and amplitudes of the vertex shader's
// Swell, so the two have to change together or the shading slides off the shape. Keep fades a wave
// between 0.5 and 1.5 radians per pixel: the shortest ripple, (1.7, -1.2), has a wave number of
// about 2.08, so it starts to fade at 0.24 metres per pixel and is gone at 0.72.
constexpr const char* kMeshFs = R"(
in vec3 v_world;
in vec3 v_color;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_specular;
uniform float u_rim;
uniform vec3 u_eye;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambSky;
uniform vec3 u_ambEquator;
uniform vec3 u_ambGround;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
uniform float u_time;
uniform float u_waves;
out vec4 o_color;

// The slope of the vertex shader's swell, times its height, plus short ripples that only bend the
// light: water is shaded per pixel, so its large triangles do not show as facets. Each wave fades
// out as its length nears the pixel's footprint (metres per pixel), as a mipmap would: waves finer
// than a few pixels alias into streaks toward the horizon.
float Keep(float k, float footprint) { return 1.0 - smoothstep(0.5, 1.5, footprint * k); }
vec2 Wave(vec2 p, float t, vec2 k, float speed, float amplitude, float footprint) {
    float a = amplitude * Keep(length(k), footprint);
    return a > 0.0 ? a * cos(dot(p, k) + t * speed) * k : vec2(0.0);
}
vec2 WaterSlope(vec2 p, float t, float footprint) {
    vec2 g = Wave(p, t, vec2(0.070, 0.052), 1.05, 0.5, footprint)
           + Wave(p, t, vec2(-0.11, 0.15), 1.6, 0.3, footprint)
           + Wave(p, t, vec2(0.26, -0.19), 2.3, 0.2, footprint);
    g *= u_waves;
    g += Wave(p, t, vec2(0.9, 0.5), 2.7, 0.05, footprint)
       + Wave(p, t, vec2(-0.6, 1.1), 3.3, 0.04, footprint)
       + Wave(p, t, vec2(1.7, -1.2), 4.1, 0.025, footprint);
    return g;
}

void main() {
    // Face normals from screen-space derivatives: flat shading that follows every deformation.
    vec3 dx = dFdx(v_world), dy = dFdy(v_world);
    vec3 n = normalize(cross(dx, dy));
    vec3 toEye = u_eye - v_world;
    if (dot(n, toEye) < 0.0) n = -n;
#if WATER
    vec2 slope = WaterSlope(v_world.xz, u_time, max(length(dx.xz), length(dy.xz)));
    // The side of the surface the eye is on, from the facet: a wave's slope turned away from a
    // grazing view must not flip the normal into the water (dark streaks at the horizon).
    n = normalize(vec3(-slope.x, 1.0, -slope.y)) * (n.y < 0.0 ? -1.0 : 1.0);
#endif
    vec3 base = v_color * u_color.rgb;
#if TEXTURED
    base *= texture(u_texture, v_uv).rgb;
#endif
    vec3 color = base;
    float alpha = u_color.a;
#if WATER && !LIT
    // Unlit water (its underside) shimmers where the ripples tilt it.
    color *= 0.82 + 0.45 * smoothstep(0.0, 0.16, length(slope));
#endif
#if LIT
    float ndl = max(dot(n, -u_lightDir), 0.0);
    vec3 ambient = n.y >= 0.0 ? mix(u_ambEquator, u_ambSky, n.y) : mix(u_ambEquator, u_ambGround, -n.y);
    color = base * (ambient + u_lightColor * ndl);
#if WATER
    vec3 v = normalize(toEye);
    vec3 h = normalize(v - u_lightDir);
    color += u_lightColor * pow(max(dot(n, h), 0.0), 48.0) * u_specular;
    // Grazing views of water reflect more and hide more of what is beneath.
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    color = mix(color, u_ambSky * 1.1, fresnel * 0.6);
    alpha = mix(alpha, 1.0, fresnel);
#endif
#if RIM
    // A rim of sky and sun light where the surface turns away from the eye outlines the mesh. Its
    // light never drops below a floor, so a dark night (a dim sky, a pale moon) still outlines it.
    float edge = 1.0 - abs(dot(n, normalize(toEye)));
    color += u_rim * edge * edge * edge * max(u_ambSky + 0.5 * u_lightColor, vec3(0.4));
#endif
#endif
#if FOG
    float d = length(toEye) * u_fogDensity;
    color = mix(u_fogColor, color, exp(-d * d));
#endif
    o_color = vec4(color, alpha);
}
)";

// The sky is drawn after the opaque meshes, at the far plane, so that the depth test leaves out
// every pixel they cover. The view ray is affine in the screen position, so the vertices
// unproject it and the rasteriser interpolates it exactly.
constexpr const char* kSkyVs = R"(
uniform mat4 u_invViewProj;
out vec3 v_ray;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = u_invViewProj * vec4(p, -1.0, 1.0);
    vec4 b = u_invViewProj * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Colours a view ray by its height h. Above the horizon the mix follows the square root, so h =
// 0.25 is already halfway to the top colour; below it the ground colour is complete from h = -1/3.
// The 0.12 added to h keeps the cloud coordinates finite at the horizon, where the clouds also
// fade to nothing. The sun's disc and its wider glow are both left out when u_sunSize is 0.
constexpr const char* kSkyFs = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform float u_sunSize;
uniform float u_time;
out vec4 o_color;

float Hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    vec3 dir = normalize(v_ray);
    float h = dir.y;
    vec3 color;
    if (h >= 0.0) {
        color = mix(u_horizon, u_top, pow(h, 0.5));
        // Soft drifting clouds, thinning toward the horizon.
        vec2 uv = dir.xz / (h + 0.12) * 1.6 + vec2(u_time * 0.01, 0.0);
        float c = Noise(uv) * 0.65 + Noise(uv * 2.3) * 0.35;
        c = smoothstep(0.55, 0.85, c) * smoothstep(0.0, 0.25, h);
        color = mix(color, vec3(1.0, 0.99, 0.97), c * 0.8);
    } else {
        color = mix(u_horizon, u_ground, pow(min(-h * 3.0, 1.0), 0.6));
    }
    if (u_sunSize > 0.0) {
        float angle = acos(clamp(dot(dir, -u_lightDir), -1.0, 1.0));
        color += u_lightColor * (smoothstep(u_sunSize, u_sunSize * 0.8, angle) + 0.25 * exp(-angle * 5.0));
    }
    o_color = vec4(color, 1.0);
}
)";

// The two attributes match the seven floats per line end that DrawLines packs.
constexpr const char* kLineVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// The colour passes through unchanged, so lines take neither light nor fog.
constexpr const char* kLineFs = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// The corners need no vertex buffer: gl_VertexID 0 to 3 gives (-1,-1), (1,-1), (-1,1) and (1,1),
// the order a triangle strip wants. i_center.w is the full side length, hence the half. Spanning
// the quad with the camera's right and up vectors turns it to face the view.
constexpr const char* kBillboardVs = R"(
layout(location = 0) in vec4 i_center;
layout(location = 1) in vec4 i_color;
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_eye;
out vec2 v_corner;
out vec4 v_color;
out float v_distance;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
    vec3 p = i_center.xyz + (u_right * corner.x + u_up * corner.y) * (i_center.w * 0.5);
    v_distance = length(p - u_eye);
    v_corner = corner;
    v_color = i_color;
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

// Cuts a soft disc out of the quad. r is the squared distance from the centre, so halfway to the
// rim r is 0.25 and the alpha factor is 0.75 squared, about 0.56; it reaches 0 at the rim. Fog is
// a uniform switch here, not a variant as in the mesh program.
constexpr const char* kBillboardFs = R"(
in vec2 v_corner;
in vec4 v_color;
in float v_distance;
uniform int u_fog;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
out vec4 o_color;
void main() {
    float r = dot(v_corner, v_corner);
    if (r > 1.0) discard;
    vec3 color = v_color.rgb;
    if (u_fog == 1) {
        float d = v_distance * u_fogDensity;
        color = mix(u_fogColor, color, exp(-d * d));
    }
    o_color = vec4(color, v_color.a * (1.0 - r) * (1.0 - r));
}
)";

// Indexes both kUniformNames and Program::loc. A new entry goes before U_Count and needs its name
// at the same position in the table below.
enum Uniform {
    U_ViewProj, U_Time, U_Waves, U_UvScroll, U_Color, U_Texture, U_Specular, U_Eye, U_LightDir,
    U_LightColor, U_AmbSky, U_AmbEquator, U_AmbGround, U_Fog, U_FogColor, U_FogDensity, U_InvViewProj, U_Top,
    U_Horizon, U_Ground, U_SunSize, U_Right, U_Up, U_Rim, U_Count
};
// Same order as the enum. An entry too many does not compile, but one too few would leave a null
// pointer at the end for glGetUniformLocation.
constexpr const char* kUniformNames[U_Count] = {
    "u_viewProj", "u_time", "u_waves", "u_uvScroll", "u_color", "u_texture", "u_specular",
    "u_eye", "u_lightDir", "u_lightColor", "u_ambSky", "u_ambEquator", "u_ambGround", "u_fog", "u_fogColor",
    "u_fogDensity", "u_invViewProj", "u_top", "u_horizon", "u_ground", "u_sunSize", "u_right", "u_up", "u_rim"};

// Features of the mesh program's variants (preprocessor switches of one source).
constexpr unsigned kMeshWater = 1, kMeshLit = 2, kMeshTextured = 4, kMeshFog = 8, kMeshRim = 16;
// The sum of the feature bits, 1 + 2 + 4 + 8 + 16. A new feature has to be added here too, or the
// check in the constructor does not compile its code.
constexpr unsigned kMeshAll = 31;
// How much of an outlined mesh's own colour returns over the surfaces in front of it.
constexpr float kOutlinedShowThrough = 0.6f;

// 16 floats of matrix and 4 of pose, 80 bytes an instance. PackInstances, BindInstanceAttributes
// and locations 4 to 8 of the mesh shader all rely on this layout.
constexpr int kInstanceFloats = 20;  // model matrix, pose
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// Version strings of GLES contexts contain "OpenGL ES". The answer picks the shader header and
// rules out drawing straight into the window. A context must be current.
bool IsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

// Hands the GL three strings that it joins in order: version header, feature defines, shared body.
// On failure the shader is deleted before the throw, and the message carries the GL's log, cut to
// what the buffer holds.
unsigned Compile(GLenum kind, const std::string& defines, const char* body, const char* label) {
    const char* sources[3] = {IsEs() ? kEsHeader : kDesktopHeader, defines.c_str(), body};
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("render: shader ") + label + " does not compile: " + log);
    }
    return shader;
}

// Alpha is dropped because the shaders take these colours as vec3. GL ignores location -1, so
// callers may set uniforms that a variant does not have.
void Set(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void Set(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
// No transpose: glm stores matrices by column, as GL expects them.
void Set(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

}  // namespace

// Programs -----------------------------------------------------------------------------------------

struct Renderer::Program {
    GLuint id = 0;
    // Locations by Uniform value; -1 where the program does not use that uniform.
    std::array<GLint, U_Count> loc{};

    // Compiles and links one program, and throws std::runtime_error with the GL's log when either
    // step fails.
    Program(const char* vs, const char* fs, const char* label, const std::string& defines = {}) {
        const GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, label);
        const GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, label);
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // Once linked, the program no longer needs the shaders. GL only marks them while they are
        // attached and frees them with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            // A constructor that throws does not run its destructor, so the program is deleted
            // here.
            glDeleteProgram(id);
            throw std::runtime_error(std::string("render: program ") + label + " does not link: " + log);
        }
        for (int i = 0; i < U_Count; ++i) loc[static_cast<size_t>(i)] = glGetUniformLocation(id, kUniformNames[i]);
    }
    ~Program() { glDeleteProgram(id); }
    GLint operator[](Uniform u) const { return loc[static_cast<size_t>(u)]; }
};

// Needs a current context. A mesh or sky program that fails to build throws, and
// RenderSystem::Create turns that into a failed start; the line and billboard programs are built
// on first use through Lazy.
Renderer::Renderer() {
    // Every feature on: a source that does not compile shows when the renderer opens.
    MeshProgram(kMeshAll);
    m_SkyProgram = std::make_unique<Program>(kSkyVs, kSkyFs, "sky");
    glGenBuffers(1, &m_InstanceVbo);
    // Core profiles do not draw without a bound vertex array, even when the shader reads no
    // attributes, as the sky's does not.
    glGenVertexArrays(1, &m_EmptyVao);

    glGenVertexArrays(1, &m_LineVao);
    glGenBuffers(1, &m_LineVbo);
    glBindVertexArray(m_LineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_LineVbo);
    glEnableVertexAttribArray(0);
    // A line vertex is 28 bytes: three floats of position, then four of colour starting at byte
    // 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &m_BillboardVao);
    glGenBuffers(1, &m_BillboardVbo);
    glBindVertexArray(m_BillboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_BillboardVbo);
    // Two vec4 attributes, centre with size and then colour, 32 bytes together. The divisor of 1
    // moves them on once per billboard instead of once per corner.
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(a * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // Room for typical frames, so that early ones allocate less; the vectors still grow past these
    // sizes.
    m_Items.reserve(1024);
    m_Batches.reserve(256);
    m_InstanceData.reserve(1024 * kInstanceFloats);
    m_Materials.reserve(64);
    m_Drawn.reserve(1024);
    m_BillboardData.reserve(1024 * 8);
}

// Builds a program the first time it is wanted. A failure is logged once and remembered, so the
// frame goes on without those lines or billboards and the compiler does not run again each frame.
// Callers must handle the null.
Renderer::Program* Renderer::Lazy(std::unique_ptr<Program>& slot, bool& failed, const char* vs, const char* fs,
                                  const char* label) {
    if (!slot && !failed) {
        try {
            slot = std::make_unique<Program>(vs, fs, label);
        } catch (const std::runtime_error& e) {
            failed = true;
            Log::Error(e.what());
        }
    }
    return slot.get();
}

// Returns the variant for a set of feature bits, building it on first use. Unlike Lazy it lets a
// build error through as an exception.
Renderer::Program* Renderer::MeshProgram(unsigned features) {
    std::unique_ptr<Program>& slot = m_MeshPrograms[features];
    if (!slot) {
        std::string defines;
        // Each switch is written out as 1 or 0, because GLSL does not read an undefined name in
        // #if as 0 the way C does. Features 3, for instance, sets WATER and LIT to 1 and the other
        // three to 0.
        for (const auto& [bit, name] : {std::pair{kMeshWater, "WATER"}, {kMeshLit, "LIT"}, {kMeshTextured, "TEXTURED"},
                                        {kMeshFog, "FOG"}, {kMeshRim, "RIM"}})
            defines += std::string("#define ") + name + ((features & bit) ? " 1\n" : " 0\n");
        slot = std::make_unique<Program>(kMeshVs, kMeshFs, "mesh", defines);
    }
    return slot.get();
}

// The context has to stay current until the whole object is gone: programs are deleted by their
// owning members after this body has run. Textures with id 0, kept for unknown names, are ignored
// by the GL.
Renderer::~Renderer() {
    for (auto& [mesh, gpu] : m_Meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
    }
    for (auto& [name, tex] : m_Textures) glDeleteTextures(1, &tex.id);
    const GLuint buffers[] = {m_InstanceVbo, m_LineVbo, m_BillboardVbo};
    glDeleteBuffers(3, buffers);
    const GLuint arrays[] = {m_EmptyVao, m_LineVao, m_BillboardVao};
    glDeleteVertexArrays(3, arrays);
    m_Frame.Release();
    m_Scene.Release();
}

// Resources ----------------------------------------------------------------------------------------

void Renderer::DrawIntoWindow() {
    // Only with a depth buffer of the window's own, and where the front buffer can be read back
    // after the swap (not on GLES); otherwise frames keep the offscreen target.
    if (IsEs()) return;
    // Framebuffer 0 is the window's own, so the query below asks about the depth buffer that SDL
    // obtained for it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    // Window::Open may have settled for no depth buffer. A failed query or fewer than 16 bits then
    // leaves the renderer on its offscreen target.
    m_IntoWindow = glGetError() == GL_NO_ERROR && depthBits >= 16;
    if (m_IntoWindow) m_Frame.Release();
}

// Keeps the target when the size is unchanged; otherwise it gives the same renderbuffers new
// storage. The framebuffer is bound only when something was rebuilt, so callers bind it
// themselves.
void Renderer::Target::Ensure(int w, int h, const char* what) {
    if (fbo && w == width && h == height) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // The size is stored only after this check, so a target that failed to complete is not taken
    // as ready for the new size.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(std::string("render: ") + what + " is incomplete");
    width = w;
    height = h;
}

// Clearing the names makes a second call harmless and lets the next Ensure start from nothing.
void Renderer::Target::Release() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    const GLuint rbs[] = {color, depth};
    glDeleteRenderbuffers(2, rbs);
    fbo = color = depth = 0;
    width = height = 0;
}

// When drawing into the window, m_Frame owns no buffers and only carries the size, which
// ReadPixels uses.
void Renderer::EnsureTarget(int width, int height) {
    if (m_IntoWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Frame.width = width;
        m_Frame.height = height;
        return;
    }
    m_Frame.Ensure(width, height, "the offscreen target");
}

// Uploads a mesh the first time it is seen and finds it by address after that. Vertices changed
// later are not sent again, and the address must go on meaning the same mesh. Draw items hold the
// returned pointer while further meshes are added, so the container must keep its entries in place
// as it grows.
Renderer::GpuMesh* Renderer::MeshFor(const Mesh& mesh) {
    if (auto it = m_Meshes.find(&mesh); it != m_Meshes.end()) return &it->second;
    GpuMesh gpu;
    gpu.vertexCount = static_cast<int>(mesh.vertices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, deform)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
    // The instance attributes are switched on here but get their pointers in
    // BindInstanceAttributes, because the offset differs from batch to batch.
    for (GLuint a = 4; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &m_Meshes.emplace(&mesh, gpu).first->second;
}

// Makes a named texture once and returns its GL id. Id 0 stands for no texture, and DrawBatches
// then picks a program variant without one.
unsigned Renderer::TextureFor(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = m_Textures.find(name); it != m_Textures.end()) return it->second.id;
    // Procedural textures, greyish so that they modulate the material and vertex colours.
    constexpr int N = 128;
    std::vector<std::uint8_t> pixels(N * N * 4);
    // Mixes a grid point into a number from 0 to 1, taken from the low 16 bits. The same point
    // gives the same number, so the patterns repeat exactly from run to run.
    auto hash = [](int x, int y) {
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    bool known = true;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float v = 1;
            if (name == "Sand") {
                // Grain plus slanted ripples, from 0.82 to 1.06, or bytes from 164 to 212. The
                // whole-number division makes the ripples shift one pixel every three rows.
                v = 0.88f + 0.12f * hash(x, y) + 0.06f * std::sin(static_cast<float>(x + y / 3) * 0.35f);
            } else if (name == "Caustics") {
                // Bright cell borders of a jittered grid, tiling every 8 cells.
                float best = 9, second = 9;
                // Finds the nearest and second nearest cell points. The pixel's own cell and its
                // eight neighbours are searched, since a neighbour's point can lie closer than the
                // cell's own.
                for (int cy = -1; cy <= 1; ++cy)
                    for (int cx = -1; cx <= 1; ++cx) {
                        // Wraps the cell index for the hash only, while the position below stays
                        // unwrapped. For x = 0 and cx = -1 the index is 7, so the cell beyond the
                        // left edge has the same point as the last column and the texture tiles
                        // without a seam.
                        const int gx = (x / 16 + cx + 8) % 8, gy = (y / 16 + cy + 8) % 8;
                        const float px = static_cast<float>((x / 16 + cx) * 16) + 16 * hash(gx, gy);
                        // Swapped and shifted arguments give the vertical offset its own random
                        // value instead of repeating the horizontal one.
                        const float py = static_cast<float>((y / 16 + cy) * 16) + 16 * hash(gy + 17, gx + 5);
                        const float d = std::hypot(px - static_cast<float>(x), py - static_cast<float>(y));
                        if (d < best) {
                            second = best;
                            best = d;
                        } else if (d < second) {
                            second = d;
                        }
                    }
                // On a border both distances are equal, which gives 1.3 and a byte value of 260,
                // clamped to 255. Deep inside a cell it falls toward 0.85, or 170.
                v = 0.85f + 0.45f * std::exp(-(second - best) * 0.6f);
            } else if (name == "Scales") {
                v = 0.9f + 0.1f * std::sin(static_cast<float>(x) * 0.8f) * std::sin(static_cast<float>(y) * 0.8f);
            } else {
                known = false;
            }
            // A value of 1 maps to 200, which leaves room for highlights above 1 before they clip
            // at 255.
            const auto b = static_cast<std::uint8_t>(std::clamp(v * 200.0f, 0.0f, 255.0f));
            auto* p = &pixels[static_cast<size_t>(y * N + x) * 4];
            p[0] = p[1] = p[2] = b;
            p[3] = 255;
        }
    if (!known) Log::Warning("render: unknown texture \"" + name + "\"; drawing without it");
    Texture tex;
    if (known) {
        glGenTextures(1, &tex.id);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, N, N, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The mipmaps are made from the level just uploaded, and the minifying filter below needs
        // them for the texture to be complete. The wrap mode stays at GL's default, repeat, which
        // lets scrolled coordinates run past 1.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // Unknown names are stored too, with id 0, so the warning and the pixel loop happen once per
    // name.
    m_Textures.emplace(name, tex);
    return tex.id;
}

// Gives equal materials the same small number, which the sort keys and batches compare instead of
// whole materials. The numbers hold for one camera's lists, because GatherVisible empties the
// table.
int Renderer::MaterialIndex(const Material& m) {
    for (size_t i = 0; i < m_Materials.size(); ++i)
        if (m_Materials[i] == m) return static_cast<int>(i);
    m_Materials.push_back(m);
    return static_cast<int>(m_Materials.size()) - 1;
}

// The frame ----------------------------------------------------------------------------------------

void Renderer::RenderFrame(int width, int height, int sceneWidth, int sceneHeight, double time) {
    EnsureTarget(width, height);
    // The framebuffer that ends up with the finished picture: the window's or the offscreen one.
    const unsigned frame = m_IntoWindow ? 0 : m_Frame.fbo;
    // The scene is at least one pixel and no larger than the frame, so a scaled size that rounds
    // to 0 still gives a valid target.
    sceneWidth = std::clamp(sceneWidth, 1, width);
    sceneHeight = std::clamp(sceneHeight, 1, height);
    const bool scaled = sceneWidth < width || sceneHeight < height;
    if (scaled)
        m_Scene.Ensure(sceneWidth, sceneHeight, "the scene's scaled target");
    else
        m_Scene.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m_Scene.fbo : frame);
    // The new frame goes to the back buffer, so a read-back before the swap must look there.
    m_Swapped = false;
    glViewport(0, 0, sceneWidth, sceneHeight);
    m_Stats = {};
    m_Drawn.clear();

    // A copy, so that sorting does not disturb the cameras' own list.
    m_Cameras.assign(Camera::AllEnabled().begin(), Camera::AllEnabled().end());
    // By depth, keeping enable order among equals (an insertion sort: few cameras, no allocation).
    for (size_t i = 1; i < m_Cameras.size(); ++i)
        for (size_t j = i; j > 0 && m_Cameras[j]->depth < m_Cameras[j - 1]->depth; --j) std::swap(m_Cameras[j], m_Cameras[j - 1]);
    // Each camera clears for itself; with none, the frame would keep whatever it held before.
    if (m_Cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The producers run once per frame, before the first camera, and the result is packed once
    // because its data is the same for each view.
    Billboards::RunProducers();
    PackBillboards();
    for (const Camera* camera : m_Cameras) DrawCamera(*camera, sceneWidth, sceneHeight, time);
    // With several cameras a renderer can be listed more than once. WasDrawn searches the list by
    // halves, which needs it sorted.
    std::sort(m_Drawn.begin(), m_Drawn.end());
    m_Drawn.erase(std::unique(m_Drawn.begin(), m_Drawn.end()), m_Drawn.end());
    if (scaled) {
        // Stretched over the frame, which then takes what is painted after at every pixel.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Overlays and captures that follow work on the full frame, so its framebuffer and
        // viewport are put back; without scaling both are already in place.
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        glViewport(0, 0, width, height);
    }
}

// Draws one camera's view into the framebuffer bound by RenderFrame. Opaque meshes come first and
// fill the depth buffer that the later steps test against. The draw lists are shared members
// rebuilt for each camera, so gathering, batching, packing and uploading must run in this order
// before the first DrawBatches.
void Renderer::DrawCamera(const Camera& camera, int width, int height, double time) {
    const Mat4 view = camera.ViewMatrix();
    const Mat4 viewProj = camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * view;
    const Vec3 eye = camera.GetTransform().Position();
    const Light* light = Light::Main();
    // With no main light a fixed downward slant stands in, so the shaders still get a unit vector.
    // Lit meshes then receive no sun, because DrawBatches sets its colour to zero.
    const Vec3 lightDir = light ? Math::Normalized(light->GetTransform().Forward()) : Math::Normalized(Vec3(0.3f, -1, 0.4f));

    Clear(camera);
    const auto cullStart = std::chrono::steady_clock::now();
    GatherVisible(viewProj, eye);
    MakeBatches();
    PackInstances(time);
    // Added up over cameras, so a mesh seen by two of them counts twice.
    m_Stats.meshesDrawn += static_cast<int>(m_Items.size());
    m_Stats.cullMicroseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - cullStart).count();
    UploadInstances();

    DrawBatches(viewProj, eye, lightDir, time, Pass::Opaque);
    if (camera.clearMode == CameraClearMode::Sky && !(m_Skipped & RenderStage::Sky)) DrawSky(glm::inverse(viewProj), lightDir);
    DrawLines(viewProj);
    DrawBatches(viewProj, eye, lightDir, time, Pass::Transparent);
    DrawBatches(viewProj, eye, lightDir, time, Pass::Outlined);
    DrawBillboards(view, viewProj, eye);
}

void Renderer::Clear(const Camera& camera) {
    // glClear respects the depth mask, so with writes off the old depth values would survive.
    glDepthMask(GL_TRUE);
    switch (camera.clearMode) {
    case CameraClearMode::Sky:
        // The sky itself comes after the opaque meshes.
        if (m_Skipped & RenderStage::Sky) glClearColor(0, 0, 0, 1);
        // The sky will fill each pixel the opaque meshes leave open, so clearing colour would be
        // wasted. When the sky stage is skipped nothing else would cover them, so they become
        // black.
        glClear((m_Skipped & RenderStage::Sky) ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearMode::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colours already drawn, so this camera's picture lies over that of the cameras
    // before it.
    case CameraClearMode::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearMode::Nothing:
        break;
    }
}

// Fills m_Items with the renderers whose bounding sphere touches the view frustum and sorts them
// so that equal materials and meshes sit side by side. The material table is rebuilt along with
// it.
void Renderer::GatherVisible(const Mat4& viewProj, const Vec3& eye) {
    // Frustum planes from the clip matrix (rows 4 +- 1..3).
    Vec4 planes[6];
    // A point is in view when -w <= x <= w, and likewise for y and z, so w + row and w - row are
    // planes with the inside on their positive side. glm indexes by column first, which is why a
    // row is picked out of four columns.
    for (int i = 0; i < 3; ++i) {
        const Vec4 row(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
        const Vec4 w(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
        planes[i * 2] = w + row;
        planes[i * 2 + 1] = w - row;
    }
    m_Items.clear();
    m_Materials.clear();
    for (const MeshRenderer* r : MeshRenderer::AllEnabled()) {
        if (!r->mesh || r->mesh->vertices.empty()) continue;
        const Mat4& world = r->GetTransform().LocalToWorld();
        const Vec3 center = Vec3(world * Vec4(r->mesh->boundsCenter, 1));
        const Vec3 scale = r->GetTransform().LossyScale();
        // The largest axis scale keeps the sphere around an unevenly scaled mesh, and the wave
        // height is added because the vertex shader lifts vertices by up to that much. A radius of
        // 2 with scale (1, 3, 1) and waves of 0.5 gives 6.5.
        const float radius = r->mesh->boundsRadius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}) +
                             r->material.waves;
        bool inside = true;
        // The planes are not normalised, so the radius is multiplied by the normal's length
        // instead. A sphere is dropped as soon as it lies wholly outside one plane.
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius * glm::length(Vec3(p))) {
                inside = false;
                break;
            }
        if (!inside) continue;
        const int material = MaterialIndex(r->material);
        GpuMesh* gpu = MeshFor(*r->mesh);
        const float distance = glm::length(center - eye);
        // One number that sorts by several fields, the most important in the highest bits. Bit 63
        // puts transparent items after the opaque ones.
        std::uint64_t key;
        if (r->material.transparent) {
            // Far first; the batch fields keep equal distances grouped.
            const auto far = static_cast<std::uint64_t>(std::clamp(1e6f - distance * 100.0f, 0.0f, 1e6f));
            // Distance is counted down in centimetres: 50 metres gives 995000 and 20 metres gives
            // 998000, so the farther item has the smaller key. From 10 000 metres on the value
            // stays at 0.
            key = (1ull << 63) | (far << 32) | (static_cast<std::uint64_t>(material) << 16);
        } else {
            // Opaque items are grouped by material and then by mesh. The address bits serve only
            // for grouping, and MakeBatches puts the groups in drawing order afterwards.
            key = (static_cast<std::uint64_t>(material) << 40) |
                  (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(gpu) >> 4) & 0xffffffffffull);
        }
        m_Items.push_back({key, distance, r, material, gpu});
    }
    // The mesh pointer settles equal keys. Transparent keys carry no mesh at all, so without it
    // items at the same distance could alternate between meshes and split into more batches.
    std::sort(m_Items.begin(), m_Items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.mesh < b.mesh;
    });
}

// Relies on the sorted m_Items. Each batch is a half-open range of that list, and as PackInstances
// writes in the same order, its begin is also the index of its first instance.
void Renderer::MakeBatches() {
    // Batches: runs of one material and mesh. Opaque ones go nearest first, so that the depth test
    // spares the pixels that nearer meshes have covered; transparent ones keep far first.
    m_Batches.clear();
    for (size_t i = 0; i < m_Items.size();) {
        size_t end = i + 1;
        float nearest = m_Items[i].distance;
        while (end < m_Items.size() && m_Items[end].material == m_Items[i].material && m_Items[end].mesh == m_Items[i].mesh)
            nearest = std::min(nearest, m_Items[end++].distance);
        // Transparent batches all get 0, so they tie, and the comparison below falls back to their
        // place in m_Items, which is far first.
        m_Batches.push_back({i, end, m_Items[i].renderer->material.transparent ? 0.0f : nearest});
        i = end;
    }
    std::sort(m_Batches.begin(), m_Batches.end(), [](const Batch& a, const Batch& b) {
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.begin < b.begin;  // std::stable_sort allocates
    });
}

// Writes one record of 20 floats per item, in the order of m_Items. It also notes each renderer as
// drawn, so WasDrawn covers items that passed culling even if their stage is skipped.
void Renderer::PackInstances(double time) {
    m_InstanceData.resize(m_Items.size() * kInstanceFloats);
    for (size_t i = 0; i < m_Items.size(); ++i) {
        const MeshRenderer& r = *m_Items[i].renderer;
        float* out = &m_InstanceData[i * kInstanceFloats];
        // The four columns land in i_model0 to i_model3, from which the vertex shader rebuilds the
        // matrix.
        std::memcpy(out, &r.GetTransform().LocalToWorld()[0][0], 16 * sizeof(float));
        const MeshPose pose = r.PoseAt(time);
        out[16] = pose.tailSway;
        out[17] = pose.jawOpen;
        out[18] = pose.armKick;
        // The shader's fourth pose value is not read; it is written so that no stale number goes
        // to the GL.
        out[19] = 0;
        m_Drawn.push_back(r.InstanceId());
    }
}

void Renderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
    const size_t bytes = m_InstanceData.size() * sizeof(float);
    // Grows to at least twice the old size, so a slowly growing scene does not reallocate each
    // frame: with 8000 bytes held and 8080 needed, the buffer becomes 16000. Smaller data reuses
    // the front part.
    if (bytes > m_InstanceCapacity) {
        m_InstanceCapacity = std::max(bytes, m_InstanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_InstanceData.data());
}

// Fills what the opaque meshes left open, which is why DrawCamera calls it after them.
void Renderer::DrawSky(const Mat4& invViewProj, const Vec3& lightDir) {
    const RenderEnvironment& env = RenderSettings::Global();
    const Light* light = Light::Main();
    const Program& p = *m_SkyProgram;
    glUseProgram(p.id);
    Set(p[U_InvViewProj], invViewProj);
    Set(p[U_Top], env.skyTopColor);
    Set(p[U_Horizon], env.skyHorizonColor);
    Set(p[U_Ground], env.skyGroundColor);
    Set(p[U_LightDir], lightDir);
    // Without a main light the sky's sun is white, while DrawBatches gives meshes no sunlight at
    // all.
    Set(p[U_LightColor], light ? Rgb(light->color) * light->intensity : Vec3(1));
    glUniform1f(p[U_SunSize], env.sunSize);
    glUniform1f(p[U_Time], 0);
    glEnable(GL_DEPTH_TEST);
    // The sky's triangle lies exactly at the far plane, the depth the buffer was cleared to, so a
    // strict less test would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_EmptyVao);
    // One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen; the vertex
    // shader derives them from gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++m_Stats.drawCalls;
}

void Renderer::BindInstanceAttributes(size_t firstInstance) {
    const auto base = static_cast<std::uintptr_t>(firstInstance) * kInstanceStride;
    for (GLuint c = 0; c < 5; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
}

// Goes through the batches once for one pass and draws those that belong to it. The opaque and
// outlined passes take the same kind of material, but the outlined one keeps just the meshes with
// a rim.
void Renderer::DrawBatches(const Mat4& viewProj, const Vec3& eye, const Vec3& lightDir, double time, Pass pass) {
    const bool transparent = pass == Pass::Transparent;
    const RenderEnvironment& env = RenderSettings::Global();
    const Light* light = Light::Main();
    const bool fog = env.fog && !(m_Skipped & RenderStage::Fog);
    // Each material kind has its own program, so that no pixel pays for the branches of another
    // kind (the software renderer runs both sides of a branch); the frame's values go to each
    // program as it is first used.
    const Program* bound = nullptr;
    // Switches program and sends the frame's values only when the variant differs from the one in
    // use. `bound` starts null in each call, so a new pass or camera cannot run with an earlier
    // view's values.
    auto use = [&](unsigned features) -> const Program& {
        const Program& p = *MeshProgram(features);
        if (&p == bound) return p;
        bound = &p;
        glUseProgram(p.id);
        Set(p[U_ViewProj], viewProj);
        // Wrapped each hour because a float loses fine steps as it grows: near 3600 they are about
        // a quarter of a millisecond, still smooth for waves.
        glUniform1f(p[U_Time], static_cast<float>(std::fmod(time, 3600.0)));
        Set(p[U_Eye], eye);
        Set(p[U_LightDir], lightDir);
        // Zero without a main light, which leaves lit materials with ambient light alone.
        Set(p[U_LightColor], light ? Rgb(light->color) * light->intensity : Vec3(0));
        if (env.ambientMode == AmbientMode::Gradient) {
            Set(p[U_AmbSky], env.ambientSkyColor);
            Set(p[U_AmbEquator], env.ambientEquatorColor);
            Set(p[U_AmbGround], env.ambientGroundColor);
        } else {
            // Ambient from the sky: the sky's own colours, dimmed to an ambient share.
            Set(p[U_AmbSky], Rgb(env.skyTopColor) * 0.6f);
            Set(p[U_AmbEquator], Rgb(env.skyHorizonColor) * 0.45f);
            Set(p[U_AmbGround], Rgb(env.skyGroundColor) * 0.35f);
        }
        Set(p[U_FogColor], env.fogColor);
        glUniform1f(p[U_FogDensity], env.fogDensity);
        glUniform1i(p[U_Texture], 0);
        return p;
    };

    glEnable(GL_DEPTH_TEST);
    // Less or equal instead of less, because the outlined pass draws meshes again at the very
    // depth the opaque pass wrote.
    glDepthFunc(GL_LEQUAL);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // No depth writes, so a transparent surface does not hide another one drawn after it. The
        // order far to near comes from the batches.
        glDepthMask(GL_FALSE);
    } else if (pass == Pass::Outlined) {
        // Meshes with a rim again, over the transparent surfaces in front of them (the water seen
        // from above): the depth test keeps this to their own visible pixels, where a share of
        // their colour comes back, so that the shark shows through the surface.
        glEnable(GL_BLEND);
        glBlendColor(0, 0, 0, kOutlinedShowThrough);
        // The result is 0.6 of the mesh's colour plus 0.4 of what is there, whatever the
        // material's own alpha. The target's alpha stays untouched.
        glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Triangles that run clockwise on the screen count as front faces, and culling removes the
    // others. The sky and the billboards turn culling off for themselves.
    glFrontFace(GL_CW);

    for (const Batch& batch : m_Batches) {
        const size_t i = batch.begin, end = batch.end;
        const DrawItem& first = m_Items[i];
        const Material& m = m_Materials[static_cast<size_t>(first.material)];
        // Waves are tested first, so water belongs to the water stage whether its material is
        // transparent or opaque.
        const unsigned stage = m.waves > 0 ? RenderStage::Water : transparent ? RenderStage::Transparent : RenderStage::Opaque;
        // Taken from the first item, which speaks for the whole batch because a batch has one
        // mesh.
        const float rim = first.renderer->mesh->rim;
        if (m.transparent != transparent || (m_Skipped & stage) || (pass == Pass::Outlined && rim <= 0)) continue;
        const unsigned tex = TextureFor(m.texture);
        // Picks the variant for this batch: a lit, textured material in fog without waves or rim
        // gives 2 + 4 + 8 = 14.
        const unsigned features = (m.waves > 0 ? kMeshWater : 0u) | (m.lit ? kMeshLit : 0u) | (tex ? kMeshTextured : 0u) |
                                  (fog ? kMeshFog : 0u) | (rim > 0 ? kMeshRim : 0u);
        const Program& p = use(features);
        glUniform4f(p[U_Color], m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1f(p[U_Waves], m.waves);
        glUniform2f(p[U_UvScroll], m.uvScroll.x, m.uvScroll.y);
        glUniform1f(p[U_Specular], m.waves > 0 ? 0.8f : 0.0f);
        glUniform1f(p[U_Rim], rim);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glBindVertexArray(first.mesh->vao);
        // A vertex array does not store the general GL_ARRAY_BUFFER binding, so the instance
        // buffer is bound again before its pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
        BindInstanceAttributes(i);
        glDrawArraysInstanced(GL_TRIANGLES, 0, first.mesh->vertexCount, static_cast<GLsizei>(end - i));
        ++m_Stats.drawCalls;
    }
    glBindVertexArray(0);
    // Depth writes are turned back on, since the passes and the next camera's clear expect them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Lines are uploaded anew for each camera and drawn between the sky and the transparent pass, so
// nearer opaque meshes hide them and transparent surfaces can blend over them.
void Renderer::DrawLines(const Mat4& viewProj) {
    const auto lines = Billboards::Lines();
    if (lines.empty()) return;
    Program* program = Lazy(m_LineProgram, m_LineProgramFailed, kLineVs, kLineFs, "lines");
    if (!program) return;
    m_LineData.clear();
    // Two ends of seven floats make 56 bytes a line, so 100 lines take 5600 bytes and are drawn as
    // 200 vertices.
    for (const WorldLine& l : lines)
        for (const Vec3& p : {l.from, l.to}) m_LineData.insert(m_LineData.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    glBindBuffer(GL_ARRAY_BUFFER, m_LineVbo);
    const size_t bytes = m_LineData.size() * sizeof(float);
    if (bytes > m_LineCapacity) {
        m_LineCapacity = std::max(bytes, m_LineCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_LineCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_LineData.data());
    glUseProgram(program->id);
    Set((*program)[U_ViewProj], viewProj);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_LineVao);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    m_Stats.lines += static_cast<int>(lines.size());
    ++m_Stats.drawCalls;
}

// The eight floats follow the attribute layout set in the constructor. They hold no orientation,
// because the vertex shader turns the quads toward each camera.
void Renderer::PackBillboards() {
    m_BillboardData.clear();
    for (const Billboard& b : Billboards::Current())
        m_BillboardData.insert(m_BillboardData.end(),
                               {b.position.x, b.position.y, b.position.z, b.size, b.color.r, b.color.g, b.color.b, b.color.a});
}

// Draws the packed list as instanced quads. It comes last in DrawCamera, so billboards blend over
// the transparent and outlined meshes, and skipping the transparent stage leaves them out too.
void Renderer::DrawBillboards(const Mat4& view, const Mat4& viewProj, const Vec3& eye) {
    if (m_BillboardData.empty() || (m_Skipped & RenderStage::Transparent)) return;
    const Program* program = Lazy(m_BillboardProgram, m_BillboardProgramFailed, kBillboardVs, kBillboardFs, "billboards");
    if (!program) return;
    const size_t count = m_BillboardData.size() / 8;
    glBindBuffer(GL_ARRAY_BUFFER, m_BillboardVbo);
    const size_t bytes = m_BillboardData.size() * sizeof(float);
    if (bytes > m_BillboardCapacity) {
        m_BillboardCapacity = std::max(bytes, m_BillboardCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_BillboardCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_BillboardData.data());
    const Program& p = *program;
    glUseProgram(p.id);
    Set(p[U_ViewProj], viewProj);
    // The camera's right and up in world space are the first two rows of the view rotation.
    Set(p[U_Right], Vec3(view[0][0], view[1][0], view[2][0]));
    Set(p[U_Up], Vec3(view[0][1], view[1][1], view[2][1]));
    Set(p[U_Eye], eye);
    const RenderEnvironment& env = RenderSettings::Global();
    glUniform1i(p[U_Fog], env.fog && !(m_Skipped & RenderStage::Fog) ? 1 : 0);
    Set(p[U_FogColor], env.fogColor);
    glUniform1f(p[U_FogDensity], env.fogDensity);
    glEnable(GL_DEPTH_TEST);
    // Billboards are tested against the scene's depth but write none, since the corners of one
    // quad would otherwise cut into the discs behind it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_BillboardVao);
    // Four strip vertices per quad, one instance per billboard.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_Stats.billboards += static_cast<int>(count);
    ++m_Stats.drawCalls;
}

// Read-back ----------------------------------------------------------------------------------------

void Renderer::Present(int width, int height) {
    if (m_IntoWindow) return;  // the frame is in the window's back buffer already
    // Copies the offscreen frame into the window's back buffer, so it has to run before the swap.
    // The linear filter matters only when the two sizes differ.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_Frame.width, m_Frame.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binds the offscreen frame again for both reading and drawing, so the window's framebuffer
    // does not stay the target.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Frame.fbo);
}

// Reads the frame at the size it was drawn, which can differ from the window's present size after
// a resize. With no target made yet the picture comes back empty.
Picture Renderer::ReadPixels() const {
    Picture image;
    if (!m_Frame.fbo && !m_IntoWindow) return image;
    image.width = m_Frame.width;
    image.height = m_Frame.height;
    image.rgba.resize(static_cast<size_t>(m_Frame.width) * static_cast<size_t>(m_Frame.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_IntoWindow ? 0 : m_Frame.fbo);
    // In the window: the frame just drawn is in the back buffer until the swap, then in the front.
    if (m_IntoWindow) glReadBuffer(m_Swapped ? GL_FRONT : GL_BACK);
    // Rows are packed without padding, which the row size used for the flip relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Frame.width, m_Frame.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run bottom first; pictures run top first.
    const size_t row = static_cast<size_t>(m_Frame.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in, using one spare row. With a height of 5, rows 0 and 4 and
    // rows 1 and 3 change places, and the middle row stays.
    for (int y = 0; y < m_Frame.height / 2; ++y) {
        auto* a = &image.rgba[static_cast<size_t>(y) * row];
        auto* b = &image.rgba[static_cast<size_t>(m_Frame.height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // captures are opaque
    return image;
}

// Looks through the list of the last frame, gathered over its cameras. The search needs the order
// RenderFrame gives the list at its end, so the answer holds between frames, not while one is
// being drawn.
bool Renderer::WasDrawn(const MeshRenderer& r) const {
    return std::binary_search(m_Drawn.begin(), m_Drawn.end(), r.InstanceId());
}

}  // namespace tf
