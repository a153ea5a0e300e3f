; Passes through spliced sites at full speed, for the stress statement: no
; trace, no exception. The resume address of the aiming zoom splice holds a
; ret while the stress runs, and every host sound routine a stub that jumps to
; StressRoutine with its index in eax.

bits 32
section .text

extern _g_stressArgs                    ; 10 dwords: the arguments of the last call
extern _g_stressRoutine                 ; index of the routine called last
extern _g_stressNargs                   ; argument count of each routine, by index
global _StressZoom
global _StressSound
global _StressRoutine

ZOOM_SITE       equ 0x52162B
SOUND_SITE      equ 0x504F93

; uint32_t StressZoom(uint32_t weaponType): the zoom bits that the hook hands
; over in ecx. The hook stores them at its esp+14h too: room is left there.
_StressZoom:
        mov     eax, [esp+4]
        sub     esp, 20h
        mov     edx, ZOOM_SITE
        call    edx                     ; back through the ret at the resume address
        add     esp, 20h
        mov     eax, ecx
        ret

; void StressSound(uint32_t index, uint32_t object): enters the sound splice
; as the host routine that holds it would, with three arguments, the return
; address and the saved esi on the stack; the hook returns here with ret 12.
_StressSound:
        push    esi
        push    edi
        push    ebx
        push    ebp
        mov     ecx, [esp+20]           ; index
        mov     esi, [esp+24]           ; object
        mov     eax, 0A0A0h             ; A
        push    55555h                  ; S
        push    0A2h
        push    0A1h
        call    .enter
        pop     ebp
        pop     ebx
        pop     edi
        pop     esi
        ret
.enter:
        push    esi                     ; the host routine's saved esi
        mov     edx, SOUND_SITE
        jmp     edx

; A host sound routine: records its arguments and its index (eax), then
; returns with its arguments removed. ecx, edx and eax are not kept.
_StressRoutine:
        mov     [_g_stressRoutine], eax
        push    esi
        push    edi
        lea     esi, [esp+12]           ; the first argument
        mov     edi, _g_stressArgs
        mov     ecx, 10
        cld
        rep movsd
        pop     edi
        pop     esi
        mov     ecx, [_g_stressNargs + eax*4]
        pop     edx                     ; the return address
        lea     esp, [esp + ecx*4]
        jmp     edx
