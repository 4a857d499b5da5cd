/*
 * Draws each frame through OpenGL ES 3: a shadow map, the lit 3D scene and then the UI on top.
 * RenderSystem is a thin front; its Impl owns the GL objects and the state that outlasts a frame,
 * while a FrameView carries the choices of one frame from pass to pass. Draw lists built from the
 * scene are uploaded as instance data and drawn batch by batch, with meshes and textures copied to
 * the GPU when first needed or when their library version changes. Frame times flow back into the
 * render scale and the quality governor, which decide how large and how costly later frames are.
 * init() must succeed with a GL context current before anything is drawn, and the passes rely on
 * GL state left by the ones before them.
 */
#include "engine/render/render_system.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_atlas.h"
#include "engine/render/mesh_library.h"
#include "engine/render/quality_governor.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_library.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_batch.h"
#include "gl_program.h"
#include "gl_shaders_internal.h"
#include "sky_pass.h"

namespace {

using Clock = std::chrono::steady_clock;

// Scales of the lighting model: a sunlit face facing the light comes out near its paint colour, a face
// turned away keeps about half of it from the sky.
constexpr float kAmbientScale = 0.5f;
constexpr float kLightScale = 0.7f;
// How far behind the shadowed slice casters may stand (tall things outside the view still shade it).
constexpr float kShadowCasterMargin = 60.0f;
// Meshes wind counter-clockwise about their outward normals in the engine's axes (+X right, +Y up, +Z
// forward); the flip into GL's view space turns that clockwise on the screen.
constexpr GLenum kFrontFace = GL_CW;

// One vertex as the GPU reads it: 12 bytes of position, 4 of normal, 4 of colour and 8 of texture
// coordinates make 28. The fourth normal byte stays 0 and keeps the colour on a 4-byte boundary.
struct GpuVertex {
    float position[3];
    std::int8_t normal[4];
    std::uint8_t color[4];
    float uv[2];
};
// The attribute set-up uses these sizes as strides, and drawBatches() steps through an instance in
// rows of 16 bytes: three rows are 48, and 4 bytes of colour make 52. A changed layout must fail
// here rather than draw garbage.
static_assert(sizeof(GpuVertex) == 28);
static_assert(sizeof(InstanceData) == 52);
static_assert(sizeof(UiVertex) == 48);

// The buffers of one mesh at one level of detail. `version` is the library version they were
// filled from; a new slot holds 0, so an entry with another version is uploaded the first time it
// is drawn.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
};

// A texture on the GPU and the library version it was made from; texture() rebuilds it when the
// two differ.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
};

// Packs -1..1 into a signed byte that GL reads back as a normalised value: 1 gives 127, -1 gives
// -127 and 0.5 gives 64. Without the clamp a slightly overlong normal would overflow the byte.
std::int8_t snorm(float v) {
    return static_cast<std::int8_t>(std::lround(Mathf::Clamp(v, -1.0f, 1.0f) * 127.0f));
}

// A program and its uniform locations, looked up once.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;

    // Asks GL for a location once per name and keeps the answer. A name the linked variant lacks
    // is kept as -1, which glUniform calls ignore, so callers may set a uniform without knowing
    // whether this variant uses it. Locations belong to one linked program, so the map has to be
    // cleared whenever `id` changes.
    GLint operator[](const char* name) {
        auto it = uniforms.find(name);
        if (it == uniforms.end()) {
            it = uniforms.emplace(name, glGetUniformLocation(id, name)).first;
        }
        return it->second;
    }
};

// Depth-tested, back faces culled, no blending: what the shadow and opaque passes draw with.
void solidState() {
    // The UI pass of the previous frame leaves depth testing and culling off, blending on and the
    // winding at GL_CCW, so each of these has to be set again. The depth mask is not touched here;
    // callers set it themselves.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
    glDisable(GL_BLEND);
}

// The matrix is passed on untransposed, so `m` has to hold its columns one after another, as GL
// expects.
void setMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.m);
}

