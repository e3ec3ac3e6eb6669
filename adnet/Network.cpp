/*
 * Simulates an ad network: it records what is asked of it and raises the callbacks later. Loads,
 * shows, clicks and closes queue jobs under mutex_. In Manual mode the jobs wait for ReleaseNext
 * or FailNext; otherwise AdvanceTo, given the current time, raises those that are due. Either way
 * the callbacks go through RunOnWorker with mutex_ released, so handlers can call back into the
 * network, and the calling thread waits until they are done. One full-screen ad at a time occupies
 * showing_, which Progress moves towards its reward and close.
 */
#include "adnet/Network.h"

#include <algorithm>
#include <exception>

#include "adnet/Ads.h"
#include "adnet/Identifiers.h"
#include "engine/core/Debug.h"

namespace adnet {

namespace {

// The network whose callbacks this thread is running, or null. RunOnWorker uses it to spot calls
// made from inside a handler.
thread_local const Network* tlWorkerOf = nullptr;

std::string MessageFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::Internal:
            return "Internal error.";
        case ErrorCode::InvalidRequest:
            return "Invalid request.";
        case ErrorCode::NetworkError:
            return "The network is unreachable.";
        case ErrorCode::NoFill:
            return "No ad to show.";
        case ErrorCode::NotReady:
            return "The ad is not ready to be shown.";
        case ErrorCode::ShowInProgress:
            return "Another full-screen ad is on screen.";
        case ErrorCode::Destroyed:
            return "The ad has been destroyed.";
    }
    return "Unknown error.";
}

std::string Flag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

std::string_view ToString(CallbackKind kind) {
    switch (kind) {
        case CallbackKind::Initialization:
            return "initialization";
        case CallbackKind::Load:
            return "load";
        case CallbackKind::Opened:
            return "opened";
        case CallbackKind::Impression:
            return "impression";
        case CallbackKind::Paid:
            return "paid";
        case CallbackKind::Reward:
            return "reward";
        case CallbackKind::FailedToShow:
            return "failed-to-show";
        case CallbackKind::Closed:
            return "closed";
    }
    return "?";
}

// ---------------------------------------------------------------- mediation partner

void MediationPartner::SetHasUserConsent(bool consent) {
    std::lock_guard lock(network_.mutex_);
    network_.partnerConsent_ = consent;
    network_.journal_.push_back("mediation-consent " + Flag(consent));
}

std::optional<bool> MediationPartner::hasUserConsent() const {
    std::lock_guard lock(network_.mutex_);
    return network_.partnerConsent_;
}

// ---------------------------------------------------------------- lifetime and threads

Network::Network(DeliveryPolicy policy, int workerThreads)
    : policy_(std::move(policy)), random_(policy_.seed) {
#ifdef __EMSCRIPTEN__
    (void)workerThreads;  // no threads to start: RunOnWorker raises on the caller's
#else
    const int n = std::max(1, workerThreads);
    // Every condition variable exists before the first thread starts, since a worker indexes this
    // vector at once and growing it meanwhile would be a data race.
    for (int i = 0; i < n; ++i) workerWake_.push_back(std::make_unique<std::condition_variable>());
    for (int i = 0; i < n; ++i) workers_.emplace_back([this, i] { WorkerLoop(static_cast<size_t>(i)); });
#endif
}

Network::~Network() {
    {
        // Setting the flag under the lock keeps a worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(workerMutex_);
        stopping_ = true;
    }
    for (auto& wake : workerWake_) wake->notify_one();
    for (auto& t : workers_) t.join();
}

void Network::WorkerLoop(size_t index) {
    tlWorkerOf = this;
    std::unique_lock lock(workerMutex_);
    for (;;) {
        workerWake_[index]->wait(lock, [&] { return stopping_ || (hasWork_ && workFor_ == index && work_); });
        if (stopping_) return;
        std::function<void()> fn = std::move(work_);
        work_ = nullptr;
        lock.unlock();
        fn();
        fn = nullptr;
        lock.lock();
        hasWork_ = false;
        workerDone_.notify_all();
    }
}

