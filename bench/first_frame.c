/* Starts a program and reports how long it takes until its first frame is
 * on the screen: the moment a pixel of the root window at X,Y stops being
 * black. Prints "PID MILLISECONDS" and leaves the program running.
 * Usage: first_frame X Y PROGRAM [ARGS...] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: first_frame X Y PROGRAM [ARGS...]\n");
        return 2;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        /* Not our stdout: the caller reads it to its end. */
        freopen("/dev/null", "w", stdout);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    for (;;) {
        XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long p = img ? XGetPixel(img, 0, 0) : 0;
        if (img) XDestroyImage(img);
        if ((p & 0xFFFFFF) != 0) break;
        if (now_ms() - start > 10000) {
            fprintf(stderr, "first_frame: no frame within 10 s\n");
            return 1;
        }
        usleep(500);
    }
    printf("%d %.1f\n", (int)pid, now_ms() - start);
    return 0;
}
