; Attribute hooks: fire, explosion, crosshair and aiming zoom.
;
; Each hook is entered by the jump of its splice, with the host's registers and
; stack as they were at the site and no return address pushed. It has no frame,
; calls nothing and leaves through jmp [constant], where the constant dword
; holds the host resume address, so the stack and the return predictor stay as
; the host left them. Registers that a hook's comment does not name keep their
; values; the flags are not kept.
;
; Weapon types at or above iWeaponTypes (N) would read past the tables: every
; hook treats such a weapon type as a zero table entry (two instructions on
; the ordinary path: cmp against iWeaponTypes, jae), except AimingZoomHook,
; which hands over the zoom 1.0 of a weapon without zoom (see there).

bits 32

extern _pFireType
extern _pExplodeType
extern _pCrosshairType
extern _pAimingZoom
extern _iWeaponTypes

global _ExplodeTypeHook
global _ShotgunFireHook
global _RocketFireHook
global _CrosshairNormalHook
global _CrosshairSniperHook
global _CrosshairCameraHook
global _CrosshairFirstPersonHook
global _AimingZoomHook

HOST_GLOBAL     equ 0xB7CB84            ; host dword copied by the first-person hook
ZOOM_NONE       equ 0x3F800000          ; 1.0f, the zoom of a weapon without zoom

section .rdata rdata align=4

; Resume addresses, by explosion type 0 to 5.
ExplodeResumeTable:
        dd 0x738903, 0x73891B, 0x738973, 0x7389FC, 0x738A77, 0x738AB6

ShotgunResumeSpread:    dd 0x73FC5F     ; fire type 2
ShotgunResumeOther:     dd 0x73FC7A
RocketResumeRocket:     dd 0x7415CF     ; fire type 4
RocketResumeOther:      dd 0x741394
NormalResumeOne:        dd 0x58E1CC     ; crosshair type 1
NormalResumeOther:      dd 0x58E1E1
SniperResumeScope:      dd 0x58E7A0     ; crosshair type 2
SniperResumeOther:      dd 0x58E70C
CameraResumeLens:       dd 0x58E7A0     ; crosshair type 5
CameraResumeOther:      dd 0x58E6E8
FirstPersonResume:      dd 0x685B92
AimingZoomResume:       dd 0x521658

section .text

; ExplodeTypeHook, spliced at 0x7388F8.
;   Entry:  eax = weapon type; [esp+0Ch] = a host dword.
;   Exit:   esi = that dword; esi's and then edi's entry values pushed (edi's on
;           top, esp 8 lower); eax = explosion type pExplodeType[weapon type].
;   Resume: ExplodeResumeTable[explosion type]: 0x738903, 0x73891B, 0x738973,
;           0x7389FC, 0x738A77, 0x738AB6 for types 0 to 5. A type above 5 has
;           no continuation of its own and continues as type 0 (eax = 0).
_ExplodeTypeHook:
        push    esi
        mov     esi, [esp+10h]          ; the dword at entry esp+0Ch
        push    edi
        cmp     eax, [_iWeaponTypes]
        jae     .typeZero
        add     eax, [_pExplodeType]
        movzx   eax, byte [eax]
        cmp     eax, 5
        ja      .typeZero
        jmp     [ExplodeResumeTable + eax*4]
.typeZero:
        xor     eax, eax
        jmp     [ExplodeResumeTable]

; ShotgunFireHook, spliced at 0x73FC4E.
;   Entry:  [esi] = weapon type.
;   Exit:   ecx = fire type pFireType[weapon type]; stack as at entry.
;   Resume: 0x73FC5F for fire type 2, else 0x73FC7A.
_ShotgunFireHook:
        mov     ecx, [esi]
        cmp     ecx, [_iWeaponTypes]
        jae     .outside
        add     ecx, [_pFireType]
        movzx   ecx, byte [ecx]
        cmp     ecx, 2
        je      .spread
        jmp     [ShotgunResumeOther]
.spread:
        jmp     [ShotgunResumeSpread]
.outside:
        xor     ecx, ecx
        jmp     [ShotgunResumeOther]

; RocketFireHook, spliced at 0x741385.
;   Entry:  [ecx] = weapon type.
;   Exit:   ebx = weapon type; stack as at entry.
;   Resume: 0x7415CF for fire type 4 (pFireType[weapon type]), else 0x741394.
_RocketFireHook:
        mov     ebx, [ecx]
        cmp     ebx, [_iWeaponTypes]
        jae     .other
        add     ebx, [_pFireType]
        cmp     byte [ebx], 4
        mov     ebx, [ecx]              ; the weapon type again (flags kept)
        je      .rocket
