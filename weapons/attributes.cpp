// Steps 4 to 12 and 15 of the install sequence: the attribute tables, the
// groups that hand their addresses to the host, and the splices into the hooks
// that read them. The tables are allocated whatever the settings say; each
// group or splice runs only when its switch is set, and then only when its
// check byte matches.
#include "weapons/attributes.h"

#include "core/guards.h"
#include "core/patch.h"
#include "core/keys.h"
#include "core/state.h"
#include "weapons/steps.h"

extern "C" {
uint8_t* pFireType;
uint8_t* pProjectType;
uint8_t* pPhysicType;
uint8_t* pExplodeType;
uint8_t* pCrosshairType;
float* pAimingZoom;
uint32_t iWeaponTypes;
}

namespace {

const uint8_t cZero = 0x00;

// Attribute table redirections. Rows 1 to 3; row 4 ("ProxyName") needs the
// name table and N - 1 and is built in its step below.
const PatchRow kRedirectionRows[] = {
    {TQ_GUARD(kGuardFireType),
     {{kNop, 0x74245E, 6, nullptr}, {kNop, 0x742469, 6, nullptr}, {kWrite, 0x742472, 4, &pFireType}}},
    {TQ_GUARD(kGuardProjectType),
     {{kWrite, 0x737CBC, 1, &cZero}, {kNop, 0x737CD9, 6, nullptr}, {kWrite, 0x737CE2, 4, &pProjectType}}},
    {TQ_GUARD(kGuardPhysicType),
     {{kWrite, 0x73839D, 1, &cZero}, {kNop, 0x7383A1, 6, nullptr}, {kWrite, 0x7383AA, 4, &pPhysicType}}},
};

// Fire and explosion splices.
const PatchRow kFireExplodeRows[] = {
    {TQ_GUARD(kGuardExplodeType), {{kJump, 0x7388F8, 5, ExplodeTypeHook}}},
    {TQ_GUARD(kGuardShotgun), {{kJump, 0x73FC4E, 5, ShotgunFireHook}}},
    {TQ_GUARD(kGuardRocket), {{kJump, 0x741385, 5, RocketFireHook}}},
};

// Crosshair and aiming zoom splices.
const PatchRow kCrosshairZoomRows[] = {
    {TQ_GUARD(kGuardCrosshair + 0), {{kJump, 0x58E1A7, 5, CrosshairNormalHook}}},
    {TQ_GUARD(kGuardCrosshair + 1), {{kJump, 0x58E6F9, 5, CrosshairSniperHook}}},
    {TQ_GUARD(kGuardCrosshair + 2), {{kJump, 0x58E6D1, 5, CrosshairCameraHook}}},
    {TQ_GUARD(kGuardFirstPerson), {{kJump, 0x685B45, 5, CrosshairFirstPersonHook}}},
    {TQ_GUARD(kGuardAimingZoom), {{kJump, 0x52162B, 5, AimingZoomHook}}},
};

uint8_t* ByteTable(const InstallState& s, const char* name)
{
    return static_cast<uint8_t*>(AllocTable(static_cast<uint32_t>(s.iLimit), 1, name));
}

}  // namespace

void InstallFireTypeGroup(InstallState& s)  // step 4
{
    iWeaponTypes = static_cast<uint32_t>(s.iLimit);
    pFireType = ByteTable(s, "fire type");
    if (ReadSwitch(s.cPath, "ProxyFireType"))
        ApplyRow(kRedirectionRows[0]);
}

void InstallProjectTypeGroup(InstallState& s)  // step 5
{
    pProjectType = ByteTable(s, "projectile type");
    if (ReadSwitch(s.cPath, "ProxyProjectType"))
        ApplyRow(kRedirectionRows[1]);
}

void InstallPhysicTypeGroup(InstallState& s)  // step 6
{
    pPhysicType = ByteTable(s, "physics type");
    if (ReadSwitch(s.cPath, "ProxyPhysicType"))
        ApplyRow(kRedirectionRows[2]);
}

void InstallExplodeTypeSplice(InstallState& s)  // step 7
{
    pExplodeType = ByteTable(s, "explosion type");
    if (ReadSwitch(s.cPath, "ProxyExplodeType"))
        ApplyRow(kFireExplodeRows[0]);
}

void InstallShotgunSplice(InstallState& s)  // step 8
{
    if (ReadSwitch(s.cPath, "ProxyFireType"))
        ApplyRow(kFireExplodeRows[1]);
}

void InstallCrosshairSplices(InstallState& s)  // step 9: Normal, Sniper, Camera
{
    pCrosshairType = ByteTable(s, "crosshair type");
    if (ReadSwitch(s.cPath, "ProxyCrosshair"))
        ApplyRows(kCrosshairZoomRows, 3);
}

void InstallFirstPersonSplice(InstallState& s)  // step 10
{
    if (ReadSwitch(s.cPath, "ProxyCrosshair"))
        ApplyRow(kCrosshairZoomRows[3]);
}

void InstallRocketSplice(InstallState& s)  // step 11
{
    if (ReadSwitch(s.cPath, "ProxyFireType"))
        ApplyRow(kFireExplodeRows[2]);
}

void InstallAimingZoomSplice(InstallState& s)  // step 12
{
    pAimingZoom = static_cast<float*>(
        AllocTable(static_cast<uint32_t>(s.iLimit), sizeof(float), "aiming zoom"));
    if (ReadSwitch(s.cPath, "ProxyAimingZoom"))
        ApplyRow(kCrosshairZoomRows[4]);
}

void InstallNameGroup(InstallState& s)  // step 15
{
    if (!s.bWeaponID)
        return;
    // The host's highest weapon type: the low 8 bits of N - 1.
    const uint8_t cLimit = static_cast<uint8_t>(static_cast<uint32_t>(s.iLimit) - 1);
    const PatchRow row = {TQ_GUARD(kGuardName),
                          {{kWrite, 0x743D23, 4, &s.ppName}, {kWrite, 0x743D38, 1, &cLimit}}};
    ApplyRow(row);
}
