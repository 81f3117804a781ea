/* Preloaded into a window run of the salon by scripts/frame-cost.sh: counts the frames the
 * program shows (its SDL_GL_SwapWindow calls) and, after FRAME_WARMUP frames, measures the next
 * FRAME_COUNT frames' whole-process CPU time (every thread, the software rasteriser's included),
 * real time and the 99th percentile of the intervals between shown frames. Prints one line
 * "FRAMECOST cpu_ms=... wall_ms=... p99_ms=... frames=..." on standard error
 * and ends the process at once: the program needs no option or code of its own for it, so the same
 * measurement runs on any build. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int Ascending(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static long Setting(const char* name, long fallback) {
    const char* v = getenv(name);
    return v && *v ? atol(v) : fallback;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*swap)(void*);
    static long frames, warmup = -1, count;
    static double cpu0, wall0, last, *intervals;
    if (!swap) swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swap(window);
    if (warmup < 0) {
        warmup = Setting("FRAME_WARMUP", 300);
        count = Setting("FRAME_COUNT", 600);
        if (count < 1) count = 1;
        intervals = calloc((size_t)count, sizeof *intervals);
    }
    ++frames;
    double now = Seconds(CLOCK_MONOTONIC);
    if (frames > warmup && frames <= warmup + count && intervals) intervals[frames - warmup - 1] = now - last;
    last = now;
    if (frames == warmup) {
        cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall0 = now;
    } else if (frames == warmup + count) {
        double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = now - wall0, p99 = 0;
        if (intervals) {
            qsort(intervals, (size_t)count, sizeof *intervals, Ascending);
            p99 = intervals[(size_t)((double)(count - 1) * 0.99 + 0.5)];
        }
        fprintf(stderr, "FRAMECOST cpu_ms=%.3f wall_ms=%.3f p99_ms=%.3f frames=%ld\n", cpu * 1e3 / (double)count,
                wall * 1e3 / (double)count, p99 * 1e3, count);
        fflush(stderr);
        _exit(0);
    }
}
