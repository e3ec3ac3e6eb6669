#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

struct CoroutineRecord {
    CoroutineId id = 0;
    Ref<Behaviour> owner;
    Behaviour* ownerRaw = nullptr;
    std::vector<Routine::Handle> stack;  // innermost routine last
    bool running = false;
    bool stopped = false;
    class Scheduler* scheduler = nullptr;
    // The owner's other routines, in the order they started; out of the list once stopped.
    CoroutineRecord* prevOfOwner = nullptr;
    CoroutineRecord* nextOfOwner = nullptr;
    bool listed = false;
};

// Delayed calls by name and coroutine resumption. Pending work sits in min-heaps keyed by
// (due time, sequence number): FIFO among equal due times, O(log n) per item, and a frame with
// nothing due costs a look at the heap tops.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Clock readings for the current frame, set by the World before the routine phase.
    void SetNow(double gameTime, double realTime, uint64_t frame) {
        gameNow_ = gameTime;
        realNow_ = realTime;
        frame_ = frame;
    }

    void Invoke(Behaviour& owner, const std::string& name, double delay, double repeat = -1);
    uint64_t NextSeq() { return ++seq_; }

    CoroutineId Start(Behaviour& owner, Routine routine);
    void Stop(CoroutineId id);
    void StopAll(Behaviour& owner);
    // Runs a pending first step (used when a routine awaits a nested one).
    bool RunNested(CoroutineRecord& record, Routine::Handle child);

    void WaitGame(CoroutineRecord& r, double seconds);
    void WaitReal(CoroutineRecord& r, double seconds);
    void WaitFrame(CoroutineRecord& r);
    void WaitFor(CoroutineRecord& r, std::function<bool()> condition);

    // The routine phase of a frame: fires everything due by the current clock readings.
    // Work scheduled while it runs waits for a later phase.
    void RunDue();

    size_t pendingCount() const { return game_.size() + real_.size() + frames_.size() + polls_.size(); }
    size_t coroutineCount() const { return records_.size(); }
    // Drops everything (the World's shutdown).
    void Clear();

private:
    enum class Kind : uint8_t { Invoke, Resume };
    // Heap entries are small and trivially copied, so sifting a heap of a long pause's worth of
    // steps moves 32 bytes a level; what a delayed call by name needs waits in a slot beside it.
    struct Item {
        double due;
        uint64_t seq;
        uint64_t target;  // Resume: the coroutine id; Invoke: the slot
        Kind kind;
    };
    struct Call {
        Ref<Behaviour> owner;
        std::string name;
        double repeat = -1;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    using Heap = std::vector<Item>;  // a min-heap through std::push_heap / std::pop_heap with Later

    void Push(Heap& heap, Item item);
    uint64_t Park(Call call);
    void Fire(const Item& item, bool gameClock);
    void Resume(CoroutineId id);
    void Step(CoroutineRecord& r);
    void Finish(CoroutineRecord& r);
    void Unlink(CoroutineRecord& r);

    Heap game_, real_;
    std::vector<Call> calls_;
    std::vector<uint64_t> freeCalls_;
    std::vector<std::pair<CoroutineId, uint64_t>> frames_;
    std::vector<std::pair<CoroutineId, std::function<bool()>>> polls_;
    std::unordered_map<CoroutineId, CoroutineRecord> records_;
    std::vector<std::pair<bool, Item>> deferred_;  // (game clock?, item) scheduled during RunDue
    bool inPhase_ = false;
    double gameNow_ = 0, realNow_ = 0;
    uint64_t frame_ = 0;
    uint64_t seq_ = 0;
    CoroutineId nextId_ = 0;
};

}  // namespace engine
