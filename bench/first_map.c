// Preloaded into a Tk program (LD_PRELOAD) to end it the moment it maps its first top-level
// window: run under `valgrind --tool=callgrind`, the instructions counted at exit are then
// what the program does from exec to showing its window, the same for every Tk program (wish,
// tkinter, ours), and they do not vary with how busy the machine is.
//
// A top-level window is one created as a child of the root window without override-redirect
// (Tk's wrapper of a toplevel; a menu or tooltip sets override-redirect). Tk also creates the
// toplevel's own window under the root before it moves it into the wrapper, but maps it only
// after the wrapper's MapNotify, so the first such window mapped is the wrapper.
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

enum { MAX_WINDOWS = 64 };
static Window top_windows[MAX_WINDOWS];
static int top_count;

// The real function: next in the global scope, or inside libX11 where a program (python's
// _tkinter) loaded Tk and Xlib privately, out of RTLD_NEXT's sight.
static void* real_function(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        f = xlib ? dlsym(xlib, name) : NULL;
    }
    if (!f) {
        fprintf(stderr, "first_map: no %s\n", name);
        _exit(125);
    }
    return f;
}

typedef Window (*CreateWindowFn)(Display*, Window, int, int, unsigned, unsigned, unsigned, int,
                                 unsigned, Visual*, unsigned long, XSetWindowAttributes*);
typedef int (*MapFn)(Display*, Window);

Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned width, unsigned height,
                     unsigned border, int depth, unsigned window_class, Visual* visual,
                     unsigned long mask, XSetWindowAttributes* attributes) {
    static CreateWindowFn real;
    if (!real)
        real = (CreateWindowFn)real_function("XCreateWindow");
    const Window window = real(display, parent, x, y, width, height, border, depth, window_class,
                               visual, mask, attributes);
    const int override_redirect =
        (mask & CWOverrideRedirect) && attributes && attributes->override_redirect;
    if (window && parent == DefaultRootWindow(display) && !override_redirect &&
        top_count < MAX_WINDOWS)
        top_windows[top_count++] = window;
    return window;
}

static void stop_at_first_map(Window window) {
    for (int i = 0; i < top_count; ++i) {
        if (top_windows[i] == window) {
            fflush(NULL);
            _exit(0);
        }
    }
}

int XMapWindow(Display* display, Window window) {
    static MapFn real;
    if (!real)
        real = (MapFn)real_function("XMapWindow");
    stop_at_first_map(window);
    return real(display, window);
}

int XMapRaised(Display* display, Window window) {
    static MapFn real;
    if (!real)
        real = (MapFn)real_function("XMapRaised");
    stop_at_first_map(window);
    return real(display, window);
}
