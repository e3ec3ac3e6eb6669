/*
 * Declares native ads, which the game draws with its own widgets, and the loader that requests
 * them. A Builder makes an AdLoader, LoadAd asks the network, and a success arrives through
 * OnNativeAdLoaded as a shared NativeAd. The game reads the texts and texture names from it and
 * registers the objects that show them. The content is fixed at construction, while the
 * registrations can grow later and are guarded by a mutex.
 */
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adnet/Ads.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace adnet {

// A delivered native ad: its assets, and the game's widgets registered to take its touches.
class NativeAd {
public:
    enum class Asset {
        IconImage,
        AdChoicesLogo,
        HeadlineText,
        BodyText,
        AdvertiserText,
        StoreText,
        CallToActionText
    };

    struct Content {
        std::string headline, advertiser, store, body, callToAction;
        std::string iconTexture, adChoicesTexture;  // texture names a RawImage can show
    };
    explicit NativeAd(Content content) : content_(std::move(content)) {}

    // The getters return references into the ad, valid as long as it lives; they take no lock, as
    // nothing changes content_ after construction.
    const std::string& GetHeadlineText() const { return content_.headline; }
    const std::string& GetAdvertiserText() const { return content_.advertiser; }
    const std::string& GetStore() const { return content_.store; }
    const std::string& GetBodyText() const { return content_.body; }
    const std::string& GetCallToActionText() const { return content_.callToAction; }
    const std::string& GetIconTexture() const { return content_.iconTexture; }
    const std::string& GetAdChoicesLogoTexture() const { return content_.adChoicesTexture; }

    // False when there is no object to register.
    bool RegisterIconImageGameObject(engine::GameObject* object) {
        return Register(Asset::IconImage, object);
    }
    bool RegisterAdChoicesLogoGameObject(engine::GameObject* object) {
        return Register(Asset::AdChoicesLogo, object);
    }
    bool RegisterHeadlineTextGameObject(engine::GameObject* object) {
        return Register(Asset::HeadlineText, object);
    }
    bool RegisterBodyTextGameObject(engine::GameObject* object) { return Register(Asset::BodyText, object); }
    bool RegisterAdvertiserTextGameObject(engine::GameObject* object) {
        return Register(Asset::AdvertiserText, object);
    }
    bool RegisterStoreGameObject(engine::GameObject* object) { return Register(Asset::StoreText, object); }

    // One registered object and the asset it shows. Registering the same asset again adds a second
    // entry and does not replace the first.
    struct Registration {
        Asset asset;
        engine::Ref<engine::GameObject> object;
    };
    // A copy taken under the lock, so the caller can walk it while others register.
    std::vector<Registration> registrations() const;

private:
    bool Register(Asset asset, engine::GameObject* object);

    Content content_;
    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
};

struct NativeAdEventArgs : EventArgs {
    // Shared, so a handler can keep the ad beyond the event.
    std::shared_ptr<NativeAd> nativeAd;
};

// Requests native ads for one unit. A loader built without ForNativeAd asks for nothing and
// fails every load as an invalid request.
class AdLoader : public AdObject {
public:
    // Holds a reference to the network, which must outlive the builder and its loaders. Build
    // leaves the builder as it is, so calling it twice gives two separate loaders.
    class Builder {
    public:
        Builder(Network& network, std::string unitId) : network_(network), unitId_(std::move(unitId)) {}
        Builder& ForNativeAd() {
            native_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> Build() const;

    private:
        Network& network_;
        std::string unitId_;
        bool native_ = false;
    };

    AdLoader(Network& network, std::string unitId, bool native);

    EventHandler<NativeAdEventArgs> OnNativeAdLoaded;
    EventHandler<AdFailedToLoadEventArgs> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    bool forNativeAds() const { return native_; }

    // What the stand-in delivers.
    static NativeAd::Content TestContent();

private:
    bool native_;
};

}  // namespace adnet
