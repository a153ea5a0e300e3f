/* What the supported host build holds at every place the plug-in checks or
 * writes: one row per check with its expected byte, its label and the spans
 * that its writes may change. Kept apart from the plug-in's own tables on
 * purpose, so that a slip in one shows up against the other. */
#include "hostrows.h"

#define W HOST_WRITE
#define N HOST_NOP
#define J HOST_JUMP

const struct HostRow g_hostRows[] = {
    {0x457A3B, 0x83, 0, "PickupLimit", {{W, 0x457A3D, 1}}},
    /* attribute redirections */
    {0x47424A, 0xC7, 0, "ProxyFireType", {{N, 0x74245E, 6}, {N, 0x742469, 6}, {W, 0x742472, 4}}},
    {0x737CE0, 0xB6, 0, "ProxyProjectType", {{W, 0x737CBC, 1}, {N, 0x737CD9, 6}, {W, 0x737CE2, 4}}},
    {0x7383A8, 0xB6, 0, "ProxyPhysicType", {{W, 0x73839D, 1}, {N, 0x7383A1, 6}, {W, 0x7383AA, 4}}},
    {0x743D20, 0x8B, 0, "ProxyName", {{W, 0x743D23, 4}, {W, 0x743D38, 1}}},
    /* fire, explosion, crosshair and zoom splices */
    {0x7388F8, 0x83, 0, "ProxyExplodeType", {{J, 0x7388F8, 5}}},
    {0x73FC4E, 0x8B, 0, "ProxyFireType - Shotgun", {{J, 0x73FC4E, 5}}},
    {0x741386, 0x84, 0, "ProxyFireType - Rocket", {{J, 0x741385, 5}}},
    {0x58E1A7, 0x8B, 0, "ProxyCrosshair - Normal", {{J, 0x58E1A7, 5}}},
    {0x58E6F9, 0x8B, 0, "ProxyCrosshair - Sniper", {{J, 0x58E6F9, 5}}},
    {0x58E6D1, 0x8B, 0, "ProxyCrosshair - Camera", {{J, 0x58E6D1, 5}}},
    {0x685B45, 0x8B, 0, "ProxyCrosshair - Firstperson", {{J, 0x685B45, 5}}},
    {0x52162B, 0x83, 0, "ProxyAimingZoom", {{J, 0x52162B, 5}}},
    /* sound splice */
    {0x504F93, 0x83, 0, "ProxySound", {{J, 0x504F93, 5}}},
    /* weapon model table */
    {0x4C64AF, 0xBF, 0, "WeaponModel", {{W, 0x4C64B0, 4}}},
    {0x4C671A, 0x8D, 0, "WeaponModel", {{W, 0x4C671D, 4}}},
    /* weapon index remap splices */
    {0x5BE777, 0x89, 0, "WeaponData - Adjust Place", {{J, 0x5BE75A, 5}}},
    {0x5BE777, 0x89, 0, "WeaponData - Adjust Place", {{J, 0x5BE9B5, 5}}},
    {0x743C8A, 0xBF, 0, "WeaponData - Adjust Place", {{J, 0x743C89, 5}}},    /* weapon info table relocation, rows 1 to 57 */
    {0x5BE777, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE779, 4}}},
    {0x5BE9E3, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE9E5, 4}}},
    {0x743C7A, 0x05, 0, "WeaponData - Get Data", {{W, 0x743C7B, 4}}},
    {0x743C8F, 0x05, 0, "WeaponData - Get Data", {{W, 0x743C90, 4}}},
    {0x743CA7, 0x05, 0, "WeaponData - Get Data", {{W, 0x743CA8, 4}}},
    {0x743CBF, 0x05, 0, "WeaponData - Get Data", {{W, 0x743CC0, 4}}},
    {0x855DDD, 0xD9, 1, "WeaponData - Dummy", {{W, 0x855DDF, 4}}},
    {0x855DDC, 0xD9, 0, "WeaponData - Dummy", {{W, 0x855DDE, 4}}},
    {0x856C2A, 0x90, 0, "WeaponData - Dummy", {{W, 0x856C2A, 4}}},
    {0x5BE76D, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE76F, 4}}},
    {0x5BE9F3, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE9F5, 4}}},
    {0x5BF77D, 0xB8, 0, "WeaponData - Initialize", {{W, 0x5BF77E, 4}}},
    {0x5BE787, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE789, 4}}},
    {0x5BE9FD, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE9FF, 4}}},
    {0x5BE791, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE793, 4}}},
    {0x5BEA14, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA16, 4}}},
    {0x5BE781, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE783, 4}}},
    {0x5BEA22, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA24, 4}}},
    {0x5BE7A9, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE7AB, 4}}},
    {0x5BEA33, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA35, 4}}},
    {0x5BE7D3, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE7D5, 4}}},
    {0x5BEACC, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEACE, 4}}},
    {0x5BE84C, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BE84E, 4}}},
    {0x5BEB8D, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEB8F, 4}}},
    {0x5BEB93, 0x8B, 0, "WeaponData - Initialize", {{W, 0x5BEB95, 4}}},
    {0x5BEA3A, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA3C, 4}}},
    {0x5BEA4F, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA51, 4}}},
    {0x5BEA59, 0x8D, 0, "WeaponData - Initialize", {{W, 0x5BEA5B, 4}}},
    {0x5BEB00, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEB02, 4}}},
    {0x5BEAA0, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEAA2, 4}}},
    {0x5BEAB4, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEAB6, 4}}},
    {0x5BEA96, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEA98, 4}}},
    {0x5BEA03, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEA05, 4}}},
    {0x5BEBC9, 0xD8, 0, "WeaponData - Initialize", {{W, 0x5BEBCB, 4}}},
    {0x5BEBEF, 0xD8, 0, "WeaponData - Initialize", {{W, 0x5BEBF1, 4}}},
    {0x5BEA40, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEA42, 4}}},
    {0x5BEBC0, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEBC2, 4}}},
    {0x5BEBF5, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEBF7, 4}}},
    {0x5BEA6E, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEA70, 4}}},
    {0x5BEAAA, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEAAC, 4}}},
    {0x5BEC01, 0xD8, 0, "WeaponData - Initialize", {{W, 0x5BEC03, 4}}},
    {0x5BEC2C, 0xD8, 0, "WeaponData - Initialize", {{W, 0x5BEC2E, 4}}},
    {0x5BEAD6, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEAD8, 4}}},
    {0x5BEBFB, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEBFD, 4}}},
    {0x5BEC32, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEC34, 4}}},
    {0x5BEB0C, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEB0E, 4}}},
    {0x5BEB25, 0xD9, 0, "WeaponData - Initialize", {{W, 0x5BEB27, 4}}},
    {0x5BEADC, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEADE, 4}}},
    {0x5BEAC6, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEAC8, 4}}},
    {0x5BEB06, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEB08, 4}}},
    {0x5BEB12, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEB14, 4}}},
    {0x5BEBA8, 0x89, 0, "WeaponData - Initialize", {{W, 0x5BEBAA, 4}}},
    {0x5BE7BC, 0x88, 0, "WeaponData - Initialize", {{W, 0x5BE7BE, 4}}},
    {0x5BE7AF, 0x88, 0, "WeaponData - Initialize", {{W, 0x5BE7B1, 4}}},
    {0, 0, 0, "WeaponData - unguarded", {{W, 0x97A6B4, 4}}},
    {0x729104, 0x81, 0, "WeaponData - Loop", {{W, 0x729106, 4}}},
    {0x5BF7F7, 0x3D, 0, "WeaponData - Loop", {{W, 0x5BF7F8, 4}}},
};

