// Starts a program and measures it from exec to its first top-level window being mapped, then
// while it sits idle. A polling tool (xdotool --sync sleeps 500 ms between looks) measures
// itself; this one is woken by the X server's MapNotify on the root window.
//
// Usage: mapwait [-i IDLE_MS] [-t TITLE] [-a PID] -- PROGRAM ARGS...
//   -t TITLE  only a window of that name (WM_NAME) counts: under wine, whose own processes
//             map windows too, the program's main window and not, say, an error box
//   -a PID    also counts the CPU that process spends from exec to the map (under wine, the
//             wineserver, which does the program's file and window work for it) in map_cpu_ms,
//             and alone in map_also_cpu_ms
// Prints one line of key=value figures:
//   map_cpu_ms    CPU time (all threads, user + system) from exec to the MapNotify
//   map_wall_ms   wall time of the same span
//   map_epoch_s   the time of the MapNotify (seconds since 1970), to cut a trace there
//   idle_cpu_ms   CPU time in the IDLE_MS after it (default 2000)
//   idle_ctxsw    voluntary + involuntary context switches of all threads in that span
//   late_cpu_ms, late_ctxsw   the same over the last three quarters of it, once the window
//                 has been drawn: anything that keeps waking the program shows here
//   rss_kb        resident set at the end
//   private_kb    the part of it that is the program's own, written memory (private dirty:
//                 heap, stacks, written data, relocated tables), which only swap could take
//   uss_kb        every page no other process maps (private_kb plus clean file pages, such
//                 as the program's own code, which the system can drop and read again)
//   then the resident kB of groups of mappings:
//                 heap ([heap]), anon (other anonymous memory: thread arenas, large blocks),
//                 stdcxx, pixman, fonts (font files, caches, freetype/fontconfig/Xft),
//                 tk, tcl, x11 (libX*/libxcb*), other
// The program is killed at the end, or when it maps no window within a minute. Needs DISPLAY;
// run it under its own Xvfb, where no other client maps windows.
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(clockid_t clock) {
    struct timespec ts;
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Context switches of every live thread of `pid`.
static long context_switches(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir)
        return -1;
    long total = 0;
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        if (entry->d_name[0] == '.')
            continue;
        char status[400], line[256];
        snprintf(status, sizeof status, "%s/%s/status", path, entry->d_name);
        FILE* f = fopen(status, "r");
        if (!f)
            continue;
        long n;
        while (fgets(line, sizeof line, f))
            if (sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1 ||
                sscanf(line, "nonvoluntary_ctxt_switches: %ld", &n) == 1)
                total += n;
        fclose(f);
    }
    closedir(dir);
    return total;
}

enum { HEAP, ANON, STDCXX, PIXMAN, FONTS, TK, TCL, X11, OTHER, GROUPS };
static const char* const GROUP_NAMES[GROUPS] = {"heap", "anon", "stdcxx", "pixman", "fonts",
                                                "tk",   "tcl",  "x11",    "other"};

static int group_of(const char* name) {
    if (!*name)
        return ANON;
    if (!strcmp(name, "[heap]"))
        return HEAP;
    if (name[0] == '[')
        return OTHER; // stack, vdso
    if (strstr(name, "libstdc++"))
        return STDCXX;
    if (strstr(name, "pixman"))
        return PIXMAN;
    if (strstr(name, "font") || strstr(name, "freetype") || strstr(name, "libXft") ||
        strstr(name, ".ttf") || strstr(name, ".otf"))
        return FONTS;
    if (strstr(name, "libtk"))
        return TK;
    if (strstr(name, "libtcl"))
        return TCL;
    if (strstr(name, "libX") || strstr(name, "libxcb"))
        return X11;
    return OTHER;
}

