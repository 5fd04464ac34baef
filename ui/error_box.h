// error_box.h: how the game reports an error to the player, and the guard
// that keeps any error from escaping an event handler into Qt's event loop.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

namespace trinero {

// An error the player is told about: a picture or sound that cannot be used.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The box's text: the message, with "." appended when its last character
// sorts above "." (every Japanese character does).
QString errorBoxText(const QString& message);

// Shows the modal error box: stop icon, one OK button, the game's title.
void showErrorBox(const QString& message);

using ErrorSink = std::function<void(const QString& message)>;

// Runs one handler; an error that leaves it goes to `report` and the game goes on.
void guarded(const ErrorSink& report, const std::function<void()>& handler);

// The last safety net: an exception thrown anywhere under the event loop is
// reported instead of unwinding through Qt.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, ErrorSink report)
      : QApplication(argc, argv), report_(std::move(report)) {}
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  ErrorSink report_;
};

}  // namespace trinero
