; Weapon index remap hooks.
;
; Three host places turn a weapon index into a weapon info record. Each is
; spliced (jmp, no return address) to one of these hooks, which moves an index
; above 46 (signed) by 23 records, past records 47 to 69 of the enlarged
; weapon info table, and two of them turn the index into the record's byte
; offset (index * 112).
;
; No call, no frame, no saved registers, no memory access but the push of
; WeaponIndexHookA and the read of the resume address. Only the registers
; that each hook names change; the flags are not kept. Each hook leaves by an
; indirect jump through a constant holding its resume address, so the stack
; is exactly as the hook's exit state says.
;
; WeaponIndexHookA multiplies first (the three-operand imul also copies ebx
; into edi) and adds 23 * 112 afterwards: the same low 32 bits as adding 23
; first and then multiplying, one instruction fewer.

bits 32

REMAP_ABOVE     equ 46              ; indices above this (signed) are moved
REMAP_BY        equ 23              ; records
RECORD_SIZE     equ 112             ; bytes of one weapon info record

section .rdata rdata align=4

ResumeA:        dd 0x005BE760
ResumeB:        dd 0x005BE9BA
ResumeC:        dd 0x00743C8F

section .text

global _WeaponIndexHookA
global _WeaponIndexHookB
global _WeaponIndexHookC

; WeaponIndexHookA, spliced at 0x5BE75A (host bytes 0x5BE75A..0x5BE75F are
; not executed).
;   entry: ebx = weapon index (signed 32 bits), ecx = value the host expects
;          on its stack.
;   exit:  edi = byte offset of the selected record, (ebx > 46 ? ebx + 23
;          : ebx) * 112, low 32 bits; ecx pushed (esp 4 lower, [esp] = ecx);
;          ebx, ecx and all other registers unchanged; flags changed.
;   resume: 0x5BE760.
_WeaponIndexHookA:
        push    ecx
        imul    edi, ebx, RECORD_SIZE
        cmp     ebx, REMAP_ABOVE
        jle     .resume
        add     edi, REMAP_BY * RECORD_SIZE
.resume:
        jmp     [ResumeA]

; WeaponIndexHookB, spliced at 0x5BE9B5.
;   entry: ebx = weapon index (signed 32 bits).
;   exit:  ebx = (ebx > 46 ? ebx + 23 : ebx), not multiplied; edi = 1;
;          stack as at entry; all other registers unchanged; flags changed.
;   resume: 0x5BE9BA, directly behind the splice.
_WeaponIndexHookB:
        mov     edi, 1
        cmp     ebx, REMAP_ABOVE
        jle     .resume
        add     ebx, REMAP_BY
.resume:
        jmp     [ResumeB]

; WeaponIndexHookC, spliced at 0x743C89 (host bytes 0x743C89..0x743C8E are
; not executed).
;   entry: ax = weapon index (signed 16 bits); bits 16 to 31 of eax are
;          ignored.
;   exit:  eax = byte offset of the selected record, (i > 46 ? i + 23 : i)
;          * 112 with i = ax sign-extended; stack as at entry; all other
;          registers unchanged; flags changed.
;   resume: 0x743C8F, which adds the weapon info table base to eax.
_WeaponIndexHookC:
        movsx   eax, ax
        cmp     eax, REMAP_ABOVE
        jle     .offset
        add     eax, REMAP_BY
.offset:
        imul    eax, eax, RECORD_SIZE
        jmp     [ResumeC]
