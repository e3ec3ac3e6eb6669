/*
 * Merges static pieces into one mesh per tile, texture and emissive flag, and keeps finished
 * meshes from frame to frame. A frame runs Begin, then Add for the pieces found, then End. Add
 * files a settled piece under its tile and folds its hash into the tile's; End calls Build where
 * that hash differs from the one last built. Build makes shapes with BuildMesh, keeps them by mesh
 * key until End clears them, and bakes them in through AppendPart.
 */
#include "engine/render/Batching.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

namespace {

// The result depends on the order of the values, so the same pieces added in another order give a
// tile a different hash and a rebuild.
uint64_t Mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

uint64_t MixFloats(uint64_t h, const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t u;
        std::memcpy(&u, &f[i], sizeof u);
        h = Mix(h, u);
    }
    return h;
}

// Floats are hashed by their bits, so the smallest change counts. The mesh pointer is left out:
// meshKey alone stands for the shape.
uint64_t PieceHash(const StaticPiece& p) {
    uint64_t h = Mix(p.meshKey, p.emissive);
    h = MixFloats(h, &p.model[0][0], 16);
    h = MixFloats(h, &p.color[0], 4);
    h = MixFloats(h, &p.uv[0], 4);
    return Mix(h, std::hash<std::string>{}(p.texture));
}

}  // namespace

void AppendPart(MeshData& out, const MeshData& part, const glm::mat4& model, const Vec4& color,
                const Vec4& uv) {
    const auto base = uint32_t(out.vertices.size());
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale, where
    // the model matrix itself would tilt them.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    out.vertices.reserve(out.vertices.size() + part.vertices.size());
    for (const Vertex& v : part.vertices) {
        Vertex w = v;
        w.position = Vec3(model * Vec4(v.position, 1));
        const Vec3 n = normalMat * v.normal;
        w.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : v.normal;
        w.uv = v.uv * Vec2(uv.x, uv.y) + Vec2(uv.z, uv.w);
        // painted vertices are drawn as they are; the others carry the material's tint
        if (v.color.a < 0.5f) w.color = Vec4(Vec3(v.color) * Vec3(color), v.color.a);
        out.vertices.push_back(w);
    }
    // A mirroring matrix has a negative determinant and turns triangles inside out, so 0 1 2 is
    // written as 0 2 1.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    out.indices.reserve(out.indices.size() + part.indices.size());
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        out.indices.push_back(base + part.indices[i]);
        out.indices.push_back(base + part.indices[i + (mirrored ? 2 : 1)]);
        out.indices.push_back(base + part.indices[i + (mirrored ? 1 : 2)]);
    }
}

StaticBatches::Tile StaticBatches::TileOf(const Vec3& p) const {
    // Floor, not a cast: with tiles of 100, x = -5 belongs to tile -1, while truncation would put
    // it in tile 0 beside x = 5.
    return {int(std::floor(p.x / tileSize_)), int(std::floor(p.z / tileSize_))};
}

void StaticBatches::Begin() {
    ++frame_;
    for (auto& [tile, state] : tiles_) {
        state.pieces.clear();
        state.hash = 0;
    }
    pieceCount_ = 0;
}

bool StaticBatches::Add(const void* owner, const StaticPiece& piece) {
    const uint64_t hash = PieceHash(piece);
    auto [it, fresh] = owners_.try_emplace(owner, Owner{hash, frame_, frame_});
    Owner& o = it->second;
    // A changed hash or a skipped frame restarts the wait. With settleFrames 10, a piece first
    // seen in frame 5 is refused until frame 15.
    if (!fresh && (o.hash != hash || o.seen + 1 < frame_)) {
        o.hash = hash;
        o.since = frame_;
    }
    o.seen = frame_;
    if (frame_ - o.since < uint64_t(std::max(settleFrames_, 0))) return false;
    // The tile comes from the model's translation alone, so a large piece may reach past its
    // tile's edges.
    TileState& state = tiles_[TileOf(Vec3(piece.model[3]))];
    state.pieces.push_back(piece);
    state.hash = Mix(state.hash, hash);
    ++pieceCount_;
    return true;
}

std::vector<StaticBatches::Tile> StaticBatches::End() {
    std::vector<Tile> rebuilt;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        TileState& state = it->second;
        const bool changed = !state.built || state.hash != state.builtHash;
        if (changed) {
            rebuilt.push_back(it->first);
            Build(it->first, state);
            state.builtHash = state.hash;
            state.built = true;
        }
        // An emptied tile goes after the comparison above, so that Build has already dropped its
        // batches and the caller has been told.
        if (state.pieces.empty())
            it = tiles_.erase(it);
        else
            ++it;
    }
    shapes_.clear();
    std::erase_if(owners_, [&](const auto& o) { return o.second.seen != frame_; });
    return rebuilt;
}

void StaticBatches::Build(const Tile& tile, const TileState& state) {
    std::erase_if(batches_, [&](const Batch& b) { return b.tile == tile; });
    // Holds indices, not pointers, since push_back may move the batches. They start after the
    // erase above, which shifts the batches that remain.
    std::map<std::pair<std::string, bool>, size_t> slot;
    for (const StaticPiece& p : state.pieces) {
        const auto key = std::make_pair(p.texture, p.emissive);
        auto at = slot.find(key);
        if (at == slot.end()) {
            at = slot.emplace(key, batches_.size()).first;
            batches_.push_back({.tile = tile, .texture = p.texture, .emissive = p.emissive});
            batches_.back().version = nextVersion_++;
        }
        auto shape = shapes_.find(p.meshKey);
        if (shape == shapes_.end()) shape = shapes_.emplace(p.meshKey, BuildMesh(*p.mesh)).first;
        Batch& b = batches_[at->second];
        const size_t first = b.data.vertices.size();
        AppendPart(b.data, shape->second, p.model, p.color, p.uv);
        for (size_t i = first; i < b.data.vertices.size(); ++i) b.bounds.Add(b.data.vertices[i].position);
    }
}

}  // namespace engine::render
