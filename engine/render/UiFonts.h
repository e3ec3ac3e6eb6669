#pragma once
#include <future>
#include <memory>
#include <vector>

#include "engine/render/TextSizes.h"

struct ImFont;
struct ImFontAtlas;

namespace engine::render {

// The interface's font texture as it stands.
struct FontAtlasStats {
    float scale = 0;  // window pixels per reference unit it was baked for
    int width = 0, height = 0;
    int channels = 0;
    int fonts = 0;                 // faces times sizes
    bool pixelsKeptOnCpu = false;  // a copy beside the driver's
};

// DejaVu Sans and its bold (or ImGui's own font when they are missing) at the interface's text
// sizes for one canvas scale, in one ImGui atlas.
class UiFonts {
public:
    // Rasterises on the calling thread; needs neither an ImGui context nor OpenGL.
    explicit UiFonts(float scale);
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // The same on a worker thread, while the window is being made: no ImGui context may exist
    // until the result has been taken.
    static std::future<std::unique_ptr<UiFonts>> BakeAsync(float scale);

    // Hands the pixels to the driver as a texture of one channel (the GL context must be
    // current) and lets go of them.
    void Upload();

    // The face and size that draw a text of `px` window pixels.
    ImFont* Pick(bool bold, float px) const;
    ImFontAtlas* atlas() const { return atlas_.get(); }
    float scale() const { return scale_; }
    bool dejaVu() const { return dejaVu_; }
    const FontAtlasStats& stats() const { return stats_; }

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<ImFont*> regular_, bold_;
    TextBake sizes_;
    float scale_;
    bool dejaVu_ = false;
    unsigned texture_ = 0;
    FontAtlasStats stats_;
};

}  // namespace engine::render
