/* Measures how a running program answers input on an X display: the time until its main
 * window is first mapped, then, over and over, the time from a key press (Alt+F, its File
 * menu) until the menu's popup window is mapped. A program that holds its event loop, or
 * leaves user input out of it, shows as a long latency.
 *
 *   input_probe TITLE_PART SECONDS [new]
 * With "new", after the first window it presses Ctrl+N and Return (File New, OK on the setup
 * sheet) and measures from then on. Prints "first_window_ms N" and "longest_freeze_ms N". */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static Window Find(Display* d, Window w, const char* part) {
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        int hit = strstr(name, part) != NULL;
        XFree(name);
        if (hit) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
        }
    }
    Window root, parent, *kids = NULL;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = Find(d, kids[i], part);
    if (kids) XFree(kids);
    return found;
}

static void Key(Display* d, KeySym mod, KeySym key) {
    KeyCode m = mod ? XKeysymToKeycode(d, mod) : 0, k = XKeysymToKeycode(d, key);
    if (m) XTestFakeKeyEvent(d, m, True, 0);
    XTestFakeKeyEvent(d, k, True, 0);
    XTestFakeKeyEvent(d, k, False, 0);
    if (m) XTestFakeKeyEvent(d, m, False, 0);
    XFlush(d);
}

/* Waits for a map (or unmap) of an override-redirect window; the time it took, or -1. */
static double WaitPopup(Display* d, int type, double limitMs) {
    double start = Now();
    while (Now() - start < limitMs) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == type) {
                Window w = type == MapNotify ? e.xmap.window : e.xunmap.window;
                XWindowAttributes a;
                if (type == UnmapNotify || (XGetWindowAttributes(d, w, &a) && a.override_redirect))
                    return Now() - start;
            }
        }
        usleep(2000);
    }
    return -1;
}

/* Windows come and go while the tree is walked. */
static int Ignore(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* part = argv[1];
    double seconds = atof(argv[2]);
    int doNew = argc > 3 && strcmp(argv[3], "new") == 0;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(Ignore);
    Window root = DefaultRootWindow(d);
    double start = Now();
    Window w = 0;
    while (!(w = Find(d, root, part))) {
        if (Now() - start > 180000) { printf("first_window_ms >180000\n"); return 1; }
        usleep(20000);
    }
    printf("first_window_ms %.0f\n", Now() - start);
    fflush(stdout);
    usleep(500000);
    XSelectInput(d, root, SubstructureNotifyMask);
    if (doNew) {
        Key(d, XK_Control_L, XK_n);
        usleep(1500000);
        Key(d, 0, XK_Return);
        usleep(500000); /* the sheet goes and the main window takes the focus back */
    }
    double longest = 0, begin = Now();
    while (Now() - begin < seconds * 1000) {
        double left = seconds * 1000 - (Now() - begin) + 1000;
        /* A press lost while the focus moves is sent again; the time counts from the first. */
        double sent = Now(), t = -1;
        Key(d, XK_Alt_L, XK_f);
        while (t < 0 && Now() - sent < left) {
            if (WaitPopup(d, MapNotify, 5000) >= 0) t = Now() - sent;
            else Key(d, XK_Alt_L, XK_f);
        }
        if (t < 0) { longest = left; break; }
        if (t > longest) longest = t;
        Key(d, 0, XK_Escape);
        WaitPopup(d, UnmapNotify, 5000);
        usleep(200000);
    }
    printf("longest_freeze_ms %.0f\n", longest);
    return 0;
}