// Sends the colour times `scale` and leaves alpha out; the product may go above 1 for a strong
// light.
void setColor3(GLint location, Color c, float scale = 1.0f) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// Creates a texture that the caller must delete. It stays bound to whichever texture unit is
// active, so callers choose the unit first. GL_RED is stored as one byte per pixel, any other
// format as RGBA8.
GLuint makeTexture(int w, int h, GLenum format, const void* pixels, bool smooth, bool repeat, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a font image 5 pixels wide at one
    // byte each would be read as if its rows were 8 bytes apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // A texture that is not smooth uses plain GL_NEAREST, which never looks at mipmaps even if
    // they were made.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return t;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Places the light at the origin and inverts its rotation to get a world-to-light matrix. Within
// about 8 degrees of straight up or down (|y| over 0.99) the usual up vector is nearly parallel to
// the view direction and no longer fixes a sideways axis, so the engine's forward is used instead.
Matrix4x4 lookAlong(Vector3 forward) {
    // The light's view: looking down its -Z, as cameras do.
    const Vector3 up = std::fabs(forward.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Matrix4x4 lightToWorld = Matrix4x4::TRS({}, Quaternion::LookRotation(forward, up), Vector3::one());
    // The engine looks along +Z and GL along -Z, hence the flipped sign.
    return Matrix4x4::Scale({1, 1, -1}) * lightToWorld.inverse();
}

}  // namespace

// Everything that has to survive from one frame to the next, along with the passes that use it.
// Its GL names are only valid in the context that was current in init(), so release() needs that
// same context.
struct RenderSystem::Impl {
    bool ready = false;
    // The lit program by [shadows][textured].
    Program lit[2][2];
    Program depth, particle;
    SkyPass sky;
    // The UI's program by UiMode.
    static constexpr int kUiModes = 5;
    // release() names these five programs one by one, so changing kUiModes means changing that
    // list too.
    Program ui[kUiModes];
    // Indexed by MeshLibrary id, one list per level of detail; mesh() grows them and picks between
    // them.
    std::vector<GpuMesh> meshes, farMeshes, distantMeshes;
    // The camera's instances and the shadow casters' are kept in separate buffers, so the
    // transparent pass can reuse what the opaque pass uploaded.
    GLuint instanceBuffer = 0, shadowInstanceBuffer = 0;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
    // `white` stands in for a missing texture and for UI commands that name none.
    GLuint white = 0, fontTexture = 0, atlasTexture = 0;
    // Filled by texture() as names are first drawn, and emptied only by release().
    std::unordered_map<std::string, GpuTexture> textures;
    // Names already warned about, so a missing texture logs one line and not one per draw.
    std::unordered_set<std::string> missingTextures;
    // Both are non-zero only while a complete shadow map exists, and `shadowSize` is then its real
    // side in texels.
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    // The 3D pass's own target while it is drawn below the window's resolution.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // The size the target was built for; another size makes ensureSceneTarget() build it again.
    int sceneW = 0, sceneH = 0;
    // The picture in the scene target while the clock stands, and the view it was drawn from.
    bool still = false;
    // Projection times view, so a changed field of view or aspect counts as a new view just as a
    // moved camera does.
    Matrix4x4 stillView;
    RenderScale scale;
    // Set while setRenderScale() holds a given scale; a resize, a quality change or a busy scene
    // then leaves the scale alone.
    bool scaleFixed = false;
    int rangeWidth = 0;  // the window width the scale's range was set for
    QualityGovernor governor;
    // False means the governor has to be started again at the current level before it may judge
    // frames.
    bool governing = false;
    // Milliseconds reported by frameWaited() since the last frame began; measureFrame() takes them
    // off the frame time and resets the sum.
    double waitedMs = 0;
    // The game's frame count at the last measurement; an unchanged count means the same game frame
    // was only drawn again.
    long long lastGameFrame = -1;
    // The environment's adaptiveResolution as chooseTarget() last saw it. measureFrame() runs
    // earlier in the frame, so it judges a finished frame by the setting that frame was drawn
    // with.
    bool adapting = false;
    // 2048 is the least GL ES 3.0 guarantees; init() replaces it with the driver's limit.
    int maxTextureSize = 2048;
    // 0 means no listener is registered.
    int qualityListener = 0;
    // Raised by the quality listener, read by beginFrame() and lowered by setUpView(). A frame
    // without a camera leaves it raised for the next one.
    bool qualityChanged = true;

    DrawListBuilder builder;
    DrawList view, casters;
    SpriteAtlas atlas;
    // Built from `atlas`, which therefore has to be declared before it.
    UiBatcher batcher{FontAtlas::shared(), atlas};
    std::uint32_t atlasVersionUploaded = 0;
    UiPointer pointer;
    bool overlay = false;
    bool finishFrames = false;

    RenderStats stats;
    double walkMs = 0;  // this frame's so far
    Clock::time_point lastFrame{};
    // False until one frame has started, since there is no interval to measure before that.
    bool hadFrame = false;
    // The window size of the last frame begun, which readPixels() uses as the size to read.
    int width = 0, height = 0;

    bool init();
    void release();
    GpuMesh& mesh(const DrawKey& key);
    void upload(GpuMesh& gpu, const MeshData& data, std::uint32_t version);
    GLuint texture(const std::string& name);
    bool ensureShadowMap(int size);
    bool ensureSceneTarget(int w, int h);
    void releaseSceneTarget();
    Matrix4x4 shadowMatrix(const Camera& cam, float aspect, Vector3 lightForward, float distance,
                           int size) const;
    void uploadInstances(const DrawList& list, GLuint buffer);
    // The list's instances must be in `buffer` already.
    // `programs`: the untextured and the textured variant; the shadow pass uses the first only.
    void drawBatches(const DrawList& list, Program* programs, bool shadowPass, GLuint buffer,
                     bool transparent);
    void drawParticles(const Matrix4x4& viewProjection, const Camera& cam, Color fog, Vector2 fogRange);
    void drawUi(int w, int h);
    void addOverlay(int w, int h);

    // What the passes of one frame share.
    struct FrameView {
        // Null when the scene has no camera; setUpView() is then skipped and the fields below the
        // target keep their defaults.
        Camera* cam = nullptr;
        GLuint target = 0;  // the window (0) or the scene's own target
        // The size the 3D pass draws at, which is the window's own size unless ownTarget is true.
        int sceneW = 0, sceneH = 0;
        bool ownTarget = false;  // drawn apart: scaled, or kept as a still picture
        bool still = false;      // the clock stands: the 3D picture may be kept from the last frame
        float aspect = 1.0f;
        Matrix4x4 viewProjection;
        Vector3 eye;
        // Null when no directional light is on; the default light then shades the scene but casts
        // no shadows.
        const Light* sun = nullptr;
        Vector3 lightForward;
        Color lightColor;
        Color fog;
        // x is the distance where fog starts, y is one over the length of the fade.
        Vector2 fogRange;
        const QualityPreset* preset = nullptr;
        // True only once a usable shadow map exists for this frame; `lightMatrix` means nothing
        // without it.
        bool shadows = false;
        Matrix4x4 lightMatrix;
    };
    // The passes of renderFrame, in their order.
    void measureFrame(Clock::time_point start);
    void governQuality(float workMs, Clock::time_point now);
    void beginFrame(int w, int h);
    static Camera* mainCamera();
    FrameView chooseTarget(int drawableWidth, int drawableHeight);
    void setUpView(FrameView& f);
    void shadowPass(FrameView& f);
    void buildView(FrameView& f);
    void clearView(const FrameView& f);
    void setUpLitPrograms(const FrameView& f);
    void opaquePass(const FrameView& f);
    void transparentPass(const FrameView& f);
    void particlePass(const FrameView& f);
    void resolveScene(const FrameView& f, int drawableWidth, int drawableHeight);
    bool stillKept(const FrameView& f) const;
    void keepStill(const FrameView& f);
    void finishFrame(Clock::time_point start);
};

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

// The context has to be current here too, unless shutdown() has already been called and nothing is
// left to delete.
RenderSystem::~RenderSystem() {
    shutdown();
}

bool RenderSystem::initialized() const {
    return impl_->ready;
}

// Calling it again after success returns true at once. If set-up fails halfway, the objects made
// so far are released, so a later call starts from nothing.
bool RenderSystem::init() {
    if (impl_->ready) {
        return true;
    }
    if (!impl_->init()) {
        impl_->release();
        return false;
    }
    impl_->ready = true;
    return true;
}

// May be called more than once: release() returns early when nothing is held.
void RenderSystem::shutdown() {
    if (impl_) {
        impl_->release();
    }
}

// The reference points at live numbers that the next renderFrame() overwrites; copy them to keep a
// frame's values.
const RenderStats& RenderSystem::stats() const {
    return impl_->stats;
}

// A value pins the scale, clamped by setFixed(); an empty optional goes back to a range from the
// preset's floor up to 1. Before the first frame the width is still 0, and beginFrame() sets the
// range again once it sees a real width.
void RenderSystem::setRenderScale(std::optional<float> fixed) {
    Impl& d = *impl_;
    d.scaleFixed = fixed.has_value();
    if (fixed) {
        d.scale.setFixed(*fixed);
    } else {
        d.scale.setRange(QualitySettings::current().renderScaleFloor(d.width), 1.0f);
        d.rangeWidth = d.width;
    }
}

// The render scale and the governor must judge frames by the same budget, or one would cut quality
// while the other raised it.
void RenderSystem::setFrameBudget(float ms) {
    impl_->scale.setBudget(ms);
    impl_->governor.setBudget(ms);
}

// Adds up time the caller spent idle between frames, so that waiting does not count as work. Zero,
// negative and NaN values are dropped by the comparison.
void RenderSystem::frameWaited(double ms) {
    if (ms > 0) {
        impl_->waitedMs += ms;
    }
}

// Makes finishFrame() wait for the GPU, which fills gpuWaitMs but stops the CPU and the GPU from
// overlapping.
void RenderSystem::setFinishFrames(bool on) {
    impl_->finishFrames = on;
}

void RenderSystem::setStatsOverlay(bool on) {
    impl_->overlay = on;
}

bool RenderSystem::statsOverlay() const {
    return impl_->overlay;
}

// Kept until the next call and handed to the canvases when the UI is drawn.
void RenderSystem::setPointer(Vector2 position, bool present) {
    impl_->pointer = {position, present};
}

// Links the programs, sets up the vertex layouts and makes the fixed textures. On false it leaves
// whatever it has made so far in place for RenderSystem::init() to release.
bool RenderSystem::Impl::init() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL returns no version string when no context is current, and no other call would work
    // either.
    if (!version) {
        Debug::LogError("renderer: no GL context is current");
        return false;
    }
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Debug::Log(std::string("GL: ") + version + " on " + (gpu ? gpu : "?"));
    if (std::string(version).find("OpenGL ES 3") == std::string::npos &&
        std::string(version).find("OpenGL ES") == std::string::npos) {
        Debug::LogWarning(std::string("renderer: context is \"") + version +
                          "\", not OpenGL ES; trying anyway");
    }
    // Shadows and textures are compiled in or out through defines, giving four programs. The
    // indices here have to match how drawBatches() and setUpLitPrograms() pick from `lit`.
    for (int shadowed = 0; shadowed < 2; ++shadowed) {
        for (int textured = 0; textured < 2; ++textured) {
            const std::string defines =
                std::string(shadowed ? "#define SHADOWS 1\n" : "") + (textured ? "#define TEXTURED 1\n" : "");
            lit[shadowed][textured].id = LinkProgram(glsl::kLitVertex, glsl::kLitFragment, defines, "lit");
            if (!lit[shadowed][textured].id) {
                return false;
            }
        }
    }
    depth.id = LinkProgram(glsl::kDepthVertex, glsl::kDepthFragment, "", "shadow depth");
    particle.id = LinkProgram(glsl::kParticleVertex, glsl::kParticleFragment, "", "particle");
    if (!depth.id || !particle.id || !sky.init()) {
        return false;
    }
    // The array index is the mode number compiled into the shader, and drawUi() casts a command's
    // mode straight to that index.
    for (int mode = 0; mode < kUiModes; ++mode) {
        ui[mode].id = LinkProgram(glsl::kUiVertex, glsl::kUiFragment,
                                  "#define UI_MODE " + std::to_string(mode) + "\n", "UI");
        if (!ui[mode].id) {
            return false;
        }
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

    glGenBuffers(1, &instanceBuffer);
    glGenBuffers(1, &shadowInstanceBuffer);

    // Particles: one quad, drawn once per particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // Slots 4 and 5 advance once per particle (divisor 1), while slot 0 walks the six corners of
    // the quad for each of them. The four floats are read from the very start of ParticleQuad, so
    // they have to stay its first members.
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), nullptr);
    glVertexAttribDivisor(4, 1);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleQuad),
                          reinterpret_cast<const void*>(offsetof(ParticleQuad, color)));
    glVertexAttribDivisor(5, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVertices);
    glGenBuffers(1, &uiIndices);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    // The index buffer binding is stored in the bound vertex array, so drawUi() gets it back by
    // binding uiVao alone. The GL_ARRAY_BUFFER binding is not stored that way and has to be made
    // again for each upload.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
    // Each pointer refers to the buffer bound to GL_ARRAY_BUFFER at the moment of the call, which
    // is uiVertices here.
    auto uiAttrib = [](GLuint loc, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
    };
    uiAttrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, x));
    uiAttrib(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, u));
    uiAttrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, lx));
    uiAttrib(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
    uiAttrib(4, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, mode));
    uiAttrib(5, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shape));
    // Unbound so that a later index buffer binding cannot change the UI's vertex array.
    glBindVertexArray(0);

    const std::uint32_t whitePixel = 0xffffffffu;
    white = makeTexture(1, 1, GL_RGBA, &whitePixel, false, true, false);
    const FontAtlas& font = FontAtlas::shared();
    // Without a baked font a single zero pixel takes its place, so the font unit always has a
    // complete texture to sample.
    if (font.baked()) {
        fontTexture =
            makeTexture(font.width(), font.height(), GL_RED, font.pixels().data(), true, false, false);
    } else {
        const std::uint8_t empty = 0;
        fontTexture = makeTexture(1, 1, GL_RED, &empty, false, false, false);
    }
    // The listener holds a pointer to this Impl, so release() must remove it before the Impl dies.
    // It only raises a flag; the GL work waits for the next frame.
    qualityListener = QualitySettings::addListener([this](int, int) { qualityChanged = true; });
    qualityChanged = true;
    // GL keeps errors until they are asked for, so one left from before init() makes set-up fail
    // here as well.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Debug::LogError("renderer: GL error " + std::to_string(err) + " while setting up");
        return false;
    }
    return true;
}

