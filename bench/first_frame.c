/* Starts a program and reports how long it takes until its first frame is
 * on the screen. Leaves the program running.
 *
 *   first_frame X Y PROGRAM [ARGS...]
 *       waits until the root-window pixel at X,Y stops being black and
 *       prints "PID MILLISECONDS".
 *
 *   first_frame -r X,Y,W,H[,RRGGBB] [-r ...] PROGRAM [ARGS...]
 *       waits for each rectangle in turn, one after the other, until some
 *       pixel in it is not RRGGBB (by default: the colour of its top-left
 *       pixel at the moment its wait begins). Prints "PID MS1 MS2 ...", each
 *       time counted from the launch. Two stages time a program inside a
 *       terminal: first the terminal's window, then the program's output.
 *
 * A first stage with a colour first waits until its rectangle is all that
 * colour, so that a window going away just before is not taken for the new
 * program's frame. If the screen does not clear, or a frame does not come,
 * within 10 s (FIRST_FRAME_TIMEOUT_MS), the exit status is 1 and the
 * program is ended. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MAX_STAGES = 8 };

typedef struct {
    int x, y, w, h;
    int has_colour;
    unsigned long colour; /* 0xRRGGBB */
} Stage;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* The colour of a pixel as 0xRRGGBB, whatever the visual's channel layout. */
static unsigned long rgb(XImage* img, int x, int y) {
    unsigned long p = XGetPixel(img, x, y);
    unsigned long out = 0;
    unsigned long masks[3] = {img->red_mask, img->green_mask, img->blue_mask};
    for (int c = 0; c < 3; ++c) {
        unsigned long m = masks[c];
        if (m == 0) continue;
        int shift = 0;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        unsigned long v = (p >> shift) & m;
        int bits = 0;
        while (m) {
            m >>= 1;
            ++bits;
        }
        v = bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
        out = (out << 8) | (v & 0xFF);
    }
    return out;
}

static int parse_stage(const char* s, Stage* st) {
    char colour[16] = "";
    int n = sscanf(s, "%d,%d,%d,%d,%15s", &st->x, &st->y, &st->w, &st->h, colour);
    if (n < 4 || st->w < 1 || st->h < 1) return 0;
    st->has_colour = n == 5;
    if (st->has_colour) {
        char* end = NULL;
        st->colour = strtoul(colour, &end, 16);
        if (*end != '\0' || strlen(colour) != 6) return 0;
    }
    return 1;
}

/* `colour` (0xRRGGBB) as the image holds it: the inverse of rgb(). */
static unsigned long raw(XImage* img, unsigned long colour) {
    unsigned long masks[3] = {img->red_mask, img->green_mask, img->blue_mask};
    unsigned long out = 0;
    for (int c = 0; c < 3; ++c) {
        unsigned long m = masks[c];
        if (m == 0) continue;
        int shift = 0;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        int bits = 0;
        for (unsigned long k = m; k; k >>= 1) ++bits;
        unsigned long v = (colour >> (16 - 8 * c)) & 0xFF;
        v = bits >= 8 ? v << (bits - 8) : v >> (8 - bits);
        out |= (v & m) << shift;
    }
    return out;
}

/* 1 when some pixel of the rectangle is not `colour`. A rectangle that
 * cannot be read (off the screen) counts as unchanged. The usual 32-bit
 * image is scanned in place, so that a poll stays far below a millisecond. */
static int changed(Display* d, Window root, const Stage* st, unsigned long colour) {
    XImage* img =
        XGetImage(d, root, st->x, st->y, (unsigned)st->w, (unsigned)st->h, AllPlanes, ZPixmap);
    if (!img) return 0;
    int found = 0;
    const unsigned int one = 1;
    int native = (*(const unsigned char*)&one == 1) == (img->byte_order == LSBFirst);
    if (img->bits_per_pixel == 32 && native) {
        unsigned int mask = (unsigned int)(img->red_mask | img->green_mask | img->blue_mask);
        unsigned int want = (unsigned int)raw(img, colour);
        for (int y = 0; y < st->h && !found; ++y) {
            const unsigned int* row =
                (const unsigned int*)(img->data + (long)y * img->bytes_per_line);
            for (int x = 0; x < st->w; ++x)
                if ((row[x] & mask) != want) {
                    found = 1;
                    break;
                }
        }
    } else {
        for (int y = 0; y < st->h && !found; ++y)
            for (int x = 0; x < st->w && !found; ++x)
                if (rgb(img, x, y) != colour) found = 1;
    }
    XDestroyImage(img);
    return found;
}

static unsigned long colour_at(Display* d, Window root, int x, int y) {
    XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long c = img ? rgb(img, 0, 0) : 0;
    if (img) XDestroyImage(img);
    return c;
}

static void usage(void) {
    fprintf(stderr, "usage: first_frame X Y PROGRAM [ARGS...]\n"
                    "       first_frame -r X,Y,W,H[,RRGGBB] [-r ...] PROGRAM [ARGS...]\n");
}

int main(int argc, char** argv) {
    Stage stages[MAX_STAGES];
    int nstages = 0;
    int argi = 1;
    if (argc >= 3 && strcmp(argv[1], "-r") == 0) {
        while (argi + 1 < argc && strcmp(argv[argi], "-r") == 0) {
            if (nstages == MAX_STAGES || !parse_stage(argv[argi + 1], &stages[nstages])) {
                usage();
                return 2;
            }
            ++nstages;
            argi += 2;
        }
    } else if (argc >= 4) {
        /* The first form: one pixel that stops being black. */
        stages[0] = (Stage){atoi(argv[1]), atoi(argv[2]), 1, 1, 1, 0x000000};
        nstages = 1;
        argi = 3;
    }
    if (nstages == 0 || argi >= argc) {
        usage();
        return 2;
    }
    const char* limit = getenv("FIRST_FRAME_TIMEOUT_MS");
    double timeout = limit ? atof(limit) : 10000;

    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    if (stages[0].has_colour) {
        double wait_start = now_ms();
        while (changed(d, root, &stages[0], stages[0].colour)) {
            if (now_ms() - wait_start > timeout) {
                fprintf(stderr, "first_frame: the screen is not clear at the start\n");
                return 1;
            }
            usleep(1000);
        }
    }
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        /* Not our stdout: the caller reads it to its end. */
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[argi], argv + argi);
        _exit(127);
    }
    double times[MAX_STAGES];
    for (int s = 0; s < nstages; ++s) {
        const Stage* st = &stages[s];
        unsigned long ref = st->has_colour ? st->colour : colour_at(d, root, st->x, st->y);
        while (!changed(d, root, st, ref)) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                fprintf(stderr, "first_frame: %s ended before its frame\n", argv[argi]);
                return 1;
            }
            if (now_ms() - start > timeout) {
                fprintf(stderr, "first_frame: no frame within %.0f ms\n", timeout);
                kill(pid, SIGTERM);
                waitpid(pid, NULL, 0);
                return 1;
            }
            usleep(2000); /* often enough, without keeping the server busy */
        }
        times[s] = now_ms() - start;
    }
    printf("%d", (int)pid);
    for (int s = 0; s < nstages; ++s) printf(" %.1f", times[s]);
    printf("\n");
    return 0;
}
