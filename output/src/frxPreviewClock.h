#pragma once
// Milliseconds on one steady clock for the preview: the run's refresh interval and the
// double-click time of the page views.
#include <QElapsedTimer>
#include <cstdint>

inline int64_t frxPreviewClock() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}
