#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "adnet/Executor.h"
#include "adnet/Policy.h"
#include "adnet/Types.h"

namespace adnet {

class AdObject;
class BannerView;
class FullScreenAd;

// What went out with one request, for tests and QA.
struct RecordedRequest {
    uint64_t sequence = 0;
    double time = 0;  // the network's clock when it was made
    AdFormat format = AdFormat::None;
    std::string unitId;
    std::map<std::string, std::string> extras;
    std::optional<RequestConfiguration> configuration;  // in force; none before the first is applied
    std::optional<bool> mediationConsent;               // the partner's consent in force
    bool initializeRequested = false;                   // Initialize had been asked for
    AdSize size;                                        // banners
    AdPosition position = AdPosition::Top;              // banners
    std::optional<ScreenOrientation> orientation;       // app-open loads
};

// What a renderer draws for the full-screen ad on screen, with a close button.
struct Overlay {
    AdFormat format = AdFormat::None;
    std::string unitId;
    double secondsShown = 0;  // on the network's clock
    double watchSeconds = 0;  // rewarded: time to the reward; 0 otherwise
    bool rewardEarned = false;
};

struct BannerState {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = false;
};

// The kinds of callback waiting to be raised.
enum class CallbackKind { Initialization, Load, Opened, Impression, Paid, Reward, FailedToShow, Closed };
std::string_view ToString(CallbackKind kind);

// The mediation partner network's own privacy setting.
class MediationPartner {
public:
    void SetHasUserConsent(bool consent);
    std::optional<bool> hasUserConsent() const;

private:
    friend class Network;
    explicit MediationPartner(class Network& n) : network_(n) {}
    class Network& network_;
};

// The stand-in ad network of one World. Game code calls it on the main thread; it raises its
// callbacks on its own worker threads, one at a time and in (due time, request order), when the
// frame loop hands it the time (AdvanceTo) or a test releases them (manual mode). With no worker
// threads (the browser's build, which has none) the same callbacks in the same order are raised
// on the thread that hands it the time or releases them: the frame's, at its end. Ad objects
// keep a reference to it, so it outlives them (the World destroys its services last).
class Network {
public:
#ifdef __EMSCRIPTEN__
    static constexpr int kDefaultWorkerThreads = 0;
#else
    static constexpr int kDefaultWorkerThreads = 3;
#endif

    explicit Network(DeliveryPolicy policy = {}, int workerThreads = kDefaultWorkerThreads);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // ---- the SDK surface ----
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    void SetiOSAppPauseOnBackground(bool pause);
    bool iOSAppPauseOnBackground() const;
    // Process-wide: every later request carries it.
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    std::optional<RequestConfiguration> GetRequestConfiguration() const;
    MediationPartner& mediationPartner() {
        return partner_;
    }
    MainThreadExecutor& executor() {
        return executor_;
    }

    // ---- the frame loop ----
    // Where "now" comes from between frames (the World's unscaled time).
    void SetClock(std::function<double()> now);
    double Now() const;
    // Moves on-screen ads along and raises every callback due by `now`; returns when all are raised.
    void AdvanceTo(double now);

    // ---- delivery ----
    void SetPolicy(const DeliveryPolicy& policy);  // restarts the random sequence
    DeliveryPolicy policy() const;

    struct PendingCallback {
        uint64_t id = 0;
        AdFormat format = AdFormat::None;
        CallbackKind kind = CallbackKind::Load;
        std::string unitId;
        double due = 0;  // automatic modes
    };
    std::vector<PendingCallback> Pending() const;
    size_t pendingCount(std::optional<AdFormat> format = std::nullopt) const;
    // Manual mode (works in every mode): raises the oldest pending callback, of `format` when
    // given. A load fills; FailNext makes it fail with `code` instead. False when none waits.
    bool ReleaseNext(std::optional<AdFormat> format = std::nullopt);
    bool FailNext(std::optional<AdFormat> format = std::nullopt, ErrorCode code = ErrorCode::NoFill);
    // Releases until nothing waits, including callbacks the released ones cause; loads fill.
    int ReleaseAll();

