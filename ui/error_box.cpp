// error_box.cpp: the error box and the handler guard.
#include "ui/error_box.h"

#include <QMessageBox>

namespace trinero {

QString errorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

void showErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  errorBoxText(message), QMessageBox::Ok);
  box.exec();
}

void guarded(const ErrorSink& report, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const PlatformError& e) {
    report(e.message());
  } catch (const std::exception& e) {
    report(QString::fromUtf8(e.what()));
  } catch (...) {
    report(QString());  // an error with no words: the box shows no text
  }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  guarded(report_, [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace trinero
