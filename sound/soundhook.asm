; SoundHook: plays a weapon's firing sound through the host sound routine that
; the weapon's sound type selects, then does the return of the host routine
; that holds the splice.
;
; Entry: by the jump at 0x504F93 (nothing pushed), inside a host routine that
; takes three stack arguments and has saved only esi:
;   ecx       weapon type index i (row of pSoundType, pSoundParam, pSoundFloat)
;   eax       A, passed on as the first argument of routines 1 to 5
;   esi       host object: ecx of every routine; its dwords at +0x84 and +0x88
;             gate sound types 2 and 3
;   [esp]     the host routine's saved esi
;   [esp+4]   its return address
;   [esp+8]   its three arguments; the third, [esp+0x10], is S, passed on to
;             every routine
; Exit: returns to [esp+4] of entry with the three arguments removed
;   (esp = entry esp + 20), esi = the saved value; edi, ebx and ebp as at
;   entry (the host routine's callers keep values in them); eax, ecx, edx and
;   the flags undefined.
; Sound type 0, a type above 6 and an index at or above iSoundCount (which
; takes in negative ones) play nothing.
;
; Each routine takes the object in ecx and removes its own arguments. Floats
; are passed as their bit patterns. Types 2 and 3 call only while their
; object field is 0 and afterwards, called or not, store the host global
; 0xB7CB84 there.

bits 32

extern _pSoundType
extern _pSoundParam
extern _pSoundFloat
extern _iSoundCount

global _SoundHook
global _SoundHookEnd                ; the byte after the hook's code

HOST_GLOBAL     equ 0xB7CB84
GATE_TYPE2      equ 0x84
GATE_TYPE3      equ 0x88
ARG_S           equ 0x14            ; S while edi is saved

section .rdata rdata align=4

; Host sound routines for sound types 1 to 6.
SoundRoutine:
        dd      0x503CE0, 0x504470, 0x504610, 0x5046F0, 0x5047C0, 0x503500

Branch:
        dd      _SoundHook.type1, _SoundHook.type2, _SoundHook.type3
        dd      _SoundHook.type4, _SoundHook.type5, _SoundHook.type6

section .text

_SoundHook:
        cmp     ecx, [_iSoundCount]
        jae     .return                     ; no row for this index
        mov     edx, [_pSoundType]
        movzx   edx, byte [edx + ecx]
        dec     edx                         ; sound types 1..6 -> 0..5
        cmp     edx, 5
        ja      .return                     ; type 0 wraps round: no sound
        push    edi
        imul    edi, ecx, 20
        add     edi, [_pSoundParam]         ; edi = P0..P4 of row i
        imul    ecx, ecx, 12
        add     ecx, [_pSoundFloat]         ; ecx = F0..F2 of row i
        jmp     [Branch + edx*4]

; Arguments are pushed last first.
.type1: mov     edx, [esp + ARG_S]
        push    dword [ecx + 0]             ; F0
        push    dword [ecx + 4]             ; F1
        push    dword [ecx + 8]             ; F2
        push    edx                         ; S
        push    dword [edi + 0]             ; P0
        push    dword [edi + 4]             ; P1
        push    dword [edi + 8]             ; P2
        push    dword [edi + 12]            ; P3
        push    dword [edi + 16]            ; P4
        push    eax                         ; A
        mov     ecx, esi
        call    [SoundRoutine + 0]
        jmp     .done

.type2: cmp     dword [esi + GATE_TYPE2], 0
        jne     .stamp2
        mov     edx, [esp + ARG_S]
        push    dword [ecx + 0]             ; F0
        push    dword [ecx + 4]             ; F1
        push    edx                         ; S
        push    dword [edi + 0]             ; P0
        push    dword [edi + 4]             ; P1
        push    eax                         ; A
        mov     ecx, esi
        call    [SoundRoutine + 4]
.stamp2:
        mov     edx, [HOST_GLOBAL]
        mov     [esi + GATE_TYPE2], edx
        jmp     .done

.type3: cmp     dword [esi + GATE_TYPE3], 0
        jne     .stamp3
        mov     edx, [esp + ARG_S]
        push    dword [edi + 0]             ; P0
        push    dword [ecx + 0]             ; F0
        push    dword [ecx + 4]             ; F1
        push    edx                         ; S
        push    dword [edi + 4]             ; P1
        push    eax                         ; A
        mov     ecx, esi
        call    [SoundRoutine + 8]
.stamp3:
        mov     edx, [HOST_GLOBAL]
        mov     [esi + GATE_TYPE3], edx
        jmp     .done

.type4: mov     edx, [esp + ARG_S]
        push    dword [ecx + 0]             ; F0
        push    edx                         ; S
        push    eax                         ; A
        mov     ecx, esi
        call    [SoundRoutine + 12]
        jmp     .done

.type5: push    dword [esp + ARG_S]         ; S
        push    eax                         ; A
        mov     ecx, esi
        call    [SoundRoutine + 16]
        jmp     .done

.type6: push    dword [esp + ARG_S]         ; S
        push    dword [edi + 0]             ; P0
        mov     ecx, esi
        call    [SoundRoutine + 20]

.done:  pop     edi
.return:
        pop     esi                         ; the host routine's saved esi
        ret     12                          ; to its caller, arguments removed
_SoundHookEnd:
