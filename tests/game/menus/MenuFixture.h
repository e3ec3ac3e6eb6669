#pragma once
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/common/AudioControlls.h"
#include "game/progress/ProgressKeys.h"

// A world whose scene 0 is the screen under test, followed by the scenes the menus load
// (each holding one object named after it), so a started load can be seen to arrive.
struct MenuStage {
    engine::testing::TestWorld t;
    game::AudioControlls* sounds = nullptr;
    engine::AudioSource* click = nullptr;
    engine::AudioSource* play = nullptr;
    engine::AudioSource* truckSelect = nullptr;

    explicit MenuStage(std::function<void(MenuStage&)> build) {
        t->RegisterScene({"Screen", [this, build](engine::World&) {
                              BuildSounds();
                              build(*this);
                          }});
        for (const char* name : {"Main Menu", "Truck Selection", "Levels selection", "Game Play"})
            t->RegisterScene({name, [n = std::string(name)](engine::World& w) { w.CreateObject(n); }});
    }

    // Builds the screen; its objects wake and enable as the scene opens.
    void Open() { t->LoadSceneNow(0); }

    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        return t.Create(name, parent);
    }
    engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = t.Create(name, parent);
        o->SetActive(false);
        return o;
    }
    engine::Text* TextOn(const std::string& name, const std::string& text = "") {
        auto* label = t.Create(name)->AddComponent<engine::Text>();
        label->text = text;
        return label;
    }
    engine::Slider* Bar() {
        auto* bar = t.Create("LoadingBar")->AddComponent<engine::Slider>();
        bar->wholeNumbers = true;
        bar->SetRange(0, 100);
        return bar;
    }

    std::string scene() const { return const_cast<MenuStage*>(this)->t->activeScene().name; }
    // Runs frames until `name` is the active scene; false when it does not arrive in 5 s.
    bool Arrives(const std::string& name) {
        return t.RunUntil([&] { return t->activeScene().name == name; }, 5);
    }

    static engine::PlayerPrefs& prefs() { return engine::Prefs(); }

private:
    void BuildSounds() {
        engine::GameObject* o = t.Create("SoundPlayer");
        o->AddComponent<engine::AudioSource>();
        sounds = o->AddComponent<game::AudioControlls>();
        click = o->AddComponent<engine::AudioSource>();
        play = o->AddComponent<engine::AudioSource>();
        truckSelect = o->AddComponent<engine::AudioSource>();
        sounds->clickClip = click;
        sounds->playClip = play;
        sounds->truckselectbtn = truckSelect;
    }
};