// Deletes every GL object and sets the names back to 0, so init() can build them again. When
// nothing is held it returns before making any GL call, which lets the destructor run after
// shutdown() even if the context is gone.
void RenderSystem::Impl::release() {
    if (!lit[0][0].id && !instanceBuffer && !ready) {
        return;
    }
    // Slots that were never drawn hold zeros, and GL's delete calls ignore the name 0.
    for (auto* list : {&meshes, &farMeshes, &distantMeshes}) {
        for (GpuMesh& m : *list) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        list->clear();
    }
    for (auto& [name, t] : textures) {
        glDeleteTextures(1, &t.id);
    }
    textures.clear();
    for (GLuint* b : {&instanceBuffer, &shadowInstanceBuffer, &particleCorners, &particleBuffer, &uiVertices,
                      &uiIndices}) {
        glDeleteBuffers(1, b);
        *b = 0;
    }
    for (GLuint* v : {&particleVao, &uiVao}) {
        glDeleteVertexArrays(1, v);
        *v = 0;
    }
    for (GLuint* t : {&white, &fontTexture, &atlasTexture, &shadowMap}) {
        glDeleteTextures(1, t);
        *t = 0;
    }
    glDeleteFramebuffers(1, &shadowFbo);
    shadowFbo = 0;
    shadowSize = 0;
    releaseSceneTarget();
    sky.release();
    // The cached locations go with the program: a newly linked one may number its uniforms
    // differently.
    for (Program* p : {&lit[0][0], &lit[0][1], &lit[1][0], &lit[1][1], &depth, &particle, &ui[0], &ui[1],
                       &ui[2], &ui[3], &ui[4]}) {
        glDeleteProgram(p->id);
        p->id = 0;
        p->uniforms.clear();
    }
    if (qualityListener) {
        QualitySettings::removeListener(qualityListener);
        qualityListener = 0;
    }
    atlasVersionUploaded = 0;
    ready = false;
}

