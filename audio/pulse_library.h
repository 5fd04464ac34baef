// pulse_library.h: the sound server's client library (libpulse, which
// PulseAudio and PipeWire's pulse server both speak), loaded on first use like
// OpenAL Soft; without it the game's sound goes out through OpenAL Soft's own
// device.
#pragma once

#include <pulse/pulseaudio.h>

namespace trinero {

// The calls the game makes, and nothing else.
struct PulseLibrary {
  decltype(&pa_threaded_mainloop_new) threaded_mainloop_new;
  decltype(&pa_threaded_mainloop_start) threaded_mainloop_start;
  decltype(&pa_threaded_mainloop_stop) threaded_mainloop_stop;
  decltype(&pa_threaded_mainloop_free) threaded_mainloop_free;
  decltype(&pa_threaded_mainloop_lock) threaded_mainloop_lock;
  decltype(&pa_threaded_mainloop_unlock) threaded_mainloop_unlock;
  decltype(&pa_threaded_mainloop_wait) threaded_mainloop_wait;
  decltype(&pa_threaded_mainloop_signal) threaded_mainloop_signal;
  decltype(&pa_threaded_mainloop_get_api) threaded_mainloop_get_api;
  decltype(&pa_proplist_new) proplist_new;
  decltype(&pa_proplist_sets) proplist_sets;
  decltype(&pa_proplist_free) proplist_free;
  decltype(&pa_context_new_with_proplist) context_new_with_proplist;
  decltype(&pa_context_set_state_callback) context_set_state_callback;
  decltype(&pa_context_connect) context_connect;
  decltype(&pa_context_get_state) context_get_state;
  decltype(&pa_context_get_server_info) context_get_server_info;
  decltype(&pa_context_get_sink_info_by_name) context_get_sink_info_by_name;
  decltype(&pa_context_rttime_new) context_rttime_new;
  decltype(&pa_context_disconnect) context_disconnect;
  decltype(&pa_context_unref) context_unref;
  decltype(&pa_rtclock_now) rtclock_now;
  decltype(&pa_stream_new_with_proplist) stream_new_with_proplist;
  decltype(&pa_stream_set_state_callback) stream_set_state_callback;
  decltype(&pa_stream_set_write_callback) stream_set_write_callback;
  decltype(&pa_stream_connect_playback) stream_connect_playback;
  decltype(&pa_stream_get_state) stream_get_state;
  decltype(&pa_stream_get_buffer_attr) stream_get_buffer_attr;
  decltype(&pa_stream_writable_size) stream_writable_size;
  decltype(&pa_stream_begin_write) stream_begin_write;
  decltype(&pa_stream_cancel_write) stream_cancel_write;
  decltype(&pa_stream_write) stream_write;
  decltype(&pa_stream_cork) stream_cork;
  decltype(&pa_stream_flush) stream_flush;
  decltype(&pa_stream_update_timing_info) stream_update_timing_info;
  decltype(&pa_stream_get_timing_info) stream_get_timing_info;
  decltype(&pa_stream_disconnect) stream_disconnect;
  decltype(&pa_stream_unref) stream_unref;
  decltype(&pa_operation_get_state) operation_get_state;
  decltype(&pa_operation_unref) operation_unref;
};

// Loads the library once, on first use, from any thread; null when it is
// missing or lacks one of the calls. It stays loaded for the program's life.
const PulseLibrary* loadPulseLibrary();

}  // namespace trinero
