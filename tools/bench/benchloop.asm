; The timing loop of the hook bench and the host-like call chain that each
; pass goes through.
;
; BenchRun takes g_bench.batches samples; each sample is the time stamp
; counter difference across g_bench.passes passes. BenchStep runs one pass
; with the trap flag set, so that the exception handler of the C side counts
; its instructions; the trap that lands on BenchStepEnd is the last one. Both
; run on the bench stack (esp = g_bench.esp) and come back through BenchAbort
; (esp = g_benchSavedEsp) when a pass faults.
;
; A pass is a call of g_bench.entry (BenchOuter, or BenchOuterCheck for the
; pass that checks a path), which goes three call levels deep, the way the
; host reaches its sites:
;   BenchOuter      calls BenchMiddle, returns.
;   BenchMiddle     pushes three arguments and calls BenchInner, returns.
;   BenchInner      the host routine that holds the site: takes the three
;                   arguments (it removes them on return) and saves esi, then
;                   opens g_bench.frame bytes of frame, loads eax..ebp from
;                   g_bench and jumps to g_bench.site.
; At the site, [esp] is the saved esi, [esp+4] the return into BenchMiddle and
; [esp+8..10h] the arguments when the frame is 0 (the sound site, whose hook
; does the routine's return itself); otherwise the frame lies above esp. The
; rest of the routine, laid at each resume address by the C side and kept
; here as BenchTail, drops the frame whatever the hook left on the stack,
; restores esi and returns with the arguments removed.
;
; So a hook that resumes by a return that no call preceded leaves the return
; predictor one entry off for the routine's own return and each one above it.
;
; g_bench: eax, ebx, ecx, edx, esi, edi, ebp, esp, site, passes, batches, out,
;          entry, frame (dwords; out addresses batches dwords for the samples)

bits 32

%define B_ESP     28
%define B_SITE    32
%define B_PASSES  36
%define B_BATCHES 40
%define B_OUT     44
%define B_ENTRY   48
%define B_FRAME   52

section .bss
t0:      resd 1
left:    resd 1
batch:   resd 1

section .text

extern _g_bench
extern _g_benchSavedEsp
extern _g_benchFrameEsp
extern _g_benchMiddleEsp
extern _g_benchReturnEsp
global _BenchRun
global _BenchStep
global _BenchStepEnd
global _BenchAbort
global _BenchOuter
global _BenchOuterCheck
global _BenchTail

_BenchRun:
        pushad
        pushfd
        mov     [_g_benchSavedEsp], esp
        mov     esp, [_g_bench + B_ESP]
        mov     dword [batch], 0
BenchBatch:
        mov     eax, [_g_bench + B_PASSES]
        mov     [left], eax
        lfence
        rdtsc
        lfence
        mov     [t0], eax
BenchPass:
        call    [_g_bench + B_ENTRY]
        dec     dword [left]
        jnz     BenchPass
        lfence
        rdtsc
        sub     eax, [t0]
        mov     ecx, [batch]
        mov     edx, [_g_bench + B_OUT]
        mov     [edx + ecx*4], eax
        inc     ecx
        mov     [batch], ecx
        cmp     ecx, [_g_bench + B_BATCHES]
        jb      BenchBatch
        mov     esp, [_g_benchSavedEsp]
        popfd
        popad
        ret

_BenchStep:
        pushad
        pushfd
        mov     [_g_benchSavedEsp], esp
        mov     esp, [_g_bench + B_ESP]
        pushfd
        or      dword [esp], 0x100
        popfd                           ; the first trap follows the call
        call    [_g_bench + B_ENTRY]
_BenchStepEnd:
        mov     esp, [_g_benchSavedEsp]
        popfd
        popad
        ret

_BenchAbort:
        mov     esp, [_g_benchSavedEsp]
        popfd
        popad
        ret

        align   16
_BenchOuter:
        call    BenchMiddle
        ret

BenchMiddle:
        push    0xA3
        push    0xA2
        push    0xA1
        call    BenchInner
        ret

BenchInner:
        push    esi
        mov     [_g_benchFrameEsp], esp
        sub     esp, [_g_bench + B_FRAME]
        mov     eax, [_g_bench + 0]
        mov     ebx, [_g_bench + 4]
        mov     ecx, [_g_bench + 8]
        mov     edx, [_g_bench + 12]
        mov     esi, [_g_bench + 16]
        mov     edi, [_g_bench + 20]
        mov     ebp, [_g_bench + 24]
        jmp     [_g_bench + B_SITE]

_BenchTail:
        mov     esp, [_g_benchFrameEsp]
        pop     esi
        ret     12

; The checking pass: BenchMiddle that also notes esp before it pushes the
; arguments and after the routine has returned.
_BenchOuterCheck:
        call    BenchMiddleCheck
        ret

BenchMiddleCheck:
        mov     [_g_benchMiddleEsp], esp
        push    0xA3
        push    0xA2
        push    0xA1
        call    BenchInner
        mov     [_g_benchReturnEsp], esp
        ret
