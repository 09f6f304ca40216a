#include "platform/sequence/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace pebble {

namespace {
Scheduler* g_CurrentScheduler = nullptr;
}

Scheduler::Scheduler() : _Previous(g_CurrentScheduler) {
  g_CurrentScheduler = this;
  _Slots.reserve(256);
}

Scheduler::~Scheduler() {
  // Components normally stopped theirs already; whatever is left has no owner to tell.
  for (auto& s : _Slots) {
    if (s.handle) {
      Sequence::Handle h = s.handle;
      s.handle = {};
      h.destroy();
    }
  }
  ReclaimOrphans();
  g_CurrentScheduler = _Previous;
}

Scheduler& Scheduler::Current() {
  assert(g_CurrentScheduler && "no scheduler: create an Engine first");
  return *g_CurrentScheduler;
}

void Scheduler::AddOrphan(Sequence::promise_type* pPromise) {
  pPromise->orphanNext = _Orphans;
  pPromise->orphanPrev = nullptr;
  if (_Orphans) _Orphans->orphanPrev = pPromise;
  _Orphans = pPromise;
}

void Scheduler::RemoveOrphan(Sequence::promise_type* pPromise) {
  if (pPromise->adopted) return;
  if (pPromise->orphanPrev)
    pPromise->orphanPrev->orphanNext = pPromise->orphanNext;
  else if (_Orphans == pPromise)
    _Orphans = pPromise->orphanNext;
  if (pPromise->orphanNext) pPromise->orphanNext->orphanPrev = pPromise->orphanPrev;
  pPromise->orphanPrev = pPromise->orphanNext = nullptr;
  pPromise->adopted = true;
}

void Scheduler::ReclaimOrphans() {
  int count = 0;
  while (_Orphans) {
    Sequence::promise_type* p = _Orphans;
    RemoveOrphan(p);
    Sequence::Handle::from_promise(*p).destroy();
    ++count;
  }
  if (count > 0) Log::Warning(std::to_string(count) + " sequence(s) made but never started were discarded");
}

SequenceId Scheduler::Register(Component& pOwner, uint32_t pName, Sequence::Handle pHandle) {
  RemoveOrphan(&pHandle.promise());
  uint32_t index;
  if (_FreeHead != UINT32_MAX) {
    index = _FreeHead;
    _FreeHead = _Slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(_Slots.size());
    _Slots.emplace_back();
  }
  Slot& s = _Slots[index];
  s.handle = pHandle;
  s.owner = &pOwner;
  s.name = pName;
  s.waiters.clear();
  s.inlineChild = {};
  s.wait = WaitKind::NONE;
  s.onStack = false;
  s.stopped = false;
  const SequenceId id{index, s.generation};
  s.ownerIndex = static_cast<uint32_t>(pOwner._Sequences.size());
  pOwner._Sequences.push_back(id);
  pHandle.promise().id = id;
  ++_Live;
  return id;
}

SequenceId Scheduler::Start(Component& pOwner, SeqName pName, Sequence pSequence) {
  Sequence::Handle h = pSequence.Release();
  if (!h) return {};
  const SequenceId id = Register(pOwner, pName.Id(), h);
  ResumeChain(id);
  return IsRunning(id) ? id : SequenceId{};
}

bool Scheduler::IsRunning(SequenceId pId) const {
  if (pId.index >= _Slots.size()) return false;
  const Slot& s = _Slots[pId.index];
  return s.generation == pId.generation && s.handle && !s.stopped;
}

SeqName Scheduler::NameOf(SequenceId pId) const {
  if (!IsRunning(pId)) return {};
  return SeqName::FromId(_Slots[pId.index].name);
}

Component* Scheduler::OwnerOf(SequenceId pId) const { return IsRunning(pId) ? _Slots[pId.index].owner : nullptr; }

bool Scheduler::Matches(SequenceId pId, WaitKind pKind) const {
  if (pId.index >= _Slots.size()) return false;
  const Slot& s = _Slots[pId.index];
  return s.generation == pId.generation && s.handle && !s.stopped && !s.onStack && s.wait == pKind;
}

void Scheduler::ResumeChain(SequenceId pId) {
  // Entries of _HandOver below base belong to an outer chain (a sequence that started another).
  const size_t base = _HandOver.size();
  _HandOver.push_back(pId);
  bool first = true;
  while (_HandOver.size() > base) {
    const SequenceId id = _HandOver.back();
    _HandOver.pop_back();
    // A waiter handed over may have been stopped by one that resumed before it.
    if (!first && !Matches(id, WaitKind::CHILD)) continue;
    first = false;
    const uint32_t i = id.index;
    // No reference into _Slots across the resume: the sequence may start others and grow it.
    _Slots[i].onStack = true;
    _Slots[i].wait = WaitKind::NONE;
    Sequence::Handle h = _Slots[i].handle;
    ++_Depth;
    h.resume();
    --_Depth;
    AfterResume(i);
  }
}

