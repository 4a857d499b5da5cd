/*
 * Fills the pixels that no nearer geometry covers with a computed sky: a gradient by view height,
 * a glow round the sun and, in one of two program variants, drifting clouds. init() has to succeed
 * with a GL context current before draw() is used. draw() picks the variant from its clouds flag
 * and returns without drawing if that program is absent or the look is disabled. release() deletes
 * the GL objects and zeroes their handles.
 */
#include "sky_pass.h"

#include "gl_program.h"

#include <string>

#include "engine/core/log.h"

namespace {

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3),
// whose triangle contains the whole -1 to 1 square.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the unprojected far-plane point minus the eye, and its y picks the gradient.
// uToSun must be unit length, as its dot product with the ray is raised to the 24th power. Clouds
// lie where the ray meets a flat layer at height uClouds.y; the up > 0.02 test keeps that division
// bounded near the horizon. A cover of 0.4 starts clouds at noise 0.6 and makes them full at 0.82.
constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uHaze;
uniform vec3 uSunGlow;
uniform vec3 uCloudLit;
uniform vec3 uCloudShade;
uniform vec4 uClouds;  // cover, height, scale, time
uniform vec2 uWind;
out vec4 fragColor;

#ifdef CLOUDS
float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), u.x), u.y);
}
#endif

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uEye);
    float up = d.y;
    vec3 color;
    if (up <= 0.0) {
        color = mix(uHaze, uHorizon, clamp(1.0 + up * 8.0, 0.0, 1.0));
    } else {
        color = mix(uHorizon, uZenith, pow(up, 0.55));
    }
    float toSun = max(dot(d, uToSun), 0.0);
    color += uSunGlow * (pow(toSun, 24.0) * 0.45 + pow(toSun, 4.0) * 0.12) * clamp(up * 6.0 + 1.0, 0.0, 1.0);
#ifdef CLOUDS
    if (up > 0.02) {
        vec2 at = (uEye.xz + d.xz * ((uClouds.y - uEye.y) / up) + uWind * uClouds.w) * uClouds.z;
        float n = noise(at) * 0.6 + noise(at * 2.3 + 7.1) * 0.3 + noise(at * 5.1 - 3.7) * 0.1;
        float cover = smoothstep(1.0 - uClouds.x, 1.0 - uClouds.x + 0.22, n);
        // Thinner toward the horizon, where they would crowd into a band.
        cover *= smoothstep(0.02, 0.25, up);
        vec3 cloud = mix(uCloudShade, uCloudLit, clamp((n - 0.45) * 2.5, 0.0, 1.0));
        color = mix(color, cloud, cover * 0.9);
    }
#endif
    fragColor = vec4(color, 1.0);
}
)";

// The order is a contract with draw(), which uses the same indices 0 to 10; the null entry ends
// the loop in init().
const char* const kUniforms[12] = {"uInverseViewProjection",
                                   "uEye",
                                   "uToSun",
                                   "uZenith",
                                   "uHorizon",
                                   "uHaze",
                                   "uSunGlow",
                                   "uCloudLit",
                                   "uCloudShade",
                                   "uClouds",
                                   "uWind",
                                   nullptr};

GLuint linkSky(bool clouds) {
    return LinkProgram(kSkyVertex, kSkyFragment, clouds ? "#define CLOUDS 1\n" : "", "sky");
}

void color3(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace

bool SkyPass::init() {
    for (int clouds = 0; clouds < 2; ++clouds) {
        programs_[clouds] = linkSky(clouds == 1);
        if (!programs_[clouds]) {
            return false;
        }
        // The variant without clouds does not use the cloud uniforms, so they get location -1,
        // which glUniform calls ignore.
        for (int u = 0; kUniforms[u]; ++u) {
            locations_[clouds][u] = glGetUniformLocation(programs_[clouds], kUniforms[u]);
        }
    }
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::release() {
    // GL ignores zero handles here, so this also works after an init() that failed halfway.
    for (GLuint& p : programs_) {
        glDeleteProgram(p);
        p = 0;
    }
    glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
}

void SkyPass::draw(const Matrix4x4& viewProjection, Vector3 eye, Vector3 toSun, const SkyLook& look,
                   float time, bool clouds) {
    const int k = clouds ? 1 : 0;
    if (!programs_[k] || !look.enabled) {
        return;
    }
    const GLint* at = locations_[k];
    glUseProgram(programs_[k]);
    const Matrix4x4 inverse = viewProjection.inverse();
    glUniformMatrix4fv(at[0], 1, GL_FALSE, inverse.m);
    glUniform3f(at[1], eye.x, eye.y, eye.z);
    glUniform3f(at[2], toSun.x, toSun.y, toSun.z);
    color3(at[3], look.zenith);
    color3(at[4], look.horizon);
    color3(at[5], look.haze);
    color3(at[6], look.sunGlow);
    color3(at[7], look.cloudLit);
    color3(at[8], look.cloudShade);
    glUniform4f(at[9], look.cloudCover, look.cloudHeight, look.cloudScale, time);
    glUniform2f(at[10], look.wind.x, look.wind.y);
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth equals the cleared value of 1.0, so GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}
