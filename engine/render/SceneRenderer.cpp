/*
 * Draws one frame of a world through OpenGL. A walk over the object tree sorts what it finds into
 * static batches, opaque items, transparent items, lamps and an environment; what survives frustum
 * culling becomes draws that point into one shared instance buffer. That buffer is uploaded once,
 * then read by a depth-only shadow pass and by the colour pass, which takes opaque draws, the sky
 * and transparent draws in that order. Meshes, textures and shader variants stay cached between
 * frames, while the item, lamp and draw lists are refilled. A GL context has to be current
 * throughout.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lighting.h"
#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/render/Batching.h"
#include "engine/render/Culling.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Textures.h"

namespace engine::render {

namespace {

// The scene's shaders come in variants, chosen per draw: a software rasteriser pays for every
// instruction of every pixel, and a loop over no lamps or a shadow lookup on a shadowless quality
// still costs it most of a frame.
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
flat out vec4 vTint;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vUv = aUv * iUv.xy + iUv.zw;
    vColor = aColor;
    vTint = iColor;
#if SHADOW > 0
    // pushed along the normal so lit faces do not shadow themselves
    vLight = uLightViewProj * vec4(world.xyz + vNormal * 0.06, 1.0);
#else
    vLight = vec4(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// Vertex alpha chooses the surface colour: at 0 it is tint times texture times vertex colour, at 1
// the vertex colour alone. Points outside the shadow map count as lit, and shadows fade out over
// the outer twelfth of the map so its border does not show. Fog is 1 - exp(-(d * density)^2), so
// at density 0.01 a point 100 away is about 63% fog. The lamp arrays hold 4 entries, which must
// match kMaxLights.
const char* kSceneFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
flat in vec4 vTint;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform int uEmissive;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // xyz, range
uniform vec4 uLightColor[4];  // rgb times intensity, 1 for a spot
uniform vec4 uLightDir[4];    // a spot's axis, the cosine of half its cone
out vec4 fragColor;

float Shadow() {
#if SHADOW == 0
    return 1.0;
#else
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW == 2
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * uShadowTexel;
        lit += texture(uShadow, vec3(p.xy + o, p.z - 0.0015));
    }
    lit *= 0.25;
#else
    float lit = texture(uShadow, vec3(p.xy, p.z - 0.0015));
#endif
    // fades out towards the edge of the shadowed area
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
#endif
}

vec3 Lamps(vec3 n) {
    vec3 sum = vec3(0.0);
#if LAMPS
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightPos[i].xyz - vWorld;
        float d = max(length(l), 1e-3);
        l /= d;
        float fade = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        float cone = 1.0;
        if (uLightColor[i].w > 0.5) {
            float c = dot(-l, uLightDir[i].xyz);
            cone = smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
        }
        sum += uLightColor[i].rgb * (max(dot(n, l), 0.0) * 0.8 + 0.2) * fade * fade * cone;
    }
#endif
    return sum;
}

void main() {
    vec4 tex = texture(uTex, vUv);
    vec3 albedo = mix(vTint.rgb * tex.rgb * vColor.rgb, vColor.rgb, vColor.a);
    vec3 n = normalize(vNormal);
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, up * up);
    float diffuse = max(dot(n, uSunDir), 0.0) * Shadow();
    vec3 color = albedo * (ambient + uSunColor * diffuse + Lamps(n));
    if (uEmissive == 1) color = max(color, albedo * 1.15);
    vec3 toEye = uCamPos - vWorld;
    float d = length(toEye);
    float fog = 1.0 - exp(-(d * uFogDensity) * (d * uFogDensity));
    fragColor = vec4(mix(color, uFogColor, fog), vTint.a * tex.a);
}
)";

const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

const char* kShadowFs = R"(
void main() {}
)";

// Makes the corners (-1,-1), (3,-1) and (-1,3) from the vertex number, one triangle that covers
// the screen without a vertex buffer. Its depth equals the default clear value of 1, so the draw
// needs GL_LEQUAL.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind all that is drawn
}
)";

// Takes each pixel back through the inverse matrix to a point on the far plane; the direction from
// the eye to it picks the colour. Below the horizon the blend reaches the ground colour at a
// height of -1/6. About 0.4% of the cells pass the star test.
const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uStars;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float h = dir.y;
    vec3 sky = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDir), 0.0);
    sky += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.18);
    if (uStars > 0.0 && h > 0.0) {
        // a star in a few of the sky's small cells, dimmer towards the horizon's haze
        vec3 cell = floor(dir * 260.0);
        float r = fract(sin(dot(cell, vec3(12.9898, 78.233, 45.164))) * 43758.5453);
        if (r > 0.996) sky += vec3(uStars * (0.4 + 150.0 * (r - 0.996)) * smoothstep(0.02, 0.25, h));
    }
    fragColor = vec4(sky, 1.0);
}
)";

Result<GLuint> Compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return Error{std::string("shader does not compile: ") + log};
    }
    return s;
}

Result<GLuint> Program(const std::string& vs, const std::string& fs) {
    GLuint v = 0;
    ENGINE_ASSIGN_OR_RETURN(v, Compile(GL_VERTEX_SHADER, vs));
    // Checked by hand instead of with the macro, because the vertex shader already exists and has
    // to be deleted before returning.
    const Result<GLuint> compiled = Compile(GL_FRAGMENT_SHADER, fs);
    if (!compiled) {
        glDeleteShader(v);
        return Error{compiled.error()};
    }
    const GLuint f = *compiled;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return Error{std::string("shader program does not link: ") + log};
    }
    return p;
}

// A plain bundle of GL names that can be copied freely: nothing is released when one goes out of
// scope, so exactly one owner has to pass it to Free.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t lastUsed = 0;
    Vec3 centre{0};  // of its vertices, in its own space
    float radius = 0;
};

// What every draw takes per instance: where it stands, how its normals turn, its tint and its
// texture's scale and offset.
struct Instance {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;
    Vec4 color;
    Vec4 uv;
};
// 16 floats for the matrix, 9 for the normals, 4 for the tint and 4 for the texture make 33.
// Padding would change the stride, and the build stops here if any appears.
static_assert(sizeof(Instance) == 33 * sizeof(float));

// One object outside the batches, rebuilt each frame. The mesh pointer refers to an entry of the
// mesh cache, so it can be relied on only until DropStale runs at the end of a frame.
struct DrawItem {
    const GpuMesh* mesh;
    glm::mat4 model;
    Vec4 color;
    Vec4 uv;  // scale xy, offset zw
    GLuint texture;
    float distance;
    bool mirrored;
    bool emissive;
    Vec3 centre;  // world bounding sphere
    float radius;
};

// One draw call: `count` instances from `first` in the frame's instance buffer.
struct Draw {
    const GpuMesh* mesh;
    GLuint texture;
    bool mirrored, emissive;
    int first, count;
    // Empty bounds mark the ground plain: no lamps are picked for it and it sorts behind the other
    // opaque draws.
    Bounds bounds;
};

Instance InstanceOf(const glm::mat4& model, const Vec4& color, const Vec4& uv) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: scaling
    // x by 2 scales a normal's x by 0.5. The length is put right by the vertex shader's normalize.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    return {model, n[0], n[1], n[2], color, uv};
}

// One variant of the scene's program and where its uniforms are.
struct SceneProgram {
    GLuint id = 0;
    // A uniform that a variant's defines compile out has location -1, and GL ignores values sent
    // there, so the same setting code serves the six variants.
    GLint viewProj, lightViewProj, tex, shadowMap, shadowTexel, sunDir, sunColor, skyAmbient, groundAmbient,
        fogColor, fogDensity, camPos, emissive, lightCount, lightPos, lightColor, lightDir;
    uint64_t frame = 0;  // whose frame-wide uniforms it holds
    int emissiveSet = 0;
};

// The scene's values for the frame, given to each variant the first time it draws in the frame.
struct FrameUniforms {
    glm::mat4 viewProj, lightViewProj;
    float shadowTexel;
    Vec3 sunDir, sunColor, skyAmbient, groundAmbient, fogColor, camPos;
    float fogDensity;
};

}  // namespace

struct SceneRenderer::Impl {
    // Zero until Build fills them; the destructor can delete them either way, as GL ignores the
    // name 0.
    GLuint shadow = 0, sky = 0, emptyVao = 0, instances = 0;
    // by lamps (0 none, 1 some) and shadow taps (0 none, 1 one, 2 four)
    std::array<SceneProgram, 6> scenePrograms{};
    struct {
        GLint lightViewProj;
    } su{};
    struct {
        GLint invViewProj, camPos, zenith, horizon, ground, sunDir, sunColor, stars;
    } ku{};
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::map<uint64_t, GpuMesh> batchMeshes;  // by the batch's version
    StaticBatches batches;
    std::unordered_map<std::string, GLuint> textures;
    uint64_t frame = 0;
    // Filled by Collect and then left alone for the frame, because culling takes pointers to the
    // elements and growth could move them.
    std::vector<DrawItem> opaque, transparent;
    std::vector<LampInfo> lamps;
    // Borrowed from the world for one frame: Render clears it before the walk, and the first
    // active one found is kept.
    const Environment* environment = nullptr;
    std::vector<Instance> instanceData;
    std::vector<Draw> sceneDraws, shadowDraws;
    float anisotropy = 0;
    bool software = false;
    Quality automatic = Quality::High;

    // What is made before a failure is freed with the rest.
    Status Build() {
        for (int lamps = 0; lamps < 2; ++lamps)
            for (int taps = 0; taps < 3; ++taps) ENGINE_RETURN_IF_FAILED(BuildScene(lamps == 1, taps));
        ENGINE_ASSIGN_OR_RETURN(shadow, Program(GlslSource(kShadowVs), GlslSource(kShadowFs)));
        ENGINE_ASSIGN_OR_RETURN(sky, Program(GlslSource(kSkyVs), GlslSource(kSkyFs)));
        auto L = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        su = {L(shadow, "uLightViewProj")};
        ku = {L(sky, "uInvViewProj"), L(sky, "uCamPos"), L(sky, "uZenith"),   L(sky, "uHorizon"),
              L(sky, "uGround"),      L(sky, "uSunDir"), L(sky, "uSunColor"), L(sky, "uStars")};
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instances);
        // software rasterisers pay several times the frame for it on the far ground
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("Software") != std::string::npos;
        automatic = ChooseQuality(name);
        if (!software && (HasGlExtension("GL_EXT_texture_filter_anisotropic") ||
                          HasGlExtension("GL_ARB_texture_filter_anisotropic"))) {
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            anisotropy = std::min(anisotropy, 8.0f);
        }
        return Ok();
    }

    ~Impl() {
        for (auto& [k, m] : meshes) Free(m);
        for (auto& [k, m] : batchMeshes) Free(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        glDeleteBuffers(1, &instances);
        glDeleteVertexArrays(1, &emptyVao);
        for (const SceneProgram& p : scenePrograms) glDeleteProgram(p.id);
        glDeleteProgram(shadow);
        glDeleteProgram(sky);
    }

    // Lamps choose the half of the array and taps the place in it: lamps with 2 taps give 3 + 2 =
    // 5, the last of the six. The clamp keeps other tap counts inside the array.
    static size_t VariantIndex(bool lamps, int shadowTaps) {
        return size_t((lamps ? 3 : 0) + std::clamp(shadowTaps, 0, 2));
    }

    Status BuildScene(bool lamps, int shadowTaps) {
        SceneProgram& p = scenePrograms[VariantIndex(lamps, shadowTaps)];
        // Both stages get the same defines, as the two have to agree on what a variant does. They
        // go ahead of the body, where its #if lines can see them.
        const std::string header = GlslHeader() + "#define LAMPS " + std::to_string(lamps ? 1 : 0) +
                                   "\n#define SHADOW " + std::to_string(shadowTaps) + "\n";
        ENGINE_ASSIGN_OR_RETURN(p.id, Program(header + kSceneVs, header + kSceneFs));
        auto L = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.viewProj = L("uViewProj");
        p.lightViewProj = L("uLightViewProj");
        p.tex = L("uTex");
        p.shadowMap = L("uShadow");
        p.shadowTexel = L("uShadowTexel");
        p.sunDir = L("uSunDir");
        p.sunColor = L("uSunColor");
        p.skyAmbient = L("uSkyAmbient");
        p.groundAmbient = L("uGroundAmbient");
        p.fogColor = L("uFogColor");
        p.fogDensity = L("uFogDensity");
        p.camPos = L("uCamPos");
        p.emissive = L("uEmissive");
        p.lightCount = L("uLightCount");
        p.lightPos = L("uLightPos");
        p.lightColor = L("uLightColor");
        p.lightDir = L("uLightDir");
        return Ok();
    }

    // Binds a variant, with the frame's values given once a frame.
    SceneProgram* UseScene(bool lamps, int shadowTaps, const FrameUniforms& f) {
        SceneProgram& p = scenePrograms[VariantIndex(lamps, shadowTaps)];
        glUseProgram(p.id);
        // Uniform values belong to the program and survive switching to another, so a variant
        // already given this frame's values only needs binding.
        if (p.frame == frame) return &p;
        p.frame = frame;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
        glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &f.lightViewProj[0][0]);
        glUniform1i(p.tex, 0);
        glUniform1i(p.shadowMap, 1);
        glUniform1f(p.shadowTexel, f.shadowTexel);
        glUniform3fv(p.sunDir, 1, &f.sunDir[0]);
        glUniform3fv(p.sunColor, 1, &f.sunColor[0]);
        glUniform3fv(p.skyAmbient, 1, &f.skyAmbient[0]);
        glUniform3fv(p.groundAmbient, 1, &f.groundAmbient[0]);
        glUniform3fv(p.fogColor, 1, &f.fogColor[0]);
        glUniform1f(p.fogDensity, f.fogDensity);
        glUniform3fv(p.camPos, 1, &f.camPos[0]);
        glUniform1i(p.emissive, 0);
        p.emissiveSet = 0;
        return &p;
    }

    static void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }

    static GpuMesh Upload(const MeshData& data) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        // The vertex array records the element buffer binding, so this has to come while it is
        // bound; drawing later finds the indices through it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
        // the per-instance values: their buffer and offset are given at each draw
        for (GLuint a = 4; a <= 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.count = GLsizei(data.indices.size());
        Bounds b;
        for (const Vertex& v : data.vertices) b.Add(v.position);
        g.centre = b.empty() ? Vec3(0) : b.centre();
        g.radius = b.radius();
        return g;
    }

    // Uploads on first sight and stamps the entry as used. The reference outlives later
    // insertions, since an unordered_map does not move its elements, so draw items can keep its
    // address until the entry is erased.
    const GpuMesh& MeshFor(const Mesh& mesh) {
        const uint64_t key = MeshKey(mesh);
        auto it = meshes.find(key);
        if (it == meshes.end()) it = meshes.emplace(key, Upload(BuildMesh(mesh))).first;
        it->second.lastUsed = frame;
        return it->second;
    }

    // Strips whose points change leave meshes behind; those unused for a while are freed.
    void DropStale() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // Render calls this every 120 frames, so a mesh goes 301 to 420 frames after its last
            // use: one last used in frame 50 is kept at 240, with 190 behind it, and freed at 360,
            // with 310.
            if (frame - it->second.lastUsed > 300) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The merged meshes on the GPU follow the batches: new versions are uploaded, old ones freed.
    void SyncBatches() {
        // Entries still wanted move across with their GL names; what stays in batchMeshes has a
        // version no batch carries any more. This runs after the batches are settled and before
        // AddBatches, which looks each version up and throws if it is absent.
        std::map<uint64_t, GpuMesh> kept;
        for (const StaticBatches::Batch& b : batches.batches()) {
            auto it = batchMeshes.find(b.version);
            if (it != batchMeshes.end()) {
                kept.emplace(b.version, it->second);
                batchMeshes.erase(it);
            } else {
                kept.emplace(b.version, Upload(b.data));
            }
        }
        for (auto& [v, m] : batchMeshes) Free(m);
        batchMeshes = std::move(kept);
    }

    GLuint Texture(const std::string& name) {
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        const TextureImage img = MakeTexture(name, name.empty() ? 4 : 256);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        textures[name] = t;
        return t;
    }

    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The shader reads this through sampler2DShadow, which needs a comparison mode: a lookup
        // gives 1 where the tested depth is at most the stored one, which is the lit case.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        // Only depth is attached, so there is no colour buffer to draw to or read from; some
        // versions of GL count the framebuffer as incomplete unless told so.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    void Collect(GameObject& o, const glm::mat4& parent, const Vec3& eye) {
        if (!o.activeSelf()) return;
        const Transform& t = o.transform();
        // Scale acts first, then rotation, then translation, then the parent's matrix; column 3 of
        // the result is the world position that lamps and distances use.
        const glm::mat4 m = parent * glm::translate(glm::mat4(1.0f), Vec3(t.localPosition)) *
                            glm::mat4_cast(Quat(t.localRotation)) *
                            glm::scale(glm::mat4(1.0f), Vec3(t.localScale));
        for (const auto& c : o.components()) {
            Component* b = c.get();
            if (auto* r = dynamic_cast<MeshRenderer*>(b)) {
                if (r->isActiveAndEnabled()) Add(*r, m, t, eye);
            } else if (auto* light = dynamic_cast<Light*>(b)) {
                if (light->isActiveAndEnabled()) {
                    // The clamp keeps the cone open and short of a half-space: spotAngle 90 gives
                    // a half of 45 degrees and a cosine of 0.71. Point lamps carry the value too,
                    // but the shader looks at it for spots only.
                    const float half = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f)) * 0.5f;
                    lamps.push_back({light->kind, Vec3(m[3]), glm::normalize(glm::mat3(m) * kForward),
                                     light->color * light->intensity, std::max(light->range, 0.01f),
                                     std::cos(half)});
                }
            } else if (auto* env = dynamic_cast<Environment*>(b)) {
                if (!environment && env->isActiveAndEnabled()) environment = env;
            }
        }
        for (const auto& ch : o.children()) Collect(*ch, m, eye);
    }

    void Add(MeshRenderer& r, const glm::mat4& m, const Transform& t, const Vec3& eye) {
        static const Material kDefault;
        const Material& mat = r.hasOwnMaterial() ? r.material()
                              : r.sharedMaterial ? *r.sharedMaterial
                                                 : kDefault;
        Vec4 uv{1, 1, 0, 0};
        std::string texName;
        if (auto slot = mat.textures.find("_MainTex"); slot != mat.textures.end()) {
            texName = slot->second.texture;
            uv = {slot->second.scale, slot->second.offset};
        }
        if (r.mesh.shape == Mesh::Shape::Plane) {  // a repeat every 10 m, whatever the size
            // Uses the object's local scale without its parents': a localScale.x of 50 repeats the
            // texture 5 times. The absolute value lets a mirrored plane tile the same way, and the
            // floor keeps the factor above zero.
            uv.x *= std::max(std::fabs(t.localScale.x), 1e-3f) / 10;
            uv.y *= std::max(std::fabs(t.localScale.z), 1e-3f) / 10;
        }
        if (!IsKnownTexture(texName)) texName.clear();
        const bool opaqueLook = mat.color.a >= 0.999f;
        // A batch that accepts the renderer draws it, so going further would draw it twice. A
        // refusal falls through to the ordinary path, and see-through objects are not offered, as
        // they need sorting by distance.
        if (r.isStatic && opaqueLook &&
            batches.Add(&r, {&r.mesh, MeshKey(r.mesh), m, mat.color, uv, texName, mat.emissive}))
            return;
        const GpuMesh& mesh = MeshFor(r.mesh);
        if (mesh.count == 0) return;
        // The sphere has to cover the longest stretch: with scale (1, 3, 2) a mesh radius of 1
        // becomes 3.
        const float scale =
            std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        const Vec3 centre = Vec3(m * Vec4(mesh.centre, 1));
        // An odd number of negative scales makes the determinant negative and turns the triangles'
        // winding round; the draw picks its front face by this flag.
        DrawItem item{&mesh,
                      m,
                      mat.color,
                      uv,
                      Texture(texName),
                      glm::length(Vec3(m[3]) - eye),
                      glm::determinant(glm::mat3(m)) < 0,
                      mat.emissive,
                      centre,
                      mesh.radius * scale};
        (opaqueLook ? opaque : transparent).push_back(item);
    }

    // Opaque items that the frustum keeps, one draw per mesh, texture and winding.
    void Group(const std::vector<const DrawItem*>& items, std::vector<Draw>& out) {
        // Works on a sorted copy of the pointers, so items that can share a draw end up side by
        // side. The order is only for grouping; Render sorts the opaque draws by distance later.
        std::vector<const DrawItem*> sorted = items;
        std::sort(sorted.begin(), sorted.end(), [](const DrawItem* a, const DrawItem* b) {
            return std::tie(a->mesh, a->texture, a->mirrored, a->emissive) <
                   std::tie(b->mesh, b->texture, b->mirrored, b->emissive);
        });
        for (size_t i = 0; i < sorted.size();) {
            const DrawItem& head = *sorted[i];
            Draw d{head.mesh, head.texture, head.mirrored, head.emissive, int(instanceData.size()), 0, {}};
            // The head matches itself, so each round takes at least one item and the outer loop
            // moves on. For meshes A, A, B with all else equal, the result is one draw of two
            // instances and one of a single instance.
            for (; i < sorted.size(); ++i) {
                const DrawItem& it = *sorted[i];
                if (it.mesh != head.mesh || it.texture != head.texture || it.mirrored != head.mirrored ||
                    it.emissive != head.emissive)
                    break;
                instanceData.push_back(InstanceOf(it.model, it.color, it.uv));
                d.bounds.Add(it.centre - Vec3(it.radius));
                d.bounds.Add(it.centre + Vec3(it.radius));
                ++d.count;
            }
            out.push_back(d);
        }
    }

    void AddBatches(const Frustum& view, std::vector<Draw>& out) {
        for (const StaticBatches::Batch& b : batches.batches()) {
            if (b.data.indices.empty() || !view.Sees(b.bounds)) continue;
            // Instance 0 is the identity that Render pushes first: no transform, a white tint and
            // an unchanged texture mapping, so the batch draws just as its vertices were merged.
            out.push_back(
                {&batchMeshes.at(b.version), Texture(b.texture), false, b.emissive, 0, 1, b.bounds});
        }
    }

    void Bind(const Draw& d) {
        glBindVertexArray(d.mesh->vao);
        // Attribute pointers take the buffer bound at the time, so 4 to 12 now read the instance
        // buffer while 0 to 3 keep the mesh's own.
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        const auto stride = GLsizei(sizeof(Instance));
        // An instance is 132 bytes, so a draw with first 3 starts at byte 396. Shifting the
        // pointers lets a draw start partway through the buffer without a base-instance draw call.
        const auto base = size_t(d.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + offsetof(Instance, model) + c * sizeof(Vec4)));
        glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, normal0)));
        glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, normal1)));
        glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, normal2)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, color)));
        glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, uv)));
    }

    // The nearest lamps of a draw into the lit variant's arrays.
    void SetLamps(const SceneProgram& p, const std::vector<int>& picked) {
        Vec4 pos[kMaxLights], color[kMaxLights], dir[kMaxLights];
        // The indices come nearest first, so cutting the list at the array size drops the
        // furthest. The program has to be the one in use, since glUniform writes to the current
        // program.
        const size_t n = std::min(picked.size(), size_t(kMaxLights));
        for (size_t i = 0; i < n; ++i) {
            const LampInfo& l = lamps[size_t(picked[i])];
            pos[i] = Vec4(l.position, l.range);
            color[i] = Vec4(l.color, l.kind == Light::Kind::Spot ? 1.0f : 0.0f);
            dir[i] = Vec4(l.direction, l.cosHalfAngle);
        }
        glUniform1i(p.lightCount, GLsizei(n));
        glUniform4fv(p.lightPos, GLsizei(n), &pos[0][0]);
        glUniform4fv(p.lightColor, GLsizei(n), &color[0][0]);
        glUniform4fv(p.lightDir, GLsizei(n), &dir[0][0]);
    }
};

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
    auto impl = std::make_unique<Impl>();
    ENGINE_RETURN_IF_FAILED(impl->Build());
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool SceneRenderer::softwareRenderer() const {
    return impl_->software;
}

Quality SceneRenderer::automaticQuality() const {
    return impl_->automatic;
}

SceneRenderer::~SceneRenderer() = default;

unsigned SceneRenderer::TextureId(const std::string& name) {
    return impl_->Texture(IsKnownTexture(name) ? name : "");
}

void SceneRenderer::Render(World& world, int width, int height) {
    Impl& d = *impl_;
    ++d.frame;
    stats_ = {};
    const RenderSettings& s = settings;
    glViewport(0, 0, width, height);
    // Scissor and depth mask limit what glClear touches, so leftovers from other drawing have to
    // be undone first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const auto camera = Camera::CurrentView(world);
    // Without a camera the frame is just the clear colour, and the stats stay at their defaults.
    // The size test also keeps a zero height out of the aspect ratio.
    if (!camera || width <= 0 || height <= 0) return;
    stats_.cameraFound = true;
    const GraphicsQuality& quality = GraphicsQuality::Of(world);
    const QualityProfile profile = quality.profile();
    stats_.quality = quality.level();
    const glm::mat4 view = camera->ViewMatrix();
    const glm::mat4 proj = camera->ProjectionMatrix(float(width) / float(height));
    const glm::mat4 viewProj = proj * view;
    const Vec3 eye = camera->position;
    const Vec3 forward = camera->forward();

    // what there is: the renderers, the lamps and the environment
    d.opaque.clear();
    d.transparent.clear();
    d.lamps.clear();
    d.environment = nullptr;
    d.batches.Begin();
    for (GameObject* root : world.Roots()) d.Collect(*root, glm::mat4(1.0f), eye);
    stats_.batchesRebuilt = int(d.batches.End().size());
    d.SyncBatches();

    // Used when the world has no active Environment. lampsOn is false here, so in such a scene no
    // lamp lights a surface and nothing emissive glows.
    SkyAndSun look{glm::normalize(s.sunDirection),
                   s.sunColor,
                   s.skyAmbient,
                   s.groundAmbient,
                   s.zenithColor,
                   s.horizonColor,
                   s.fogDensity,
                   0,
                   false};
    if (d.environment) look = FromEnvironment(*d.environment);
    const Vec3 sun = look.sunDirection;

    // shadow map around the point the camera looks at, snapped to its texels so edges do not crawl
    glm::mat4 lightViewProj(1.0f);
    // The smaller of the setting and the quality's limit; 0 from either turns the shadow pass off.
    const int shadowSize = std::min(s.shadowMapSize, profile.shadowMapSize);
    const bool shadows = s.shadows && shadowSize > 0;
    if (shadows) {
        const float range = std::max(s.shadowRange, 1.0f);
        Vec3 flat = forward;
        flat.y = 0;
        // Looking straight up or down leaves nothing after y is dropped, and normalising that
        // would divide by zero, hence the fallback.
        flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : kForward;
        // Moves the map ahead of the eye, where more of it is seen: a range of 60 puts its centre
        // 27 in front.
        const Vec3 focus = eye + flat * (range * 0.45f);
        // lookAt breaks down when the up vector is parallel to the view, which a sun near the
        // zenith would cause with kUp.
        const Vec3 upHint = std::fabs(sun.y) > 0.99f ? kForward : kUp;
        glm::mat4 lightView = glm::lookAt(focus + sun * 300.0f, focus, upHint);
        // A range of 60 and a map of 2048 give texels of 120 / 2048, about 0.059 units. Removing
        // the world origin's remainder in light space keeps fixed points at the same place within
        // a texel as the camera moves.
        const float texel = 2 * range / float(shadowSize);
        const Vec4 origin = lightView * Vec4(0, 0, 0, 1);
        const Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
        lightView = glm::translate(glm::mat4(1.0f), Vec3(-snap, 0)) * lightView;
        lightViewProj = glm::ortho(-range, range, -range, range, 1.0f, 600.0f) * lightView;
    }

    // what is seen, and what casts a shadow into what is seen: one draw per batch and per shared mesh
    const float drawDistance = std::min(camera->farClipPlane, profile.drawDistance);
    const Frustum seen(viewProj, eye, drawDistance);
    const Frustum lit(lightViewProj);
    d.instanceData.clear();
    d.sceneDraws.clear();
    d.shadowDraws.clear();
    // Has to be the first entry after the clear, because AddBatches refers to index 0 by number.
    d.instanceData.push_back(InstanceOf(glm::mat4(1.0f), {1, 1, 1, 1}, {1, 1, 0, 0}));  // the batches'
    std::vector<const DrawItem*> visible, casting;
    for (const DrawItem& it : d.opaque) {
        // The two tests are separate: an object behind the camera may still throw its shadow into
        // the picture.
        if (seen.Sees(it.centre, it.radius)) visible.push_back(&it);
        if (shadows && lit.Sees(it.centre, it.radius)) casting.push_back(&it);
    }
    stats_.culled = int(d.opaque.size() - visible.size());
    d.AddBatches(seen, d.sceneDraws);
    d.Group(visible, d.sceneDraws);
    if (shadows) {
        d.AddBatches(lit, d.shadowDraws);
        d.Group(casting, d.shadowDraws);
    }
    if (s.ground && camera->groundPlain) {
        const float size = 4000, tile = std::max(s.groundTile, 0.1f);
        // Rounds the centre to whole tiles: with the eye at 23 and a tile of 5 it goes to 25. The
        // texture offset then changes by whole repeats, so the ground can follow the eye without
        // its pattern sliding.
        const Vec3 centre(std::round(eye.x / tile) * tile, s.groundHeight, std::round(eye.z / tile) * tile);
        Mesh plane;
        plane.shape = Mesh::Shape::Plane;
        const glm::mat4 model =
            glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), Vec3(size, 1, size));
        const Vec4 uv{size / tile, size / tile, centre.x / tile - size / tile / 2,
                      centre.z / tile - size / tile / 2};
        d.sceneDraws.push_back(
            {&d.MeshFor(plane), d.Texture(s.groundTexture), false, false, int(d.instanceData.size()), 1, {}});
        d.instanceData.push_back(InstanceOf(model, {1, 1, 1, 1}, uv));  // the plain casts none
    }
    std::vector<const DrawItem*> behind;
    for (const DrawItem& it : d.transparent)
        if (seen.Sees(it.centre, it.radius)) behind.push_back(&it);
    // Kept at one draw per object: grouping by mesh would break the far-to-near order that
    // blending needs.
    std::sort(behind.begin(), behind.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
    const size_t firstTransparent = d.sceneDraws.size();
    for (const DrawItem* it : behind) {
        Bounds b;
        b.Add(it->centre - Vec3(it->radius));
        b.Add(it->centre + Vec3(it->radius));
        d.sceneDraws.push_back(
            {it->mesh, it->texture, it->mirrored, it->emissive, int(d.instanceData.size()), 1, b});
        d.instanceData.push_back(InstanceOf(it->model, it->color, it->uv));
    }
    // Both passes read this buffer, so it is filled once, after the last instance is added and
    // before the first draw.
    glBindBuffer(GL_ARRAY_BUFFER, d.instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.instanceData.size() * sizeof(Instance)), d.instanceData.data(),
                 GL_STREAM_DRAW);

    if (shadows) {
        d.EnsureShadowMap(shadowSize);
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
        glViewport(0, 0, d.shadowSize, d.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Pushes the stored depth away from the light, which together with the shader's own bias
        // helps keep lit faces from shadowing themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(d.shadow);
        glUniformMatrix4fv(d.su.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        for (const Draw& it : d.shadowDraws) {
            d.Bind(it);
            glDrawElementsInstanced(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr, it.count);
            ++stats_.drawCalls;
            stats_.shadowTriangles += it.mesh->count / 3 * it.count;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }

    // the scene, near to far so hidden pixels are not shaded
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const FrameUniforms frameUniforms{viewProj,
                                      lightViewProj,
                                      shadows ? 1.0f / float(d.shadowSize) : 0.0f,
                                      sun,
                                      look.sunColor,
                                      look.skyAmbient,
                                      look.groundAmbient,
                                      look.horizonColor,
                                      eye,
                                      look.fogDensity};
    const int taps = shadows ? (profile.softShadows ? 2 : 1) : 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? d.shadowTex : 0);
    // Unit 0 stays active from here on, as the draws bind their surface texture to it; the shadow
    // map remains on unit 1.
    glActiveTexture(GL_TEXTURE0);
    auto draw = [&](const Draw& it) {
        // Lamps are ranked from the point of the bounds nearest the eye, and the doubled radius
        // reaches the far side of the box from there. One pick serves all instances of a draw, so
        // a widely spread group shares the same four lamps at most.
        const std::vector<int> picked = look.lampsOn && !d.lamps.empty() && !it.bounds.empty()
                                            ? PickLights(d.lamps, glm::clamp(eye, it.bounds.lo, it.bounds.hi),
                                                         2 * it.bounds.radius(), kMaxLights)
                                            : std::vector<int>{};
        // Has to come before the lamps are set, since it makes the program current. Draws that no
        // lamp reaches take the cheaper variant.
        SceneProgram& p = *d.UseScene(!picked.empty(), taps, frameUniforms);
        if (!picked.empty()) d.SetLamps(p, picked);
        const int glow = it.emissive && look.lampsOn ? 1 : 0;
        if (glow != p.emissiveSet) glUniform1i(p.emissive, glow);
        p.emissiveSet = glow;
        glBindTexture(GL_TEXTURE_2D, it.texture);
        // the view mirrors the world's left-handed axes; a mirrored object mirrors them back
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        d.Bind(it);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr, it.count);
        ++stats_.drawCalls;
        stats_.triangles += it.mesh->count / 3 * it.count;
    };
    std::vector<std::pair<float, size_t>> order;  // the plain, without bounds, goes last
    for (size_t i = 0; i < firstTransparent; ++i) {
        const Bounds& b = d.sceneDraws[i].bounds;
        // The distance is to the nearest point of the box and is 0 with the eye inside; 1e30 puts
        // the plain last. Equal distances fall back to the index.
        order.push_back({b.empty() ? 1e30f : glm::length(glm::clamp(eye, b.lo, b.hi) - eye), i});
    }
    std::sort(order.begin(), order.end());
    for (const auto& [distance, i] : order) draw(d.sceneDraws[i]);

    // the sky where nothing was drawn
    glDepthFunc(GL_LEQUAL);
    // Stays off through the transparent draws as well, so one see-through surface does not block
    // another; the depth test against opaque ones still applies.
    glDepthMask(GL_FALSE);
    // The sky triangle runs counter-clockwise, while the last scene draw may have left clockwise
    // as the front, so culling could remove it.
    glDisable(GL_CULL_FACE);
    glUseProgram(d.sky);
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(d.ku.invViewProj, 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(d.ku.camPos, 1, &eye[0]);
    glUniform3fv(d.ku.zenith, 1, &look.zenithColor[0]);
    glUniform3fv(d.ku.horizon, 1, &look.horizonColor[0]);
    glUniform3fv(d.ku.ground, 1, &look.groundAmbient[0]);
    glUniform3fv(d.ku.sunDir, 1, &sun[0]);
    glUniform3fv(d.ku.sunColor, 1, &look.sunColor[0]);
    glUniform1f(d.ku.stars, look.stars);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glDepthFunc(GL_LESS);

    if (firstTransparent < d.sceneDraws.size()) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (size_t i = firstTransparent; i < d.sceneDraws.size(); ++i) draw(d.sceneDraws[i]);
        glDisable(GL_BLEND);
    }
    // A mask left off would keep later clears from resetting the depth. The lines after it put
    // GL's default state back for whoever draws next.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // Left to the end of the frame because the draws hold pointers into the mesh cache that
    // erasing would leave dangling.
    if (d.frame % 120 == 0) d.DropStale();
    stats_.meshes = int(d.meshes.size());
    stats_.batches = int(d.batches.batches().size());
    stats_.lamps = int(d.lamps.size());
}

}  // namespace engine::render
