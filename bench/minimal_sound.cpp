// minimal_sound.cpp: the least a program on the game's sound stack does to play
// a sound on a click: a window with one button, OpenAL Soft's own device opened
// at start with whatever settings the environment gives it, and the WAVE file
// played from the start on every click, straight from the window's thread. The
// click-to-ear benchmark measures the game beside it, handing it the game's
// 10 ms through PULSE_LATENCY_MSEC.
#include <AL/al.h>
#include <AL/alc.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <cstdio>

#include "formats/wave_file.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: minimal_sound WAVE_FILE\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "minimal_sound: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray bytes = file.readAll();
  const trinero::WaveRead wave =
      trinero::readWave(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
  if (!wave.sound || wave.sound->bitsPerSample != 16 || wave.sound->channels != 1) {
    std::fprintf(stderr, "minimal_sound: %s is not a 16-bit mono WAVE\n", argv[1]);
    return 1;
  }
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (!context || !alcMakeContextCurrent(context)) {
    std::fprintf(stderr, "minimal_sound: no sound device\n");
    return 1;
  }
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, wave.sound->samples.data(),
               static_cast<ALsizei>(wave.sound->samples.size()), wave.sound->sampleRate);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));

  QPushButton button(QStringLiteral("play"));
  button.setWindowTitle(QStringLiteral("minimal sound"));
  button.resize(200, 200);
  QObject::connect(&button, &QPushButton::clicked, [source] {
    alSourceRewind(source);
    alSourcePlay(source);
  });
  button.show();
  const int status = QApplication::exec();
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
  return status;
}
