// The yardstick for the windowed game's own costs: about the least an SDL2 + OpenGL 3.3 + Dear
// ImGui program pays to show a comparable picture at 1280x720, a few hundred boxes lit by a sun
// and one line of text in DejaVu Sans.
//   bench_minimal_window [--frames N] [--seconds S]     (one frame when neither is given)
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace {

// Normals go through the plain model matrix although boxes are scaled unevenly. That works because
// each cube normal lies along an axis, so scaling changes its length and not its direction: (0, 1,
// 0) on a box of height 5 becomes (0, 5, 0), and the fragment shader normalizes it.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

// uSun must have unit length and point towards the sun. Faces turned away keep 0.35 of their
// colour; a top face, with the sun set in main, gets 0.35 + 0.65 * 0.81, about 0.88.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec3 uColor;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float light = 0.35 + 0.65 * max(dot(n, uSun), 0.0);
    fragColor = vec4(uColor * light, 1.0);
}
)";

GLuint Shader(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    // The null length array tells GL that the source ends at its terminating zero.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "minimal window: a shader does not compile\n");
    return s;
}

// A unit cube: four corners and one normal per face.
void Cube(std::vector<float>& vertices, std::vector<uint16_t>& indices) {
    const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u is an axis at right angles to n: y for the two x faces, x for the other four.
        const glm::vec3 u = n.x != 0 ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 v = glm::cross(n, u);
        // A vertex is six floats, so this is the number of vertices so far: 0, 4, 8 and so on up
        // to 20.
        const auto first = uint16_t(vertices.size() / 6);
        for (int k = 0; k < 4; ++k) {
            // Bit 0 of k picks the side along u and bit 1 the side along v. For the top face v is
            // (0, 0, -1), so k = 1 gives (0.5, 0.5, 0.5).
            const glm::vec3 p = 0.5f * (n + ((k & 1) ? u : -u) + ((k & 2) ? v : -v));
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        // Two triangles share the diagonal from corner 0 to corner 3. Since u cross v equals n,
        // both run counter-clockwise seen from outside, which face culling in the main loop relies
        // on.
        indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first,
                                       uint16_t(first + 3), uint16_t(first + 2)});
    }
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    double seconds = -1;
    // Arguments are read in pairs, so a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    // When both limits are given, whichever is reached first ends the run.
    if (frames < 0 && seconds < 0) frames = 1;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("minimal window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    const GLuint program = glCreateProgram();
    const GLuint vs = Shader(GL_VERTEX_SHADER, kVertex), fs = Shader(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion; it goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    Cube(vertices, indices);
    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    // The vertex array remembers the attribute layout and the index buffer bound below, so drawing
    // needs only this one bind.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex takes 24 bytes: the position at byte 0, the normal at byte 12. The pointers
    // refer to the array buffer bound at the time of the call.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    const GLint uViewProj = glGetUniformLocation(program, "uViewProj"),
                uModel = glGetUniformLocation(program, "uModel"),
                uColor = glGetUniformLocation(program, "uColor"),
                uSun = glGetUniformLocation(program, "uSun");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing its settings file.
    io.IniFilename = nullptr;
    const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The file is looked for first because ImGui asserts when it cannot load a font file. Without
    // it the built-in font is used.
    ImFont* font = std::filesystem::exists(fontFile) ? io.Fonts->AddFontFromFileTTF(fontFile, 32) : nullptr;
    if (!font) font = io.Fonts->AddFontDefault();
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    // Built once, since the camera stands still and the window is not resizable.
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 500.0f) *
                               glm::lookAt(glm::vec3(0, 18, -30), glm::vec3(0, 0, 20), glm::vec3(0, 1, 0));
    const glm::vec3 sun = glm::normalize(glm::vec3(0.45f, 0.8f, -0.35f));
    // Time starts after the set-up, so --seconds covers only the loop.
    const Uint64 start = SDL_GetPerformanceCounter();
    bool quit = false;
    for (long frame = 0; !quit; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        const double t = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        // Tested before drawing: --frames 3 draws frames 0, 1 and 2, and --frames 0 draws none.
        if ((frames >= 0 && frame >= frames) || (seconds >= 0 && t >= seconds)) break;

        glViewport(0, 0, 1280, 720);
        glClearColor(0.5f, 0.65f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Set anew each frame, because both states are switched off again before the text.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glUseProgram(program);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(uSun, 1, &sun[0]);
        glBindVertexArray(vao);
        for (int i = 0; i < 400; ++i) {  // a field of 20 x 20 boxes of varied heights, slowly turning
            // x runs from -28.5 to 28.5 and z from 0 to 57. Heights are 1 to 5: box 0 is 1 high,
            // box 1 is 5, box 2 is 4.
            const float x = float(i % 20) * 3 - 28.5f, z = float(i / 20) * 3, h = 1 + float((i * 7919) % 5);
            // Applied from the inside out: scale, turn, then move, with h / 2 putting the base at
            // y = 0. A base of 1.6 has a diagonal of about 2.3, less than the spacing of 3, so
            // turning boxes do not touch.
            const glm::mat4 model =
                glm::scale(glm::rotate(glm::translate(glm::mat4(1), glm::vec3(x, h / 2, z)),
                                       float(t) + float(i), glm::vec3(0, 1, 0)),
                           glm::vec3(1.6f, h, 1.6f));
            const glm::vec3 color(0.3f + float(i % 3) * 0.25f, 0.4f + float(i % 5) * 0.1f, 0.6f);
            glUniformMatrix4fv(uModel, 1, GL_FALSE, &model[0][0]);
            glUniform3fv(uColor, 1, &color[0]);
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);

        // The backends go first: the SDL one supplies the window size and frame time that
        // ImGui::NewFrame uses.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // The background list takes text without an ImGui window being opened.
        ImGui::GetBackgroundDrawList()->AddText(font, 32, ImVec2(40, 40), IM_COL32(255, 255, 255, 255),
                                                "A line of text over a field of boxes");
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }

    // The GL objects are released while their context still exists, then the context, the window
    // and SDL itself.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
