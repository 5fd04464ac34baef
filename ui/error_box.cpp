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

namespace {

// Reports the exception being handled; called only from a catch block.
void reportCurrentError(const ErrorSink& report) {
  try {
    throw;
  } catch (const PlatformError& e) {
    report(e.message());
  } catch (const std::exception& e) {
    report(QString::fromUtf8(e.what()));
  } catch (...) {
    report(QString());  // an error with no words: the box shows no text
  }
}

}  // namespace

void guarded(const ErrorSink& report, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    reportCurrentError(report);
  }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportCurrentError(report_);
    return false;
  }
}

}  // namespace trinero
