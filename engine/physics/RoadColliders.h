#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class MeshCollider;
class World;

// Static road surfaces along a centre line whose points lie on the road's top surface, given in
// the parent's space (world space without a parent).
//
// Boxes: one object with a BoxCollider per segment, `thickness` deep, lengthened at bends just
// enough to close the outer corner. Named "Road 0", "Road 1", ...
std::vector<GameObject*> CreateRoadBoxes(World& world, GameObject* parent,
                                         const std::vector<Vec3>& centreLine, float width,
                                         float thickness = 0.5f);
// Mesh: one object "Road" with a MeshCollider ribbon, mitred at the joins.
MeshCollider* CreateRoadMesh(World& world, GameObject* parent, const std::vector<Vec3>& centreLine,
                             float width);

}  // namespace engine
