// file_writers.h: writes the pictures and sounds that the file tests feed to
// the game: Windows bitmaps in every layout the game reads, and WAVE files.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QVector>
#include <array>
#include <cmath>

namespace trinero::testing {

// A card-sized test picture of a few flat colours whose channels are all 0
// or 255, so that every bitmap layout, 16-bit and palettes included, holds
// it exactly. A black line marks the top, to catch a flipped picture.
inline QImage testPicture(QSize size = {89, 105}, bool twoColours = false) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(10, 10, 40, 30, twoColours ? Qt::black : QColor(255, 0, 0));
  painter.fillRect(30, 50, 50, 40, twoColours ? Qt::black : QColor(0, 0, 255));
  painter.fillRect(0, 0, 89, 3, Qt::black);
  return image;
}

struct BitmapLayout {
  int bits = 24;        // 1, 4, 8, 16, 24 or 32
  int header = 40;      // 12 (the old OS/2 header), 40 or 124
  int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
  std::array<quint32, 3> masks{};  // red, green, blue, with bit fields
};

namespace detail {

inline quint32 packChannel(int value, quint32 mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const quint32 top = mask >> shift;
  return quint32(value) * top / 255u << shift;
}

// Runs of one index, each row ended by its end-of-line mark.
inline QByteArray runLength(const QVector<QVector<int>>& rows, bool four) {
  QByteArray out;
  for (const QVector<int>& row : rows) {
    for (int x = 0; x < row.size();) {
      int run = 1;
      while (x + run < row.size() && row[x + run] == row[x] && run < 255) ++run;
      out.append(char(run)).append(char(four ? row[x] << 4 | row[x] : row[x]));
      x += run;
    }
    out.append('\0').append('\0');
  }
  return out.append('\0').append('\1');
}

}  // namespace detail

// Writes `source` as a Windows bitmap in the given layout.
inline QByteArray bitmap(const QImage& source, const BitmapLayout& f = {}) {
  const int w = source.width(), h = source.height();
  QVector<QRgb> palette;
  if (f.bits <= 8) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!palette.contains(source.pixel(x, y))) palette << source.pixel(x, y);
      }
    }
  }
  // Rows as stored: bottom-up unless top-down.
  QVector<QVector<int>> indexRows;
  QByteArray pixels;
  for (int row = 0; row < h; ++row) {
    const int y = f.topDown ? row : h - 1 - row;
    QVector<int> indices;
    QByteArray line;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    for (int x = 0; x < w; ++x) {
      const QRgb c = source.pixel(x, y);
      if (f.bits <= 8) {
        const int index = int(palette.indexOf(c));
        indices << index;
        bitBuffer = bitBuffer << f.bits | quint32(index);
        bitCount += f.bits;
        if (bitCount == 8) {
          line.append(char(bitBuffer));
          bitBuffer = 0;
          bitCount = 0;
        }
      } else if (f.bits == 24) {
        line.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
      } else {
        const std::array<quint32, 3> masks =
            f.compression == 3 ? f.masks
            : f.bits == 16     ? std::array<quint32, 3>{0x7C00u, 0x03E0u, 0x001Fu}
                               : std::array<quint32, 3>{0xFF0000u, 0x00FF00u, 0x0000FFu};
        const quint32 v = detail::packChannel(qRed(c), masks[0]) |
                          detail::packChannel(qGreen(c), masks[1]) |
                          detail::packChannel(qBlue(c), masks[2]);
        for (int i = 0; i < f.bits / 8; ++i) line.append(char(v >> (8 * i)));
      }
    }
    if (bitCount > 0) line.append(char(bitBuffer << (8 - bitCount)));
    line.resize((line.size() + 3) & ~3, '\0');
    pixels += line;
    indexRows << indices;
  }
  if (f.compression == 1 || f.compression == 2)
    pixels = detail::runLength(indexRows, f.compression == 2);

  const bool core = f.header == 12;
  const int entry = core ? 3 : 4;
  // The old header has no count of colours: its palette is always full.
  if (core && f.bits <= 8) palette.resize(1 << f.bits, qRgb(0, 0, 0));
  const int masksAfter = f.compression == 3 && f.header == 40 ? 12 : 0;
  const int offset = 14 + f.header + masksAfter + int(palette.size()) * entry;
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  s.writeRawData("BM", 2);
  s << quint32(offset + pixels.size()) << quint16(0) << quint16(0) << quint32(offset);
  if (core) {
    s << quint32(12) << quint16(w) << quint16(h) << quint16(1) << quint16(f.bits);
  } else {
    s << quint32(f.header) << qint32(w) << qint32(f.topDown ? -h : h) << quint16(1)
      << quint16(f.bits) << quint32(f.compression) << quint32(pixels.size()) << qint32(2835)
      << qint32(2835) << quint32(palette.size()) << quint32(0);
    if (f.header > 40) {
      for (quint32 m : f.masks) s << m;
      s << quint32(0);  // alpha
      for (int i = 56; i < f.header; i += 4) s << quint32(0);
    } else if (masksAfter) {
      for (quint32 m : f.masks) s << m;
    }
  }
  for (QRgb c : palette) {
    s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c));
    if (!core) s << quint8(0);
  }
  s.writeRawData(pixels.constData(), int(pixels.size()));
  return out;
}

// A bitmap header that claims w x h pixels, followed by only a little data.
inline QByteArray claimedBitmap(int w, int h) {
  QByteArray header = bitmap(testPicture({2, 2})).left(54);
  QDataStream s(&header, QIODevice::ReadWrite);
  s.setByteOrder(QDataStream::LittleEndian);
  s.device()->seek(18);
  s << qint32(w) << qint32(h);
  return header + QByteArray(256, '\x7f');
}

// Overwrites a little-endian field of `bytes`.
inline QByteArray patched(QByteArray bytes, int at, quint32 value, int size = 4) {
  for (int i = 0; i < size; ++i) bytes[at + i] = char(value >> (8 * i));
  return bytes;
}

// A WAVE file of plain PCM with `frames` frames of a soft tone.
inline QByteArray wave(int bits, int channels, int rate, int frames = 2000,
                       qint64 claimedData = -1) {
  QByteArray data;
  for (int i = 0; i < frames; ++i) {
    const double v = 0.3 * std::sin(i * 0.1);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        data.append(char(128 + int(v * 127)));
      } else {
        const qint16 sample = qint16(v * 32767);
        data.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
      }
    }
  }
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  const int block = channels * bits / 8;
  s.writeRawData("RIFF", 4);
  s << quint32(36 + data.size());
  s.writeRawData("WAVEfmt ", 8);
  s << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * block)
    << quint16(block) << quint16(bits);
  s.writeRawData("data", 4);
  s << quint32(claimedData >= 0 ? claimedData : data.size());
  s.writeRawData(data.constData(), static_cast<int>(data.size()));
  return out;
}

// 16-bit mono sound of `fileSize` bytes whose data chunk, as a writer to a
// pipe leaves it, does not say how long it is.
inline QByteArray streamed(qint64 fileSize) {
  QByteArray bytes = patched(wave(16, 1, 22050, 0), 40, 0x7FFFF000u);
  bytes.resize(fileSize, '\x10');
  return bytes;
}

}  // namespace trinero::testing