// Fills the mesh's buffers, creating them the first time and replacing their contents after that.
// Indices are 16 bits wide, so a mesh can address at most 65536 vertices.
void RenderSystem::Impl::upload(GpuMesh& gpu, const MeshData& data, std::uint32_t version) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    std::vector<GpuVertex> vertices;
    vertices.reserve(data.vertices.size());
    for (const MeshVertex& v : data.vertices) {
        GpuVertex g{};
        g.position[0] = v.position.x;
        g.position[1] = v.position.y;
        g.position[2] = v.position.z;
        g.normal[0] = snorm(v.normal.x);
        g.normal[1] = snorm(v.normal.y);
        g.normal[2] = snorm(v.normal.z);
        // Takes the colour apart from its lowest byte up, whatever the machine's byte order:
        // 0x80402010 becomes 0x10, 0x20, 0x40, 0x80.
        for (int k = 0; k < 4; ++k) {
            g.color[k] = static_cast<std::uint8_t>((v.color >> (8 * k)) & 0xff);
        }
        g.uv[0] = v.uv.x;
        g.uv[1] = v.uv.y;
        vertices.push_back(g);
    }
    // The vertex array comes first, because the index buffer and the attribute layout below are
    // recorded in it.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(glsl::kPosition);
    glVertexAttribPointer(glsl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
    glEnableVertexAttribArray(glsl::kNormal);
    glVertexAttribPointer(glsl::kNormal, 3, GL_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(glsl::kColor);
    glVertexAttribPointer(glsl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(glsl::kUv);
    glVertexAttribPointer(glsl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
    // The per-instance slots are only switched on here. drawBatches() points them at the data
    // before each draw, since every batch starts at another offset.
    for (int r = 0; r < 4; ++r) {
        glEnableVertexAttribArray(static_cast<GLuint>(glsl::kRow0 + r));
        glVertexAttribDivisor(static_cast<GLuint>(glsl::kRow0 + r), 1);
    }
    glBindVertexArray(0);
    // An empty mesh ends up with a count of 0, which drawBatches() skips.
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
    gpu.version = version;
}

// Finds the GPU copy for a batch's mesh and detail, uploading it when the library's version has
// moved on. `distant` wins over `lowDetail` when both are set. The reference lasts only until a
// later call makes the same list grow, so use it before asking for another mesh.
GpuMesh& RenderSystem::Impl::mesh(const DrawKey& key) {
    const MeshLibrary::Id id = key.mesh;
    auto& list = key.distant ? distantMeshes : key.lowDetail ? farMeshes : meshes;
    // Ids index the list directly, so drawing id 9 first makes ten slots, nine of them empty.
    if (list.size() <= id) {
        list.resize(static_cast<std::size_t>(id) + 1);
    }
    GpuMesh& gpu = list[id];
    const MeshLibrary::Entry& e = MeshLibrary::instance().entry(id);
    if (gpu.version != e.version) {
        upload(gpu, MeshAtDetail(e, key), e.version);
    }
    return gpu;
}

// Returns the GL texture for a name, or the white one if the library has none. Making a texture
// binds it to the active unit, so callers select their unit before calling. The library is asked
// on every call, so an image added later replaces the white one at the next draw.
GLuint RenderSystem::Impl::texture(const std::string& name) {
    const TextureImage* image = TextureLibrary::instance().find(name);
    if (!image) {
        // insert() reports true only for a name not seen before.
        if (missingTextures.insert(name).second) {
            Debug::LogWarning("renderer: no texture named \"" + name + "\"; drawing white");
        }
        return white;
    }
    GpuTexture& t = textures[name];
    if (t.version != image->version) {
        glDeleteTextures(1, &t.id);
        // The last argument asks for mipmaps for smooth images only, as the nearest filter would
        // not use them.
        t.id = makeTexture(image->width, image->height, GL_RGBA, image->rgba.data(), image->smooth,
                           image->repeat, image->smooth);
        t.version = image->version;
    }
    return t.id;
}

// Makes sure a square depth map of about `size` exists. The request is held between 256 and the
// smaller of 4096 and the driver's limit, so asking for 8192 gives at most 4096; callers must use
// `shadowSize` and not the size they asked for.
bool RenderSystem::Impl::ensureShadowMap(int size) {
    size = std::clamp(size, 256, std::min(maxTextureSize, 4096));
    if (shadowFbo && shadowSize == size) {
        return true;
    }
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    shadowFbo = shadowMap = 0;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of a depth test instead of a depth. GL ES
    // allows linear filtering of a depth texture only in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so drawing to and reading from colour are both
    // turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // On failure the names go back to 0, and shadowPass() draws the frame with the programs that
    // have no shadows.
    if (!complete) {
        Debug::LogError("renderer: the shadow map framebuffer is incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        shadowFbo = shadowMap = 0;
        shadowSize = 0;
        return false;
    }
    shadowSize = size;
    return true;
}

// Makes sure the 3D pass's own target has exactly this size. Renderbuffers are enough because the
// picture is only blitted, never sampled. Building it leaves the window's framebuffer bound, so
// the caller binds the target afterwards.
bool RenderSystem::Impl::ensureSceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) {
        return true;
    }
    releaseSceneTarget();
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogError("renderer: the scaled scene framebuffer is incomplete; drawing at full resolution");
        releaseSceneTarget();
        // A fixed scale of 1 stops update() from shrinking the picture again until something sets
        // a new range.
        scale.setFixed(1.0f);
        return false;
    }
    sceneW = w;
    sceneH = h;
    return true;
}

// Any kept still picture lived in this target, so it is forgotten along with it.
void RenderSystem::Impl::releaseSceneTarget() {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
    still = false;
}

Matrix4x4 RenderSystem::Impl::shadowMatrix(const Camera& cam, float aspect, Vector3 lightForward,
                                           float distance, int size) const {
    // The part of the camera's view that gets shadows, wrapped in a sphere so the map does not swim as
    // the camera turns, and snapped to whole texels so it does not shimmer as the camera moves.
    const float near = std::max(cam.nearClipPlane, 0.01f);
    // The shadowed slice ends at the shadow distance or the camera's far plane, whichever is
    // nearer: distance 60 with a far plane of 40 gives 40. Using at least near + 1 for the upper
    // limit keeps the clamp's bounds in order.
    const float far = std::clamp(distance, near + 1.0f, std::max(cam.farClipPlane, near + 1.0f));
    const Matrix4x4 slice =
        cam.orthographic
            ? Matrix4x4::Ortho(-cam.orthographicSize * aspect, cam.orthographicSize * aspect,
                               -cam.orthographicSize, cam.orthographicSize, near, far)
            : Matrix4x4::Perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f), aspect, near, far);
    // Takes GL's clip cube back to the world, so the cube's eight corners become the corners of
    // the slice.
    const Matrix4x4 toWorld = (slice * cam.worldToCameraMatrix()).inverse();
    std::array<Vector3, 8> corners;
    Vector3 centre;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick a side on each axis: i = 5 is binary 101 and gives (1, -1,
        // 1).
        corners[static_cast<std::size_t>(i)] =
            toWorld.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        centre += corners[static_cast<std::size_t>(i)] / 8.0f;
    }
    float radius = 0;
    for (Vector3 c : corners) {
        radius = std::max(radius, (c - centre).magnitude());
    }
    // Rounded up so that small float differences between frames do not change the radius, and with
    // it the size of a texel.
    radius = std::ceil(radius);
    const Matrix4x4 view = lookAlong(lightForward);
    Vector3 c = view.MultiplyPoint3x4(centre);
    // With radius 32 and a map of 1024 texels, a texel covers 0.0625 units. A centre at x = 10.1
    // then snaps down to 10.0625, so the map moves in whole texels.
    const float texel = 2.0f * radius / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The light looks down -Z, so the centre lies -c.z in front of it. With c.z = -100 and radius
    // 32 the far plane is at 132 and the near plane at 100 - 32 - 60 = 8, the 60 being the room
    // left for casters outside the slice.
    const Matrix4x4 projection = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                                  -c.z - radius - kShadowCasterMargin, -c.z + radius);
    return projection * view;
}

