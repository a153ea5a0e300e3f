// What the table reload needs of the process's other threads: stores that a
// thread reading the same element sees whole, and a wait until no thread runs
// a given stretch of code.
#pragma once

#include <stdint.h>

// Single aligned stores of 1, 4 and 4 bytes (a pointer): a thread that reads
// the element sees the old or the new value, never a mix. Release order: a
// thread that sees the value sees every store made before it.
inline void StoreByte(uint8_t* p, uint8_t v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
inline void StoreDword(uint32_t* p, uint32_t v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
inline void StorePointer(char** p, char* v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }

// A full barrier: every store before it is seen by every thread before any
// load or store after it.
inline void StoreFence() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }

// What a scan found.
enum ScanResult : uint8_t {
    kScanQuiet = 0,  // every thread was seen outside the stretch
    kScanInside,     // thread stayed inside until the time was out
    kScanUnseen,     // thread could not be opened, suspended or read until
                     // the time was out: it counts as inside
    kScanNoList,     // the process's threads could not be listed
    kScanTooMany,    // more threads than the scan keeps were inside or unseen
};
struct ScanOutcome {
    ScanResult result;
    uint32_t thread;  // with kScanInside and kScanUnseen: the first such thread
};

// Waits until every thread of the process but the caller has been seen with
// its instruction pointer outside [begin, end) at least once since the call:
// each is suspended for as long as its context is read, and one found inside
// is looked at again every millisecond. A thread that reads, inside the
// stretch, what the caller stored before the call can then no longer hold an
// older value read there. Every thread is looked at once whatever the time;
// after that pass, the wait for threads found inside ends after iTimeoutMs
// from the call.
//
// Safe answers only: a thread that cannot be opened (other than one that no
// longer exists), suspended or read counts as inside. A thread id is used
// only while it names a thread of this process; one that has ended is done.
// Where the system lacks GetProcessIdOfThread (Windows XP), the thread's
// process is read from its basic information instead.
// The caller runs the whole scan at the highest priority (and gets its own
// back after), so that a thread is held for one suspend, one read of its
// control registers and one resume, without the caller being put aside in
// between by the game's threads: a few microseconds where the system runs
// natively (make bench prints the longest).
ScanOutcome WaitUntilNoThreadIn(const void* begin, const void* end, uint32_t iTimeoutMs);

// One look at one thread, as a scan looks at each (suspended for as long as
// its context is read, at the highest priority).
enum ThreadPlace : uint8_t {
    kThreadOutside = 0,
    kThreadInside,
    kThreadUnseen,  // cannot be opened, suspended or read: counts as inside
    kThreadGone,    // it has ended (its id names no thread of this process)
};
ThreadPlace LookAtOneThread(uint32_t id, const void* begin, const void* end);

// Figures of the last scan: the suspensions it made and the longest time,
// in microseconds, that it held one thread suspended.
struct ScanFigures {
    uint32_t suspensions;
    uint32_t longestHoldUs;
};
const ScanFigures& LastScanFigures();