.other:
        jmp     [RocketResumeOther]
.rocket:
        jmp     [RocketResumeRocket]

; CrosshairNormalHook, spliced at 0x58E1A7.
;   Entry:  [edx+edi+5A0h] = weapon type.
;   Exit:   eax = weapon type; stack as at entry.
;   Resume: 0x58E1CC for crosshair type 1, else 0x58E1E1.
_CrosshairNormalHook:
        mov     eax, [edx+edi+5A0h]
        cmp     eax, [_iWeaponTypes]
        jae     .other
        add     eax, [_pCrosshairType]
        cmp     byte [eax], 1
        mov     eax, [edx+edi+5A0h]     ; the weapon type again (flags kept)
        je      .one
.other:
        jmp     [NormalResumeOther]
.one:
        jmp     [NormalResumeOne]

; CrosshairSniperHook, spliced at 0x58E6F9.
;   Entry:  [ecx+eax+5A0h] = weapon type.
;   Exit:   edx = weapon type; the top stack dword dropped (esp 4 higher).
;   Resume: 0x58E7A0 for crosshair type 2, else 0x58E70C.
_CrosshairSniperHook:
        mov     edx, [ecx+eax+5A0h]
        add     esp, 4
        cmp     edx, [_iWeaponTypes]
        jae     .other
        add     edx, [_pCrosshairType]
        cmp     byte [edx], 2
        mov     edx, [ecx+eax+5A0h]     ; the weapon type again (flags kept)
        je      .scope
.other:
        jmp     [SniperResumeOther]
.scope:
        jmp     [SniperResumeScope]

; CrosshairCameraHook, spliced at 0x58E6D1.
;   Entry:  [edx+eax+5A0h] = weapon type.
;   Exit:   ecx = weapon type; esi = 43; the top three stack dwords dropped
;           (esp 12 higher).
;   Resume: 0x58E7A0 for crosshair type 5, else 0x58E6E8.
_CrosshairCameraHook:
        mov     ecx, [edx+eax+5A0h]
        mov     esi, 43
        add     esp, 12
        cmp     ecx, [_iWeaponTypes]
        jae     .other
        add     ecx, [_pCrosshairType]
        cmp     byte [ecx], 5
        mov     ecx, [edx+eax+5A0h]     ; the weapon type again (flags kept)
        je      .lens
.other:
        jmp     [CameraResumeOther]
.lens:
        jmp     [CameraResumeLens]

; CrosshairFirstPersonHook, spliced at 0x685B45.
;   Entry:  [edx+esi+5A0h] = weapon type; [esi+480h] = address of a host
;           object (used for crosshair type 4 only).
;   Exit:   0, 0 and a value by crosshair type pushed (esp 12 lower), the value
;           on top: type 3: 8; type 4: 51; type 2: 7; type 5: 46; any other: 34.
;           eax = crosshair type. Type 4 only: first the host object gets the
;           host dword at 0xB7CB84 at +94h and 0 at +98h, and at exit
;           eax = the object's address, ecx = the copied dword.
;   Resume: 0x685B92.
_CrosshairFirstPersonHook:
        mov     eax, [edx+esi+5A0h]
        cmp     eax, [_iWeaponTypes]
        jae     .outside
        add     eax, [_pCrosshairType]
        movzx   eax, byte [eax]
.typed:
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
        jmp     [FirstPersonResume]
.three:
        push    8
        jmp     [FirstPersonResume]
.four:
        mov     eax, [esi+480h]
        mov     ecx, [HOST_GLOBAL]
        mov     [eax+94h], ecx
        mov     dword [eax+98h], 0
        push    51
        jmp     [FirstPersonResume]
.two:
        push    7
        jmp     [FirstPersonResume]
.five:
        push    46
        jmp     [FirstPersonResume]
.outside:
        xor     eax, eax
        jmp     .typed

; AimingZoomHook, spliced at 0x52162B.
;   Entry:  eax = weapon type.
;   Exit:   ecx = the 32 bits of pAimingZoom[weapon type], also stored in the
;           stack dword at esp+14h (no floating-point conversion); eax and the
;           stack depth as at entry. A weapon type at or above N gets 1.0
;           (0x3F800000), the zoom that a weapon without zoom has, rather than
;           0.0, which the host may divide by.
;   Resume: 0x521658.
_AimingZoomHook:
        cmp     eax, [_iWeaponTypes]
        jae     .outside
        mov     ecx, [_pAimingZoom]
        mov     ecx, [ecx+eax*4]
.store:
        mov     [esp+14h], ecx
        jmp     [AimingZoomResume]
.outside:
        mov     ecx, ZOOM_NONE
        jmp     .store
