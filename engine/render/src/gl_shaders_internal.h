/*
 * Holds the GLSL text for lit meshes, depth-only meshes, particles and UI, each as a vertex and a
 * fragment stage whose in and out names must agree. The texts have no version line, and TEXTURED,
 * SHADOWS and UI_MODE choose their branches, so that head has to be put in front before compiling.
 * The lit and depth programs take the same three instance rows and place a mesh in the world from
 * them. Attribute locations are written as plain numbers inside the texts, so a change to a
 * constant must be made there as well.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs. The lit program is built four times, with and without
// the shadow lookup and the texture, so nothing pays for what it does not show.

namespace glsl {

// Attribute locations shared by the mesh programs.
inline constexpr int kPosition = 0;
inline constexpr int kNormal = 1;
// The alpha of this colour is a tint weight, not opacity: at 0 the vertex keeps its own paint, at
// 1 the paint is multiplied by the instance colour. Opacity comes from the instance colour's
// alpha.
inline constexpr int kColor = 2;
inline constexpr int kUv = 3;
// Each row is dotted with (position, 1), so the translation sits in the w parts: row 0 of (1, 0,
// 0, 5) takes x = 2 to 7. The particle program uses locations 4 and 5 for other data.
inline constexpr int kRow0 = 4;  // instance rows 4, 5, 6
inline constexpr int kInstanceColor = 7;

// Sway grows with the square of the model height, so points at or below y = 0 stay planted; with
// uSway 0.1, a vertical scale of 2 and height 1 the reach is 0.2. The light direction must have
// unit length, since its dot product with the normal is used directly as brightness. Ambient runs
// from uGround for a normal facing down to uSky for one facing up, half of each for a wall. The
// shadow lookup point is pushed 0.04 along the normal to keep a face from shadowing itself.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uSway;  // share of a plant's height its top sways; 0 for everything else
uniform float uTime;
#ifdef TEXTURED
uniform vec4 uTextureTransform;
out vec2 vUv;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif

// Light is worked out per vertex: the meshes are faceted, so a face's vertices share its normal and the
// result is the same as per pixel, for a fraction of the fragment work. The shadow and the fog, which
// change across a face, stay per pixel.
out vec3 vAmbient;  // paint x sky light
out vec3 vSun;      // paint x sunlight, before the shadow
out vec4 vWorldAlpha;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
    vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
    vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    if (uSway > 0.0) {
        // A slow gust rolling across the field, each plant a little out of step with its neighbours; the
        // reach is a share of the plant's height, so a crop riding small in a load hardly stirs.
        float h = max(aPosition.y, 0.0);
        float gust = sin(uTime * 1.7 + world.x * 0.31 + world.z * 0.23);
        float reach = uSway * length(c1) * h * h;
        world.xz += vec2(gust, cos(uTime * 1.3 + world.x * 0.19 - world.z * 0.29) * 0.5) * reach;
    }
    // The cofactor matrix keeps normals right under non-uniform scale; its sign follows mirroring.
    vec3 x12 = cross(c1, c2);
    vec3 n = x12 * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    n = normalize(n * sign(dot(c0, x12)));
    vec3 paint = aColor.rgb * mix(vec3(1.0), iColor.rgb, aColor.a);
    float direct = max(dot(n, uLightDirection), 0.0);
    vAmbient = paint * mix(uGround, uSky, n.y * 0.5 + 0.5);
    vSun = paint * uLightColor * direct;
    vWorldAlpha = vec4(world, iColor.a);
#ifdef TEXTURED
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
#endif
#ifdef SHADOWS
    vec4 s = uShadowMatrix * vec4(world + n * 0.04, 1.0);
    vShadow = s.xyz / s.w * 0.5 + 0.5;
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Shadow dims only the sunlight, never the ambient part: fully shadowed at strength 0.6, a
// fragment keeps 0.4 of its sun. Fragments beyond the shadow distance or outside the map stay
// fully lit. The 0.0015 taken off the depth is a second guard against self-shadowing. Fog goes on
// after the texture and leaves alpha alone; from 20 to 60 units uFog is (20, 0.025), so a fragment
// 40 away is half fog. The colour leaves without being multiplied by alpha, unlike the UI
// program's output, so blending has to differ between them.
inline constexpr const char* kLitFragment = R"(
precision highp float;
precision mediump sampler2DShadow;

in vec3 vAmbient;
in vec3 vSun;
in vec4 vWorldAlpha;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowStrength;
uniform float uShadowSoft;
uniform float uShadowDistance;
uniform float uReceiveShadows;
#endif
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 for none
uniform vec3 uEye;

out vec4 fragColor;

void main() {
    vec3 sun = vSun;
    float eyeDistance = distance(vWorldAlpha.xyz, uEye);
#ifdef SHADOWS
    vec3 s = vShadow;
    if (uReceiveShadows > 0.5 && eyeDistance < uShadowDistance && s.z < 1.0 && all(greaterThan(s.xy, vec2(0.0))) && all(lessThan(s.xy, vec2(1.0)))) {
        float z = s.z - 0.0015;
        // One filtered lookup already blends four texels; soft shadows take four of them.
        float lit;
        if (uShadowSoft > 0.5) {
            lit = texture(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
            lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, -0.5) * uShadowTexel, z));
            lit += texture(uShadowMap, vec3(s.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
            lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, 0.5) * uShadowTexel, z));
            lit *= 0.25;
        } else {
            lit = texture(uShadowMap, vec3(s.xy, z));
        }
        sun *= mix(1.0, lit, uShadowStrength);
    }
#endif
    vec3 color = vAmbient + sun;
    float alpha = vWorldAlpha.w;
#ifdef TEXTURED
    vec4 tex = texture(uTexture, vUv);
    color *= tex.rgb;
    alpha *= tex.a;
#endif
    if (uFog.y > 0.0) {
        color = mix(color, uFogColor, clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0));
    }
    fragColor = vec4(color, alpha);
}
)";

// Builds the world position from the rows just as the lit program does, which keeps the depth in
// line with the drawn mesh.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
uniform mat4 uViewProjection;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

// Depth is written without any shader code, but an ES 3.0 program does not link without a fragment
// stage.
inline constexpr const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// The quad is spread along uRight and uUp, so it faces the camera when those are the camera's
// axes. With corners at plus and minus 0.5, the w part is the full width and vCorner reaches 1 at
// the middle of each edge, where the fragment stage's fade ends.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 iPositionSize;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner * 2.0;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The dot is solid out to 0.7 of its radius, half faded at 0.85 and gone at 1, so the quad's
// corners are discarded.
inline constexpr const char* kParticleFragment = R"(
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    // A round, soft-edged dot rather than a square.
    float d = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.7, 1.0, d));
    if (a <= 0.003) {
        discard;
    }
    vec3 color = vColor.rgb;
    if (uFog.y > 0.0) {
        color = mix(color, uFogColor, clamp((distance(vWorld, uEye) - uFog.x) * uFog.y, 0.0, 1.0));
    }
    fragColor = vec4(color, a);
}
)";

// Positions are in the units of uScreen with y growing downwards: on 800 by 600, (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1). The shape goes across flat because its values describe
// the whole quad and must not be interpolated.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aMode;
layout(location = 5) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out int vMode;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// UI_MODE must be defined in the head, as GLSL ES rejects an undefined name in #if. Mode 1 reads a
// distance-field font with its edge at 0.5. Modes 2 and 3 measure the distance to a rounded box
// and an ellipse, negative inside; xy is the half size, z the box's corner radius, and w above 0
// leaves only a ring that wide. For a 50 by 20 half size and radius 5, the point (50, 0) gives 5 -
// 5 = 0, which is half covered. At an ellipse's centre k1 is 0, so the division is avoided.
inline constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in int vMode;
flat in vec4 vShape;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
uniform sampler2D uTexture;
out vec4 fragColor;

float shapeCover(float dist) {
    float a = clamp(0.5 - dist, 0.0, 1.0);
    if (vShape.w > 0.0) {
        a *= clamp(0.5 + dist + vShape.w, 0.0, 1.0);
    }
    return a;
}

// Out in premultiplied alpha: the sprite atlas is stored that way, and everything else is turned to it.
// UI_MODE (UiMode) picks the one look this program draws.
void main() {
    vec4 c = vColor;
#if UI_MODE == 0
    vec4 t = texture(uAtlas, vUv);
    fragColor = vec4(c.rgb * c.a * t.rgb, c.a * t.a);
    if (fragColor.a <= 0.002) {
        discard;
    }
    return;
#elif UI_MODE == 1
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d), 0.02);
    c.a *= smoothstep(0.5 - w, 0.5 + w, d);
#elif UI_MODE == 2
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    c.a *= shapeCover(dist);
#elif UI_MODE == 3
    vec2 r = max(vShape.xy, vec2(0.5));
    float k0 = length(vLocal / r);
    float k1 = length(vLocal / (r * r));
    float dist = k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(r.x, r.y);
    c.a *= shapeCover(dist);
#else
    c *= texture(uTexture, vUv);
#endif
    if (c.a <= 0.002) {
        discard;
    }
    fragColor = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace glsl
