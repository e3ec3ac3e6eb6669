/*
 * Runs delayed calls by name and coroutines for behaviours, on a game clock and a real clock. A
 * routine is a record with a stack of nested coroutine frames; when it suspends, its awaitable
 * registers a wake-up in a heap, the frame list or the poll list. RunDue goes through these in
 * that order and continues routines through Resume and Step. Wake-ups hold ids rather than
 * pointers, so those of a stopped routine can stay queued and simply find no record later.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"

namespace engine {

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (auto& [id, r] : records_) {
        if (r.listed) r.ownerRaw->firstRoutine_ = r.ownerRaw->lastRoutine_ = nullptr;
        // Each frame is destroyed once: awaiting a nested Routine released its handle to this
        // stack.
        for (auto h : r.stack) h.destroy();
    }
    records_.clear();
    game_ = Heap();
    real_ = Heap();
    calls_.clear();
    freeCalls_.clear();
    frames_.clear();
    polls_.clear();
    deferred_.clear();
}

void Scheduler::Push(Heap& heap, Item item) {
    // During RunDue new items are set aside, so a routine that keeps waiting 0 seconds continues
    // in the next RunDue instead of holding this one in an endless loop.
    if (inPhase_) {
        deferred_.emplace_back(&heap == &game_, item);
    } else {
        heap.push_back(item);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
}

// Stores the call in a reusable slot, so heap items carry only an index and stay cheap to reorder.
uint64_t Scheduler::Park(Call call) {
    if (freeCalls_.empty()) {
        calls_.push_back(std::move(call));
        return calls_.size() - 1;
    }
    const uint64_t slot = freeCalls_.back();
    freeCalls_.pop_back();
    calls_[slot] = std::move(call);
    return slot;
}

void Scheduler::Invoke(Behaviour& owner, const std::string& name, double delay, double repeat) {
    // A wrong name is reported here, where it was requested, not when the delay has passed.
    if (!owner.methods().Find(name)) {
        Debug::Log("Invoke: " + owner.typeName() + " has no operation \"" + name + "\"");
        return;
    }
    const uint64_t slot = Park(Call{Ref<Behaviour>(&owner), name, repeat});
    Push(game_, Item{gameNow_ + std::max(0.0, delay), NextSeq(), slot, Kind::Invoke});
}

CoroutineId Scheduler::Start(Behaviour& owner, Routine routine) {
    // The scheduler owns the frame from here on; an empty Routine gives id 0.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const CoroutineId id = ++nextId_;
    CoroutineRecord& r = records_[id];  // map nodes keep their address: the promise points here
    r.id = id;
    r.owner = Ref<Behaviour>(&owner);
    r.ownerRaw = &owner;
    r.scheduler = this;
    r.stack.push_back(h);
    h.promise().record = &r;
    r.prevOfOwner = owner.lastRoutine_;
    (owner.lastRoutine_ ? owner.lastRoutine_->nextOfOwner : owner.firstRoutine_) = &r;
    owner.lastRoutine_ = &r;
    r.listed = true;
    // The first step runs before Start returns. A routine that ends in it has already been erased,
    // so r must not be used afterwards and the id finds nothing.
    Step(r);
    return id;
}

bool Scheduler::RunNested(CoroutineRecord& r, Routine::Handle child) {
    child.promise().record = &r;
    // The child must be on the stack before it runs, so that routines it awaits go above it and a
    // later Step resumes the innermost one first.
    r.stack.push_back(child);
    child.resume();
    if (!child.done()) return true;  // it suspended: the parent waits for it
    r.stack.pop_back();
    auto error = child.promise().error;
    child.destroy();
    if (error) std::rethrow_exception(error);  // surfaces in the parent, as a plain call would
    // False makes await_suspend continue the parent at once, without a trip through the queues.
    return false;
}

void Scheduler::Step(CoroutineRecord& r) {
    // While this is set, Stop only marks the record, because destroying a frame that is executing
    // is undefined behaviour.
    r.running = true;
    while (!r.stack.empty() && !r.stopped) {
        // When a nested routine ends, the loop goes on with its parent in the same step: a stack
        // of parent and child becomes parent alone, which is then resumed.
        Routine::Handle top = r.stack.back();
        top.resume();
        if (!top.done()) break;  // suspended on an awaitable that has registered a wake-up
        // Taken out first, since the promise dies with the frame.
        auto error = top.promise().error;
        r.stack.pop_back();
        top.destroy();
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Debug::Log("exception in a routine of " +
                           (r.ownerRaw ? r.ownerRaw->typeName() : std::string("?")) + ": " + e.what());
            } catch (...) {
                Debug::Log("exception in a routine of " +
                           (r.ownerRaw ? r.ownerRaw->typeName() : std::string("?")));
            }
            r.stopped = true;
        }
    }
    r.running = false;
    // Finish frees r, so nothing may touch it after this.
    if (r.stack.empty() || r.stopped) Finish(r);
}

void Scheduler::Finish(CoroutineRecord& r) {
    for (auto h : r.stack) h.destroy();
    r.stack.clear();
    Unlink(r);
    records_.erase(r.id);  // frees r
}

// Only while listed: a routine stopped while it runs finishes later, perhaps after its owner is gone.
void Scheduler::Unlink(CoroutineRecord& r) {
    if (!r.listed) return;
    Behaviour& owner = *r.ownerRaw;
    (r.prevOfOwner ? r.prevOfOwner->nextOfOwner : owner.firstRoutine_) = r.nextOfOwner;
    (r.nextOfOwner ? r.nextOfOwner->prevOfOwner : owner.lastRoutine_) = r.prevOfOwner;
    r.prevOfOwner = r.nextOfOwner = nullptr;
    r.listed = false;
}

void Scheduler::Stop(CoroutineId id) {
    auto it = records_.find(id);
    // Ids are not reused, so stopping a finished routine does nothing.
    if (it == records_.end()) return;
    CoroutineRecord& r = it->second;
    r.stopped = true;
    if (!r.running) Finish(r);  // a running routine finishes when its step returns
}

void Scheduler::StopAll(Behaviour& owner) {
    if (!owner.firstRoutine_) return;
    // Ids are collected first because Stop can free the record the loop stands on; each is looked
    // up again in case stopping one also ended another.
    std::vector<CoroutineId> ids;
    for (CoroutineRecord* r = owner.firstRoutine_; r; r = r->nextOfOwner) ids.push_back(r->id);
    for (auto id : ids) {
        auto it = records_.find(id);
        if (it == records_.end()) continue;
        // Unlinked before stopping, so a routine that is still running can finish later without
        // reaching into its owner.
        Unlink(it->second);
        Stop(id);
    }
}

void Scheduler::WaitGame(CoroutineRecord& r, double seconds) {
    Push(game_, Item{gameNow_ + seconds, NextSeq(), r.id, Kind::Resume});
}

void Scheduler::WaitReal(CoroutineRecord& r, double seconds) {
    Push(real_, Item{realNow_ + seconds, NextSeq(), r.id, Kind::Resume});
}

void Scheduler::WaitFrame(CoroutineRecord& r) {
    // The frame number lets RunDue pass over waits registered in the current frame.
    frames_.emplace_back(r.id, frame_);
}

void Scheduler::WaitFor(CoroutineRecord& r, std::function<bool()> condition) {
    polls_.emplace_back(r.id, std::move(condition));
}

void Scheduler::Resume(CoroutineId id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;  // stopped meanwhile
    CoroutineRecord& r = it->second;
    if (!r.owner) {  // its behaviour is gone
        Finish(r);
        return;
    }
    Step(r);
}

void Scheduler::Fire(const Item& item, bool gameClock) {
    if (item.kind == Kind::Resume) {
        Resume(item.target);
        return;
    }
    // the slot is free again once the call has left it; a repeat takes a new one
    Call call = std::move(calls_[item.target]);
    calls_[item.target] = Call{};
    freeCalls_.push_back(item.target);
    Behaviour* b = call.owner.get();
    // Sequence numbers decide what a cancel covers: with a mark of 7, items 5 and 7 are dropped
    // and 8 still runs.
    auto cancelled = [&] { return item.seq <= b->cancelAllSeq() || item.seq <= b->cancelSeqOf(call.name); };
    if (!b || cancelled()) return;
    try {
        b->CallMethod(call.name);
    } catch (const std::exception& e) {
        Debug::Log("exception in " + b->typeName() + "." + call.name + ": " + e.what());
    } catch (...) {
        Debug::Log("exception in " + b->typeName() + "." + call.name);
    }
    // Checked again because the call may have destroyed its owner or cancelled itself. A negative
    // repeat means once; an exception does not end the repetition.
    if (call.repeat >= 0 && call.owner && !cancelled()) {
        // Counted from the planned time, so late frames add no drift: due at 1.0 with repeat 0.5
        // and fired at 1.2, it is next due at 1.5. The minimum keeps a repeat of 0 moving forward.
        const double due = item.due + std::max(call.repeat, 1e-6);
        Push(gameClock ? game_ : real_, Item{due, NextSeq(), Park(std::move(call)), Kind::Invoke});
    }
}

void Scheduler::RunDue() {
    inPhase_ = true;
    auto drain = [&](Heap& heap, double now, bool gameClock) {
        while (!heap.empty() && heap.front().due <= now) {
            std::pop_heap(heap.begin(), heap.end(), Later{});
            const Item item = heap.back();
            heap.pop_back();
            Fire(item, gameClock);
        }
    };
    drain(game_, gameNow_, true);
    drain(real_, realNow_, false);

    if (!frames_.empty()) {
        std::vector<std::pair<CoroutineId, uint64_t>> due, keep;
        for (auto& f : frames_) (f.second < frame_ ? due : keep).push_back(f);
        // Replaced before anything is resumed, since resumed routines may add their next wait to
        // frames_.
        frames_ = std::move(keep);
        for (auto& f : due) Resume(f.first);
    }
    if (!polls_.empty()) {
        // Moved out because conditions and resumed routines can add polls while this loop runs;
        // new ones wait for the next RunDue.
        auto polls = std::move(polls_);
        polls_.clear();
        for (auto& [id, cond] : polls) {
            bool ready = false;
            // The condition of a stopped routine is not called, as it may refer to variables in
            // the destroyed frame.
            if (records_.count(id)) {
                try {
                    ready = cond();
                } catch (...) {
                    Debug::Log("exception in a WaitUntil condition");
                    Stop(id);
                    continue;
                }
            }
            // The record is looked up again because the condition itself may have stopped the
            // routine.
            if (ready)
                Resume(id);
            else if (records_.count(id))
                polls_.emplace_back(id, std::move(cond));
        }
    }
    // Cleared before the set-aside items join their heaps; those already due fire in the next
    // RunDue.
    inPhase_ = false;
    for (auto& [gameClock, item] : deferred_) {
        Heap& heap = gameClock ? game_ : real_;
        heap.push_back(item);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    deferred_.clear();
}

// ---- awaitables ----

bool Routine::await_suspend(Handle parent) {
    CoroutineRecord* r = parent.promise().record;
    return r->scheduler->RunNested(*r, Release());
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    CoroutineRecord* r = h.promise().record;
    r->scheduler->WaitGame(*r, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    CoroutineRecord* r = h.promise().record;
    r->scheduler->WaitReal(*r, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    CoroutineRecord* r = h.promise().record;
    r->scheduler->WaitFrame(*r);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    CoroutineRecord* r = h.promise().record;
    // The poll list gets its own copy of the condition, as the awaitable can vanish with the
    // coroutine's frame.
    r->scheduler->WaitFor(*r, condition);
}

}  // namespace engine
