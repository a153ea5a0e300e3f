// Patch primitives and the patch row mechanism.
//
// Every change to host bytes goes through WriteCode or NopCode, each of which
// makes its span writable for the duration of the copy and puts the previous
// protection back. A guarded patch is one CheckCode followed, when it accepts,
// by the writes of its row.
#pragma once

#include <stdint.h>

// Copies len bytes from src (module memory) to the host address target.
// Returns false, having written nothing, when the span cannot be made writable.
bool WriteCode(uint32_t target, const void* src, uint32_t len);

// Fills len bytes at target with 0x90 (NOP). Same protection rule as WriteCode.
bool NopCode(uint32_t target, uint32_t len);

// True when the byte at address equals value. A byte whose page cannot be made
// readable counts as a mismatch and is not read.
bool IsCodeByte(uint32_t address, uint8_t value);

// Guard of a patch group: true to apply it. On a mismatch a non-quiet check
// asks the user; No ends the process with exit code 0.
bool CheckCode(uint32_t address, uint8_t expected, const char* label, bool quiet);

// Jump splice: 0xE9 at site, then the displacement to hook in the next four
// bytes. False, with the site as it was, when it cannot be written.
bool WriteJump(uint32_t site, const void* hook);

// One action of a patch row.
enum PatchOp : uint8_t {
    kEnd = 0,   // no action (unused slot)
    kWrite,     // write len bytes at addr from src
    kNop,       // NOP len bytes at addr
    kJump,      // jump splice at addr to the hook at src
};

struct PatchAction {
    PatchOp op;
    uint32_t addr;
    uint32_t len;
    const void* src;
};

// One row of a patch table: a check and the writes that depend on it.
// check == 0 marks a write made without a guard.
struct PatchRow {
    uint32_t check;
    uint8_t expect;
    bool quiet;
    const char* label;
    PatchAction action[3];
};

// Applies one row: the check, then its actions in order. Returns whether the
// check accepted (always true for an unguarded row).
bool ApplyRow(const PatchRow& row);

// Applies rows[0..count-1] in order, each under its own check.
void ApplyRows(const PatchRow* rows, uint32_t count);

// The row's check, as CheckCode. When a check that asks finds another byte,
// the log says first what code the row's write address holds: a jump into
// another module is most often another plug-in at the same place.
bool CheckRow(const PatchRow& row);

// Every jump splice that ApplyRow wrote is checked again: read where its
// page is readable as it stands (never by changing a protection), and each
// one whose five bytes differ now is logged once ("splice 0x........ (LABEL)
// changed after the start: it holds a jump into MODULE+0x..."). Nothing is
// written back. Counts of the splices, of those found changed (this time or
// before) and of those not readable.
struct SpliceCheck {
    uint32_t checked;
    uint32_t changed;
    uint32_t unreadable;
};
SpliceCheck RecheckSplices();

template <uint32_t N>
inline void ApplyRows(const PatchRow (&rows)[N]) { ApplyRows(rows, N); }
