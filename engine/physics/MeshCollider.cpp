#include "engine/physics/MeshCollider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++revision_;
}

void MeshCollider::OnEnable() {
    if (auto* s = world().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void MeshCollider::OnDisable() {
    if (system_) system_->Unregister(*this);
}

MeshCollider::~MeshCollider() {
    if (rec_ && system_) system_->Unregister(*this);
}

}  // namespace engine
