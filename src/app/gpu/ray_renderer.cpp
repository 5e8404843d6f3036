#include "app/gpu/ray_renderer.h"

// Mesa's libGL exports every OpenGL 3.3 function; the prototypes are enough.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

namespace {

// Each instance is one segment, drawn as the draw list draws an antialiased
// line: three strips side by side (fringe, core, fringe), the fringes fading to
// nothing outwards. Matching its triangles, and not only its profile, keeps the
// multisampled edges the same. gl_VertexID picks the strip and the corner.
// Positions follow View::toScreen plus the half pixel the draw list adds to
// every line.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aEnds;
layout(location = 1) in vec3 aColor;
layout(location = 2) in float aWeight;
uniform vec2 uOrigin;      // screen position of the view centre, plus half a pixel
uniform vec2 uCenter;      // bench position at the view centre, mm
uniform float uScale;      // pixels per mm
uniform vec4 uDisplay;     // display position and size, screen pixels
uniform float uBrightness;
uniform vec2 uHalfWidths;  // of the full-strength core, and of the core and a fringe
out vec4 vColor;
const int kCornerEnd[6] = int[6](0, 1, 0, 0, 1, 1);
const int kCornerEdge[6] = int[6](0, 0, 1, 1, 0, 1);
void main() {
    vec2 p = uOrigin + vec2(aEnds.x - uCenter.x, uCenter.y - aEnds.y) * uScale;
    vec2 q = uOrigin + vec2(aEnds.z - uCenter.x, uCenter.y - aEnds.w) * uScale;
    float a = uBrightness * aWeight;
    vec2 d = q - p;
    float len = length(d);
    // Faint and zero-length segments are not drawn, as on the draw list.
    if (a < 0.02 || len == 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        vColor = vec4(0.0);
        return;
    }
    int corner = gl_VertexID % 6;
    int edge = gl_VertexID / 6 + kCornerEdge[corner];  // 0..3 across the line
    float across = edge == 0 ? -uHalfWidths.y
                 : edge == 1 ? -uHalfWidths.x
                 : edge == 2 ? uHalfWidths.x
                             : uHalfWidths.y;
    vec2 normal = vec2(d.y, -d.x) / len;
    vec2 s = (kCornerEnd[corner] == 0 ? p : q) + normal * across;
    vec2 ndc = (s - uDisplay.xy) / uDisplay.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    // The draw list packs alpha into a byte; its fringe edges are transparent.
    float alpha = floor(min(a, 1.0) * 255.0 + 0.5) / 255.0;
    vColor = vec4(aColor, edge == 1 || edge == 2 ? alpha : 0.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

GLuint compileShader(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

GLuint linkProgram(std::string& error) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return 0;
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
}

// The draw list's antialiased line: full strength out to (width - 1) / 2 from
// the centre line (nothing below a width of 1), then a one-pixel fringe.
ImVec2 halfWidths(float width) {
    const float core = std::max(width - 1.0f, 0.0f) * 0.5f;
    return ImVec2(core, core + 1.0f);
}

}  // namespace

bool RayRenderer::init(std::string& error) {
    const GLuint program = linkProgram(error);
    if (!program) return false;
    uOrigin_ = glGetUniformLocation(program, "uOrigin");
    uCenter_ = glGetUniformLocation(program, "uCenter");
    uScale_ = glGetUniformLocation(program, "uScale");
    uDisplay_ = glGetUniformLocation(program, "uDisplay");
    uBrightness_ = glGetUniformLocation(program, "uBrightness");
    uHalfWidths_ = glGetUniformLocation(program, "uHalfWidths");

    // Our own vertex array holds the layout of one instance; the toolkit's bindings are left as found.
    GLint previousVao = 0, previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(RayInstance);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RayInstance, ax)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RayInstance, rgb)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RayInstance, weight)));
    for (GLuint attribute = 0; attribute < 3; ++attribute) glVertexAttribDivisor(attribute, 1);
    glBindVertexArray(GLuint(previousVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
    program_ = program;
    return true;
}

void RayRenderer::addToDrawList(ImDrawList* dl, const View& view, const lf::TraceResult& tr,
                                const std::string& traceKey, float brightness, float width) {
    if (traceKey != packedKey_) {
        packRayInstances(tr, instances_);
        packedKey_ = traceKey;
        uploadPending_ = true;
    }
    view_ = view;
    brightness_ = brightness;
    width_ = width;
    dl->AddCallback(renderCallback, this);
    // The toolkit's renderer sets its own program, buffers and blending again.
    dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void RayRenderer::renderCallback(const ImDrawList*, const ImDrawCmd* cmd) {
    static_cast<RayRenderer*>(cmd->UserCallbackData)->render(*cmd);
}

void RayRenderer::render(const ImDrawCmd& cmd) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (uploadPending_) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(RayInstance)), instances_.data(),
                     GL_STATIC_DRAW);
        uploadPending_ = false;
    }
    if (instances_.empty()) return;

    // Clip to the canvas as the toolkit's renderer clips its own drawing.
    const ImDrawData* data = ImGui::GetDrawData();
    const ImVec2 fbScale = data->FramebufferScale;
    const float fbHeight = data->DisplaySize.y * fbScale.y;
    const ImVec2 clipMin((cmd.ClipRect.x - data->DisplayPos.x) * fbScale.x,
                         (cmd.ClipRect.y - data->DisplayPos.y) * fbScale.y);
    const ImVec2 clipMax((cmd.ClipRect.z - data->DisplayPos.x) * fbScale.x,
                         (cmd.ClipRect.w - data->DisplayPos.y) * fbScale.y);
    if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) return;
    glScissor(GLint(clipMin.x), GLint(fbHeight - clipMax.y), GLsizei(clipMax.x - clipMin.x),
              GLsizei(clipMax.y - clipMin.y));

    glUseProgram(program_);
    const ImVec2 origin = view_.pos + view_.size * 0.5f + ImVec2(0.5f, 0.5f);
    glUniform2f(uOrigin_, origin.x, origin.y);
    glUniform2f(uCenter_, float(view_.center.x), float(view_.center.y));
    glUniform1f(uScale_, float(view_.scale));
    glUniform4f(uDisplay_, data->DisplayPos.x, data->DisplayPos.y, data->DisplaySize.x, data->DisplaySize.y);
    glUniform1f(uBrightness_, brightness_);
    const ImVec2 halves = halfWidths(width_);
    glUniform2f(uHalfWidths_, halves.x, halves.y);
    // Colour adds up where rays overlap, as with the draw list's additive blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 18, GLsizei(instances_.size()));
}
