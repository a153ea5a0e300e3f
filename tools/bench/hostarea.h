/* The host address range as memory of the bench's own image, laid like the
 * simulated host, and the interception of the plug-in's message boxes and
 * process exit, so that nothing ever waits for a person. */
#ifndef BENCH_HOSTAREA_H
#define BENCH_HOSTAREA_H

#define HOST_LO 0x00457000u /* first page of the host range */
#define HOST_HI 0x00B7D000u /* end of the host range (exclusive) */
#define AREA_HI 0x01000000u /* the array reaches at least this far */

/* Host memory at a host address. */
#define HOSTMEM(addr) ((unsigned char*)(unsigned long)(addr))

/* Fills 0x457000..0x1000000 with int3, lays the supported build's check bytes
 * and makes the range executable. Ends the process when the array does not
 * cover the range. */
void LayHost(void);

/* Redirects MessageBoxA (printed, answered Yes or OK) and ExitProcess (printed,
 * then the process is terminated with that code). */
void InterceptSystem(void);

/* Message boxes that the plug-in has shown so far. */
extern int g_boxes;

#endif