void Network::RunOnWorker(std::function<void()> fn) {
    // Queueing here would deadlock: the outer caller holds raiseMutex_ until this very handler
    // returns.
    if (tlWorkerOf == this) {  // a handler releasing more: already off the caller's thread
        fn();
        return;
    }
    if (workers_.empty()) {  // a build without threads: the caller's thread stands in for a worker
        // Marks the thread for the length of the call, also when fn throws, so nested calls take
        // the branch above.
        struct Standing {
            explicit Standing(const Network* n) { tlWorkerOf = n; }
            ~Standing() { tlWorkerOf = nullptr; }
        } standing(this);
        fn();
        return;
    }
    // Held until the task is finished, so one task runs at a time and the single slot of work_,
    // workFor_ and hasWork_ is enough. A handler must therefore not wait for another thread that
    // is itself releasing callbacks.
    std::lock_guard serial(raiseMutex_);
    std::unique_lock lock(workerMutex_);
    work_ = std::move(fn);
    workFor_ = nextWorker_++ % workers_.size();
    hasWork_ = true;
    workerWake_[workFor_]->notify_one();
    workerDone_.wait(lock, [&] { return !hasWork_; });
}

// ---------------------------------------------------------------- SDK surface

void Network::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    initializeRequested_ = true;
    journal_.push_back("initialize");
    std::map<std::string, AdapterStatus> adapters;
    for (const auto& [name, state] : policy_.adapters)
        adapters[name] = AdapterStatus{state, state == AdapterState::Ready ? "Ready" : "Not ready", 0};
    Job job;
    job.format = AdFormat::None;
    job.kind = CallbackKind::Initialization;
    // The factor runs from 0.75 to just under 1.25, so a latency of 2 seconds becomes 1.5 to 2.5.
    // In Manual mode the job waits for a release and no number is drawn.
    if (policy_.mode != DeliveryPolicy::Mode::Manual)
        job.due = NowLocked() + policy_.latency * (0.75 + 0.5 * Draw());
    job.run = [onComplete = std::move(onComplete),
               status = InitializationStatus(std::move(adapters))](const std::optional<LoadAdError>&) {
        if (onComplete) onComplete(status);
    };
    Schedule(std::move(job));
}

void Network::SetiOSAppPauseOnBackground(bool pause) {
    std::lock_guard lock(mutex_);
    pauseOnBackground_ = pause;
    journal_.push_back("pause-on-background " + Flag(pause));
}

bool Network::iOSAppPauseOnBackground() const {
    std::lock_guard lock(mutex_);
    return pauseOnBackground_;
}

void Network::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
    ++configurationApplies_;
    journal_.push_back("request-configuration child-directed=" +
                       std::to_string(static_cast<int>(configuration.tagForChildDirectedTreatment)) +
                       " test-devices=" + std::to_string(configuration.testDeviceIds.size()));
}

std::optional<RequestConfiguration> Network::GetRequestConfiguration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

// ---------------------------------------------------------------- clock and policy

void Network::SetClock(std::function<double()> now) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(now);
}

// Call with mutex_ held. Without a clock the time is the one last given to AdvanceTo; a clock must
// run on the same scale as those times, because due times are compared with them.
double Network::NowLocked() const {
    return clock_ ? clock_() : now_;
}

double Network::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

// Capped at the longest time an ad stays up by itself, so a rewarded ad earns its reward before it
// closes on its own.
double Network::WatchSecondsLocked() const {
    return std::min(policy_.watch, DeliveryPolicy::kMaxOnScreen);
}

