#pragma once
#include <btBulletDynamicsCommon.h>

// Bullet's own world as an application would set it up with no engine around it: what the
// benchmarks set the engine's physics beside.
struct BareBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};
