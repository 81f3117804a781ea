/* Preloaded into a headless run of the salon by scripts/alloc-count.sh: counts every heap
 * allocation of the process (malloc, calloc, realloc and the aligned forms, which C++'s operator
 * new and SQLite's default allocator also reach) on every thread, and takes a mark each time the
 * console refuses the command "wait -1" (its message on standard error). At exit it prints one
 * line "ALLOCMARKS n1 n2 ..." on standard error: the allocations counted up to each mark. The program needs no option or code of its own for it, so
 * the same count runs on any build.
 *
 * With ALLOC_STACKS=FILE, every allocation between the third and the fourth mark (the fourth and
 * the fifth with ALLOC_STACKS_MARK=4) writes its call stack to FILE, one "object offset" line a frame and a blank line after each (addr2line turns
 * them into functions and lines). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <stddef.h>
#include <stdio.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static atomic_long gCount;
enum { kMostMarks = 64 };
static long gMarks[kMostMarks];
static int gMarkCount;
static int gStacksFd = -2;          /* -2: not yet looked up; -1: none */
static int gStacksMark = 3;         /* the mark after which stacks are written (ALLOC_STACKS_MARK) */
static __thread int tInside;        /* this thread is writing a stack: its own allocations pass */

static void Count(void) {
    if (tInside) return;
    atomic_fetch_add_explicit(&gCount, 1, memory_order_relaxed);
    if (gStacksFd == -1 || gMarkCount != gStacksMark) return;
    tInside = 1;
    if (gStacksFd == -2) {
        const char* file = getenv("ALLOC_STACKS");
        gStacksFd = file && *file ? open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
        const char* mark = getenv("ALLOC_STACKS_MARK");
        if (mark && *mark) gStacksMark = atoi(mark);
    }
    void* frames[40];
    int n = gStacksFd >= 0 ? backtrace(frames, 40) : 0;
    char line[600];
    for (int i = 2; i < n; ++i) {
        Dl_info info;
        int len;
        if (dladdr(frames[i], &info) && info.dli_fname)
            len = snprintf(line, sizeof line, "%s 0x%lx\n", info.dli_fname,
                           (unsigned long)((char*)frames[i] - (char*)info.dli_fbase) - 1);
        else
            len = snprintf(line, sizeof line, "? %p\n", frames[i]);
        (void)!write(gStacksFd, line, (size_t)len);
    }
    if (n > 0) (void)!write(gStacksFd, "\n", 1);
    tInside = 0;
}

void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
    Count();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
void* valloc(size_t n) { return memalign((size_t)sysconf(_SC_PAGESIZE), n); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) return 12; /* ENOMEM */
    *out = p;
    return 0;
}

/* The console's answer to "wait -1" (a wait of no time, refused) is the mark: it costs the same
 * allocations wherever it is given, whatever the game's state. */
int fprintf(FILE* f, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (f == stderr && gMarkCount < kMostMarks) {
        char text[256];
        va_list copy;
        va_copy(copy, args);
        vsnprintf(text, sizeof text, format, copy);
        va_end(copy);
        if (strstr(text, "wait needs a number")) gMarks[gMarkCount++] = atomic_load(&gCount);
    }
    int n = vfprintf(f, format, args);
    va_end(args);
    return n;
}

__attribute__((destructor)) static void PrintMarks(void) {
    char line[64 * 24 + 32];
    int n = snprintf(line, sizeof line, "ALLOCMARKS");
    for (int i = 0; i < gMarkCount && n < (int)sizeof line - 24; ++i) n += snprintf(line + n, sizeof line - n, " %ld", gMarks[i]);
    line[n++] = '\n';
    (void)!write(2, line, (size_t)n);
}
