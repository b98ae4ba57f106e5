/*
 * Draws planned frames with OpenGL or OpenGL ES and owns the GL objects this takes. Callers hold
 * 64-bit keys that handle pools turn back into GL names, with 0 meaning that creation failed. A
 * frame uploads its bone palettes once, then each camera pass uploads its instances and streamed
 * geometry, draws opaque calls before transparent ones, and screen geometry goes on top. Choosing
 * a program, setting its uniforms and setting blend state happen per draw call, with pass-wide
 * uniforms sent once per program and pass. Init must succeed before anything else is used, and the
 * GL context must be current.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/render/Handles.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"

namespace Engine::Render {

namespace {

// Byte offset into a bound buffer, as GL wants it.
const void* Offset(size_t bytes) {
    // With a buffer bound, GL reads these pointer parameters as byte offsets, so the number is
    // passed as an address and never dereferenced.
    return reinterpret_cast<const void*>(bytes);
}

// A location stays -1 when the linked program has no such uniform. GL silently ignores writes to
// location -1, which lets one set of uniform calls serve programs that use different subsets.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, cameraPosition = -1, cameraForward = -1, lightDirection = -1, lightColor = -1,
          ambient = -1;
    GLint fogColor = -1, fog = -1, lit = -1, alphaCutoff = -1, texture = -1, screenSize = -1;
    GLint bones = -1, boneCount = -1;
};

// Holds GL names, not the objects themselves: copying the struct does not copy the buffers, so
// only one copy may be passed to DeleteMesh.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLuint skinVbo = 0;  // joints and weights; 0 for a rigid mesh
};

struct GlTexture {
    GLuint id = 0;
    PixelFormat format = PixelFormat::Rgba8;
};

// Instance data takes locations 4 to 7 for the model columns, 8 for colour, 9 for uvTransform, 10
// to 12 for the normal matrix columns, and 15 for the first bone. The vertex shaders must declare
// the same numbers.
constexpr GLuint kInstanceFirstLocation = 4;
// Joints and weights advance per vertex although they sit inside the instance range, so loops over
// that range have to step around 13 and 14.
constexpr GLuint kJointsLocation = 13, kWeightsLocation = 14, kFirstBoneLocation = 15;
// Palettes get a unit of their own so that they stay bound while unit 0 changes texture from draw
// to draw.
constexpr GLint kBoneTextureUnit = 1;

// Returns the shader name, or 0 once the failure has been logged and the shader deleted. The
// caller owns a non-zero result.
GLuint CompileStage(GLenum stage, const std::string& source, std::string_view name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL's length counts the terminating zero, which the loop below trims together with
        // trailing newlines. The minimum of one byte covers a driver that reports an empty log as
        // 0.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
            log.pop_back();
        Log::Error("Shader '{}': {} stage failed to compile: {}", name,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Instance attributes read the shared instance buffer starting at `firstInstance`.
void PointInstanceAttributes(size_t firstInstance) {
    // The instanced draw call used here has no first-instance argument, so the start is built into
    // the offsets: with firstInstance 20, instance 0 of the draw reads element 20 of the buffer.
    // The mesh's vertex array and the instance buffer must both be bound, because each pointer
    // call records them.
    const size_t base = firstInstance * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceFirstLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, model) + c * sizeof(Vector4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, uvTransform)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, normal) + c * sizeof(Vector3)));
    // The integer form keeps the index as an integer for the shader; the plain form would convert
    // it to float.
    glVertexAttribIPointer(kFirstBoneLocation, 1, GL_UNSIGNED_INT, stride,
                           Offset(base + offsetof(InstanceData, firstBone)));
}

// Records the currently bound GL_ARRAY_BUFFER as the source of locations 0 to 3 in the current
// vertex array, so both must be bound before the call.
void PointVertexAttributes() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, color)));
}

class GlBackend final : public RenderBackend {
public:
    // Makes no GL calls; the objects come from Init, which can report failure where a constructor
    // could not.
    GlBackend(GraphicsApi api, std::function<ScreenSize()> drawableSize)
        : _api(api), _drawableSize(std::move(drawableSize)) {}

    // Also runs when Init gave up half way. Names not yet generated are still 0, and the GL delete
    // calls ignore 0. The context must still be current here.
    ~GlBackend() override {
        _meshes.ForEach([](GlMesh& m) { DeleteMesh(m); });
        _textures.ForEach([](GlTexture& t) { glDeleteTextures(1, &t.id); });
        _programs.ForEach([](Program& p) { glDeleteProgram(p.id); });
        glDeleteTextures(1, &_white);
        glDeleteTextures(1, &_boneTexture);
        glDeleteBuffers(1, &_instanceVbo);
        GlMesh dynamic{_dynamicVao, _dynamicVbo, _dynamicIbo, 0};
        DeleteMesh(dynamic);
        GlMesh screen{_screenVao, _screenVbo, _screenIbo, 0};
        DeleteMesh(screen);
    }

    bool Init() {
        // Skinned variants are built when a frame first needs one: most screens draw no skinned mesh, and a
        // software rasteriser takes a while to compile each program.
        for (unsigned features = 0; features < Shaders::kMeshFeatureCombinations; ++features) {
            if (features & Shaders::kSkinned) continue;
            _meshPrograms[features] = CreateProgram("built-in mesh", Shaders::MeshVertex(features),
                                                    Shaders::MeshFragment(features));
            if (!_meshPrograms[features]) return false;
        }
        _referenceProgram =
            CreateProgram("reference mesh", Shaders::ReferenceMeshVertex(), Shaders::kReferenceMeshFragment);
        const uint64_t screen =
            CreateProgram("built-in screen", Shaders::kScreenVertex, Shaders::kScreenFragment);
        if (!screen || !_referenceProgram) return false;
        _screenProgram = screen;

        // TextureFor hands out this single white texel whenever a handle is null or cannot be
        // resolved.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // GL's default minifying filter expects mipmaps; without this line the one-level texture
        // would be incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        // Has to exist before the first CreateMesh, whose vertex array records this buffer as the
        // source of its instance attributes.
        glGenBuffers(1, &_instanceVbo);

        // Bone palettes are read with texelFetch: no filtering, no mipmaps.
        glGenTextures(1, &_boneTexture);
        glBindTexture(GL_TEXTURE_2D, _boneTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);

        // Only locations 0 to 3 are enabled in this vertex array. The instance locations stay
        // disabled, so streamed draws read the constant values that DrawCallOf sets.
        glGenVertexArrays(1, &_dynamicVao);
        glGenBuffers(1, &_dynamicVbo);
        glGenBuffers(1, &_dynamicIbo);
        glBindVertexArray(_dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        // The index buffer binding is part of the vertex array, so it must be made while that
        // array is bound. The GL_ARRAY_BUFFER binding is not; the attribute pointers capture it
        // instead.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIbo);
        PointVertexAttributes();

        glGenVertexArrays(1, &_screenVao);
        glGenBuffers(1, &_screenVbo);
        glGenBuffers(1, &_screenIbo);
        glBindVertexArray(_screenVao);
        glBindBuffer(GL_ARRAY_BUFFER, _screenVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _screenIbo);
        const GLsizei stride = sizeof(ScreenVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, color)));
        glBindVertexArray(0);

        glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front
        // Any GL error raised during the set-up above makes initialisation fail as a whole.
        return CheckErrors("renderer start-up");
    }

    GraphicsApi Api() const override { return _api; }
    ScreenSize DrawableSize() const override { return _drawableSize(); }

    // Uploads the vertices and indices into static buffers and records the full attribute layout
    // in one vertex array, so drawing later needs only that array and fresh instance offsets.
    // Returns the pool key, or 0 after a GL error, with the buffers freed.
    uint64_t CreateMesh(const MeshData& mesh) override {
        GlMesh m;
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        PointVertexAttributes();
        // Skinning data lives in a second buffer. A rigid mesh leaves locations 13 and 14
        // disabled, and DrawCallOf supplies constants there if the mesh is drawn with a palette.
        if (mesh.Skinned()) {
            glGenBuffers(1, &m.skinVbo);
            glBindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.skin.size() * sizeof(VertexSkin)),
                         mesh.skin.data(), GL_STATIC_DRAW);
            const GLsizei stride = sizeof(VertexSkin);
            glEnableVertexAttribArray(kJointsLocation);
            // Joint numbers are indices, so the bytes must arrive as integers, neither normalised
            // nor turned into floats.
            glVertexAttribIPointer(kJointsLocation, 4, GL_UNSIGNED_BYTE, stride,
                                   Offset(offsetof(VertexSkin, joints)));
            glEnableVertexAttribArray(kWeightsLocation);
            glVertexAttribPointer(kWeightsLocation, 4, GL_FLOAT, GL_FALSE, stride,
                                  Offset(offsetof(VertexSkin, weights)));
        }
        // From here on the pointers must capture the shared instance buffer, not the vertex or
        // skin buffer bound above.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        for (GLuint location = kInstanceFirstLocation; location <= kFirstBoneLocation; ++location) {
            if (location == kJointsLocation || location == kWeightsLocation) continue;
            glEnableVertexAttribArray(location);
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(location, 1);
        }
        // Offset 0 is only a starting value: DrawCallOf points these attributes at its own range
        // before each instanced draw.
        PointInstanceAttributes(0);
        glBindVertexArray(0);
        if (!CheckErrors("mesh upload")) {
            DeleteMesh(m);
            return 0;
        }
        return _meshes.Add(m).handle.Key();
    }

    // Frees the GL objects while the pool entry can still be read, then drops the entry. A key the
    // pool does not find is ignored.
    void DestroyMesh(uint64_t id) override {
        if (GlMesh* m = _meshes.Find(Id::FromKey(id))) {
            DeleteMesh(*m);
            _meshes.Remove(Id::FromKey(id));
        }
    }

    uint64_t CreateTexture(const Image& image, const TextureSettings& settings) override {
        GlTexture t;
        t.format = image.format;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // Rows are tightly packed. A one-byte-per-pixel image 3 pixels wide has 3-byte rows, and
        // GL's default alignment of 4 would skip a byte after each of them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (image.format == PixelFormat::Alpha8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         image.pixels.data());
            // Sample as white with the stored value as alpha.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.pixels.data());
        }
        const GLint mag = settings.linearFilter ? GL_LINEAR : GL_NEAREST;
        GLint min = mag;
        // Mipmaps are built from level 0, so this has to follow the upload. A mipmap minifying
        // filter is chosen only when the levels exist, since otherwise the texture would be
        // incomplete.
        if (settings.mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            min = settings.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = settings.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (!CheckErrors("texture upload")) {
            glDeleteTextures(1, &t.id);
            return 0;
        }
        return _textures.Add(t).handle.Key();
    }

    // Overwrites the rectangle whose first texel is (x, y) and leaves the rest of the texture
    // alone. Returns false for an unknown key or a GL error.
    bool UpdateTexture(uint64_t id, int x, int y, const Image& region, bool mipmaps) override {
        const GlTexture* t = _textures.Find(Id::FromKey(id));
        if (!t) return false;
        glBindTexture(GL_TEXTURE_2D, t->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = region.format == PixelFormat::Alpha8;
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, region.width, region.height, alpha ? GL_RED : GL_RGBA,
                        GL_UNSIGNED_BYTE, region.pixels.data());
        // The smaller levels still hold the old pixels until they are rebuilt from level 0.
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return CheckErrors("texture update");
    }

    void DestroyTexture(uint64_t id) override {
        if (GlTexture* t = _textures.Find(Id::FromKey(id))) {
            glDeleteTextures(1, &t->id);
            _textures.Remove(Id::FromKey(id));
        }
    }

    // Compiles both stages, links them and looks up every uniform the backend may set. Returns a
    // pool key, or 0 after logging the reason. It ends with no program in use, so code that calls
    // it in the middle of a pass must select its program afterwards.
    uint64_t CreateProgram(std::string_view name, std::string_view vertexBody,
                           std::string_view fragmentBody) override {
        const GLuint vs = CompileStage(GL_VERTEX_SHADER, Shaders::Compose(_api, vertexBody), name);
        const GLuint fs =
            vs ? CompileStage(GL_FRAGMENT_SHADER, Shaders::Compose(_api, fragmentBody), name) : 0;
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            return 0;
        }
        const GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        // Deleting an attached shader only marks it; GL frees it together with the program, so no
        // later clean-up of the stages is needed.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(id, length, nullptr, log.data());
            while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
                log.pop_back();
            Log::Error("Shader '{}': link failed: {}", name, log);
            glDeleteProgram(id);
            return 0;
        }
        Program p;
        p.id = id;
        p.viewProjection = glGetUniformLocation(id, "u_viewProjection");
        p.cameraPosition = glGetUniformLocation(id, "u_cameraPosition");
        p.cameraForward = glGetUniformLocation(id, "u_cameraForward");
        p.lightDirection = glGetUniformLocation(id, "u_lightDirection");
        p.lightColor = glGetUniformLocation(id, "u_lightColor");
        p.ambient = glGetUniformLocation(id, "u_ambient");
        p.fogColor = glGetUniformLocation(id, "u_fogColor");
        p.fog = glGetUniformLocation(id, "u_fog");
        p.lit = glGetUniformLocation(id, "u_lit");
        p.alphaCutoff = glGetUniformLocation(id, "u_alphaCutoff");
        p.texture = glGetUniformLocation(id, "u_texture");
        p.screenSize = glGetUniformLocation(id, "u_screenSize");
        p.bones = glGetUniformLocation(id, "u_bones");
        p.boneCount = glGetUniformLocation(id, "u_boneCount");
        // Sampler units are stored in the program and never change here, so they are set once.
        // glUniform acts on the program in use, hence the brief switch.
        glUseProgram(id);
        if (p.texture >= 0) glUniform1i(p.texture, 0);
        if (p.bones >= 0) glUniform1i(p.bones, kBoneTextureUnit);
        glUseProgram(0);
        return _programs.Add(p).handle.Key();
    }

    void DestroyProgram(uint64_t id) override {
        if (Program* p = _programs.Find(ProgramId::FromKey(id))) {
            glDeleteProgram(p->id);
            _programs.Remove(ProgramId::FromKey(id));
        }
    }

    // Draws into the default framebuffer. The drawable size is read once, so the viewport and the
    // screen geometry agree even if the window changes meanwhile. Draw calls are counted from zero
    // as they are issued, replacing the planned count.
    void Draw(const Frame& frame, const FramePlanner& plan, const ResourceIds& ids,
              RenderStats& stats) override {
        const ScreenSize screen = DrawableSize();
        stats.drawCalls = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear obeys the scissor rectangle and the write masks, so leftovers from earlier
        // drawing could keep parts of the screen from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, screen.width, screen.height);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // With no camera there is no pass to do the clearing, so the frame's background colour
        // fills the whole screen. Otherwise each pass clears according to its own camera.
        if (plan.Passes().empty()) {
            const Color& c = frame.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // ProgramFor and UsePassProgram read these per-frame values, so they and the bone upload
        // must come before the first pass.
        _fog = frame.fog.enabled;
        _reference = plan.options.referenceShading;
        UploadBones(frame.bones);
        for (const CameraPass& pass : plan.Passes())
            DrawPass(frame, pass, ids, stats);
        DrawScreen(plan.Screen(), screen, ids, stats);
        glBindVertexArray(0);
        glUseProgram(0);
        CheckErrors("frame");
    }

    // Reads the back buffer, so it has to run after Draw and before the buffers are swapped, when
    // the contents become undefined. Returns an empty image if the drawable has no area or GL
    // reports an error.
    Image ReadPixels() override {
        const ScreenSize size = DrawableSize();
        Image image;
        if (size.width <= 0 || size.height <= 0) return image;
        image.width = size.width;
        image.height = size.height;
        image.format = PixelFormat::Rgba8;
        std::vector<uint8_t> raw(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        if (!CheckErrors("read pixels")) return {};
        // GL gives the bottom row first; images keep the top row first.
        const size_t row = static_cast<size_t>(size.width) * 4;
        image.pixels.resize(raw.size());
        // Copies rows in reverse order: at height 3, output row 0 comes from raw row 2, row 1 from
        // row 1, and row 2 from row 0.
        for (int y = 0; y < size.height; ++y)
            std::copy_n(
                raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(size.height - 1 - y)),
                row, image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
        return image;
    }

    // Fences are core in GL 3.2 and GLES 3.0; the sync object's address is the fence's id.
    uint64_t InsertFence() override {
        GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // 0 tells the caller that no fence was made.
        if (!sync) return 0;
        glFlush();  // the fence must reach the GPU, or a zero-timeout query never sees it pass
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sync));
    }

    // Returns true once the GPU has passed the fence and false if the time runs out first. A zero
    // timeout just polls.
    bool WaitFence(uint64_t fence, std::chrono::nanoseconds timeout) override {
        GLsync sync = reinterpret_cast<GLsync>(static_cast<uintptr_t>(fence));
        // A negative timeout is raised to 0, because the conversion to unsigned would turn -1 into
        // a wait of centuries.
        const GLenum result = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT,
                                               static_cast<GLuint64>(std::max<int64_t>(timeout.count(), 0)));
        // A failed wait counts as passed: nothing more can be learnt from that fence.
        return result != GL_TIMEOUT_EXPIRED;
    }

    void DeleteFence(uint64_t fence) override {
        glDeleteSync(reinterpret_cast<GLsync>(static_cast<uintptr_t>(fence)));
    }

private:
    using Id = Handle<struct GlMeshTag>;
    using ProgramId = Handle<struct GlProgramTag>;

    // Accepts meshes without a skin buffer, since GL ignores the name 0. The caller's struct keeps
    // its old names, so it must not be used again.
    static void DeleteMesh(GlMesh& m) {
        glDeleteBuffers(1, &m.skinVbo);
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    // GL can hold several error flags, so they are drained until none is left. An error is
    // reported by the first check after it, which means `where` names the stretch of calls since
    // the previous check.
    bool CheckErrors(const char* where) {
        bool ok = true;
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            Log::Error("GL error 0x{:x} during {}", static_cast<unsigned>(e), where);
            ok = false;
        }
        return ok;
    }

    // Always gives a texture that can be bound: a null handle, or one whose key no longer finds a
    // texture, becomes plain white instead of failing the draw.
    GLuint TextureFor(TextureHandle handle, const ResourceIds& ids) const {
        if (handle.IsNull()) return _white;
        const GlTexture* t = _textures.Find(Id::FromKey(ids.Texture(handle)));
        return t ? t->id : _white;
    }

    // The frame's bone palettes, three texels (the top rows of each matrix) per bone.
    void UploadBones(const std::vector<Matrix4>& bones) {
        // Set even when there are no bones, so a count from an earlier frame is not passed on to
        // the shaders.
        _boneCount = static_cast<GLint>(bones.size());
        if (bones.empty()) return;
        const size_t perRow = static_cast<size_t>(Shaders::kBonesPerRow);
        // Below one full row the texture is only as wide as needed: a single bone takes 3 texels.
        // Past that, the width is fixed at a full row so that bones wrap evenly.
        const size_t width = std::min(bones.size(), perRow) * 3;
        // Rounds up: exactly perRow bones fit in one row, and one more starts a second, whose
        // unused texels stay zero.
        const size_t rows = (bones.size() + perRow - 1) / perRow;
        _boneTexels.assign(width * rows * 4, 0.0f);
        // glm indexes column first, hence [c][r]. Bone 2, row 1, column 3 lands at float (2 * 3 +
        // 1) * 4 + 3 = 31. The bottom row of each matrix is not stored. Because full rows hold
        // whole bones, this running index matches the texture's row layout without a separate row
        // calculation.
        for (size_t b = 0; b < bones.size(); ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    _boneTexels[(b * 3 + static_cast<size_t>(r)) * 4 + static_cast<size_t>(c)] =
                        bones[b][c][r];
        glActiveTexture(GL_TEXTURE0 + kBoneTextureUnit);
        glBindTexture(GL_TEXTURE_2D, _boneTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(width), static_cast<GLsizei>(rows), 0,
                     GL_RGBA, GL_FLOAT, _boneTexels.data());
        // Other texture code binds to whichever unit is active and expects unit 0; leaving unit 1
        // active would let it replace the palette.
        glActiveTexture(GL_TEXTURE0);
    }

    // Picks the program for a call: a custom shader if one is named, otherwise a built-in one.
    // Returns nullptr if it cannot be built or found. The pointer leads into the pool, which
    // CreateProgram may grow, so it should not be kept from one draw to the next.
    const Program* ProgramFor(const DrawCall& call, const ResourceIds& ids) {
        if (call.shader.IsNull()) {
            // The reference program has no skinning: skinned meshes keep the per-vertex one.
            if (_reference && !call.skinned) return _programs.Find(ProgramId::FromKey(_referenceProgram));
            // The feature bits double as the array index: a lit cutout call in a frame with fog
            // uses kLit | kFog | kCutout. A cutoff of 0 still counts as a cutout; only negative
            // values turn it off.
            const unsigned features = (call.lit ? Shaders::kLit : 0u) | (_fog ? Shaders::kFog : 0u) |
                                      (call.alphaCutoff >= 0 ? Shaders::kCutout : 0u) |
                                      (call.skinned ? Shaders::kSkinned : 0u);
            // Init has already built the combinations without kSkinned, so only skinned ones are
            // compiled here, on first use.
            if (!_meshPrograms[features] && !_failedPrograms[features]) {
                _meshPrograms[features] = CreateProgram(
                    "built-in skinned mesh", Shaders::MeshVertex(features), Shaders::MeshFragment(features));
                _failedPrograms[features] = !_meshPrograms[features];  // logged once, never retried
            }
            return _meshPrograms[features] ? _programs.Find(ProgramId::FromKey(_meshPrograms[features]))
                                           : nullptr;
        }
        const uint64_t id = ids.Shader(call.shader);
        return id ? _programs.Find(ProgramId::FromKey(id)) : nullptr;
    }

    // Makes the program current and sends it the values shared by the whole pass. Values that
    // differ between calls are left to DrawCallOf.
    void UsePassProgram(const Program& p, const Frame& frame, const CameraPass& pass) {
        glUseProgram(p.id);
        // Uniform values stay with their program, so returning to one already prepared in this
        // pass needs no second upload. glUseProgram still runs first, because the previous call
        // may have used another program.
        if (std::find(_preparedPrograms.begin(), _preparedPrograms.end(), p.id) != _preparedPrograms.end())
            return;
        _preparedPrograms.push_back(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
        glUniform3f(p.cameraPosition, pass.camera.position.x, pass.camera.position.y, pass.camera.position.z);
        glUniform3f(p.cameraForward, pass.basis.forward.x, pass.basis.forward.y, pass.basis.forward.z);
        const Vector3 dir = Math::Normalized(frame.light.direction);
        glUniform3f(p.lightDirection, dir.x, dir.y, dir.z);
        const Color& lc = frame.light.color;
        const float li = frame.light.intensity;
        // Intensity is folded into the colour: a channel of 0.5 at intensity 2 is sent as 1.0.
        glUniform3f(p.lightColor, lc.r * li, lc.g * li, lc.b * li);
        const Color& ac = frame.ambientColor;
        const float ai = frame.ambientIntensity;
        glUniform3f(p.ambient, ac.r * ai, ac.g * ai, ac.b * ai);
        glUniform3f(p.fogColor, frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
        // Packs three values into one uniform: an on/off flag in x, then the start and end of the
        // fog.
        glUniform3f(p.fog, frame.fog.enabled ? 1.0f : 0.0f, frame.fog.start, frame.fog.end);
        if (p.boneCount >= 0) glUniform1i(p.boneCount, _boneCount);
    }

    void ApplyBlend(BlendMode blend) {
        switch (blend) {
            case BlendMode::Opaque:
            case BlendMode::Cutout:
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
            case BlendMode::AlphaBlend:
                glEnable(GL_BLEND);
                // Alpha has its own factors so that coverage adds up properly: a source alpha of
                // 0.5 over 0 gives 0.5, whereas GL_SRC_ALPHA as the source factor would give 0.25.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent surfaces are still tested against depth but do not write it, so they
                // cannot hide other transparent surfaces drawn after them.
                glDepthMask(GL_FALSE);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds the colour scaled by its alpha and leaves the alpha already in the
                // framebuffer unchanged.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                glDepthMask(GL_FALSE);
                break;
        }
    }

    void DrawPass(const Frame& frame, const CameraPass& pass, const ResourceIds& ids, RenderStats& stats) {
        const PixelRect& r = pass.rect;
        glViewport(r.x, r.y, r.width, r.height);
        glScissor(r.x, r.y, r.width, r.height);
        // glClear ignores the viewport but obeys the scissor, so a camera that covers part of the
        // screen clears only its own rectangle.
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        // Any other clear mode keeps both colour and depth, so the pass draws on top of what is
        // already there.
        if (pass.camera.clear == ClearMode::Color) {
            const Color& c = pass.camera.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.camera.clear == ClearMode::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        // Lets a later draw at exactly the same depth pass the test, where GL's default, GL_LESS,
        // would reject it.
        glDepthFunc(GL_LEQUAL);

        // The whole pass's instances go up in one upload, and each call then picks its own range.
        // Respecifying the buffer gives it new storage, so the GPU can finish earlier draws from
        // the old contents.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.instances.size() * sizeof(InstanceData)),
                     pass.instances.empty() ? nullptr : pass.instances.data(), GL_STREAM_DRAW);
        // Must come before the index upload: GL_ELEMENT_ARRAY_BUFFER refers to the bound vertex
        // array's index buffer, so with a mesh's array still bound, that mesh's indices would be
        // overwritten.
        glBindVertexArray(_dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.geometry.vertices.size() * sizeof(Vertex)),
                     pass.geometry.vertices.empty() ? nullptr : pass.geometry.vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(pass.geometry.indices.size() * sizeof(uint32_t)),
                     pass.geometry.indices.empty() ? nullptr : pass.geometry.indices.data(), GL_STREAM_DRAW);

        // The camera has changed, so each program needs its pass-wide uniforms again.
        _preparedPrograms.clear();
        glActiveTexture(GL_TEXTURE0);
        // Opaque geometry goes first to fill the depth buffer, which then hides the transparent
        // surfaces behind it. The plan's order within each list is kept.
        for (const DrawCall& call : pass.opaque)
            DrawCallOf(frame, pass, call, ids, stats);
        for (const DrawCall& call : pass.transparent)
            DrawCallOf(frame, pass, call, ids, stats);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    void DrawCallOf(const Frame& frame, const CameraPass& pass, const DrawCall& call, const ResourceIds& ids,
                    RenderStats& stats) {
        const Program* program = ProgramFor(call, ids);
        // Missing programs and meshes are detected before any state for this call is set, so a
        // skipped draw only raises the counter.
        if (!program) {
            ++stats.skippedDraws;
            return;
        }
        const GlMesh* mesh = nullptr;
        if (!call.dynamic) {
            mesh = _meshes.Find(Id::FromKey(ids.Mesh(call.mesh)));
            if (!mesh) {
                ++stats.skippedDraws;
                return;
            }
        }
        UsePassProgram(*program, frame, pass);
        // Sent for every call, since neighbouring calls may share a program but differ in lighting
        // or cutoff.
        glUniform1f(program->lit, call.lit ? 1.0f : 0.0f);
        glUniform1f(program->alphaCutoff, call.alphaCutoff);
        ApplyBlend(call.blend);
        if (call.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(call.texture, ids));
        if (call.dynamic) {
            glBindVertexArray(_dynamicVao);
            // Camera-facing geometry is already in world space: constant identity instance values.
            glVertexAttrib4f(4, 1, 0, 0, 0);
            glVertexAttrib4f(5, 0, 1, 0, 0);
            glVertexAttrib4f(6, 0, 0, 1, 0);
            glVertexAttrib4f(7, 0, 0, 0, 1);
            glVertexAttrib4f(8, 1, 1, 1, 1);
            glVertexAttrib4f(9, 1, 1, 0, 0);
            glVertexAttrib3f(10, 1, 0, 0);
            glVertexAttrib3f(11, 0, 1, 0);
            glVertexAttrib3f(12, 0, 0, 1);
            // For streamed geometry, first and count are measured in indices; for meshes below,
            // the same two fields count instances.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(call.count), GL_UNSIGNED_INT,
                           Offset(call.first * sizeof(uint32_t)));
        } else {
            glBindVertexArray(mesh->vao);
            // Attributes without an enabled array take the current constant value. That value
            // belongs to the context, not to the vertex array, so it is set again for each such
            // draw.
            if (call.skinned && !mesh->skinVbo) {
                // A rigid mesh given a palette follows its first bone.
                glVertexAttribI4ui(kJointsLocation, 0, 0, 0, 0);
                glVertexAttrib4f(kWeightsLocation, 1, 0, 0, 0);
            }
            // The pointers capture the buffer bound at this moment, and DrawPass left the streamed
            // vertex buffer bound.
            glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
            PointInstanceAttributes(call.first);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(call.count));
        }
        ++stats.drawCalls;
    }

    // Draws the two-dimensional geometry over the finished camera passes, across the whole
    // drawable. It sets every state it relies on, because the passes leave scissor, depth test and
    // culling as their last call needed them.
    void DrawScreen(const ScreenGeometry& geometry, ScreenSize screen, const ResourceIds& ids,
                    RenderStats& stats) {
        if (geometry.draws.empty()) return;
        const Program* p = _programs.Find(ProgramId::FromKey(_screenProgram));
        if (!p) return;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, screen.width, screen.height);
        // Without a depth test the order of the draws alone decides what is on top: later ones
        // cover earlier ones.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(p->id);
        glUniform2f(p->screenSize, static_cast<float>(screen.width), static_cast<float>(screen.height));
        // Bound before the uploads so that the index data goes to the screen index buffer.
        glBindVertexArray(_screenVao);
        glBindBuffer(GL_ARRAY_BUFFER, _screenVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(ScreenVertex)),
                     geometry.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint32_t)),
                     geometry.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const ScreenDraw& d : geometry.draws) {
            glBindTexture(GL_TEXTURE_2D, TextureFor(d.texture, ids));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                           Offset(d.firstIndex * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_BLEND);
    }

    GraphicsApi _api;
    std::function<ScreenSize()> _drawableSize;
    HandlePool<Id, GlMesh> _meshes;
    // Meshes and textures share one handle type, so only the method a key is passed to decides
    // which pool is searched.
    HandlePool<Id, GlTexture> _textures;
    HandlePool<ProgramId, Program> _programs;
    // Pool keys, with 0 for a combination that has not been built.
    uint64_t _meshPrograms[Shaders::kMeshFeatureCombinations] = {};  // by Shaders::MeshFeature bits
    bool _failedPrograms[Shaders::kMeshFeatureCombinations] = {};
    uint64_t _screenProgram = 0;
    bool _fog = false;  // of the frame being drawn
    bool _reference = false;
    uint64_t _referenceProgram = 0;
    GLuint _white = 0, _instanceVbo = 0, _boneTexture = 0;
    GLint _boneCount = 0;  // in the frame being drawn
    // Kept between frames so that its memory is reused.
    std::vector<float> _boneTexels;
    GLuint _dynamicVao = 0, _dynamicVbo = 0, _dynamicIbo = 0;
    GLuint _screenVao = 0, _screenVbo = 0, _screenIbo = 0;
    // GL names of the programs that already hold the current pass's uniforms.
    std::vector<GLuint> _preparedPrograms;
};

}  // namespace

// Needs a current GL context. The size callback is kept and called on every Draw and ReadPixels,
// so whatever it captures must outlive the backend. Returns nullptr on failure.
std::unique_ptr<RenderBackend> CreateGlBackend(GraphicsApi api, std::function<ScreenSize()> drawableSize) {
    auto backend = std::make_unique<GlBackend>(api, std::move(drawableSize));
    if (!backend->Init()) {
        Log::Error("Renderer: could not build the built-in shaders and buffers");
        // Leaving here destroys the partly initialised backend, and its destructor frees whatever
        // Init had created.
        return nullptr;
    }
    return backend;
}

}  // namespace Engine::Render
