/* Start-up timing for the program, loaded with LD_PRELOAD (see
 * tools/measure_startup.sh). It wraps a few window-system calls, prints how
 * long after the process began each one returned, and ends the process once
 * the first frame has been presented. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double sinceStart(void) {
    /* Field 22 of /proc/self/stat: the start time in clock ticks since boot. */
    FILE* f = fopen("/proc/self/stat", "r");
    unsigned long long start = 0;
    if (f) {
        char buf[1024];
        size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[n] = 0;
        char* p = buf;
        for (char* q = buf; *q; q++)
            if (*q == ')') p = q + 2; /* after the command name */
        for (int field = 3; field < 22 && p; field++) {
            while (*p && *p != ' ') p++;
            if (*p) p++;
        }
        start = strtoull(p, NULL, 10);
    }
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec * 1e-9 - (double)start / sysconf(_SC_CLK_TCK);
}

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

static void mark(const char* what) { fprintf(stderr, "startup %-22s %7.1f ms\n", what, sinceStart() * 1e3); }

int glfwInit(void) {
    mark("glfwInit called");
    int ok = ((int (*)(void))next("glfwInit"))();
    mark("glfwInit done");
    return ok;
}

void* glfwCreateWindow(int w, int h, const char* title, void* monitor, void* share) {
    void* win = ((void* (*)(int, int, const char*, void*, void*))next("glfwCreateWindow"))(w, h, title, monitor, share);
    mark("window created");
    return win;
}

void glfwMakeContextCurrent(void* window) {
    ((void (*)(void*))next("glfwMakeContextCurrent"))(window);
    mark("context current");
}

/* Just before the toolkit and the App are set up. */
void glfwSetWindowIcon(void* window, int count, const void* images) {
    ((void (*)(void*, int, const void*))next("glfwSetWindowIcon"))(window, count, images);
    mark("icon set");
}

/* The App is set up; the toolkit's backends come next. */
void* glfwSetWindowFocusCallback(void* window, void* callback) {
    static int once;
    if (!once++) mark("app initialised");
    return ((void* (*)(void*, void*))next("glfwSetWindowFocusCallback"))(window, callback);
}

/* Called once the first frame has been built, before it is rendered. */
void glfwGetFramebufferSize(void* window, int* width, int* height) {
    static int once;
    if (!once++) mark("first frame built");
    ((void (*)(void*, int*, int*))next("glfwGetFramebufferSize"))(window, width, height);
}

void glfwSwapBuffers(void* window) {
    ((void (*)(void*))next("glfwSwapBuffers"))(window);
    mark("first frame presented");
    _exit(0);
}