// A 64-bit draw shifted right by 11 leaves 53 bits, as many as a double holds exactly; scaling by
// 2^-53 gives a number from 0 up to but not including 1.
double Network::Draw() {
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void Network::SetPolicy(const DeliveryPolicy& policy) {
    std::lock_guard lock(mutex_);
    policy_ = policy;
    // Restarts the random stream, so the same policy and the same sequence of calls give the same
    // outcomes. Jobs already queued keep the outcome and due time they were given.
    random_.seed(policy.seed);
}

DeliveryPolicy Network::policy() const {
    std::lock_guard lock(mutex_);
    return policy_;
}

// ---------------------------------------------------------------- scheduling

void Network::Schedule(Job job) {
    // Call with mutex_ held. Ids rise with each job and break ties between equal due times, which
    // keeps callbacks in the order they were queued.
    job.id = ++nextId_;
    jobs_.push_back(std::move(job));
}

// Queues an event of an ad, with mutex_ held by the caller. The target keeps the ad alive until
// then and lets the job be dropped if the ad is destroyed first.
void Network::ScheduleOn(const std::shared_ptr<AdObject>& target, CallbackKind kind, double delay,
                         std::function<void()> run) {
    Job job;
    job.format = target->format();
    job.kind = kind;
    job.unitId = target->unitId();
    job.target = target;
    job.due = NowLocked() + delay;
    job.run = [run = std::move(run)](const std::optional<LoadAdError>&) { run(); };
    Schedule(std::move(job));
}

void Network::SubmitLoad(std::shared_ptr<AdObject> target, const AdRequest& request,
                         const LoadDetails& details, LoadCompletion complete) {
    std::lock_guard lock(mutex_);
    RecordedRequest r;
    r.sequence = requests_.size() + 1;
    r.time = NowLocked();
    r.format = target->format();
    r.unitId = target->unitId();
    r.extras = request.extras();
    r.configuration = configuration_;
    r.mediationConsent = partnerConsent_;
    r.initializeRequested = initializeRequested_;
    r.size = details.size;
    r.position = details.position;
    r.orientation = details.orientation;
    requests_.push_back(r);
    journal_.push_back("load " + std::string(ToString(r.format)) + " " + r.unitId);

    Job job;
    job.format = r.format;
    job.kind = CallbackKind::Load;
    job.unitId = r.unitId;
    job.target = std::move(target);
    job.run = std::move(complete);
    if (details.refused) job.decided = details.refused;
    if (policy_.mode != DeliveryPolicy::Mode::Manual) {
        const double pick = Draw(), jitter = Draw();  // both drawn always: one stream per request
        job.due = r.time + policy_.latency * (0.75 + 0.5 * jitter);
        // The first reason that applies wins: the caller's refusal, an empty identifier, a wrong
        // form, being offline, then the fill rate. With a fill of 0.8 a pick of 0.79 gets an ad
        // and 0.8 does not; as picks stay below 1, a fill of 1 never gives NoFill and a fill of 0
        // always does.
        if (job.decided) {
        } else if (r.unitId.empty()) {
            job.decided = LoadAdError(ErrorCode::InvalidRequest, "The ad unit identifier is empty.");
        } else if (!IsAdUnitId(r.unitId)) {
            job.decided = LoadAdError(ErrorCode::InvalidRequest,
                                      "The ad unit identifier is not in the network's form.");
        } else if (policy_.mode == DeliveryPolicy::Mode::Offline) {
            job.decided = LoadAdError(ErrorCode::NetworkError, MessageFor(ErrorCode::NetworkError));
        } else if (pick >= policy_.fill) {
            job.decided = LoadAdError(ErrorCode::NoFill, MessageFor(ErrorCode::NoFill));
        }
    }
    Schedule(std::move(job));
}

void Network::Present(std::shared_ptr<FullScreenAd> ad) {
    std::lock_guard lock(mutex_);
    // Checked again under the lock, as the ad may have been destroyed since Show looked.
    if (ad->isDestroyed()) return;
    journal_.push_back("show " + std::string(ToString(ad->format())) + " " + ad->unitId());
    std::optional<ErrorCode> refusal;
    // Being unloaded is tested first, so a second Show of the ad on screen is answered with
    // NotReady, unless it was loaded again meanwhile.
    if (!ad->loaded_)
        refusal = ErrorCode::NotReady;
    else if (showing_)
        refusal = ErrorCode::ShowInProgress;
    if (refusal) {
        AdError error(*refusal, MessageFor(*refusal));
        ScheduleOn(ad, CallbackKind::FailedToShow, 0, [ad, error] { ad->RaiseFailedToShow(error); });
        return;
    }
    ad->loaded_ = false;
    showing_ = Showing{ad, NowLocked(), false};
    // Copied now, so a later policy change does not alter what this show pays.
    const AdValue paid = policy_.paidValue;
    // Queued in the order they are to be heard; with equal due times the ids keep it.
    ScheduleOn(ad, CallbackKind::Opened, 0, [ad] { ad->RaiseOpened(); });
    ScheduleOn(ad, CallbackKind::Impression, 0, [ad] { ad->RaiseImpression(); });
    ScheduleOn(ad, CallbackKind::Paid, 0, [ad, paid] { ad->RaisePaid(paid); });
}

// Answers whether the ad is on screen, in which case its destruction waits for the close. The flag
// keeps repeated calls to one journal entry.
bool Network::DeferDestroy(const AdObject& ad) {
    std::lock_guard lock(mutex_);
    if (!showing_ || showing_->ad.get() != &ad) return false;
    if (!showing_->destroyOnClose)
        journal_.push_back("destroy " + std::string(ToString(ad.format())) + " " + ad.unitId());
    showing_->destroyOnClose = true;
    return true;
}

void Network::Note(std::string entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(std::move(entry));
}

void Network::RegisterBanner(const std::shared_ptr<BannerView>& banner) {
    std::lock_guard lock(mutex_);
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(banner);
}

// ---------------------------------------------------------------- the overlay

void Network::CloseLocked() {
    // Needs mutex_ held and an ad showing. The ad is moved out before the reset because the
    // journal and the callback still need it; the slot is then free for another ad, even before
    // this one's Closed callback runs.
    std::shared_ptr<FullScreenAd> ad = std::move(showing_->ad);
    const bool destroy = showing_->destroyOnClose;
    showing_.reset();
    journal_.push_back("close " + std::string(ToString(ad->format())) + " " + ad->unitId());
    ScheduleOn(ad, CallbackKind::Closed, 0, [ad, destroy] {
        ad->RaiseClosed();
        // Comes after the handlers, because a callback whose ad is already destroyed is skipped.
        if (destroy) ad->destroyed_ = true;
    });
}

void Network::Progress(double now) {
    if (!showing_) return;
    Showing& s = *showing_;
    const double shown = now - s.start;
    const bool rewarded = s.ad->format() == AdFormat::Rewarded;
    const double watch = WatchSecondsLocked();
    // The small tolerance absorbs rounding, so a time that falls a hair short of the mark counts
    // as reached. The flag limits it to one reward per show.
    if (rewarded && !s.rewardEarned && shown + 1e-9 >= watch) {
        s.rewardEarned = true;
        auto ad = s.ad;
        const Reward reward = policy_.reward;
        ScheduleOn(ad, CallbackKind::Reward, 0, [ad, reward] { ad->RaiseReward(reward); });
    }
    // A negative autoClose leaves the ad up until CloseOverlay. Otherwise a rewarded ad stays at
    // least for the watch time: with a watch of 5, an autoClose of 2 and a cap above both, it
    // closes at 5 and an interstitial at 2.
    if (policy_.autoClose >= 0) {
        const double closeAt =
            std::min(std::max(policy_.autoClose, rewarded ? watch : 0.0), DeliveryPolicy::kMaxOnScreen);
        // The reward was queued earlier, so it is raised before the close. CloseLocked empties
        // showing_, which s refers into, so s must not be used after this.
        if (shown + 1e-9 >= closeAt && (!rewarded || s.rewardEarned)) CloseLocked();
    }
}

std::optional<Overlay> Network::overlay() const {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    Overlay o;
    o.format = showing_->ad->format();
    o.unitId = showing_->ad->unitId();
    o.secondsShown = NowLocked() - showing_->start;
    o.watchSeconds = o.format == AdFormat::Rewarded ? WatchSecondsLocked() : 0;
    o.rewardEarned = showing_->rewardEarned;
    return o;
}

void Network::CloseOverlay() {
    std::lock_guard lock(mutex_);
    if (!showing_) return;
    Progress(NowLocked());  // a reward earned by now is paid before the close
    // Progress may already have closed the ad, and CloseLocked needs one.
    if (showing_) CloseLocked();
}

std::vector<BannerState> Network::Banners() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerState> out;
    for (const auto& w : banners_) {
        auto b = w.lock();
        if (!b || b->isDestroyed()) continue;
        out.push_back({b->unitId(), b->size(), b->position(), b->isLoaded(), b->isVisible()});
    }
    return out;
}