static void print_memory(pid_t pid) {
    char path[64], line[512], current[512] = "";
    long kb[GROUPS] = {0}, total = 0, dirty = 0, clean = 0;
    snprintf(path, sizeof path, "/proc/%d/smaps", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    while (fgets(line, sizeof line, f)) {
        long n;
        if (sscanf(line, "Rss: %ld kB", &n) == 1) {
            kb[group_of(current)] += n;
            total += n;
        } else if (sscanf(line, "Private_Dirty: %ld kB", &n) == 1) {
            dirty += n;
        } else if (sscanf(line, "Private_Clean: %ld kB", &n) == 1) {
            clean += n;
        } else if ((line[0] >= '0' && line[0] <= '9') || (line[0] >= 'a' && line[0] <= 'f')) {
            // A mapping's first line (fields are capitalised): range perms offset dev inode name
            current[0] = '\0';
            sscanf(line, "%*s %*s %*s %*s %*s %511[^\n]", current);
        }
    }
    fclose(f);
    printf(" rss_kb=%ld private_kb=%ld uss_kb=%ld", total, dirty, dirty + clean);
    for (int g = 0; g < GROUPS; ++g)
        printf(" %s_kb=%ld", GROUP_NAMES[g], kb[g]);
}

// Whether `window` is named `title` (always, when no title was asked for).
static int has_title(Display* display, Window window, const char* title) {
    if (!title)
        return 1;
    char* name = NULL;
    const int same = XFetchName(display, window, &name) && name && !strcmp(name, title);
    if (name)
        XFree(name);
    return same;
}

int main(int argc, char** argv) {
    int idle_ms = 2000, first = 1;
    const char* title = NULL;
    pid_t also = 0;
    for (; first + 1 < argc && argv[first][0] == '-' && argv[first][1] && !argv[first][2];
         first += 2) {
        if (argv[first][1] == 'i')
            idle_ms = atoi(argv[first + 1]);
        else if (argv[first][1] == 't')
            title = argv[first + 1];
        else if (argv[first][1] == 'a')
            also = (pid_t)atoi(argv[first + 1]);
        else
            break;
    }
    if (first < argc && !strcmp(argv[first], "--"))
        ++first;
    if (first >= argc || argv[first][0] == '-') {
        fprintf(stderr, "usage: mapwait [-i IDLE_MS] [-t TITLE] [-a PID] -- PROGRAM ARGS...\n");
        return 2;
    }
    clockid_t also_clock;
    if (also && clock_getcpuclockid(also, &also_clock) != 0) {
        fprintf(stderr, "mapwait: cannot watch process %d\n", (int)also);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False); // selected before the program can map anything

    const double also_start = also ? now_ms(also_clock) : 0;
    const double start_wall = now_ms(CLOCK_MONOTONIC);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        perror("mapwait: exec");
        _exit(127);
    }
    clockid_t cpu_clock;
    if (pid < 0 || clock_getcpuclockid(pid, &cpu_clock) != 0) {
        fprintf(stderr, "mapwait: cannot start or watch the program\n");
        return 2;
    }

    const int fd = ConnectionNumber(display);
    double map_cpu = -1, map_wall = -1, map_epoch = -1, also_cpu = 0;
    while (map_cpu < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                !event.xmap.override_redirect && has_title(display, event.xmap.window, title)) {
                map_cpu = now_ms(cpu_clock);
                map_wall = now_ms(CLOCK_MONOTONIC) - start_wall;
                map_epoch = now_ms(CLOCK_REALTIME) / 1e3;
                if (also)
                    also_cpu = now_ms(also_clock) - also_start;
                break;
            }
        }
        if (map_cpu >= 0)
            break;
        if (now_ms(CLOCK_MONOTONIC) - start_wall > 60000 || waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "mapwait: %s mapped no window\n", argv[first]);
            kill(pid, SIGKILL);
            return 1;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {0, 20000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
    const long switches_at_map = context_switches(pid);
    // The first quarter is the window being drawn; what follows shows anything that keeps
    // waking the program.
    usleep((useconds_t)idle_ms * 250);
    const double settled_cpu = now_ms(cpu_clock);
    const long settled_switches = context_switches(pid);
    usleep((useconds_t)idle_ms * 750);
    const double end_cpu = now_ms(cpu_clock);
    const long end_switches = context_switches(pid);

    printf("map_cpu_ms=%.1f map_also_cpu_ms=%.1f map_wall_ms=%.1f map_epoch_s=%.6f "
           "idle_cpu_ms=%.2f idle_ctxsw=%ld late_cpu_ms=%.2f late_ctxsw=%ld",
           map_cpu + also_cpu, also_cpu, map_wall, map_epoch, end_cpu - map_cpu,
           end_switches - switches_at_map, end_cpu - settled_cpu, end_switches - settled_switches);
    print_memory(pid);
    printf("\n");
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return 0;
}
