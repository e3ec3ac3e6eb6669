#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

// The main menu's four views: each operation shows one camera and hides the other three.
class MainMenuCameraController : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(MainMenuCameraController);
    engine::Ref<engine::GameObject> cam1;
    engine::Ref<engine::GameObject> cam2;
    engine::Ref<engine::GameObject> cam3;
    engine::Ref<engine::GameObject> cam4;

    void firstCamera();
    void secondCamera();
    void thirdCamera();
    void forthCamera();

    const engine::MethodTable& methods() const override;

private:
    void Show(int camera);
};

}  // namespace game
