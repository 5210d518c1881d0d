#pragma once
// The progress window of the report library in the resident program: a small modal box
// with the caption of the current step ("Eksportowanie strony 3") and "Anuluj", which
// sets the report's Terminated. Shown only where a display exists, and only for reports
// whose ShowProgress is on (the utility turns it off for its jobs).

#include <QProgressDialog>

#include "report/frxReportSeams.h"

class TfrxReport;

class TReportProgressWindow final : public TfrxProgressWindow {
 public:
  explicit TReportProgressWindow(TfrxReport& report);
  // Shows the caption; the window being modal, pending events are processed, so that
  // a click on "Anuluj" reaches the report.
  void ShowCaption(const std::string& caption) override;
  QProgressDialog& Dialog() { return dialog_; }

 private:
  QProgressDialog dialog_;
};

// Makes every report of the program show this window when it reports progress, unless
// the program draws offscreen.
void InstallReportProgressWindow();
