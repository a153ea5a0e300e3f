; The documented hook design, written literally: for the hook bench only, which
; times the plug-in's hooks beside these. Never linked into the plug-in.
;
; Each hook does the documented steps and nothing else: no bound check on the
; weapon type or index, no check of the explosion type, resumes by pushing the
; host address and returning to it (push address / ret), except the explosion
; hook, documented as an indirect jump through its table, and the sound hook,
; which leaves through its host routine's own return. The sound hook compares
; the sound type with 1 to 6 in turn, holds the float row in edi and does not
; restore it.
;
; The tables are the bench's copies of the plug-in's (the same records, filled
; by FillLiteralTables), reached through the g_literal* globals as the
; plug-in's hooks reach theirs through the table globals.
;
; Register and stack contracts: those of the plug-in's hooks of the same name
; (weapons/hooks.asm, sound/soundhook.asm, weaponinfo/indexhooks.asm) for
; weapon types below the count, explosion types 0 to 5 and sound types 0 to 6,
; except that the sound hook leaves edi changed.

bits 32

extern _g_literalFireType
extern _g_literalExplodeType
extern _g_literalCrosshairType
extern _g_literalAimingZoom
extern _g_literalSoundType
extern _g_literalSoundParam
extern _g_literalSoundFloat

global _LiteralExplodeTypeHook
global _LiteralShotgunFireHook
global _LiteralRocketFireHook
global _LiteralCrosshairNormalHook
global _LiteralCrosshairSniperHook
global _LiteralCrosshairCameraHook
global _LiteralCrosshairFirstPersonHook
global _LiteralAimingZoomHook
global _LiteralSoundHook
global _LiteralWeaponIndexHookA
global _LiteralWeaponIndexHookB
global _LiteralWeaponIndexHookC

HOST_GLOBAL     equ 0xB7CB84

section .rdata rdata align=4

LiteralExplodeResume:
        dd 0x738903, 0x73891B, 0x738973, 0x7389FC, 0x738A77, 0x738AB6
LiteralSoundRoutine:
        dd 0x503CE0, 0x504470, 0x504610, 0x5046F0, 0x5047C0, 0x503500

section .text

; Entry: eax = weapon type; [esp+0Ch] read. Exit: esi, edi pushed (edi on
; top), esi = entry [esp+0Ch], eax = explosion type. Resume through the table.
_LiteralExplodeTypeHook:
        push    esi
        mov     esi, [esp+10h]
        push    edi
        add     eax, [_g_literalExplodeType]
        movzx   eax, byte [eax]
        jmp     [LiteralExplodeResume + eax*4]

; Entry: [esi] = weapon type. Exit: ecx = fire type. Resume 0x73FC5F for 2,
; else 0x73FC7A.
_LiteralShotgunFireHook:
        mov     ecx, [esi]
        add     ecx, [_g_literalFireType]
        movzx   ecx, byte [ecx]
        cmp     ecx, 2
        jne     .other
        push    0x73FC5F
        ret
.other:
        push    0x73FC7A
        ret

; Entry: [ecx] = weapon type. Exit: ebx = weapon type. Resume 0x7415CF for
; fire type 4, else 0x741394.
_LiteralRocketFireHook:
        mov     ebx, [ecx]
        add     ebx, [_g_literalFireType]
        cmp     byte [ebx], 4
        mov     ebx, [ecx]
        jne     .other
        push    0x7415CF
        ret
.other:
        push    0x741394
        ret

; Entry: [edx+edi+5A0h] = weapon type. Exit: eax = weapon type. Resume
; 0x58E1CC for crosshair type 1, else 0x58E1E1.
_LiteralCrosshairNormalHook:
        mov     eax, [edx+edi+5A0h]
        add     eax, [_g_literalCrosshairType]
        cmp     byte [eax], 1
        mov     eax, [edx+edi+5A0h]
        jne     .other
        push    0x58E1CC
        ret
.other:
        push    0x58E1E1
        ret

; Entry: [ecx+eax+5A0h] = weapon type. Exit: edx = weapon type, one stack
; dword dropped. Resume 0x58E7A0 for crosshair type 2, else 0x58E70C.
_LiteralCrosshairSniperHook:
        mov     edx, [ecx+eax+5A0h]
        add     esp, 4
        add     edx, [_g_literalCrosshairType]
        cmp     byte [edx], 2
        mov     edx, [ecx+eax+5A0h]
        jne     .other
        push    0x58E7A0
        ret
.other:
        push    0x58E70C
        ret

; Entry: [edx+eax+5A0h] = weapon type. Exit: ecx = weapon type, esi = 43,
; three stack dwords dropped. Resume 0x58E7A0 for crosshair type 5, else
; 0x58E6E8.
_LiteralCrosshairCameraHook:
        mov     ecx, [edx+eax+5A0h]
        mov     esi, 43
        add     esp, 12
        add     ecx, [_g_literalCrosshairType]
        cmp     byte [ecx], 5
        mov     ecx, [edx+eax+5A0h]
        jne     .other
        push    0x58E7A0
        ret
.other:
        push    0x58E6E8
        ret