void Network::ClickBanner(BannerView& banner) {
    std::lock_guard lock(mutex_);
    if (!banner.isVisible()) return;
    auto b = std::static_pointer_cast<BannerView>(banner.shared_from_this());
    ScheduleOn(b, CallbackKind::Opened, 0, [b] { b->OnAdOpening.Raise(b.get(), {}); });
    ScheduleOn(b, CallbackKind::Closed, 0, [b] { b->OnAdClosed.Raise(b.get(), {}); });
}

// ---------------------------------------------------------------- raising

namespace {

// An exception leaving a worker thread would end the program, and one leaving a batch would cost
// the callbacks after it.
void Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("exception in an ad callback: ") + e.what());
    } catch (...) {
        engine::Debug::Log("exception in an ad callback");
    }
}

}  // namespace

void Network::Raise(Job& job, const std::optional<LoadAdError>& outcome) {
    // Capturing by reference works because RunOnWorker returns only after the task has run.
    RunOnWorker([&] { Guarded([&] { job.run(outcome); }); });
}

void Network::AdvanceTo(double now) {
    bool manual;
    {
        std::lock_guard lock(mutex_);
        now_ = now;
        // Runs in Manual mode too: the overlay's reward and close are queued by time, but their
        // callbacks wait for a release.
        Progress(now);
        manual = policy_.mode == DeliveryPolicy::Mode::Manual;
    }
    if (manual) return;
    // Everything due goes to one worker as one ordered batch: a wake-up per frame, not per
    // callback. Callbacks the batch schedules for now form the next batch.
    for (;;) {
        std::vector<Job> batch;
        {
            std::lock_guard lock(mutex_);
            // most frames have nothing due: leave the queue as it is
            if (std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& j) {
                    return j.due <= now || (j.target && j.target->isDestroyed());
                }))
                return;
            std::vector<Job> later;
            for (Job& j : jobs_) {
                if (j.target && j.target->isDestroyed()) continue;
                (j.due <= now ? batch : later).push_back(std::move(j));
            }
            jobs_ = std::move(later);
        }
        if (batch.empty()) return;
        std::sort(batch.begin(), batch.end(),
                  [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
        // mutex_ is free here, so handlers can load, show or destroy. The target is tested again
        // since an earlier callback of the batch may have destroyed it.
        RunOnWorker([&] {
            for (Job& j : batch)
                if (!j.target || !j.target->isDestroyed()) Guarded([&] { j.run(j.decided); });
        });
    }
}

