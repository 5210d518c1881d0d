/*
 * Starts the desktop program: font configuration begins loading first, then the script engine,
 * dialogs, progress window, preview pages, engine, export filters, preview window, printing and
 * print dialog are registered before RunTavrel builds and runs the application.
 */
#include "ScriptDialogs.h"
#include "app/ReportProgressWindow.h"
#include "app/Tavrel.h"
#include "engine/frxEngine.h"
#include "output/frxClassExport.h"
#include "output/frxPreviewForm.h"
#include "output/frxPrintDialog.h"
#include "output/frxPrinter.h"
#include "platform/FontConfiguration.h"
#include "prepared/frxPreviewPages.h"
#include "script/fs_ireportscript.h"

int main(int argc, char** argv) {
  StartReadingFontConfiguration();
  fsUseScriptEngineForReports();
  InstallScriptDialogs();
  InstallReportProgressWindow();
  frxRegisterPreviewPages();
  frxRegisterEngine();
  frxRegisterExportFilters();
  frxRegisterPreviewWindow();
  frxRegisterPrinting();
  frxUsePrintDialogWindow();
  return RunTavrel(argc, argv);
}
