/* The data files of the bench folders, and the same records in the bench's
 * own tables for the literal hooks. Record i of "weapons.txt" has fire type
 * i%6, explosion type i%7 (6 lies outside the six continuations) and
 * crosshair type i%6; entry i of "weaponsound.txt" has sound type i%7. So
 * weapon type w selects type w for every path of the hook bench (w < 7). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hookbench.h"

unsigned char* g_literalFireType;
unsigned char* g_literalExplodeType;
unsigned char* g_literalCrosshairType;
float* g_literalAimingZoom;
unsigned char* g_literalSoundType;
int* g_literalSoundParam;
float* g_literalSoundFloat;

/* One weapon sound entry: its type digit, then its decimals and its whole
 * numbers, in the file's order. */
struct SoundEntry {
    unsigned type, decimals, wholes;
    float f[3];
    int p[5];
};

static const struct SoundEntry g_soundEntry[7] = {
    {0, 0, 0, {0}, {0}},
    {1, 3, 5, {1.5f, 2.5f, 3.5f}, {11, 12, 13, 14, 15}},
    {2, 2, 2, {1.5f, 2.5f}, {21, 22}},
    {3, 2, 2, {1.5f, 2.5f}, {31, 32}},
    {4, 1, 0, {4.5f}, {0}},
    {5, 0, 0, {0}, {0}},
    {6, 0, 1, {0}, {61}},
};

static unsigned FireType(unsigned i) { return i % 6; }
static unsigned ProjectType(unsigned i) { return i % 5; }
static unsigned PhysicType(unsigned i) { return i % 4; }
static unsigned ExplodeType(unsigned i) { return i % 7; }
static unsigned CrosshairType(unsigned i) { return i % 6; }
static float AimingZoom(unsigned i) { return 1.5f + (float)(i % 9); }

int WriteBenchFiles(unsigned count)
{
    unsigned i, k;
    FILE* w = fopen("weapons.txt", "w");
    FILE* s = fopen("weaponsound.txt", "w");
    if (!w || !s) {
        printf("bench: error: cannot write the data files\n");
        return 3;
    }
    for (i = 0; i < count; ++i) {
        const struct SoundEntry* e = &g_soundEntry[i % 7];
        fprintf(w, "%u %u %u %u %u %.1f Weapon%u\n", FireType(i), ProjectType(i), PhysicType(i),
                ExplodeType(i), CrosshairType(i), AimingZoom(i), i);
        fprintf(s, "%u", e->type);
        for (k = 0; k < e->decimals; ++k) fprintf(s, "\t%.1f", e->f[k]);
        for (k = 0; k < e->wholes; ++k) fprintf(s, "\t%d", e->p[k]);
        fprintf(s, "\n");
    }
    fclose(w);
    fclose(s);
    return 0;
}

/* Row i of the sound tables as the plug-in's reader lays it: P0..P4 in the
 * order the type reads them, F0..F2 likewise. */
int FillLiteralTables(unsigned count)
{
    unsigned i, k;
    g_literalFireType = calloc(count, 1);
    g_literalExplodeType = calloc(count, 1);
    g_literalCrosshairType = calloc(count, 1);
    g_literalAimingZoom = calloc(count, sizeof(float));
    g_literalSoundType = calloc(count, 1);
    g_literalSoundParam = calloc(count, 5 * sizeof(int));
    g_literalSoundFloat = calloc(count, 3 * sizeof(float));
    if (!g_literalFireType || !g_literalExplodeType || !g_literalCrosshairType ||
        !g_literalAimingZoom || !g_literalSoundType || !g_literalSoundParam || !g_literalSoundFloat) {
        printf("bench: error: cannot allocate the literal hooks' tables\n");
        return 3;
    }
    for (i = 0; i < count; ++i) {
        const struct SoundEntry* e = &g_soundEntry[i % 7];
        g_literalFireType[i] = (unsigned char)FireType(i);
        g_literalExplodeType[i] = (unsigned char)ExplodeType(i);
        g_literalCrosshairType[i] = (unsigned char)CrosshairType(i);
        g_literalAimingZoom[i] = AimingZoom(i);
        g_literalSoundType[i] = (unsigned char)e->type;
        for (k = 0; k < e->wholes; ++k) g_literalSoundParam[5 * i + k] = e->p[k];
        for (k = 0; k < e->decimals; ++k) g_literalSoundFloat[3 * i + k] = e->f[k];
    }
    return 0;
}
