#include "engine/render/UiFonts.h"

#include <imgui.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/Gl.h"

namespace engine::render {

namespace {

const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const ImWchar kEveryGlyph[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190, 0x21FF, 0};
const ImWchar kLatin1[] = {0x0020, 0x00FF, 0};

// The file in a buffer of ImGui's allocator, for an atlas to own; null when it cannot be read.
char* ReadFont(const char* path, int& size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    size = in ? int(in.tellg()) : 0;
    if (size <= 0) return nullptr;
    auto* bytes = static_cast<char*>(IM_ALLOC(size_t(size)));
    in.seekg(0);
    if (in.read(bytes, size)) return bytes;
    IM_FREE(bytes);
    return nullptr;
}

// Every size reads the one copy of the file, which the atlas frees once: it would copy the file
// for each size it was not given to own.
bool AddFace(ImFontAtlas& atlas, const char* path, const FaceBake& bake, std::vector<ImFont*>& out) {
    int bytes = 0;
    char* ttf = ReadFont(path, bytes);
    if (!ttf) return false;
    const int first = atlas.ConfigData.Size;
    for (size_t i = 0; i < bake.sizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;  // drawn at its own size, every glyph lands on whole pixels
        out.push_back(atlas.AddFontFromMemoryTTF(ttf, bytes, bake.sizes[i], &cfg,
                                                 i == bake.full ? kEveryGlyph : kLatin1));
    }
    for (int i = first + 1; i < atlas.ConfigData.Size; ++i) atlas.ConfigData[i].FontDataOwnedByAtlas = false;
    return true;
}

// Gives `to` the glyphs it lacks from the same face at another size, drawn from that one's pixels.
void Borrow(ImFont& to, const ImFont& from) {
    if (&to == &from) return;
    const float k = to.FontSize / from.FontSize;
    for (const ImFontGlyph& g : from.Glyphs) {
        const auto c = static_cast<ImWchar>(g.Codepoint);
        if (!to.FindGlyphNoFallback(c))
            to.AddGlyph(nullptr, c, g.X0 * k, g.Y0 * k, g.X1 * k, g.Y1 * k, g.U0, g.V0, g.U1, g.V1,
                        g.AdvanceX * k);
    }
    to.BuildLookupTable();
}

}  // namespace

UiFonts::UiFonts(float scale) : atlas_(std::make_unique<ImFontAtlas>()), scale_(scale) {
    atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    sizes_ = BakeFor(scale);
    if (AddFace(*atlas_, kRegularFont, sizes_.regular, regular_))
        AddFace(*atlas_, kBoldFont, sizes_.bold, bold_);
    dejaVu_ = !regular_.empty();
    // the desktop's library has a small font of its own; the web build's copy has none
    if (regular_.empty()) {
        if (ImFont* builtIn = atlas_->AddFontDefault()) {
            regular_.push_back(builtIn);
            sizes_.regular = {{builtIn->FontSize}, 0};
        } else {
            Debug::Warn(std::string("no font to draw the interface's text: ") + kRegularFont + " is missing");
        }
    }
    if (bold_.empty()) {
        bold_ = regular_;
        sizes_.bold = sizes_.regular;
    }
    unsigned char* pixels = nullptr;
    atlas_->GetTexDataAsAlpha8(&pixels, &stats_.width, &stats_.height);
    for (ImFont* f : regular_) Borrow(*f, *regular_[sizes_.regular.full]);
    if (bold_ != regular_)
        for (ImFont* f : bold_) Borrow(*f, *bold_[sizes_.bold.full]);
    atlas_->ClearInputData();
    stats_.scale = scale;
    stats_.channels = 1;
    stats_.fonts = atlas_->Fonts.Size;
    stats_.pixelsKeptOnCpu = true;
}

UiFonts::~UiFonts() {
    if (texture_) glDeleteTextures(1, &texture_);
}

std::future<std::unique_ptr<UiFonts>> UiFonts::BakeAsync(float scale) {
    // a page has no threads: there the fonts bake when they are taken
    constexpr auto launch = kGlEs ? std::launch::deferred : std::launch::async;
    return std::async(launch, [scale] { return std::make_unique<UiFonts>(scale); });
}

void UiFonts::Upload() {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_->GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    {
        // WebGL has no swizzle: the driver gets the white pixels with their coverage as alpha
        std::vector<uint32_t> rgba(size_t(w) * size_t(h));
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = 0x00FFFFFFu | (uint32_t(pixels[i]) << 24);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
#else
    {
        // read as white with the coverage as alpha, which is what ImGui's four-channel atlas holds
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlas_->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)));
    atlas_->ClearTexData();
    stats_.pixelsKeptOnCpu = atlas_->TexPixelsAlpha8 != nullptr || atlas_->TexPixelsRGBA32 != nullptr;
}

ImFont* UiFonts::Pick(bool bold, float px) const {
    return bold ? bold_[BakedSizeFor(sizes_.bold.sizes, px)]
                : regular_[BakedSizeFor(sizes_.regular.sizes, px)];
}

}  // namespace engine::render
