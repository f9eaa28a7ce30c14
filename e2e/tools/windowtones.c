/* Says how much of an X11 window's content is drawn dark and how much light, as shown on
 * the screen: a window the program failed to draw is all one tone. Reads pixels as a
 * 24-bit screen holds them (the tests' virtual display).
 * Prints "<dark pixels> <light pixels>".
 * Usage: windowtones <window id> */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: windowtones <window id>\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "windowtones: cannot open the display\n");
    return 1;
  }
  Window window = (Window)strtoul(argv[1], NULL, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage *image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    fprintf(stderr, "windowtones: the window cannot be read\n");
    return 1;
  }
  long dark = 0, light = 0;
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      unsigned long pixel = XGetPixel(image, x, y);
      unsigned long red = (pixel & image->red_mask) >> 16, green = (pixel & image->green_mask) >> 8, blue = pixel & image->blue_mask;
      unsigned long brightness = (red * 299 + green * 587 + blue * 114) / 1000;
      if (brightness < 96) dark++;
      else if (brightness > 160) light++;
    }
  }
  printf("%ld %ld\n", dark, light);
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
