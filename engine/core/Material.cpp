/*
 * Hands out geometry ids, keeps texture offsets by property name, and gives a renderer its private
 * material on first request.
 */
#include "engine/core/Material.h"

#include <atomic>

namespace engine {

uint64_t MeshGeometry::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    // Unlike the setter's operator[], find adds no slot when a name is merely read.
    auto it = textures.find(property);
    return it == textures.end() ? Vec2(0, 0) : it->second.offset;
}

void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
    textures[property].offset = offset;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        // The copy replaces sharedMaterial, so both ways of access then reach it.
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

}  // namespace engine
