/*
 * Builds the same bending, climbing road once as boxes and once as a mesh, and checks with rays
 * and a falling crate that both surfaces lie where the centre line says.
 */
#include <gtest/gtest.h>

#include "engine/physics/RoadColliders.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST(Physics, RoadSurfacesFollowTheirCentreLine) {
    const std::vector<Vec3> line{{0, 0, 0}, {0, 0, 30}, {10, 1, 50}, {30, 2, 60}, {50, 2, 60}, {70, 0, 45}};
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh" : "boxes");
        PhysicsWorld w;
        GameObject* road = w.t.Create("Roads");
        if (mesh)
            CreateRoadMesh(w.t.world(), road, line, 8);
        else
            EXPECT_EQ(CreateRoadBoxes(w.t.world(), road, line, 8).size(), line.size() - 1);
        for (size_t i = 0; i + 1 < line.size(); ++i)
            for (float f = 0; f <= 1.0f; f += 0.125f) {
                const Vec3 p = glm::mix(line[i], line[i + 1], f);
                const Vec3 dir =
                    glm::normalize(Vec3(line[i + 1].x - line[i].x, 0, line[i + 1].z - line[i].z));
                for (float side : {-3.0f, 0.0f, 3.0f}) {
                    // Tries the middle and 3 m to either side, inside the 4 m half width.
                    const Vec3 q = p + glm::cross(kUp, dir) * side;
                    RaycastHit hit;
                    // From 5 m above the line to 5 m below it, so a gap in the surface shows up as
                    // a miss.
                    ASSERT_TRUE(w.physics->Raycast(q + kUp * 5.0f, -kUp, 10, &hit))
                        << i << " " << f << " " << side;
                    EXPECT_NEAR(hit.point.y, p.y, 0.25f) << i << " " << f << " " << side;
                }
            }
        Rigidbody* crate = w.Body("Crate", {0, 2, 5});
        w.t.Advance(2);
        EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    }
}