; Entry: [edx+esi+5A0h] = weapon type; [esi+480h] = host object (type 4).
; Exit: 0, 0 and the value of the crosshair type pushed; eax = crosshair
; type, or for type 4 the object (ecx = the copied host dword). Resume
; 0x685B92.
_LiteralCrosshairFirstPersonHook:
        mov     eax, [edx+esi+5A0h]
        add     eax, [_g_literalCrosshairType]
        movzx   eax, byte [eax]
        push    0
        push    0
        cmp     eax, 3
        je      .three
        cmp     eax, 4
        je      .four
        cmp     eax, 2
        je      .two
        cmp     eax, 5
        je      .five
        push    34
        push    0x685B92
        ret
.three:
        push    8
        push    0x685B92
        ret
.four:
        mov     eax, [esi+480h]
        mov     ecx, [HOST_GLOBAL]
        mov     [eax+94h], ecx
        mov     dword [eax+98h], 0
        push    51
        push    0x685B92
        ret
.two:
        push    7
        push    0x685B92
        ret
.five:
        push    46
        push    0x685B92
        ret

; Entry: eax = weapon type. Exit: ecx and [esp+14h] = the zoom's 32 bits.
; Resume 0x521658.
_LiteralAimingZoomHook:
        mov     ecx, [_g_literalAimingZoom]
        mov     ecx, [ecx+eax*4]
        mov     [esp+14h], ecx
        push    0x521658
        ret

; Entry: ecx = row i, eax = A, esi = host object, [esp] = the host routine's
; saved esi, [esp+4] its return address, [esp+8..10h] its arguments (S the
; third). Exit: the host routine's return (esi restored, esp 20 higher); edi
; = the float row; eax, ecx, edx undefined.
_LiteralSoundHook:
        mov     edx, [_g_literalSoundType]
        movzx   edx, byte [edx+ecx]
        imul    edi, ecx, 12
        add     edi, [_g_literalSoundFloat]
        imul    ecx, ecx, 20
        add     ecx, [_g_literalSoundParam]
        cmp     edx, 1
        je      .type1
        cmp     edx, 2
        je      .type2
        cmp     edx, 3
        je      .type3
        cmp     edx, 4
        je      .type4
        cmp     edx, 5
        je      .type5
        cmp     edx, 6
        je      .type6
        jmp     .return
.type1: mov     edx, [esp+10h]
        push    dword [edi+0]               ; F0
        push    dword [edi+4]               ; F1
        push    dword [edi+8]               ; F2
        push    edx                         ; S
        push    dword [ecx+0]               ; P0
        push    dword [ecx+4]               ; P1
        push    dword [ecx+8]               ; P2
        push    dword [ecx+12]              ; P3
        push    dword [ecx+16]              ; P4
        push    eax                         ; A
        mov     ecx, esi
        call    [LiteralSoundRoutine + 0]
        jmp     .return
.type2: cmp     dword [esi+84h], 0
        jne     .stamp2
        mov     edx, [esp+10h]
        push    dword [edi+0]               ; F0
        push    dword [edi+4]               ; F1
        push    edx                         ; S
        push    dword [ecx+0]               ; P0
        push    dword [ecx+4]               ; P1
        push    eax                         ; A
        mov     ecx, esi
        call    [LiteralSoundRoutine + 4]
.stamp2:
        mov     edx, [HOST_GLOBAL]
        mov     [esi+84h], edx
        jmp     .return
.type3: cmp     dword [esi+88h], 0
        jne     .stamp3
        mov     edx, [esp+10h]
        push    dword [ecx+0]               ; P0
        push    dword [edi+0]               ; F0
        push    dword [edi+4]               ; F1
        push    edx                         ; S
        push    dword [ecx+4]               ; P1
        push    eax                         ; A
        mov     ecx, esi
        call    [LiteralSoundRoutine + 8]
.stamp3:
        mov     edx, [HOST_GLOBAL]
        mov     [esi+88h], edx
        jmp     .return
.type4: mov     edx, [esp+10h]
        push    dword [edi+0]               ; F0
        push    edx                         ; S
        push    eax                         ; A
        mov     ecx, esi
        call    [LiteralSoundRoutine + 12]
        jmp     .return
.type5: push    dword [esp+10h]             ; S
        push    eax                         ; A
        mov     ecx, esi
        call    [LiteralSoundRoutine + 16]
        jmp     .return
.type6: push    dword [esp+10h]             ; S
        push    dword [ecx+0]               ; P0
        mov     ecx, esi
        call    [LiteralSoundRoutine + 20]
.return:
        pop     esi
        ret     12

; Entry: ebx = index, ecx = a value for the host's stack. Exit: edi = (ebx >
; 46 ? ebx + 23 : ebx) * 112, ecx pushed. Resume 0x5BE760.
_LiteralWeaponIndexHookA:
        mov     edi, ebx
        push    ecx
        cmp     edi, 46
        jle     .multiply
        add     edi, 23
.multiply:
        imul    edi, edi, 112
        push    0x5BE760
        ret

; Entry: ebx = index. Exit: edi = 1, ebx = (ebx > 46 ? ebx + 23 : ebx).
; Resume 0x5BE9BA.
_LiteralWeaponIndexHookB:
        mov     edi, 1
        cmp     ebx, 46
        jle     .resume
        add     ebx, 23
.resume:
        push    0x5BE9BA
        ret

; Entry: ax = index (signed 16 bits). Exit: eax = (i > 46 ? i + 23 : i) * 112.
; Resume 0x743C8F.
_LiteralWeaponIndexHookC:
        movsx   eax, ax
        cmp     eax, 46
        jle     .multiply
        add     eax, 23
.multiply:
        imul    eax, eax, 112
        push    0x743C8F
        ret
