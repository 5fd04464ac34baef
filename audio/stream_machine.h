// stream_machine.h: the life of the game's stream on the sound server, as one
// type of states and one function that moves between them. It decides only;
// the stream (pulse_output.cpp) does what it is told, on the server.
#pragma once

namespace trinero {

enum class StreamState {
  Resting,  // corked and emptied: it asks the server nothing and is written nothing
  Waking,   // uncorked or emptied for a sound; the server has not yet said it did
  Playing,  // the server asks for frames and is given them
  Lost,     // the server went away, or dropped the stream: for good
};

enum class StreamEvent {
  SoundAsked,           // a sound is to start over frames that still hold sound
  SoundAskedInSilence,  // a sound is to start, and what the server holds is silence
  Quiet,                // all has been quiet long enough: the stream rests
  ServerDid,            // the server uncorked or emptied the stream, as last asked
  ServerRefused,        // ...or would not
  FramesAsked,          // the server asks for frames
  FramesAskedLate,      // ...after a stall, while it holds sound that fell due past kLateSound
  ServerGone,           // the connection or the stream failed
};

enum class StreamAction {
  None,
  Uncork,               // ask the server to play the stream; it answers
  Empty,                // ask it to drop what it holds; it answers
  CorkAndEmpty,         // ask it to stop asking, and to drop what it holds
  WriteAtPlayingPoint,  // the first frames after waking, where the server plays next
  Write,                // the frames asked for, after those written before
  TellLost,             // the stream is gone: tell the audio thread
};

struct StreamMove {
  StreamState state;
  StreamAction action;
};

// Where the stream goes from `state` on `event`, and what it does on the way.
// A sound asked for while the stream rests or holds only silence wakes it, so
// that the server plays that sound next; frames are written only once the
// server has said it did so, so that a server that stopped answering is given
// nothing it would play late. A server that comes back from a stall holding
// sound that fell due meanwhile is emptied, and the sound goes on from where
// it is due.
constexpr StreamMove move(StreamState state, StreamEvent event) {
  using S = StreamState;
  using E = StreamEvent;
  using A = StreamAction;
  if (state == S::Lost) return {S::Lost, A::None};
  if (event == E::ServerGone) return {S::Lost, A::TellLost};
  switch (state) {
    case S::Resting:
      if (event == E::SoundAsked || event == E::SoundAskedInSilence) return {S::Waking, A::Uncork};
      return {S::Resting, A::None};
    case S::Waking:
      if (event == E::Quiet) return {S::Resting, A::CorkAndEmpty};
      if (event == E::ServerDid) return {S::Playing, A::WriteAtPlayingPoint};
      if (event == E::ServerRefused) return {S::Lost, A::TellLost};
      return {S::Waking, A::None};
    case S::Playing:
      if (event == E::SoundAskedInSilence || event == E::FramesAskedLate) {
        return {S::Waking, A::Empty};
      }
      if (event == E::Quiet) return {S::Resting, A::CorkAndEmpty};
      if (event == E::FramesAsked) return {S::Playing, A::Write};
      return {S::Playing, A::None};
    case S::Lost:
      break;
  }
  return {S::Lost, A::None};
}

}  // namespace trinero