// Draws the batches whose transparency matches `transparent`, one instanced call each, in list
// order. The opaque and transparent passes walk the same list and differ only in that flag.
// Blending and depth state are the caller's job.
void RenderSystem::Impl::drawBatches(const DrawList& list, Program* programs, bool shadowPass, GLuint buffer,
                                     bool transparent) {
    // 0 is never a linked program's name, so the first batch drawn always binds its program.
    GLuint inUse = 0;
    const bool swaying = !shadowPass && QualitySettings::current().swayingPlants;
    for (const DrawBatch& b : list.batches) {
        if (b.key.transparent != transparent || b.count == 0) {
            continue;
        }
        GpuMesh& m = mesh(b.key);
        if (!m.vao || m.indexCount == 0) {
            continue;
        }
        // The shadow pass hands over a single program, so index 1 must never be used there, even
        // for a textured batch.
        Program& program = programs[!shadowPass && b.key.textured ? 1 : 0];
        if (program.id != inUse) {
            glUseProgram(program.id);
            inUse = program.id;
        }
        if (!shadowPass) {
            if (b.key.textured) {
                // Selected before texture() runs, since a texture made on the spot is bound to the
                // active unit.
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, texture(b.texture));
                const Vector4 t = b.textureTransform;
                glUniform4f(program["uTextureTransform"], t.x, t.y, t.z, t.w);
            }
            // Uniform values stay with a program from one draw to the next, so these are set for
            // each batch or the previous batch's values would remain.
            glUniform1f(program["uReceiveShadows"], b.key.receiveShadows ? 1.0f : 0.0f);
            glUniform1f(program["uSway"], swaying ? MeshLibrary::instance().entry(b.key.mesh).sway : 0.0f);
        }
        // Bound only now, because an upload inside mesh() leaves no vertex array bound.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // GL ES 3.0 has no draw call that starts at a given instance, so the pointers are moved
        // instead. A batch with first = 10 starts at byte 520, and its third row at 520 + 32 =
        // 552.
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(InstanceData);
        for (int r = 0; r < 3; ++r) {
            glVertexAttribPointer(static_cast<GLuint>(glsl::kRow0 + r), 4, GL_FLOAT, GL_FALSE,
                                  sizeof(InstanceData),
                                  reinterpret_cast<const void*>(base + static_cast<std::size_t>(r) * 16));
        }
        glVertexAttribPointer(glsl::kInstanceColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

// glBufferData replaces the whole store, so draws already queued keep the old data while new data
// is written. The buffer holds one list at a time.
void RenderSystem::Impl::uploadInstances(const DrawList& list, GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(InstanceData)),
                 list.instances.data(), GL_STREAM_DRAW);
}

