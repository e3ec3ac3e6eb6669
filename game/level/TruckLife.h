#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Lighting.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class Light;
class TruckController;
}  // namespace engine

namespace game {

class LevelRoad;

// What makes a truck's look alive: the wheels roll with its speed and the front pair steers with
// its wheel angle, the tail lights glow when it brakes, the headlights light when the scene's
// lamps are on, the stacks smoke with the throttle, the wheels raise dust off the asphalt and
// water splashes when it drives in. The puffs are a small pool of blobs in the world, recycled
// oldest first. Without a TruckController (the garage's trucks) only the lamps follow the scene.
class TruckLife : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TruckLife);
    enum class Puff { Smoke, Dust, Splash };

    // The parts of the look it moves, set by whoever builds the look.
    std::vector<engine::Ref<engine::GameObject>> wheels;  // uprights, front left and right first
    std::vector<engine::Ref<engine::GameObject>> tyres;   // rolling, one in each upright
    std::vector<engine::Ref<engine::Light>> headlights;
    std::vector<engine::Ref<engine::GameObject>> exhausts;  // where the smoke leaves
    engine::Ref<engine::MeshRenderer> tailLights;
    float wheelRadius = 0.5f;
    engine::Vec4 tailColour{0.4f, 0.04f, 0.03f, 1};
    engine::Vec4 brakeColour{1.0f, 0.2f, 0.12f, 1};

    // What it shows.
    float rolled() const { return rolled_; }  // degrees the wheels have turned, forwards positive
    bool braking() const { return braking_; }
    int puffsShowing(Puff kind) const;
    static constexpr int kPoolSize = 48;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& zone) override;

private:
    struct Blob {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::MeshRenderer> renderer;
        Puff kind = Puff::Smoke;
        engine::Vec3 velocity{0, 0, 0};
        engine::Vec4 colour{1, 1, 1, 1};
        float age = 0, life = 0, from = 0, to = 0, gravity = 0;
        bool live = false;
    };
    void Emit(Puff kind, const engine::Vec3& at, const engine::Vec3& velocity);
    void MovePuffs(float dt);
    void Splash();
    bool OffTheRoad();

    engine::Ref<engine::TruckController> controller_;
    engine::Ref<engine::GameObject> pool_;
    engine::Ref<LevelRoad> road_;
    engine::Ref<engine::Environment> environment_;
    int environmentLookups_ = 0;
    std::vector<Blob> blobs_;
    size_t next_ = 0;
    engine::RandomGenerator random_{7};
    engine::Vec3 lastPosition_{0, 0, 0};
    bool placed_ = false;
    float rolled_ = 0;
    bool braking_ = false;
    float smokeDue_ = 0, dustDue_ = 0, roadCheck_ = 0;
    bool offRoad_ = false;
};

}  // namespace game
