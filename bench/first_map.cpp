// first_map.cpp: measures a program's start-up from outside, as a player sees
// it: the time from starting it until the X server maps its first window,
// and its peak resident memory at that moment.
//   first_map PROGRAM [ARGUMENTS...]
// prints "first-map-ms <ms> peak-rss-kb <kb>" and ends the program.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: first_map PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("first_map: no X display\n", stderr);
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  constexpr int kGiveUpMs = 30000;
  for (;;) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      if (poll(&fd, 1, kGiveUpMs) <= 0) {
        std::fputs("first_map: no window was mapped\n", stderr);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
      }
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root) break;
  }
  const auto mapped = std::chrono::steady_clock::now();
  const long peakKb = peakResidentKb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  std::printf("first-map-ms %.3f peak-rss-kb %ld\n",
              std::chrono::duration<double, std::milli>(mapped - start).count(), peakKb);
  return 0;
}
