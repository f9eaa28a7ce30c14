/* Watches the whole X screen and records every change of what it shows, so that two
 * programs' start-ups can be timed by the same eye: the moment a frame first looks like
 * the settled window. Each record is the capture time (CLOCK_REALTIME, ms as a double)
 * followed by the screen in 8 x 8 pixel cells, one byte of mean brightness per cell; a
 * frame equal to the previous one is not written again. Runs until SIGTERM or SIGINT.
 * Usage: screenwatch <output file> */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { CELL = 8 };

static volatile sig_atomic_t stopping = 0;

static void stop(int signal_number) {
  (void)signal_number;
  stopping = 1;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: screenwatch <output file>\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "screenwatch: cannot open the display\n");
    return 1;
  }
  if (!XShmQueryExtension(display)) {
    fprintf(stderr, "screenwatch: the display offers no shared-memory images\n");
    return 1;
  }
  FILE *out = fopen(argv[1], "wb");
  if (!out) {
    perror("screenwatch");
    return 1;
  }
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  int width = DisplayWidth(display, screen);
  int height = DisplayHeight(display, screen);
  XShmSegmentInfo segment;
  XImage *image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, NULL,
                                  &segment, width, height);
  segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
  segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
  segment.readOnly = False;
  XShmAttach(display, &segment);
  /* Marked for removal now: the segment goes when both sides have detached. */
  shmctl(segment.shmid, IPC_RMID, NULL);

  int columns = width / CELL, rows = height / CELL;
  size_t cells = (size_t)columns * rows;
  unsigned char *frame = calloc(cells, 1), *previous = calloc(cells, 1);
  unsigned long *sums = calloc(cells, sizeof *sums);
  signal(SIGTERM, stop);
  signal(SIGINT, stop);
  int first = 1;
  while (!stopping) {
    double at = now_ms();
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    memset(sums, 0, cells * sizeof *sums);
    for (int y = 0; y < rows * CELL; y++) {
      const unsigned char *line = (const unsigned char *)image->data + (size_t)y * image->bytes_per_line;
      unsigned long *row = sums + (size_t)(y / CELL) * columns;
      for (int x = 0; x < columns * CELL; x++) {
        const unsigned char *pixel = line + (size_t)x * 4; /* BGRX */
        row[x / CELL] += (pixel[0] * 29u + pixel[1] * 150u + pixel[2] * 77u) >> 8;
      }
    }
    for (size_t i = 0; i < cells; i++) frame[i] = (unsigned char)(sums[i] / (CELL * CELL));
    if (first || memcmp(frame, previous, cells) != 0) {
      fwrite(&at, sizeof at, 1, out);
      fwrite(frame, 1, cells, out);
      fflush(out);
      memcpy(previous, frame, cells);
      first = 0;
    }
    struct timespec pause = {0, 8 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  fclose(out);
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
