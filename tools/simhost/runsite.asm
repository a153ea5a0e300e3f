; Enters a spliced host site with the registers of g_fixture and comes back
; when the exception handler of the simulated host (runsite.c) points eip at
; RunSiteBack with esp = g_savedEsp.
;
; g_fixture: eax, ebx, ecx, edx, esi, edi, ebp, esp, site, trace (dwords)

bits 32
section .text

extern _g_fixture
extern _g_savedEsp
global _RunSite
global _RunSiteBack

_RunSite:
        pushad
        pushfd
        mov     [_g_savedEsp], esp
        mov     eax, [_g_fixture + 0]
        mov     ebx, [_g_fixture + 4]
        mov     ecx, [_g_fixture + 8]
        mov     edx, [_g_fixture + 12]
        mov     esi, [_g_fixture + 16]
        mov     edi, [_g_fixture + 20]
        mov     ebp, [_g_fixture + 24]
        mov     esp, [_g_fixture + 28]
        cmp     dword [_g_fixture + 36], 0
        je      .go
        pushfd                          ; trap after the jump below: count steps
        or      dword [esp], 0x100
        popfd
.go:
        jmp     [_g_fixture + 32]

_RunSiteBack:
        popfd
        popad
        ret
