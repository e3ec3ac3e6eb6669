#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Textures.h"

namespace engine::render {

namespace {

const char* kSceneVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    // pushed along the normal so lit faces do not shadow themselves
    vLight = uLightViewProj * vec4(world.xyz + vNormal * 0.06, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* kSceneFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 fragColor;

float Shadow() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * uShadowTexel;
        lit += texture(uShadow, vec3(p.xy + o, p.z - 0.0015));
    }
    lit *= 0.25;
    // fades out towards the edge of the shadowed area
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

void main() {
    vec4 tex = texture(uTex, vUv);
    vec3 albedo = mix(uColor.rgb * tex.rgb * vColor.rgb, vColor.rgb, vColor.a);
    vec3 n = normalize(vNormal);
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, up * up);
    float diffuse = max(dot(n, uSunDir), 0.0) * Shadow();
    vec3 color = albedo * (ambient + uSunColor * diffuse);
    vec3 toEye = uCamPos - vWorld;
    float d = length(toEye);
    float fog = 1.0 - exp(-(d * uFogDensity) * (d * uFogDensity));
    fragColor = vec4(mix(color, uFogColor, fog), uColor.a * tex.a);
}
)";

const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kShadowFs = R"(#version 330 core
void main() {}
)";

const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float h = dir.y;
    vec3 sky = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDir), 0.0);
    sky += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.18);
    fragColor = vec4(sky, 1.0);
}
)";

Result<GLuint> Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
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

Result<GLuint> Program(const char* vs, const char* fs) {
    GLuint v = 0;
    ENGINE_ASSIGN_OR_RETURN(v, Compile(GL_VERTEX_SHADER, vs));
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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t lastUsed = 0;
};

struct DrawItem {
    const GpuMesh* mesh;
    glm::mat4 model;
    Vec4 color;
    Vec4 uv;  // scale xy, offset zw
    GLuint texture;
    float distance;
    bool mirrored;
};

}  // namespace

struct SceneRenderer::Impl {
    GLuint scene = 0, shadow = 0, sky = 0, emptyVao = 0;
    struct {
        GLint model, normalMat, viewProj, lightViewProj, uvTransform, color, tex, shadowMap, shadows,
            shadowTexel, sunDir, sunColor, skyAmbient, groundAmbient, fogColor, fogDensity, camPos;
    } u{};
    struct {
        GLint model, lightViewProj;
    } su{};
    struct {
        GLint invViewProj, camPos, zenith, horizon, ground, sunDir, sunColor;
    } ku{};
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    uint64_t frame = 0;
    std::vector<DrawItem> opaque, transparent;
    float anisotropy = 0;
    bool software = false;

    // What is made before a failure is freed with the rest.
    Status Build() {
        ENGINE_ASSIGN_OR_RETURN(scene, Program(kSceneVs, kSceneFs));
        ENGINE_ASSIGN_OR_RETURN(shadow, Program(kShadowVs, kShadowFs));
        ENGINE_ASSIGN_OR_RETURN(sky, Program(kSkyVs, kSkyFs));
        auto L = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        u = {L(scene, "uModel"),         L(scene, "uNormalMat"),     L(scene, "uViewProj"),
             L(scene, "uLightViewProj"), L(scene, "uUvTransform"),   L(scene, "uColor"),
             L(scene, "uTex"),           L(scene, "uShadow"),        L(scene, "uShadows"),
             L(scene, "uShadowTexel"),   L(scene, "uSunDir"),        L(scene, "uSunColor"),
             L(scene, "uSkyAmbient"),    L(scene, "uGroundAmbient"), L(scene, "uFogColor"),
             L(scene, "uFogDensity"),    L(scene, "uCamPos")};
        su = {L(shadow, "uModel"), L(shadow, "uLightViewProj")};
        ku = {L(sky, "uInvViewProj"), L(sky, "uCamPos"), L(sky, "uZenith"),  L(sky, "uHorizon"),
              L(sky, "uGround"),      L(sky, "uSunDir"), L(sky, "uSunColor")};
        glGenVertexArrays(1, &emptyVao);
        // software rasterisers pay several times the frame for it on the far ground
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("Software") != std::string::npos;
        if (!software && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                          epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            anisotropy = std::min(anisotropy, 8.0f);
        }
        return Ok();
    }

