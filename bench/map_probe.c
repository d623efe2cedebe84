/* Whole-program probe: starts a program and reports, in milliseconds from
 * just before its exec, when its window (the one whose _NET_WM_PID is the
 * child's) was mapped and when it was first painted; then, after SETTLE_MS,
 * its resident memory, and its CPU over the following IDLE_MS.
 *
 *   map_probe TIMEOUT_MS SETTLE_MS IDLE_MS PROGRAM [ARGS...]
 *   prints "MAPPED_MS PAINTED_MS RSS_KIB IDLE_CPU_PERCENT"
 *
 * The program is stopped and reaped before the probe exits; on failure the exit
 * code is 1. CPU is the sum of its threads' run time from schedstat
 * (nanoseconds; /proc/PID/stat counts only 10 ms ticks, too coarse for 0.1 %
 * over 20 s), falling back to utime+stime. "Mapped" is the MapNotify of the
 * client window; "painted" is the first read of the window whose pixels are not
 * all one colour (the server fills a new window with its plain background, so
 * anything else was drawn by the program). The window is read every 0.5 ms, so
 * the painted time is late by at most that plus one read. X has no event for
 * "drawn" without the Damage extension, which the build does not depend on. */
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Reads of a window that is not viewable yet fail with BadMatch: expected. */
static int ignoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static long pidOf(Display* display, Window window, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *(const long*)(const void*)data;
    if (data) XFree(data);
    return pid;
}

/* 1: drawn (not one plain colour), 0: plain, -1: cannot be read yet. */
static int isDrawn(Display* display, Window window, unsigned width, unsigned height) {
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long first = XGetPixel(image, 0, 0);
    int drawn = 0;
    for (int y = 0; y < image->height && !drawn; ++y)
        for (int x = 0; x < image->width && !drawn; ++x)
            if (XGetPixel(image, x, y) != first) drawn = 1;
    XDestroyImage(image);
    return drawn;
}

static long rssKib(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kib) == 1) break;
    fclose(f);
    return kib;
}

/* CPU time used so far, in nanoseconds. */
static double cpuNs(pid_t pid) {
    char path[96];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    double total = 0;
    int found = 0;
    if (tasks) {
        struct dirent* entry;
        while ((entry = readdir(tasks)) != NULL) {
            if (entry->d_name[0] == '.') continue;
            snprintf(path, sizeof path, "/proc/%d/task/%.16s/schedstat", (int)pid, entry->d_name);
            FILE* f = fopen(path, "r");
            if (!f) continue;
            double ns = 0;
            if (fscanf(f, "%lf", &ns) == 1) {
                total += ns;
                found = 1;
            }
            fclose(f);
        }
        closedir(tasks);
    }
    if (found) return total;
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    unsigned long utime = 0, stime = 0;
    /* The name in parentheses may hold spaces: skip to its closing one. */
    int c;
    while ((c = fgetc(f)) != EOF && c != ')') {
    }
    const int n = fscanf(f, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    fclose(f);
    if (n != 2) return -1;
    return (double)(utime + stime) * 1e9 / (double)sysconf(_SC_CLK_TCK);
}

static void sleepMs(double ms) {
    const long long ns = (long long)(ms * 1e6);
    struct timespec pause = {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

static void stopChild(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child) return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s TIMEOUT_MS SETTLE_MS IDLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const double timeoutMs = atof(argv[1]), settleMs = atof(argv[2]), idleMs = atof(argv[3]);
    char** program = argv + 4;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(program[0], program);
        _exit(127);
    }

    Window target = None;
    Window candidates[64];
    int candidateCount = 0;
    unsigned width = 0, height = 0;
    double mappedMs = -1, paintedMs = -1;
    const double deadline = start + timeoutMs;
    while (paintedMs < 0 && nowMs() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                /* Before the window manager reparents it: its MapNotify then
                 * goes to the frame, so it is asked for on the window itself. */
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                if (candidateCount < 64) candidates[candidateCount++] = event.xcreatewindow.window;
            } else if (event.type == MapNotify && target == None &&
                       pidOf(display, event.xmap.window, netWmPid) == (long)child) {
                mappedMs = nowMs() - start;
                target = event.xmap.window;
                XWindowAttributes a;
                if (XGetWindowAttributes(display, target, &a)) {
                    width = (unsigned)a.width;
                    height = (unsigned)a.height;
                }
            }
        }
        if (target != None && isDrawn(display, target, width, height) == 1) {
            paintedMs = nowMs() - start;
            break;
        }
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "map_probe: %s exited before its window was painted\n", program[0]);
            return 1;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (target == None) {
            /* Quiet for 5 ms and still no MapNotify: the window manager may
             * have mapped a window before it was selected, so look. */
            if (poll(&fd, 1, 5) == 0) {
                for (int i = 0; i < candidateCount && target == None; ++i) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(display, candidates[i], &a) && a.map_state != IsUnmapped &&
                        pidOf(display, candidates[i], netWmPid) == (long)child) {
                        mappedMs = nowMs() - start;
                        target = candidates[i];
                        width = (unsigned)a.width;
                        height = (unsigned)a.height;
                    }
                }
            }
        } else {
            struct timespec pause = {0, 500000};
            nanosleep(&pause, NULL);
        }
    }
    XCloseDisplay(display);
    if (paintedMs < 0) {
        fprintf(stderr, "map_probe: no painted window of %s within %.0f ms (%s)\n", program[0], timeoutMs,
                target == None ? "none mapped" : "mapped, never drawn");
        stopChild(child);
        return 1;
    }
    sleepMs(settleMs);
    const long rss = rssKib(child);
    double idlePercent = 0;
    if (idleMs > 0) {
        const double cpu0 = cpuNs(child), wall0 = nowMs();
        sleepMs(idleMs);
        const double cpu1 = cpuNs(child), wall1 = nowMs();
        idlePercent = (cpu1 - cpu0) / 1e6 / (wall1 - wall0) * 100;
    }
    const int alive = waitpid(child, NULL, WNOHANG) == 0;
    stopChild(child);
    if (!alive || rss < 0) {
        fprintf(stderr, "map_probe: %s ended while being measured\n", program[0]);
        return 1;
    }
    printf("%.2f %.2f %ld %.4f\n", mappedMs, paintedMs, rss, idlePercent);
    return 0;
}
