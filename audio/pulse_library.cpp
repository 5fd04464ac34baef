// pulse_library.cpp: finding libpulse and its calls.
#include "audio/pulse_library.h"

#include <QLibrary>
#include <mutex>

namespace trinero {

namespace {

// Fills a table of libpulse function pointers by name at run time and hands it out only when
// complete. The loader opens the library once, resolveAll goes through the calls, and this
// template looks up each one, taking the pointer type from the field it fills, so the cast follows
// the header's declaration.
template <typename Call>
bool resolve(QLibrary& library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(library.resolve(name));
  return call != nullptr;
}

// TRINERO_PULSE_CALL(stream_write) becomes resolve(library, "pa_stream_write",
// pulse.stream_write), so a field must bear the library's name without "pa_".
#define TRINERO_PULSE_CALL(call) resolve(library, "pa_" #call, pulse.call)

// Stops at the first call not found, leaving the later fields null. A field added to PulseLibrary
// needs its entry here too, or it stays null while the load still succeeds.
bool resolveAll(QLibrary& library, PulseLibrary& pulse) {
  return TRINERO_PULSE_CALL(threaded_mainloop_new) && TRINERO_PULSE_CALL(threaded_mainloop_start) &&
         TRINERO_PULSE_CALL(threaded_mainloop_stop) && TRINERO_PULSE_CALL(threaded_mainloop_free) &&
         TRINERO_PULSE_CALL(threaded_mainloop_lock) &&
         TRINERO_PULSE_CALL(threaded_mainloop_unlock) &&
         TRINERO_PULSE_CALL(threaded_mainloop_wait) &&
         TRINERO_PULSE_CALL(threaded_mainloop_signal) &&
         TRINERO_PULSE_CALL(threaded_mainloop_get_api) && TRINERO_PULSE_CALL(proplist_new) &&
         TRINERO_PULSE_CALL(proplist_sets) && TRINERO_PULSE_CALL(proplist_free) &&
         TRINERO_PULSE_CALL(context_new_with_proplist) &&
         TRINERO_PULSE_CALL(context_set_state_callback) && TRINERO_PULSE_CALL(context_connect) &&
         TRINERO_PULSE_CALL(context_get_state) && TRINERO_PULSE_CALL(context_get_server_info) &&
         TRINERO_PULSE_CALL(context_get_sink_info_by_name) &&
         TRINERO_PULSE_CALL(context_rttime_new) && TRINERO_PULSE_CALL(context_disconnect) &&
         TRINERO_PULSE_CALL(context_unref) && TRINERO_PULSE_CALL(rtclock_now) &&
         TRINERO_PULSE_CALL(stream_new_with_proplist) &&
         TRINERO_PULSE_CALL(stream_set_state_callback) &&
         TRINERO_PULSE_CALL(stream_set_write_callback) &&
         TRINERO_PULSE_CALL(stream_connect_playback) && TRINERO_PULSE_CALL(stream_get_state) &&
         TRINERO_PULSE_CALL(stream_get_buffer_attr) && TRINERO_PULSE_CALL(stream_writable_size) &&
         TRINERO_PULSE_CALL(stream_begin_write) && TRINERO_PULSE_CALL(stream_cancel_write) &&
         TRINERO_PULSE_CALL(stream_write) && TRINERO_PULSE_CALL(stream_cork) &&
         TRINERO_PULSE_CALL(stream_flush) && TRINERO_PULSE_CALL(stream_update_timing_info) &&
         TRINERO_PULSE_CALL(stream_get_timing_info) && TRINERO_PULSE_CALL(stream_disconnect) &&
         TRINERO_PULSE_CALL(stream_unref) && TRINERO_PULSE_CALL(operation_get_state) &&
         TRINERO_PULSE_CALL(operation_unref);
}

#undef TRINERO_PULSE_CALL

}  // namespace

const PulseLibrary* loadPulseLibrary() {
  static std::once_flag once;
  static PulseLibrary pulse;
  static const PulseLibrary* loaded = nullptr;
  // Threads that come during the first load wait for it to end. A failure is final as well: later
  // calls get null without another try.
  std::call_once(once, [] {
    // libpulse.so.0 on Linux; the library stays loaded when `library` goes.
    QLibrary library(QStringLiteral("pulse"), 0);
    if (library.load() && resolveAll(library, pulse)) {
      loaded = &pulse;
    } else {
      // Pointers already stored in `pulse` may dangle after this, so `loaded` must stay null here.
      library.unload();
    }
  });
  return loaded;
}

}  // namespace trinero