    ~Impl() {
        for (auto& [k, m] : meshes) Free(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(scene);
        glDeleteProgram(shadow);
        glDeleteProgram(sky);
    }

    static void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }

    const GpuMesh& MeshFor(const Mesh& mesh) {
        const uint64_t key = MeshKey(mesh);
        auto it = meshes.find(key);
        if (it == meshes.end()) {
            const MeshData data = BuildMesh(mesh);
            GpuMesh g;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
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
            glBindVertexArray(0);
            g.count = GLsizei(data.indices.size());
            it = meshes.emplace(key, g).first;
        }
        it->second.lastUsed = frame;
        return it->second;
    }

    // Strips whose points change leave meshes behind; those unused for a while are freed.
    void DropStale() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > 300) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    void Collect(GameObject& o, const glm::mat4& parent, const Vec3& eye) {
        if (!o.activeSelf()) return;
        const Transform& t = o.transform();
        const glm::mat4 m = parent * glm::translate(glm::mat4(1.0f), t.localPosition) *
                            glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
        for (const auto& c : o.components()) {
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (!r || !r->isActiveAndEnabled()) continue;
            static const Material kDefault;
            const Material& mat = r->hasOwnMaterial() ? r->material()
                                  : r->sharedMaterial ? *r->sharedMaterial
                                                      : kDefault;
            DrawItem item{
                &MeshFor(r->mesh), m, mat.color, {1, 1, 0, 0}, 0, 0, glm::determinant(glm::mat3(m)) < 0};
            auto slot = mat.textures.find("_MainTex");
            std::string texName;
            if (slot != mat.textures.end()) {
                texName = slot->second.texture;
                item.uv = {slot->second.scale, slot->second.offset};
            }
            if (r->mesh.shape == Mesh::Shape::Plane) {  // a repeat every 10 m, whatever the size
                item.uv.x *= std::max(std::fabs(t.localScale.x), 1e-3f) / 10;
                item.uv.y *= std::max(std::fabs(t.localScale.z), 1e-3f) / 10;
            }
            item.texture = Texture(IsKnownTexture(texName) ? texName : "");
            item.distance = glm::length(Vec3(m[3]) - eye);
            (mat.color.a < 0.999f ? transparent : opaque).push_back(item);
        }
        for (const auto& ch : o.children()) Collect(*ch, m, eye);
    }
};

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
    auto impl = std::make_unique<Impl>();
    ENGINE_RETURN_IF_FAILED(impl->Build());
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // the shadow map's fill is most of a software renderer's frame
    ApplyQuality(settings, 2, impl_->software);
}