// Draws all of the view's particles in one instanced call of six vertices each. It relies on the
// blending and depth mask set by transparentPass() and on culling being off.
void RenderSystem::Impl::drawParticles(const Matrix4x4& viewProjection, const Camera& cam, Color fog,
                                       Vector2 fogRange) {
    if (view.particles.empty()) {
        return;
    }
    glUseProgram(particle.id);
    setMatrix(particle["uViewProjection"], viewProjection);
    const Vector3 right = cam.transform()->right();
    const Vector3 up = cam.transform()->up();
    glUniform3f(particle["uRight"], right.x, right.y, right.z);
    glUniform3f(particle["uUp"], up.x, up.y, up.z);
    setColor3(particle["uFogColor"], fog);
    glUniform2f(particle["uFog"], fogRange.x, fogRange.y);
    const Vector3 eye = cam.transform()->position();
    glUniform3f(particle["uEye"], eye.x, eye.y, eye.z);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(view.particles.size() * sizeof(ParticleQuad)),
                 view.particles.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(view.particles.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
}

void RenderSystem::Impl::addOverlay(int w, int h) {
    (void)h;
    const QualityPreset& q = QualitySettings::current();
    char lines[5][160];
    // A smoothed frame time of 20 ms shows as 50 fps; before the first interval has been measured
    // it shows 0.
    const float fps = stats.frameMs > 0 ? 1000.0f / stats.frameMs : 0.0f;
    // The frame is still being drawn at this point, so the render time is the previous frame's.
    std::snprintf(lines[0], sizeof lines[0], "%.0f fps   frame %.1f ms   render %.1f ms", fps, stats.frameMs,
                  stats.renderMs);
    // Draw calls are those made so far, which leaves out the UI's own.
    std::snprintf(lines[1], sizeof lines[1], "draw calls %d   triangles %d   shadow %d", stats.drawCalls,
                  stats.triangles, stats.shadowTriangles);
    std::snprintf(lines[2], sizeof lines[2], "instances %d   culled %d   cells %d / %d", stats.instances,
                  stats.culledInstances, stats.visibleCells, stats.totalCells);
    std::snprintf(lines[3], sizeof lines[3], "particles %d   ui quads %d", stats.particles, stats.uiQuads);
    std::snprintf(lines[4], sizeof lines[4], "%d x %d   quality %s   shadows %s", stats.width, stats.height,
                  q.name.c_str(), stats.shadows ? (std::to_string(shadowSize)).c_str() : "off");
    // The text follows the window's width between two limits: 1280 pixels give 16, anything under
    // 960 gives 12 and anything over 1600 gives 20.
    const float px = std::clamp(static_cast<float>(w) / 80.0f, 12.0f, 20.0f);
    const float lineHeight = px * 1.3f;
    const float pad = px * 0.6f;
    batcher.addShape(pad, pad, px * 26.0f, lineHeight * 5 + pad * 1.4f, Color(0.05f, 0.07f, 0.1f, 0.72f),
                     px * 0.6f);
    for (int i = 0; i < 5; ++i) {
        batcher.addLabel(
            lines[i], {pad * 1.8f, pad * 1.6f + lineHeight * static_cast<float>(i), px * 25.0f, lineHeight},
            px, i == 0 ? Color::hex(0xFFE28A) : Color::hex(0xE8EEF4));
    }
}

// Collects the canvases into one list of vertices and commands, uploads it once and draws the
// commands in order. It expects the window's framebuffer and full viewport to be set, as
// resolveScene() leaves them.
void RenderSystem::Impl::drawUi(int w, int h) {
    // update() stands first so that it runs every frame; the second test covers a new context,
    // where the atlas may be unchanged but has no texture yet.
    if (atlas.update(SpriteLibrary::instance()) || !atlasTexture) {
        glDeleteTextures(1, &atlasTexture);
        atlasTexture =
            makeTexture(atlas.width(), atlas.height(), GL_RGBA, atlas.pixels().data(), true, false, true);
    }
    const Clock::time_point walk = Clock::now();
    batcher.begin({static_cast<float>(w), static_cast<float>(h)});
    batcher.addCanvases(pointer);
    walkMs += msSince(walk);
    // Taken before the overlay is added, so the statistics do not count the overlay's own quads.
    stats.uiQuads = batcher.list().quads;
    if (overlay) {
        addOverlay(w, h);
    }
    const UiDrawList& list = batcher.list();
    if (list.indices.empty()) {
        return;
    }
    // What is drawn later covers what came before it, so depth plays no part.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    // The source colour is added unscaled, which is right for colours already multiplied by their
    // alpha.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so each mode needs the screen size and the three texture units
    // set for itself.
    for (Program& program : ui) {
        glUseProgram(program.id);
        glUniform2f(program["uScreen"], static_cast<float>(w), static_cast<float>(h));
        glUniform1i(program["uAtlas"], 0);
        glUniform1i(program["uFont"], 1);
        glUniform1i(program["uTexture"], 2);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // Bound before the uploads: the GL_ELEMENT_ARRAY_BUFFER upload below goes to the index buffer
    // this vertex array remembers.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    GLuint inUse = 0;
    for (const UiCommand& c : list.commands) {
        if (c.indexCount == 0) {
            continue;
        }
        // An unknown mode still gets a program: 7 is held to 4, the last one.
        const GLuint program = ui[std::clamp(static_cast<int>(c.mode), 0, kUiModes - 1)].id;
        if (program != inUse) {
            glUseProgram(program);
            inUse = program;
        }
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, c.texture.empty() ? white : texture(c.texture));
        // The last argument is an offset in bytes, so firstIndex = 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    // Leaves unit 0 active, so later texture work does not land on the UI's unit by accident.
    glActiveTexture(GL_TEXTURE0);
}

// One frame, in this order:
//   1. measure: the time since the last frame feeds the render scale (frames of real play only);
//   2. target: the camera, and where the 3D pass draws (the window, or its own target while scaled);
//   3. shadow pass: the sun's casters into the shadow map;
//      (a still picture kept from the last frame skips 3 to 7);
//   4. view: the camera's draw list;
//   5. clear: the camera's background;
//   6. lit programs: this frame's camera, light, ambient, fog and shadow uniforms;
//   7. opaque batches, then transparent ones, then particles;
//   8. resolve: the scaled 3D pass stretched onto the window;
//   9. UI: every canvas on top, at full resolution;
//  10. finish: GL errors, the GPU wait of statistics runs, the frame's timings.
void RenderSystem::renderFrame(int drawableWidth, int drawableHeight) {
    Impl& d = *impl_;
    const Clock::time_point start = Clock::now();
    // Comes before the size check so that frames which draw nothing still move the clock on;
    // otherwise the next interval would span all of them.
    d.measureFrame(start);
    if (!d.ready || drawableWidth <= 0 || drawableHeight <= 0) {
        return;
    }
    // Must run before chooseTarget(), which relies on the scale's range being right for this
    // window.
    d.beginFrame(drawableWidth, drawableHeight);
    Impl::FrameView f = d.chooseTarget(drawableWidth, drawableHeight);
    // Bound after chooseTarget(), since building the scene target leaves the window's framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, f.target);
    glViewport(0, 0, f.sceneW, f.sceneH);
    // glClear obeys the write masks, so they have to be open before any pass clears.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!f.cam) {
        // Without a camera the window gets a plain dark fill, and the UI is still drawn over it.
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        d.setUpView(f);
        // Asked after setUpView(), because the answer depends on this frame's view matrix.
        if (!d.stillKept(f)) {
            d.shadowPass(f);
            d.buildView(f);
            d.clearView(f);
            d.setUpLitPrograms(f);
            d.opaquePass(f);
            d.transparentPass(f);
            d.particlePass(f);
            d.keepStill(f);
        }
    }
    // Runs for a kept picture as well: the window is drawn anew every frame even when the 3D pass
    // is not.
    d.resolveScene(f, drawableWidth, drawableHeight);
    d.drawUi(drawableWidth, drawableHeight);
    glDepthMask(GL_TRUE);
    d.finishFrame(start);
}

// Updates the smoothed frame time and, for frames of play, feeds the render scale and the
// governor. The first call only records the time.
void RenderSystem::Impl::measureFrame(Clock::time_point start) {
    if (hadFrame) {
        const float ms = std::chrono::duration<float, std::milli>(start - lastFrame).count();
        // Each frame counts for a tenth: an average of 16 ms followed by a frame of 26 ms gives
        // 17. The first interval is taken as it is.
        stats.frameMs = stats.frameMs > 0 ? stats.frameMs * 0.9f + ms * 0.1f : ms;
        // A stopped clock shows a still picture: it keeps its resolution rather than sharpen under a
        // pause panel, and redraws while the game waits in the background are not frames of play.
        const long long gameFrame = Time::frameCount();
        if (Time::timeScale() > 0.0f && gameFrame != lastGameFrame) {
            // A 33 ms interval with 20 ms of reported waiting counts as 13 ms of work. The floor
            // of 0.1 keeps the value positive, as the scale's update() ignores anything else.
            const float work = std::max(0.1f, ms - static_cast<float>(waitedMs));
            // The scale moves first, so the governor sees whether it now sits at its floor or at
            // its top.
            scale.update(work);
            governQuality(work, start);
        }
        lastGameFrame = gameFrame;
    }
    // Cleared even when the frame was not judged, or the waiting of a pause would be taken off the
    // first frame of play.
    waitedMs = 0;
    lastFrame = start;
    hadFrame = true;
}

void RenderSystem::Impl::governQuality(float workMs, Clock::time_point now) {
    // Only a busy scene's frames say anything about the machine; a preset picked by hand stays.
    if (!QualitySettings::IsAutomatic() || !adapting) {
        governing = false;
        return;
    }
    const int level = QualitySettings::GetQualityLevel();
    // If the level was changed elsewhere, what the governor has learned belongs to another preset,
    // so it starts over.
    if (!governing || level != governor.level()) {
        governor.start(level, QualitySettings::AutomaticCeiling());
        governing = true;
    }
    // The steady clock has no meaningful zero, so only differences between these values say
    // anything.
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    if (auto change = governor.update(workMs, seconds, scale.atFloor(), scale.atTop())) {
        const auto& names = QualitySettings::names();
        Debug::Log("quality: Auto goes from " + names[static_cast<std::size_t>(level)] + " to " +
                   names[static_cast<std::size_t>(change->level)] + ", " + change->reason);
        QualitySettings::SetQualityLevel(change->level);
    }
}

// Resets the per-frame counters and reacts to a new quality level or window width. The timings are
// left alone, as the overlay still shows them during this frame.
void RenderSystem::Impl::beginFrame(int w, int h) {
    width = w;
    height = h;
    RenderStats& s = stats;
    s.drawCalls = s.triangles = s.shadowTriangles = s.instances = s.culledInstances = 0;
    s.visibleCells = s.totalCells = s.particles = s.uiQuads = 0;
    s.width = w;
    s.height = h;
    s.shadows = false;
    walkMs = 0;
    // A still picture drawn with the old preset must not be shown under the new one.
    if (qualityChanged) {
        still = false;
    }
    // Setting a range also restarts the scale's averaging, so it is done only on a change and not
    // every frame.
    if ((qualityChanged || w != rangeWidth) && !scaleFixed) {
        scale.setRange(QualitySettings::current().renderScaleFloor(w), 1.0f);
        rangeWidth = w;
    }
}

// Returns the camera marked as main, or else the one with the lowest depth that is not about to be
// destroyed; the first one found wins a tie. The result is null when there is none.
Camera* RenderSystem::Impl::mainCamera() {
    Camera* cam = Camera::main();
    if (!cam) {
        for (Camera* c : Camera::allCameras()) {
            if (!c->destroyQueued() && (!cam || c->depth < cam->depth)) {
                cam = c;
            }
        }
    }
    return cam;
}

// Picks the camera and where the 3D pass draws. Falling back to the window is always possible, so
// a target that cannot be built costs only the scaling and the kept still picture.
RenderSystem::Impl::FrameView RenderSystem::Impl::chooseTarget(int drawableWidth, int drawableHeight) {
    FrameView f;
    f.cam = mainCamera();
    // The 3D pass below full resolution goes to its own target and is stretched onto the window.
    f.sceneW = drawableWidth;
    f.sceneH = drawableHeight;
    const RenderEnvironment& env = RenderWorld::environment();
    if (env.adaptiveResolution != adapting) {
        // A busy scene starts sharp and only then finds its level.
        adapting = env.adaptiveResolution;
        if (!scaleFixed) {
            // setRange() keeps the current scale if it fits the range, so a scale of 0.6 left from
            // the last busy scene would stay. Going through 1.0 first makes the new one start
            // sharp.
            scale.setFixed(1.0f);
            scale.setRange(QualitySettings::current().renderScaleFloor(drawableWidth), 1.0f);
        }
    }
    const bool useScale = scaleFixed || adapting;
    const float share = f.cam && useScale ? scale.scale() : 1.0f;
    // A share this close to 1 is treated as full size, which avoids a needless extra target.
    if (share < 0.999f) {
        // A width of 1280 at a share of 0.75 gives 960. The lower limit of 1 keeps a tiny window
        // from asking for an empty target.
        f.sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableWidth) * share)));
        f.sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableHeight) * share)));
    }
    // A stopped clock (a paused match, an ad) keeps its 3D picture in the scene's target and only draws
    // it again when the camera or the window changes.
    f.still = f.cam && Time::timeScale() <= 0.0f;
    // A still picture needs its own target even at full size, because the window's contents are
    // not kept once a frame has been shown. The target is only built when one of the earlier
    // conditions holds.
    f.ownTarget = (f.sceneW != drawableWidth || f.sceneH != drawableHeight || f.still) &&
                  ensureSceneTarget(f.sceneW, f.sceneH);
    // Also undoes a scaled size when the target could not be built.
    if (!f.ownTarget) {
        f.sceneW = drawableWidth;
        f.sceneH = drawableHeight;
    }
    f.target = f.ownTarget ? sceneFbo : 0;
    stats.sceneWidth = f.sceneW;
    stats.sceneHeight = f.sceneH;
    return f;
}

