/* The data files of the bench folders. Record i of "weapons.txt" has fire
 * type i%6, explosion type i%7 (6 lies outside the six continuations) and
 * crosshair type i%6; entry i of "weaponsound.txt" has sound type i%7. So
 * weapon type w selects type w for every path of the hook bench (w < 7). */
#include <stdio.h>

#include "hookbench.h"

static const char* const g_soundEntry[7] = {
    "0",
    "1\t1.5\t2.5\t3.5\t11\t12\t13\t14\t15",
    "2\t1.5\t2.5\t21\t22",
    "3\t1.5\t2.5\t31\t32",
    "4\t4.5",
    "5",
    "6\t61",
};

int WriteBenchFiles(unsigned count)
{
    unsigned i;
    FILE* w = fopen("weapons.txt", "w");
    FILE* s = fopen("weaponsound.txt", "w");
    if (!w || !s) {
        printf("bench: error: cannot write the data files\n");
        return 3;
    }
    for (i = 0; i < count; ++i) {
        fprintf(w, "%u %u %u %u %u %u.5 Weapon%u\n", i % 6, i % 5, i % 4, i % 7, i % 6, 1 + i % 9, i);
        fprintf(s, "%s\n", g_soundEntry[i % 7]);
    }
    fclose(w);
    fclose(s);
    return 0;
}
