#include "app/ReportProgressWindow.h"

#include <QGuiApplication>

#include "platform/CodePage.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"

namespace {

QString Wide(const std::string& ansi) { return QString::fromStdU16String(codepage::ToWide(ansi)); }

}  // namespace

TReportProgressWindow::TReportProgressWindow(TfrxReport& report) {
  dialog_.setWindowTitle(QGuiApplication::applicationName());
  dialog_.setCancelButtonText(Wide(frxResources().Get("clCancel")));
  dialog_.setRange(0, 0);  // the number of pages is not known in advance
  dialog_.setMinimumDuration(0);
  dialog_.setAutoReset(false);
  dialog_.setWindowModality(Qt::ApplicationModal);
  QObject::connect(&dialog_, &QProgressDialog::canceled, [&report] { report.SetTerminated(true); });
  dialog_.show();
  QCoreApplication::processEvents();
}

void TReportProgressWindow::ShowCaption(const std::string& caption) {
  dialog_.setLabelText(Wide(caption));
  dialog_.setValue(0);
  // Only this window takes input while it is up, so processing here cannot start a second
  // job or export behind the user's back.
  QCoreApplication::processEvents();
}

void InstallReportProgressWindow() {
  TfrxReportCollaborators collaborators = frxReportCollaborators();
  collaborators.ProgressWindow = [](TfrxReport& report) -> std::unique_ptr<TfrxProgressWindow> {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return nullptr;
    return std::make_unique<TReportProgressWindow>(report);
  };
  frxSetReportCollaborators(std::move(collaborators));
}