// Works out what the passes share: matrices, the sun, the preset and fog. It runs for kept still
// pictures too, since their check needs the view matrix.
void RenderSystem::Impl::setUpView(FrameView& f) {
    const Camera& cam = *f.cam;
    // The height is at least 1 here, so the division holds.
    f.aspect = static_cast<float>(f.sceneW) / static_cast<float>(f.sceneH);
    f.viewProjection = cam.projectionMatrix(f.aspect) * cam.worldToCameraMatrix();
    f.eye = cam.transform()->position();
    // The sun: the first directional light that is on; a soft default when the scene has none.
    for (const Light* l : Light::enabledLights()) {
        if (l->type == LightType::Directional && !l->destroyQueued() &&
            l->gameObject()->activeInHierarchy()) {
            f.sun = l;
            break;
        }
    }
    const Light* sun = f.sun;
    f.lightForward =
        sun ? sun->transform()->forward().normalized() : Vector3(0.35f, -0.8f, 0.5f).normalized();
    f.lightColor = sun ? Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                               sun->color.b * sun->intensity)
                       : Color(0.9f, 0.88f, 0.84f);
    f.preset = &QualitySettings::current();
    // beginFrame() has already acted on the flag, so this is the place to lower it.
    if (qualityChanged) {
        qualityChanged = false;
        if (!f.preset->shadows && shadowFbo) {
            // The cheap preset gives the memory back.
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowMap);
            shadowFbo = shadowMap = 0;
            shadowSize = 0;
        }
    }
    const RenderEnvironment& env = RenderWorld::environment();
    // With the sky on, fog takes its haze; otherwise the fog colour if its alpha is above 0, and
    // failing that the camera's background.
    f.fog = env.sky.enabled ? env.sky.haze : env.fogColor.a > 0 ? env.fogColor : cam.backgroundColor;
    // A fog from 50 to 150 becomes (50, 0.01). An empty or reversed range gives (0, 0) instead of
    // dividing by zero or less.
    f.fogRange =
        env.fogEnd > env.fogStart ? Vector2{env.fogStart, 1.0f / (env.fogEnd - env.fogStart)} : Vector2{0, 0};
}