bool SceneRenderer::softwareRenderer() const {
    return impl_->software;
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
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const auto camera = Camera::CurrentView(world);
    if (!camera || width <= 0 || height <= 0) return;
    stats_.cameraFound = true;
    const glm::mat4 view = camera->ViewMatrix();
    const glm::mat4 proj = camera->ProjectionMatrix(float(width) / float(height));
    const glm::mat4 viewProj = proj * view;
    const Vec3 eye = camera->position;
    const Vec3 forward = camera->forward();
    const Vec3 sun = glm::normalize(s.sunDirection);

    // sky
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(d.sky);
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(d.ku.invViewProj, 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(d.ku.camPos, 1, &eye[0]);
    glUniform3fv(d.ku.zenith, 1, &s.zenithColor[0]);
    glUniform3fv(d.ku.horizon, 1, &s.horizonColor[0]);
    glUniform3fv(d.ku.ground, 1, &s.groundAmbient[0]);
    glUniform3fv(d.ku.sunDir, 1, &sun[0]);
    glUniform3fv(d.ku.sunColor, 1, &s.sunColor[0]);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // what to draw
    d.opaque.clear();
    d.transparent.clear();
    for (GameObject* root : world.Roots()) d.Collect(*root, glm::mat4(1.0f), eye);
    if (s.ground && camera->groundPlain) {
        const float size = 4000, tile = std::max(s.groundTile, 0.1f);
        const Vec3 centre(std::round(eye.x / tile) * tile, s.groundHeight, std::round(eye.z / tile) * tile);
        Mesh plane;
        plane.shape = Mesh::Shape::Plane;
        DrawItem g{
            &d.MeshFor(plane),
            glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), Vec3(size, 1, size)),
            {1, 1, 1, 1},
            {size / tile, size / tile, centre.x / tile - size / tile / 2, centre.z / tile - size / tile / 2},
            d.Texture(s.groundTexture),
            0,
            false};
        d.opaque.push_back(g);
    }
    std::sort(d.transparent.begin(), d.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    // shadow map around the point the camera looks at, snapped to its texels so edges do not crawl
    glm::mat4 lightViewProj(1.0f);
    const bool shadows = s.shadows && s.shadowMapSize > 0;
    if (shadows) {
        d.EnsureShadowMap(s.shadowMapSize);
        const float range = std::max(s.shadowRange, 1.0f);
        Vec3 flat = forward;
        flat.y = 0;
        flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : kForward;
        const Vec3 focus = eye + flat * (range * 0.45f);
        const Vec3 upHint = std::fabs(sun.y) > 0.99f ? kForward : kUp;
        glm::mat4 lightView = glm::lookAt(focus + sun * 300.0f, focus, upHint);
        const float texel = 2 * range / float(s.shadowMapSize);
        const Vec4 origin = lightView * Vec4(0, 0, 0, 1);
        const Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
        lightView = glm::translate(glm::mat4(1.0f), Vec3(-snap, 0)) * lightView;
        lightViewProj = glm::ortho(-range, range, -range, range, 1.0f, 600.0f) * lightView;

        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
        glViewport(0, 0, d.shadowSize, d.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(d.shadow);
        glUniformMatrix4fv(d.su.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        for (const DrawItem& it : d.opaque) {
            if (it.mesh->count == 0 || (s.ground && &it == &d.opaque.back()))
                continue;  // the plain casts none
            glUniformMatrix4fv(d.su.model, 1, GL_FALSE, &it.model[0][0]);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }

    // the scene
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(d.scene);
    glUniformMatrix4fv(d.u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(d.u.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    glUniform1i(d.u.tex, 0);
    glUniform1i(d.u.shadowMap, 1);
    glUniform1i(d.u.shadows, shadows ? 1 : 0);
    glUniform1f(d.u.shadowTexel, shadows ? 1.0f / float(d.shadowSize) : 0.0f);
    glUniform3fv(d.u.sunDir, 1, &sun[0]);
    glUniform3fv(d.u.sunColor, 1, &s.sunColor[0]);
    glUniform3fv(d.u.skyAmbient, 1, &s.skyAmbient[0]);
    glUniform3fv(d.u.groundAmbient, 1, &s.groundAmbient[0]);
    glUniform3fv(d.u.fogColor, 1, &s.horizonColor[0]);
    glUniform1f(d.u.fogDensity, s.fogDensity);
    glUniform3fv(d.u.camPos, 1, &eye[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? d.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);

    auto draw = [&](const DrawItem& it) {
        if (it.mesh->count == 0) return;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix4fv(d.u.model, 1, GL_FALSE, &it.model[0][0]);
        glUniformMatrix3fv(d.u.normalMat, 1, GL_FALSE, &normalMat[0][0]);
        glUniform4fv(d.u.uvTransform, 1, &it.uv[0]);
        glUniform4fv(d.u.color, 1, &it.color[0]);
        glBindTexture(GL_TEXTURE_2D, it.texture);
        // the view mirrors the world's left-handed axes; a mirrored object mirrors them back
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    };
    for (const DrawItem& it : d.opaque) draw(it);
    if (!d.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& it : d.transparent) draw(it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (d.frame % 120 == 0) d.DropStale();
    stats_.meshes = int(d.meshes.size());
}

}  // namespace engine::render
