// rhythm.cpp: the one-second rhythm of the real window's timers. The computer
// at HARD is shown four pairs and then plays a turn of at least eight cards;
// every interval between two of its cards, and from its miss to the turn-back,
// should be 1000 ms.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fake_clock.h"
#include "known_deal.h"
#include "ui/card_controls.h"
#include "ui/form1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records, once the measured turn begins, when the turn-back of 1P's miss
// hides its cards, when each of the computer's cards is shown, and when the
// turn-back of the computer's miss hides its cards.
class FaceWatch : public QObject {
 public:
  bool armed = false;
  Clock::time_point firstTurnBack{};
  std::vector<Clock::time_point> shown;
  Clock::time_point lastTurnBack{};

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!armed || !watched->objectName().startsWith(QStringLiteral("Img_cpic_"))) return false;
    if (event->type() == QEvent::Show && firstTurnBack != Clock::time_point{}) {
      shown.push_back(Clock::now());
    }
    if (event->type() == QEvent::Hide) {
      if (firstTurnBack == Clock::time_point{}) {
        firstTurnBack = Clock::now();
      } else if (lastTurnBack == Clock::time_point{} && !shown.empty()) {
        lastTurnBack = Clock::now();
        QTimer::singleShot(50, qApp, &QCoreApplication::quit);
      }
    }
    return false;
  }
};

// The other card of card p's picture on the known deal.
int twin(int p) {
  for (int q = 0; q < trinero::kCards; ++q) {
    if (q != p && trinero::testing::kKnownDeal[q] == trinero::testing::kKnownDeal[p]) return q;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  trinero::testing::FixedClock clock;  // the known deal
  trinero::TForm1 form([](const QString& m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); },
                       clock);
  FaceWatch watch;
  app.installEventFilter(&watch);
  form.show();

  const auto click = [&](int p) {
    form.findChild<trinero::CardPanel*>(QStringLiteral("Pnl_card_%1").arg(p))->click();
  };
  // Two people show the computer the pictures of cards 0 to 3 twice each, each
  // try a miss: those cards, then their twins.
  for (const auto& miss : {std::pair{0, 1}, {2, 3}, {twin(0), twin(1)}, {twin(2), twin(3)}}) {
    click(miss.first);
    click(miss.second);
    form.Tmr_backTimer();
  }
  form.findChild<QAction*>(QStringLiteral("Mmn_cp_3"))->trigger();
  click(5);
  click(6);  // 1P misses; the real timers take it from here
  const auto missed = Clock::now();
  watch.armed = true;

  QTimer::singleShot(60000, &app, &QCoreApplication::quit);  // never hang
  app.exec();

  // From 1P's miss to its turn-back; from the turn-back that hands over to
  // the computer's first card; between its cards; from its miss to the
  // turn-back. Each should be 1000 ms.
  std::vector<Clock::time_point> marks{missed, watch.firstTurnBack};
  marks.insert(marks.end(), watch.shown.begin(), watch.shown.end());
  marks.push_back(watch.lastTurnBack);
  std::vector<double> deviations;  // |interval - 1000| in ms
  for (std::size_t i = 1; i < marks.size(); ++i) {
    const double ms = std::chrono::duration<double, std::milli>(marks[i] - marks[i - 1]).count();
    deviations.push_back(std::abs(ms - 1000.0));
    if (qEnvironmentVariableIsSet("RHYTHM_VERBOSE"))
      std::fprintf(stderr, "interval %zu: %.2f ms\n", i, ms);
  }
  std::sort(deviations.begin(), deviations.end());
  const double median = deviations.empty() ? -1 : deviations[deviations.size() / 2];
  const double worst = deviations.empty() ? -1 : deviations.back();
  std::printf("rhythm-cards %zu intervals %zu median-deviation-ms %.2f worst-deviation-ms %.2f\n",
              watch.shown.size(), deviations.size(), median, worst);
  return watch.shown.size() >= 8 ? 0 : 1;
}
