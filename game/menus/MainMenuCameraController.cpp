/*
 * Switches between four camera objects by activating one and deactivating the rest, with a named
 * method for each so that it can be called by name.
 */
#include "game/menus/MainMenuCameraController.h"

namespace game {

// `camera` counts from 0, so forthCamera passes 3. Unset references are skipped, and a number
// outside 0 to 3 would switch all the cameras off.
void MainMenuCameraController::Show(int camera) {
    const engine::Ref<engine::GameObject>* cams[] = {&cam1, &cam2, &cam3, &cam4};
    for (int i = 0; i < 4; ++i)
        if (engine::GameObject* c = cams[i]->get()) c->SetActive(i == camera);
}

void MainMenuCameraController::firstCamera() {
    Show(0);
}
void MainMenuCameraController::secondCamera() {
    Show(1);
}
void MainMenuCameraController::thirdCamera() {
    Show(2);
}
void MainMenuCameraController::forthCamera() {
    Show(3);
}

const engine::MethodTable& MainMenuCameraController::methods() const {
    using C = MainMenuCameraController;
    static const auto table = engine::MethodTable::Of<C>({
        {"firstCamera", &C::firstCamera},
        {"secondCamera", &C::secondCamera},
        {"thirdCamera", &C::thirdCamera},
        {"forthCamera", &C::forthCamera},
    });
    return table;
}

}  // namespace game
