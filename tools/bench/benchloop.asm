; The timing loop of the hook bench. BenchRun takes g_bench.batches samples;
; each sample is the time stamp counter difference across g_bench.passes
; passes. A pass loads eax..ebp and esp from g_bench and jumps to g_bench.site;
; every place where a pass may end holds a jump to BenchBack (laid by the C
; side), which counts the pass and starts the next one. A pass that faults is
; sent to BenchAbort by the exception handler, with esp = g_benchSavedEsp.
;
; g_bench: eax, ebx, ecx, edx, esi, edi, ebp, esp, site, passes, batches, out,
;          target (dwords; out addresses batches dwords for the samples)
;
; A site inside a host routine that its hook leaves through the routine's own
; return is entered the way the host enters it, by a call: g_bench.site is
; then BenchCallSite, which calls into the routine's frame (esp = g_bench.esp
; + 4 after the call has pushed the return address, the saved register laid
; below it) and jumps to g_bench.target; the routine's return lands on
; BenchCallReturn.

bits 32

%define B_ESP     28
%define B_SITE    32
%define B_PASSES  36
%define B_BATCHES 40
%define B_OUT     44
%define B_TARGET  48

section .bss
t0:      resd 1
left:    resd 1
batch:   resd 1

section .text

extern _g_bench
extern _g_benchSavedEsp
global _BenchRun
global _BenchBack
global _BenchAbort
global _BenchCallSite
global _BenchCallReturn

_BenchRun:
        pushad
        pushfd
        mov     [_g_benchSavedEsp], esp
        mov     dword [batch], 0
BenchBatch:
        mov     eax, [_g_bench + B_PASSES]
        mov     [left], eax
        lfence
        rdtsc
        lfence
        mov     [t0], eax
BenchPass:
        mov     eax, [_g_bench + 0]
        mov     ebx, [_g_bench + 4]
        mov     ecx, [_g_bench + 8]
        mov     edx, [_g_bench + 12]
        mov     esi, [_g_bench + 16]
        mov     edi, [_g_bench + 20]
        mov     ebp, [_g_bench + 24]
        mov     esp, [_g_bench + B_ESP]
        jmp     [_g_bench + B_SITE]

        align   16
_BenchBack:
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

_BenchCallSite:
        call    BenchEnter
_BenchCallReturn:
        jmp     _BenchBack
BenchEnter:
        sub     esp, 4                  ; the value the routine saved on entry
        jmp     [_g_bench + B_TARGET]

_BenchAbort:
        mov     esp, [_g_benchSavedEsp]
        popfd
        popad
        ret
