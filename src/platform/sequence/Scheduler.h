// The scheduler: owns every sequence frame in generation-checked slots and resumes them in the frame phases.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sequence/Sequence.h"

namespace pebble {

class Component;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler& Current();  // the engine's; asserts that one exists

  // Registers the frame, then runs it to its first wait. Returns an invalid id when it ended at once.
  SequenceId Start(Component& pOwner, SeqName pName, Sequence pSequence);
  void Stop(SequenceId pId);
  bool IsRunning(SequenceId pId) const;
  SeqName NameOf(SequenceId pId) const;
  Component* OwnerOf(SequenceId pId) const;

  // Frame phases, called by the engine in frame order.
  void BeginFrame(uint64_t pFrame, int64_t pSceneTimeNs);  // next-frame waits of the previous frame become due
  void ResumeTimed(int64_t pSceneTimeNs);                  // next-frame and seconds waits
  void ResumeEndOfFrame();
  void ReclaimOrphans();  // frames that were made but never started
  void SetSceneTime(int64_t pSceneTimeNs) { _NowNs = pSceneTimeNs; }
  void DropStale();  // forgets the waits of sequences that are gone (after a reload)

  size_t LiveCount() const { return _Live; }

  // Called by the awaiters.
  bool SuspendNextFrame(SequenceId pId);
  bool SuspendSeconds(SequenceId pId, float pSeconds);
  bool SuspendEndOfFrame(SequenceId pId);
  bool SuspendOnChild(SequenceId pParent, Sequence::Handle pChild);
  bool SuspendOnOther(SequenceId pWaiter, SequenceId pOther);
  void AddOrphan(Sequence::promise_type* pPromise);
  void RemoveOrphan(Sequence::promise_type* pPromise);

 private:
  enum class WaitKind : uint8_t { NONE, NEXT_FRAME, SECONDS, END_OF_FRAME, CHILD };
  struct Slot {
    Sequence::Handle handle;
    Component* owner = nullptr;
    uint32_t generation = 1;
    uint32_t name = 0;
    uint32_t ownerIndex = 0;  // position in the owner's list
    uint32_t nextFree = 0;
    std::vector<SequenceId> waiters;  // the sequences waiting for this one to end, in the order they began
    SequenceId inlineChild;           // the child this one started by awaiting it, which stops with it
    WaitKind wait = WaitKind::NONE;
    bool onStack = false;
    bool stopped = false;
  };
  struct Timed {
    int64_t dueNs;
    SequenceId id;
  };

  SequenceId Register(Component& pOwner, uint32_t pName, Sequence::Handle pHandle);
  // Resumes a sequence and, as long as each one ends, the sequence that waited for it.
  void ResumeChain(SequenceId pId);
  // After a sequence ended, queues its waiters on _HandOver to resume at once; after it was stopped, at the next
  // frame. Releases it in both cases.
  void AfterResume(uint32_t pIndex);
  void Release(uint32_t pIndex);  // destroys the frame, unlinks it from its owner, frees the slot
  // Moves the live waiters of a sequence that ended or stopped onto pOut.
  void TakeWaiters(uint32_t pIndex, std::vector<SequenceId>& pOut);
  void WakeNextFrame(uint32_t pIndex);  // the waiters of a stopped sequence
  bool Matches(SequenceId pId, WaitKind pKind) const;
  void TimedPush(const Timed& pTimed);
  void CollectDue();

  std::vector<Slot> _Slots;
  uint32_t _FreeHead = UINT32_MAX;
  size_t _Live = 0;
  std::vector<SequenceId> _NextFrameIncoming, _NextFrameDue, _EndOfFrameIncoming, _Batch;
  std::vector<SequenceId> _HandOver, _Woken;  // waiters of ended sequences, to resume now; scratch
  std::vector<Timed> _Timed, _DueScratch;     // seconds waits in the order they began; those due now
  int64_t _TimedMin = INT64_MAX, _TimedMax = INT64_MIN;
  bool _TimedInOrder = true;  // every wait in _Timed falls due no earlier than those before it
  int64_t _NowNs = 0;
  int _Depth = 0;
  Sequence::promise_type* _Orphans = nullptr;
  Scheduler* _Previous = nullptr;
};

}  // namespace pebble
