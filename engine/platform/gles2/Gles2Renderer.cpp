#include "engine/platform/gles2/Gles2Renderer.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/textures/PremultipliedAlpha.h"

namespace mw {

namespace {

// Positions arrive in frame pixels, top-left origin, y down.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColour;
attribute vec2 aTexCoord;
uniform vec2 uOutput;
varying vec4 vColour;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(aPosition.x / uOutput.x * 2.0 - 1.0, 1.0 - aPosition.y / uOutput.y * 2.0, 0.0, 1.0);
    vColour = vec4(aColour.rgb * aColour.a, aColour.a);
    vTexCoord = aTexCoord;
}
)";

// Atlases are up to 2048 texels wide: texture coordinates want high precision where there is one.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec4 vColour;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColour;
}
)";

enum Attribute : GLuint { kPosition = 0, kColour = 1, kTexCoord = 2 };

// True when object (a shader or a program) reports status; otherwise logs
// problem with the GL's own words.
bool succeeded(GLuint object, GLenum status, decltype(&glGetShaderiv) getStatus,
               decltype(&glGetShaderInfoLog) getLog, const char* problem)
{
    GLint ok = GL_FALSE;
    getStatus(object, status, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char log[512] = {};
    getLog(object, sizeof log, nullptr, log);
    MW_LOGE("GLES2: %s: %s", problem, log);
    return false;
}

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    if (!succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader does not compile")) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(GLuint vertex, GLuint fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "aPosition");
    glBindAttribLocation(program, kColour, "aColour");
    glBindAttribLocation(program, kTexCoord, "aTexCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "program does not link")) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint uploadTexture(int width, int height, const std::uint8_t* rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Premultiplied texels filter cleanly; clamping is what lets sizes be any (ES 2).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

void setBlend(BlendMode mode)
{
    if (mode == BlendMode::Additive) {
        // Colour added, alpha kept: as SDL's additive mode.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

} // namespace

std::unique_ptr<Gles2Renderer> Gles2Renderer::create(int widthPixels, int heightPixels)
{
    if (widthPixels <= 0 || heightPixels <= 0) {
        MW_LOGE("GLES2: bad output size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    if (glGetString(GL_VERSION) == nullptr) {
        MW_LOGE("GLES2: no current GL context");
        return nullptr;
    }
    std::unique_ptr<Gles2Renderer> renderer(new Gles2Renderer(widthPixels, heightPixels));
    if (!renderer->createGlObjects()) {
        return nullptr;
    }
    MW_LOGI("renderer: %s, %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return renderer;
}

Gles2Renderer::Gles2Renderer(int widthPixels, int heightPixels) : width_(widthPixels), height_(heightPixels) {}

Gles2Renderer::~Gles2Renderer() { deleteGlObjects(); }

bool Gles2Renderer::createGlObjects()
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program_ = link(vertex, fragment);
    if (program_ == 0) {
        return false;
    }
    outputUniform_ = glGetUniformLocation(program_, "uOutput");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");
    glGenBuffers(1, &vertexBuffer_);
    // Texture 0 draws vertex colours alone: a white texel times the colour.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = uploadTexture(1, 1, white);
    return vertexBuffer_ != 0 && whiteTexture_ != 0;
}

void Gles2Renderer::deleteGlObjects()
{
    for (const auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture);
    }
    textures_.clear();
    if (whiteTexture_ != 0) {
        glDeleteTextures(1, &whiteTexture_);
    }
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
    }
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
    whiteTexture_ = vertexBuffer_ = program_ = 0;
}

bool Gles2Renderer::recreateGlObjects()
{
    // The names belonged to the lost context; deleting them here could hit
    // objects of the new one that happen to carry the same numbers.
    textures_.clear();
    whiteTexture_ = vertexBuffer_ = program_ = 0;
    vertices_.clear();
    batches_.clear();
    return createGlObjects();
}

void Gles2Renderer::setOutputSize(int widthPixels, int heightPixels)
{
    if (widthPixels > 0 && heightPixels > 0) {
        width_ = widthPixels;
        height_ = heightPixels;
    }
}

Size Gles2Renderer::getOutputSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

TextureId Gles2Renderer::createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied)
{
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        MW_LOGE("texture: bad size %dx%d", width, height);
        return 0;
    }
    // Freed once uploaded: the GL holds the pixels.
    std::vector<std::uint8_t> converted;
    const std::uint8_t* upload = rgba;
    if (!premultiplied) {
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        converted.resize(pixels * 4);
        PremultipliedAlpha::premultiply(rgba, converted.data(), pixels);
        upload = converted.data();
    }
    const GLuint texture = uploadTexture(width, height, upload);
    if (texture == 0) {
        MW_LOGE("texture %dx%d: the GL refused it", width, height);
        return 0;
    }
    const TextureId id = nextTexture_++;
    textures_.emplace(id, texture);
    return id;
}

void Gles2Renderer::destroyTexture(TextureId texture)
{
    const auto found = textures_.find(texture);
    if (found == textures_.end()) {
        return;
    }
    glDeleteTextures(1, &found->second);
    textures_.erase(found);
}

void Gles2Renderer::beginFrame(Color4B clear)
{
    vertices_.clear();
    batches_.clear();
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Gles2Renderer::drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount)
{
    if (vertices == nullptr || vertexCount <= 0 || indices == nullptr || indexCount < 3) {
        return;
    }
    if (texture != 0 && textures_.find(texture) == textures_.end()) {
        MW_LOGW("draw with unknown texture %u", texture);
        return;
    }
    const int triangles = indexCount / 3;
    for (int i = 0; i < triangles * 3; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            MW_LOGW("draw: index %d out of range (%d vertices)", indices[i], vertexCount);
            return;
        }
    }
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < triangles * 3; ++i) {
        vertices_.push_back(vertices[indices[i]]);
    }
    // A texture's premultiplied storage is drawn the same for Alpha and Premultiplied.
    const BlendMode blend = mode == BlendMode::Additive ? BlendMode::Additive : BlendMode::Premultiplied;
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().mode == blend) {
        batches_.back().count += triangles * 3;
    } else {
        batches_.push_back(Batch{texture, blend, first, triangles * 3});
    }
}

void Gles2Renderer::endFrame()
{
    lastDrawCalls_ = 0;
    if (program_ == 0) {
        return;
    }
    glUseProgram(program_);
    glUniform2f(outputUniform_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(textureUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (!vertices_.empty()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
    }
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColour);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    for (const Batch& batch : batches_) {
        glBindTexture(GL_TEXTURE_2D, batch.texture == 0 ? whiteTexture_ : textures_.at(batch.texture));
        setBlend(batch.mode);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++lastDrawCalls_;
    }
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kColour);
    glDisableVertexAttribArray(kTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    vertices_.clear();
    batches_.clear();
}

bool Gles2Renderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> upsideDown(row * static_cast<std::size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    if (glGetError() != GL_NO_ERROR) {
        MW_LOGE("GLES2: cannot read the framebuffer");
        return false;
    }
    // GL's rows run bottom to top.
    rgba.resize(upsideDown.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                    &upsideDown[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    }
    width = width_;
    height = height_;
    return true;
}

} // namespace mw
