// wave_file.cpp: a small RIFF/WAVE reader that trusts no size in the file.
#include "ui/wave_file.h"

namespace trinero {

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 8000, kMaxRate = 192000;

// Little-endian fields; callers have checked that the bytes are there.
quint32 byteAt(const QByteArray& b, qint64 at) {
  return static_cast<quint8>(b[at]);
}
quint16 u16(const QByteArray& b, qint64 at) {
  return static_cast<quint16>(byteAt(b, at) | byteAt(b, at + 1) << 8);
}
quint32 u32(const QByteArray& b, qint64 at) {
  return u16(b, at) | quint32{u16(b, at + 2)} << 16;
}

WaveCheck bad(const char* problem) {
  return {std::nullopt, QString::fromUtf8(problem)};
}

}  // namespace

WaveCheck checkWave(const QByteArray& bytes) {
  const qint64 size = bytes.size();
  if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
    return bad("WAVE 形式のサウンドではありません");
  }
  std::optional<WaveFormat> format;
  qint64 at = 12;
  while (at + 8 <= size) {
    const QByteArray id = bytes.mid(at, 4);
    const qint64 chunk = u32(bytes, at + 4);
    const qint64 body = at + 8;
    if (id == "fmt ") {
      if (chunk < 16 || body + 16 > size) return bad("サウンドの形式情報が壊れています");
      quint16 tag = u16(bytes, body);
      if (tag == kFormatExtensible && chunk >= 40 && body + 40 <= size) {
        tag = u16(bytes, body + 24);  // the sub-format's first two bytes
      }
      WaveFormat f;
      f.channels = u16(bytes, body + 2);
      f.sampleRate = static_cast<int>(u32(bytes, body + 4));
      f.bitsPerSample = u16(bytes, body + 14);
      const bool bitsOk = f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                          f.bitsPerSample == 32;
      if (tag != kFormatPcm || f.channels < 1 || f.channels > 2 || !bitsOk ||
          f.sampleRate < kMinRate || f.sampleRate > kMaxRate) {
        return bad("再生できないサウンド形式です");
      }
      format = f;
    } else if (id == "data") {
      if (!format) return bad("サウンドの形式情報がありません");
      if (chunk > size - body) return bad("サウンドのデータが途中で切れています");
      const qint64 frame = qint64{format->channels} * (format->bitsPerSample / 8);
      if (chunk < frame) return bad("サウンドのデータが空です");
      return {format, {}};
    }
    at = body + chunk + (chunk & 1);  // chunks are padded to even sizes
  }
  return bad(format ? "サウンドのデータがありません" : "サウンドの形式情報がありません");
}

}  // namespace trinero