// Decides whether this frame has shadows and, if so, draws the casters into the map. It must come
// before setUpLitPrograms() and the batch passes, which choose their programs by f.shadows.
void RenderSystem::Impl::shadowPass(FrameView& f) {
    const QualityPreset& preset = *f.preset;
    const bool wanted = preset.shadows && f.sun && f.sun->shadows != LightShadows::None;
    f.shadows = wanted && ensureShadowMap(preset.shadowMapSize);
    if (!f.shadows) {
        return;
    }
    // Takes the map's real size, which may differ from the preset's, so that the snapping matches
    // its texels.
    f.lightMatrix = shadowMatrix(*f.cam, f.aspect, f.lightForward, preset.shadowDistance, shadowSize);
    ViewSetup setup;
    setup.viewProjection = f.lightMatrix;
    setup.eye = f.eye;
    setup.cullingMask = f.cam->cullingMask;
    setup.lodDistance = RenderWorld::environment().lodDistance;
    setup.shadowCasters = true;
    // Static instances (crops) beyond the shadowed distance would only shade ground that gets no
    // shadows; tall casters are mesh renderers, which this does not limit.
    setup.maxDistance = preset.shadowDistance;
    const Clock::time_point walk = Clock::now();
    builder.build(setup, casters);
    walkMs += msSince(walk);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    solidState();
    // Pushes the stored depths slightly away from the light, so lit surfaces do not shade
    // themselves through rounding.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth.id);
    setMatrix(depth["uViewProjection"], f.lightMatrix);
    uploadInstances(casters, shadowInstanceBuffer);
    // Only opaque batches are drawn, so transparent ones cast no shadow.
    drawBatches(casters, &depth, true, shadowInstanceBuffer, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the frame's target and viewport for the passes that follow.
    glBindFramebuffer(GL_FRAMEBUFFER, f.target);
    glViewport(0, 0, f.sceneW, f.sceneH);
    stats.shadowTriangles = casters.triangles;
    stats.shadows = true;
}

// Builds the camera's draw list, which the opaque, transparent and particle passes all read, and
// copies its counts to the statistics.
void RenderSystem::Impl::buildView(FrameView& f) {
    ViewSetup setup;
    setup.viewProjection = f.viewProjection;
    setup.eye = f.eye;
    setup.cullingMask = f.cam->cullingMask;
    // The preset stretches or shrinks the detail distances: 40 units at a lodScale of 0.5 switch
    // at 20.
    setup.lodDistance = RenderWorld::environment().lodDistance * f.preset->lodScale;
    setup.distantDistance = RenderWorld::environment().distantDistance * f.preset->lodScale;
    const Clock::time_point walk = Clock::now();
    builder.build(setup, view);
    walkMs += msSince(walk);
    RenderStats& s = stats;
    s.triangles = view.triangles;
    s.instances = view.instanceCount();
    s.culledInstances = view.culledInstances;
    s.visibleCells = view.visibleCells;
    s.totalCells = view.totalCells;
    s.particles = static_cast<int>(view.particles.size());
}

void RenderSystem::Impl::clearView(const FrameView& f) {
    const Camera& cam = *f.cam;
    const Color bg = cam.backgroundColor;
    // Depth is cleared for every setting except Nothing; colour is added only when the background
    // will really be seen.
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    // The sky covers every pixel the scene leaves, so the colour needs no clearing under it.
    if (cam.clearFlags == CameraClearFlags::SolidColor && !RenderWorld::environment().sky.enabled) {
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearFlags != CameraClearFlags::Nothing) {
        glClear(clear);
    }
}

// Sets up both the textured and the plain program of this frame's shadow state. It follows
// shadowPass(), which settles that state and the light matrix.
void RenderSystem::Impl::setUpLitPrograms(const FrameView& f) {
    const RenderEnvironment& env = RenderWorld::environment();
    Program* programs = lit[f.shadows ? 1 : 0];
    for (int textured = 0; textured < 2; ++textured) {
        Program& program = programs[textured];
        glUseProgram(program.id);
        setMatrix(program["uViewProjection"], f.viewProjection);
        // The light's forward points away from it, so it is turned round to point towards the
        // light.
        const Vector3 toLight = -f.lightForward;
        glUniform3f(program["uLightDirection"], toLight.x, toLight.y, toLight.z);
        setColor3(program["uLightColor"], f.lightColor, kLightScale);
        setColor3(program["uSky"], env.ambientSky, kAmbientScale * env.ambientIntensity);
        setColor3(program["uGround"], env.ambientGround, kAmbientScale * env.ambientIntensity);
        setColor3(program["uFogColor"], f.fog);
        glUniform2f(program["uFog"], f.fogRange.x, f.fogRange.y);
        glUniform3f(program["uEye"], f.eye.x, f.eye.y, f.eye.z);
        glUniform1f(program["uTime"], Time::time());
        if (textured) {
            glUniform1i(program["uTexture"], 0);
        }
        if (f.shadows) {
            setMatrix(program["uShadowMatrix"], f.lightMatrix);
            // The shadow map has unit 3 to itself, so the batches' textures on unit 0 never push
            // it out.
            glUniform1i(program["uShadowMap"], 3);
            glUniform2f(program["uShadowTexel"], 1.0f / static_cast<float>(shadowSize),
                        1.0f / static_cast<float>(shadowSize));
            glUniform1f(program["uShadowStrength"], Mathf::Clamp01(env.shadowStrength));
            glUniform1f(program["uShadowSoft"], f.sun->shadows == LightShadows::Soft ? 1.0f : 0.0f);
            glUniform1f(program["uShadowDistance"], f.preset->shadowDistance);
        }
    }
    if (f.shadows) {
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
    }
}

// Uploads the view's instances and draws the opaque ones; transparentPass() draws from the same
// upload, so it has to come second.
void RenderSystem::Impl::opaquePass(const FrameView& f) {
    solidState();
    glDepthMask(GL_TRUE);
    uploadInstances(view, instanceBuffer);
    drawBatches(view, lit[f.shadows ? 1 : 0], false, instanceBuffer, false);
    // The sky after the opaque scene, on the pixels it left.
    const RenderEnvironment& env = RenderWorld::environment();
    // Has to match the test in clearView(): where that skips the colour clear for the sky, the sky
    // must really be drawn.
    if (env.sky.enabled && f.cam->clearFlags == CameraClearFlags::SolidColor) {
        sky.draw(f.viewProjection, f.eye, -f.lightForward, env.sky, Time::time(), f.preset->skyClouds);
        glDepthMask(GL_TRUE);
    }
}

// Transparent surfaces are still hidden by nearer opaque ones, but with depth writes off they do
// not hide each other. Alpha has its own factors, so the target's alpha builds up rather than
// being multiplied by itself.
void RenderSystem::Impl::transparentPass(const FrameView& f) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(view, lit[f.shadows ? 1 : 0], false, instanceBuffer, true);
}

void RenderSystem::Impl::particlePass(const FrameView& f) {
    // Particles are drawn from both sides; blending and the closed depth mask carry over from
    // transparentPass().
    glDisable(GL_CULL_FACE);
    drawParticles(f.viewProjection, *f.cam, f.fog, f.fogRange);
    glDepthMask(GL_TRUE);
    // Taken off its unit so that the next shadow pass does not draw into a texture that is still
    // bound for reading.
    if (f.shadows) {
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

// Copies the colour of the scene's own target onto the window, smoothing as it stretches, and
// leaves the window bound at full size for the UI. Without an own target the window is already
// bound at that size.
void RenderSystem::Impl::resolveScene(const FrameView& f, int drawableWidth, int drawableHeight) {
    if (!f.ownTarget) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, f.sceneW, f.sceneH, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
}

// True when the picture in the scene target can be shown again. The matrices are compared exactly,
// so the smallest camera movement draws the scene anew. Rebuilding the target or changing quality
// clears `still` and has the same effect.
bool RenderSystem::Impl::stillKept(const FrameView& f) const {
    return f.still && still && f.ownTarget &&
           std::equal(std::begin(f.viewProjection.m), std::end(f.viewProjection.m), std::begin(stillView.m));
}

// Called only after the 3D passes have run: the first frame of a stopped clock is drawn and
// remembered, the following ones reuse it. While the clock runs it clears the flag.
void RenderSystem::Impl::keepStill(const FrameView& f) {
    still = f.still && f.ownTarget;
    stillView = f.viewProjection;
}

void RenderSystem::Impl::finishFrame(Clock::time_point start) {
    const GLenum err = glGetError();
    // Shared by the whole process, so an error that returns every frame is logged once and does
    // not flood the log.
    static bool reported = false;
    if (err != GL_NO_ERROR && !reported) {
        reported = true;
        Debug::LogError("renderer: GL error " + std::to_string(err) + " during a frame");
    }
    double gpuWait = 0;
    if (finishFrames) {
        const Clock::time_point wait = Clock::now();
        // Waits until the GPU has done everything queued, so the time measured is what it still
        // had left.
        glFinish();
        gpuWait = msSince(wait);
    }
    const double total = msSince(start);
    stats.renderMs = static_cast<float>(total);
    stats.walkMs = static_cast<float>(walkMs);
    stats.gpuWaitMs = static_cast<float>(gpuWait);
    // What remains after building lists and waiting: 8 ms in all with 2 of walking and 3 of
    // waiting leaves 3. The lower limit hides small negative results.
    stats.submitMs = static_cast<float>(std::max(0.0, total - walkMs - gpuWait));
}

// Copies the last frame from the window into `rgba`, top row first. Call it before the frame is
// presented, since the window's contents are undefined afterwards. On failure `rgba` is left as it
// was, though `width` and `height` may already be set.
bool RenderSystem::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    const Impl& d = *impl_;
    if (!d.ready || d.width <= 0 || d.height <= 0) {
        Debug::LogWarning("renderer: nothing to read back; no frame has been drawn");
        return false;
    }
    width = d.width;
    height = d.height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) {
        Debug::LogError("renderer: reading the frame back failed");
        return false;
    }
    rgba.resize(raw.size());
    // GL's rows start at the bottom.
    for (int y = 0; y < height; ++y) {
        // Turns the rows over: with a height of 3, output row 0 comes from GL's row 2.
        std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<std::size_t>(y) * row);
    }
    // Blending leaves arbitrary alpha in the window, which would show up as see-through patches in
    // a saved image.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

// Returns false if either reading the frame or writing the file fails; nothing is written when the
// read fails.
bool RenderSystem::writePng(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    return readPixels(rgba, w, h) && WritePngFile(path, rgba, w, h);
}