void Scheduler::AfterResume(uint32_t pIndex) {
  Slot& s = _Slots[pIndex];
  s.onStack = false;
  const bool done = s.handle.done();
  if (!done && !s.stopped) return;
  if (done) {
    // An ended sequence hands over to its waiters at once; the stack takes them first to last.
    _Woken.clear();
    TakeWaiters(pIndex, _Woken);
    _HandOver.insert(_HandOver.end(), _Woken.rbegin(), _Woken.rend());
  } else {
    WakeNextFrame(pIndex);
  }
  Release(pIndex);
}

void Scheduler::TakeWaiters(uint32_t pIndex, std::vector<SequenceId>& pOut) {
  for (const SequenceId w : _Slots[pIndex].waiters) {
    if (Matches(w, WaitKind::CHILD)) pOut.push_back(w);
  }
  _Slots[pIndex].waiters.clear();
}

void Scheduler::WakeNextFrame(uint32_t pIndex) {
  // Stopped from outside: the waits for it end too, at the next frame.
  _Woken.clear();
  TakeWaiters(pIndex, _Woken);
  for (const SequenceId w : _Woken) {
    _Slots[w.index].wait = WaitKind::NEXT_FRAME;
    _NextFrameIncoming.push_back(w);
  }
}

void Scheduler::Release(uint32_t pIndex) {
  Slot& s = _Slots[pIndex];
  Sequence::Handle h = s.handle;
  if (Component* owner = s.owner) {
    auto& list = owner->_Sequences;
    const uint32_t at = s.ownerIndex;
    if (at < list.size()) {
      list[at] = list.back();
      _Slots[list[at].index].ownerIndex = at;
      list.pop_back();
    }
  }
  s.handle = {};
  s.owner = nullptr;
  s.stopped = false;
  s.wait = WaitKind::NONE;
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = _FreeHead;
  _FreeHead = pIndex;
  --_Live;
  h.destroy();  // last: a local's destructor may stop other sequences
}

void Scheduler::Stop(SequenceId pId) {
  if (!IsRunning(pId)) return;
  _Slots[pId.index].stopped = true;
  // A child it awaits inline is part of it; the stopped parent no longer counts as its waiter.
  const SequenceId child = _Slots[pId.index].inlineChild;
  if (IsRunning(child)) Stop(child);
  if (_Slots[pId.index].onStack) return;  // its resumer destroys it when it yields
  WakeNextFrame(pId.index);
  Release(pId.index);
}

bool Scheduler::SuspendNextFrame(SequenceId pId) {
  Slot& s = _Slots[pId.index];
  if (s.stopped) return true;
  s.wait = WaitKind::NEXT_FRAME;
  _NextFrameIncoming.push_back(pId);
  return true;
}

bool Scheduler::SuspendSeconds(SequenceId pId, float pSeconds) {
  if (!(pSeconds > 0.0f)) return SuspendNextFrame(pId);
  Slot& s = _Slots[pId.index];
  if (s.stopped) return true;
  // A float such as 0.4f or 1/60f lies a few nanoseconds off the sum of frames that should reach it; allow a
  // microsecond plus the float's own rounding, so such a wait never costs a frame.
  const double ns = static_cast<double>(pSeconds) * 1e9;
  const int64_t slack = 1000 + static_cast<int64_t>(ns * 1.2e-7);
  // Below 2^52 adding a half is exact, so the cast rounds as llround does, without its library call.
  const int64_t rounded =
      ns < 0x1p52 ? static_cast<int64_t>(ns + 0.5) : std::llround(ns);  // NOLINT(bugprone-incorrect-roundings)
  s.wait = WaitKind::SECONDS;
  TimedPush({_NowNs + rounded - slack, pId});
  return true;
}

bool Scheduler::SuspendEndOfFrame(SequenceId pId) {
  Slot& s = _Slots[pId.index];
  if (s.stopped) return true;
  s.wait = WaitKind::END_OF_FRAME;
  _EndOfFrameIncoming.push_back(pId);
  return true;
}

