#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/ads/Admob.h"
#include "game/ads/AdsPluginScript.h"

namespace game::ads {

// Reads the wrapper's private state.
class AdmobTestAccess {
public:
    static bool initLoaded(const Admob& a) { return a.initLoaded; }
    static bool bannerLoaded(const Admob& a) { return a.bannerLoaded; }
    static bool rewardedLoaded(const Admob& a) { return a.rewardedLoaded; }
    static bool isInterstitialStopped(const Admob& a) { return a.isInterstitialStopped; }
    static bool isRewardedStopped(const Admob& a) { return a.isRewardedStopped; }
    static bool appOpenStopped(const Admob& a) { return a.appOpenStopped; }
    static bool isShowingAd(const Admob& a) { return a.isShowingAd; }
    static float currentTimeScale(const Admob& a) { return a.currentTimeScale; }
    static Admob::BannerType bannerType(const Admob& a) { return a.bannerType; }
    static const std::vector<std::string>& testDevices(const Admob& a) { return a.testDevices; }
    static const std::string& adUnitId(const Admob& a) { return a.AD_UNIT_ID; }
    static const std::shared_ptr<adnet::AppOpenAd>& ad(const Admob& a) { return a.ad; }
    static int32_t appOpenIndex(const Admob& a) { return a.appOpenIndex; }
    static int32_t appOpenFailedToLoadCounter(const Admob& a) { return a.appOpenFailedToLoadCounter; }
};

}  // namespace game::ads

namespace adstest {

using game::ads::Admob;
using game::ads::AdmobTestAccess;
using game::ads::AdsPluginScript;

// A World with a manual ad network and a store; `Wrapper()` adds the facade and wrapper object.
struct AdsWorld {
    explicit AdsWorld(std::shared_ptr<engine::MemoryStore> s = nullptr,
                      adnet::DeliveryPolicy policy = adnet::DeliveryPolicy::Manual(), double step = 0.05)
        : t(step), store(s ? std::move(s) : std::make_shared<engine::MemoryStore>()) {
        AdsPluginScript::userConsent = false;
        t->SetService(std::make_shared<engine::PlayerPrefs>(store));
        net = &adnet::Install(t.world(), policy);
    }

    // The boot object without its boot: GDPRShown is absent, so nothing is initialised.
    void Wrapper() {
        engine::GameObject* o = t.Create("AdsManager");
        facade = o->AddComponent<AdsPluginScript>();
        admob = o->AddComponent<Admob>();
        t.Frame();
    }

    // Network answers (loads fill), then a frame runs their bodies.
    void Deliver() {
        net->ReleaseAll();
        t.Frame();
    }
    void Fill(adnet::AdFormat f) {
        ASSERT_TRUE(net->ReleaseNext(f));
        t.Frame();
    }
    void Fail(adnet::AdFormat f, adnet::ErrorCode code = adnet::ErrorCode::NoFill) {
        ASSERT_TRUE(net->FailNext(f, code));
        t.Frame();
    }
    std::vector<adnet::RecordedRequest> Requests(adnet::AdFormat f) const { return net->Requests(f); }
    // The shows in the journal, in order ("show interstitial <unit>").
    std::vector<std::string> Shows() const {
        std::vector<std::string> out;
        for (auto& e : net->Journal())
            if (e.starts_with("show ")) out.push_back(e);
        return out;
    }

    engine::testing::TestWorld t;
    std::shared_ptr<engine::MemoryStore> store;
    adnet::Network* net = nullptr;
    AdsPluginScript* facade = nullptr;
    Admob* admob = nullptr;
};

// The same world with the facade and wrapper object already added.
struct AdmobWorld : AdsWorld {
    explicit AdmobWorld(adnet::DeliveryPolicy policy = adnet::DeliveryPolicy::Manual())
        : AdsWorld(nullptr, policy) {
        Wrapper();
    }
};

}  // namespace adstest