    // ---- what the player sees and does ----
    std::optional<Overlay> overlay() const;
    void CloseOverlay();  // the close button; a rewarded ad closed before its watch time pays nothing
    std::vector<BannerState> Banners() const;
    void ClickBanner(BannerView& banner);  // opened, then closed when the player returns

    // ---- inspection ----
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(AdFormat format) const;
    size_t requestCount(AdFormat format) const;
    int configurationApplyCount() const;
    std::vector<std::string> Journal() const;  // the SDK calls made, in order
    void ClearRecords();

    // ---- used by the ad objects ----
    struct LoadDetails {
        AdSize size;
        AdPosition position = AdPosition::Top;
        std::optional<ScreenOrientation> orientation;
        std::optional<LoadAdError> refused;  // fails in every mode, the manual one included
    };
    using LoadCompletion = std::function<void(const std::optional<LoadAdError>&)>;
    void SubmitLoad(std::shared_ptr<AdObject> target, const AdRequest& request, const LoadDetails& details,
                    LoadCompletion complete);
    void Present(std::shared_ptr<FullScreenAd> ad);
    // An ad destroyed while on screen stays up until it closes, and is destroyed then: the
    // player keeps the ad (and a reward) they are watching. True when it was deferred.
    bool DeferDestroy(const AdObject& ad);
    void Note(std::string entry);
    void RegisterBanner(const std::shared_ptr<BannerView>& banner);

private:
    struct Job {
        uint64_t id = 0;
        double due = 0;
        AdFormat format = AdFormat::None;
        CallbackKind kind = CallbackKind::Load;
        std::string unitId;
        std::shared_ptr<AdObject> target;    // dropped unraised when destroyed
        std::optional<LoadAdError> decided;  // automatic loads: failure chosen at request time
        LoadCompletion run;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        double start = 0;
        bool rewardEarned = false;
        bool destroyOnClose = false;
    };

    double NowLocked() const;
    double WatchSecondsLocked() const;  // a rewarded ad's time to its reward
    double Draw();                      // uniform [0, 1), from the seeded sequence
    void Schedule(Job job);
    void ScheduleOn(const std::shared_ptr<AdObject>& target, CallbackKind kind, double delay,
                    std::function<void()> run);
    void CloseLocked();
    void Progress(double now);
    bool Release(std::optional<AdFormat> format, std::optional<ErrorCode> failure);
    void Raise(Job& job, const std::optional<LoadAdError>& outcome);
    void RunOnWorker(std::function<void()> fn);
    void WorkerLoop(size_t index);

    mutable std::mutex mutex_;
    DeliveryPolicy policy_;
    std::mt19937_64 random_;
    std::function<double()> clock_;
    double now_ = 0;
    uint64_t nextId_ = 0;
    std::vector<Job> jobs_;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::optional<RequestConfiguration> configuration_;
    int configurationApplies_ = 0;
    bool pauseOnBackground_ = false;
    bool initializeRequested_ = false;
    std::optional<bool> partnerConsent_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::string> journal_;

    MediationPartner partner_{*this};
    MainThreadExecutor executor_;

    // One callback at a time goes to a worker, round robin, and the caller waits for it: the
    // order of raises is the order of the jobs, whatever the threads do.
    std::mutex raiseMutex_;
    std::mutex workerMutex_;
    std::condition_variable workerDone_;
    std::vector<std::unique_ptr<std::condition_variable>> workerWake_;  // one each: wake only the one chosen
    std::function<void()> work_;
    size_t workFor_ = 0;
    bool hasWork_ = false;
    bool stopping_ = false;
    size_t nextWorker_ = 0;
    std::vector<std::thread> workers_;

    friend class MediationPartner;
};

}  // namespace adnet
