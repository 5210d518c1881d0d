// The report's progress window of the resident program.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/ReportProgressWindow.h"
#include "platform/CodePage.h"
#include "report/frxClassReport.h"

namespace {

// The caption is passed in the ANSI code page and the dialog shows it back as the UTF-8 text.
// Clicking the cancel button found in the dialog sets the report's Terminated flag.
TEST(ReportProgressWindowTest, ShowsTheCaptionAndItsCancelTerminatesTheReport) {
  TfrxReport report;
  TReportProgressWindow window(report);
  window.ShowCaption(codepage::Utf8ToAnsi("Pierwszy przebieg: strona 2"));
  EXPECT_EQ(window.Dialog().labelText().toStdString(), "Pierwszy przebieg: strona 2");
  EXPECT_EQ(window.Dialog().windowModality(), Qt::ApplicationModal);
  QPushButton* cancel = window.Dialog().findChild<QPushButton*>();
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->text().toStdString(), "Anuluj");
  EXPECT_FALSE(report.Terminated());
  cancel->click();
  EXPECT_TRUE(report.Terminated());
}

TEST(ReportProgressWindowTest, OffscreenProgramShowsNoWindow) {
  const TfrxReportCollaborators previous = frxReportCollaborators();
  // Replaces the report collaborators' progress-window factory; the previous collaborators are
  // restored at the end.
  InstallReportProgressWindow();
  TfrxReport report;
  ASSERT_TRUE(frxReportCollaborators().ProgressWindow);
  // Under the offscreen platform the factory gives no window, and the progress calls below still
  // run without one.
  EXPECT_FALSE(frxReportCollaborators().ProgressWindow(report));  // the tests draw offscreen
  report.ProgressStart(TfrxProgressType::Exporting);  // and the report goes on without one
  report.ProgressStep(1);
  report.ProgressStop();
  frxSetReportCollaborators(previous);
}

}  // namespace
