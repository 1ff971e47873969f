// screen_pixel X Y [X Y ...]: the colour of each point of the X display's root window, one
// RRGGBB (upper case) a line. The end-to-end tests poll single pixels many times a second; a
// whole-screen capture written to PNG and read back for each poll costs a fifth of a second of
// CPU, this one read of a pixel a millisecond. Exit code 2 when the display cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    fprintf(stderr, "usage: %s X Y [X Y ...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const Colormap colormap = DefaultColormap(display, screen);
  for (int i = 1; i + 1 < argc; i += 2) {
    const int x = atoi(argv[i]);
    const int y = atoi(argv[i + 1]);
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      fprintf(stderr, "%s: cannot read (%d, %d)\n", argv[0], x, y);
      XCloseDisplay(display);
      return 2;
    }
    // Through the colour map, so that an 8-bit display's palette indices come out as colours.
    XColor colour;
    colour.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColor(display, colormap, &colour);
    printf("%02X%02X%02X\n", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
  }
  XCloseDisplay(display);
  return 0;
}