bool Network::Release(std::optional<AdFormat> format, std::optional<ErrorCode> failure) {
    Job job;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(jobs_, [](const Job& j) { return j.target && j.target->isDestroyed(); });
        // Jobs stay in the order queued, so this is the oldest one of the format, whatever its due
        // time.
        auto it = std::find_if(jobs_.begin(), jobs_.end(),
                               [&](const Job& j) { return !format || j.format == *format; });
        if (it == jobs_.end()) return false;
        job = std::move(*it);
        jobs_.erase(it);
    }
    std::optional<LoadAdError> outcome = job.decided;
    if (failure) outcome = LoadAdError(*failure, MessageFor(*failure));
    // Only a load can fail: FailNext on an opened or closed callback raises it as usual.
    if (job.kind != CallbackKind::Load) outcome.reset();
    Raise(job, outcome);
    return true;
}

bool Network::ReleaseNext(std::optional<AdFormat> format) {
    return Release(format, std::nullopt);
}

bool Network::FailNext(std::optional<AdFormat> format, ErrorCode code) {
    return Release(format, code);
}

// Includes callbacks queued by the handlers it runs. If the handler of a single load shows its ad,
// opened, impression and paid follow and the count is 4.
int Network::ReleaseAll() {
    int n = 0;
    while (ReleaseNext()) ++n;
    return n;
}

std::vector<Network::PendingCallback> Network::Pending() const {
    std::lock_guard lock(mutex_);
    std::vector<PendingCallback> out;
    for (const Job& j : jobs_)
        if (!j.target || !j.target->isDestroyed()) out.push_back({j.id, j.format, j.kind, j.unitId, j.due});
    // In Manual mode the queue order is the release order; otherwise due time decides, and the
    // stable sort keeps queue order for ties.
    if (policy_.mode != DeliveryPolicy::Mode::Manual)
        std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.due < b.due; });
    return out;
}

size_t Network::pendingCount(std::optional<AdFormat> format) const {
    size_t n = 0;
    for (const auto& p : Pending()) n += !format || p.format == *format;
    return n;
}

// ---------------------------------------------------------------- inspection

std::vector<RecordedRequest> Network::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> Network::Requests(AdFormat format) const {
    std::vector<RecordedRequest> out;
    for (auto& r : Requests())
        if (r.format == format) out.push_back(r);
    return out;
}

size_t Network::requestCount(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [&](const RecordedRequest& r) { return r.format == format; }));
}

int Network::configurationApplyCount() const {
    std::lock_guard lock(mutex_);
    return configurationApplies_;
}

std::vector<std::string> Network::Journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

void Network::ClearRecords() {
    // Clears just the two records; pending callbacks, the overlay, banners and the count of
    // applied configurations stay. Request numbers start at 1 again, as they come from the size of
    // the list.
    std::lock_guard lock(mutex_);
    requests_.clear();
    journal_.clear();
}

}  // namespace adnet
