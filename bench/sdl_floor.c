/* The least an SDL2 game window can cost: a window the size of the game's,
 * drawn in software, that sleeps in SDL_WaitEvent and redraws its whole
 * surface every 100 ms (the game's tick) from a timer. What the game spends
 * on its title screen above this is the game's own doing.
 *
 *   sdl_floor        runs until the window is closed or it gets SIGTERM */
#include <SDL.h>
#include <stdio.h>

enum { WIDTH = 1024, HEIGHT = 768, PERIOD_MS = 100 };

static Uint32 push_redraw(Uint32 interval, void* param) {
    SDL_Event e;
    SDL_zero(e);
    e.type = *(Uint32*)param;
    SDL_PushEvent(&e);
    return interval;
}

/* A full redraw: the surface filled with a shade that changes every frame,
 * so that every update really carries new pixels. */
static int redraw(SDL_Window* window, unsigned frame) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return -1;
    Uint8 shade = (Uint8)(96 + frame % 32);
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 40, shade, 40));
    return SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    /* The software path: the surface goes to the window as an image, with
     * no GL context behind it. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("SDL2 floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, 0);
    Uint32 redraw_event = SDL_RegisterEvents(1);
    if (!window || redraw_event == (Uint32)-1) {
        fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    unsigned frame = 0;
    redraw(window, frame++);
    SDL_TimerID timer = SDL_AddTimer(PERIOD_MS, push_redraw, &redraw_event);
    int running = 1;
    SDL_Event e;
    while (running && SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) {
            running = 0;
        } else if (e.type == redraw_event) {
            if (redraw(window, frame++) != 0) {
                fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
                running = 0;
            }
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            redraw(window, frame++);
        }
    }
    SDL_RemoveTimer(timer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