bool Scheduler::SuspendOnChild(SequenceId pParent, Sequence::Handle pChild) {
  if (!pChild) return false;
  if (_Slots[pParent.index].stopped) {
    RemoveOrphan(&pChild.promise());
    pChild.destroy();
    return true;
  }
  Component* owner = _Slots[pParent.index].owner;
  const SequenceId child = Register(*owner, 0, pChild);
  // The child's first run happens here, inside the parent's await: a bool await_suspend keeps a chain of
  // children that end at once from growing the stack.
  _Slots[child.index].onStack = true;
  ++_Depth;
  pChild.resume();
  --_Depth;
  Slot& c = _Slots[child.index];
  c.onStack = false;
  if (c.handle.done() || c.stopped) {
    Release(child.index);
    return _Slots[pParent.index].stopped;
  }
  if (_Slots[pParent.index].stopped) {
    // The child stopped its parent in its first run: it goes with it, and the parent's resumer destroys the parent.
    Stop(child);
    return true;
  }
  c.waiters.push_back(pParent);
  _Slots[pParent.index].inlineChild = child;
  _Slots[pParent.index].wait = WaitKind::CHILD;
  return true;
}

bool Scheduler::SuspendOnOther(SequenceId pWaiter, SequenceId pOther) {
  if (!IsRunning(pOther)) return false;
  if (_Slots[pWaiter.index].stopped) return true;
  _Slots[pOther.index].waiters.push_back(pWaiter);
  _Slots[pWaiter.index].wait = WaitKind::CHILD;
  return true;
}

void Scheduler::DropStale() {
  auto stale = [this](SequenceId pId) { return !IsRunning(pId); };
  std::erase_if(_NextFrameIncoming, stale);
  std::erase_if(_NextFrameDue, stale);
  std::erase_if(_EndOfFrameIncoming, stale);
  std::erase_if(_Timed, [&](const Timed& t) { return stale(t.id); });
  _TimedMin = INT64_MAX;
  _TimedMax = INT64_MIN;
  for (const Timed& t : _Timed) {
    _TimedMin = std::min(_TimedMin, t.dueNs);
    _TimedMax = std::max(_TimedMax, t.dueNs);
  }
}

void Scheduler::TimedPush(const Timed& pTimed) {
  if (_Timed.empty()) _TimedInOrder = true;
  _TimedInOrder = _TimedInOrder && pTimed.dueNs >= _TimedMax;
  _Timed.push_back(pTimed);
  _TimedMin = std::min(_TimedMin, pTimed.dueNs);
  _TimedMax = std::max(_TimedMax, pTimed.dueNs);
}

void Scheduler::BeginFrame(uint64_t, int64_t pSceneTimeNs) {
  _NowNs = pSceneTimeNs;
  _NextFrameDue.swap(_NextFrameIncoming);
  _NextFrameIncoming.clear();
}

void Scheduler::ResumeTimed(int64_t pSceneTimeNs) {
  _NowNs = pSceneTimeNs;
  _Batch.swap(_NextFrameDue);
  for (size_t i = 0; i < _Batch.size(); ++i) {
    if (Matches(_Batch[i], WaitKind::NEXT_FRAME)) ResumeChain(_Batch[i]);
  }
  _Batch.clear();
  if (_TimedMin > _NowNs) return;
  CollectDue();
  // Waits begun by these resumes go to _Timed, never here.
  for (size_t i = 0; i < _DueScratch.size(); ++i) {
    if (Matches(_DueScratch[i].id, WaitKind::SECONDS)) ResumeChain(_DueScratch[i].id);
  }
  _DueScratch.clear();
}

// Moves the due waits to _DueScratch in the order they fall due, those due together in the order they began. When
// all are due the lists swap; else one pass moves the due ones out, keeping the rest; and unless the waits began
// in the order they fall due (as waits of one length do), a stable sort puts them so.
void Scheduler::CollectDue() {
  _DueScratch.clear();
  const bool inOrder = _TimedInOrder;
  if (_TimedMax <= _NowNs) {
    _DueScratch.swap(_Timed);
    _TimedMin = INT64_MAX;
    _TimedMax = INT64_MIN;
  } else {
    int64_t nextMin = INT64_MAX;
    size_t keep = 0;
    for (size_t i = 0; i < _Timed.size(); ++i) {
      const Timed t = _Timed[i];
      if (t.dueNs <= _NowNs) {
        _DueScratch.push_back(t);
      } else {
        nextMin = std::min(nextMin, t.dueNs);
        _Timed[keep++] = t;
      }
    }
    _Timed.resize(keep);
    _TimedMin = nextMin;  // the rest keep their order, and their largest due time
  }
  auto byDue = [](const Timed& a, const Timed& b) { return a.dueNs < b.dueNs; };
  if (!inOrder && !std::is_sorted(_DueScratch.begin(), _DueScratch.end(), byDue)) {
    std::stable_sort(_DueScratch.begin(), _DueScratch.end(), byDue);
  }
}

void Scheduler::ResumeEndOfFrame() {
  _Batch.swap(_EndOfFrameIncoming);
  for (size_t i = 0; i < _Batch.size(); ++i) {
    if (Matches(_Batch[i], WaitKind::END_OF_FRAME)) ResumeChain(_Batch[i]);
  }
  _Batch.clear();
}

}  // namespace pebble
