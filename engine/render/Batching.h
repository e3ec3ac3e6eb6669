#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Material.h"
#include "engine/render/Culling.h"
#include "engine/render/MeshBuilder.h"

namespace engine::render {

// Appends `part` to `out` as the world sees it: its points and normals through `model`, its texture
// coordinates scaled and offset by `uv` (scale xy, offset zw), the material's `color` baked into the
// vertices it tints (painted ones keep theirs) and its triangles wound back when `model` mirrors.
void AppendPart(MeshData& out, const MeshData& part, const glm::mat4& model, const Vec4& color,
                const Vec4& uv);

// One static renderer as the frame finds it.
struct StaticPiece {
    const Mesh* mesh = nullptr;  // built when its tile is
    uint64_t meshKey = 0;
    glm::mat4 model{1.0f};
    Vec4 color{1, 1, 1, 1};
    Vec4 uv{1, 1, 0, 0};
    std::string texture;
    bool emissive = false;
};

// Static scenery merged into one mesh per texture and look per square tile of the world. Each frame
// hands over the pieces it found; a tile whose pieces changed in any way (moved, recoloured, added,
// gone) is built again, the others are kept as they are.
class StaticBatches {
public:
    explicit StaticBatches(float tileSize = 100, int settleFrames = 10)
        : tileSize_(tileSize), settleFrames_(settleFrames) {}

    struct Tile {
        int x = 0, z = 0;
        auto operator<=>(const Tile&) const = default;
    };
    struct Batch {
        Tile tile;
        std::string texture;
        bool emissive = false;
        MeshData data;
        Bounds bounds;
        uint64_t version = 0;  // new whenever the batch is built again
    };

    // A renderer joins its tile once its piece has stayed the same for `settleFrames` frames:
    // whatever moves or animates stays out and is drawn on its own.
    void Begin();
    // False: `owner`'s piece is not merged (yet) and the caller draws it.
    bool Add(const void* owner, const StaticPiece& piece);
    // The tiles built again this frame.
    std::vector<Tile> End();

    const std::vector<Batch>& batches() const { return batches_; }
    Tile TileOf(const Vec3& p) const;
    size_t pieceCount() const { return pieceCount_; }

private:
    struct TileState {
        std::vector<StaticPiece> pieces;
        uint64_t hash = 0;
        uint64_t builtHash = 0;
        bool built = false;
    };
    void Build(const Tile& tile, const TileState& state);

    struct Owner {
        uint64_t hash = 0;
        uint64_t since = 0;  // the frame it last changed
        uint64_t seen = 0;
    };

    float tileSize_;
    int settleFrames_;
    uint64_t frame_ = 0;
    std::unordered_map<const void*, Owner> owners_;
    std::map<Tile, TileState> tiles_;
    std::vector<Batch> batches_;
    std::unordered_map<uint64_t, MeshData> shapes_;  // by mesh key, while tiles are built
    uint64_t nextVersion_ = 1;
    size_t pieceCount_ = 0;
};

}  // namespace engine::render
