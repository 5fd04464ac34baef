// file_words.cpp: the error box's words for the game's files.
#include "ui/file_words.h"

namespace trinero {

namespace {

// What a file that could not be read is called, by how reading failed.
struct ReadingWords {
  QString notAFile;
  QString unreadable;
  QString tooLarge;
};

QString readingText(const ReadingWords& words, FileStatus status) {
  switch (status) {
    case FileStatus::Read:
      break;
    case FileStatus::NotAFile:
      return words.notAFile;
    case FileStatus::Unreadable:
      return words.unreadable;
    case FileStatus::TooLarge:
      return words.tooLarge;
  }
  return {};
}

QString waveText(WaveProblem problem) {
  switch (problem) {
    case WaveProblem::None:
      break;
    case WaveProblem::NotWave:
      return QStringLiteral("WAVE 形式のサウンドではありません");
    case WaveProblem::BrokenFormat:
      return QStringLiteral("サウンドの形式情報が壊れています");
    case WaveProblem::TwoFormats:
      return QStringLiteral("サウンドの形式情報が二つあります");
    case WaveProblem::NoFormat:
      return QStringLiteral("サウンドの形式情報がありません");
    case WaveProblem::Unplayable:
      return QStringLiteral("再生できないサウンド形式です");
    case WaveProblem::CutShort:
      return QStringLiteral("サウンドのデータが途中で切れています");
    case WaveProblem::Empty:
      return QStringLiteral("サウンドのデータが空です");
    case WaveProblem::NoData:
      return QStringLiteral("サウンドのデータがありません");
  }
  return {};
}

}  // namespace

QString pictureProblemText(const QString& path, const FileOutcome<BitmapProblem>& outcome) {
  const QString invalid = QStringLiteral("ビットマップイメージが不正です");
  if (outcome.file != FileStatus::Read) {
    const QString unopened = QStringLiteral("ファイル %1 は開けません").arg(path);
    return readingText({unopened, unopened, invalid}, outcome.file);
  }
  if (outcome.problem == BitmapProblem::WrongSize) {
    return QStringLiteral("イメージサイズが正しくありません");
  }
  return invalid;
}

QString soundProblemText(const QString& path, const FileOutcome<WaveProblem>& outcome) {
  if (outcome.file != FileStatus::Read) {
    return readingText({QStringLiteral("サウンド ファイル %1 が見つかりません").arg(path),
                        QStringLiteral("サウンド ファイル %1 を読み込めません").arg(path),
                        QStringLiteral("サウンド ファイル %1 が大きすぎます").arg(path)},
                       outcome.file);
  }
  return QStringLiteral("サウンド ファイル %1 を開けません: %2")
      .arg(path, waveText(outcome.problem));
}

}  // namespace trinero