const unsigned g_hostRowCount = sizeof g_hostRows / sizeof g_hostRows[0];

/* Every address at which a hook hands control back to host code. */
const unsigned g_resumeAddrs[] = {
    0x738903, 0x73891B, 0x738973, 0x7389FC, 0x738A77, 0x738AB6, /* explosion types 0..5 */
    0x73FC5F, 0x73FC7A,                                         /* shotgun fire */
    0x7415CF, 0x741394,                                         /* rocket fire */
    0x58E1CC, 0x58E1E1,                                         /* crosshair normal */
    0x58E70C, 0x58E7A0,                                         /* crosshair sniper */
    0x58E6E8,                                                   /* crosshair camera */
    0x685B92,                                                   /* crosshair first person */
    0x521658,                                                   /* aiming zoom */
    0x5BE760, 0x5BE9BA, 0x743C8F,                               /* index remap A, B, C */
};
const unsigned g_resumeCount = sizeof g_resumeAddrs / sizeof g_resumeAddrs[0];

/* Host routines that hooks call: address and the number of 32-bit stack
 * arguments that the routine removes on return (the object comes in ecx). */
const struct HostRoutine g_routines[] = {
    {0x503CE0, 10}, {0x504470, 6}, {0x504610, 6},
    {0x5046F0, 3},  {0x5047C0, 2}, {0x503500, 2},
};
const unsigned g_routineCount = sizeof g_routines / sizeof g_routines[0];
