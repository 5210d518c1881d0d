// tavrel-render: one print job run headless; everything it does lives in tavrel_jobs.
#include <QApplication>
#include <filesystem>
#include <iostream>

#include "app/JobExportFilters.h"
#include "engine/frxEngine.h"
#include "jobs/RenderTool.h"
#include "output/frxClassExport.h"
#include "output/frxPreviewForm.h"
#include "output/frxPrinter.h"
#include "platform/FileSystem.h"
#include "platform/FontConfiguration.h"
#include "platform/IniFile.h"
#include "prepared/frxPreviewPages.h"
#include "script/fs_ireportscript.h"

int main(int argc, char** argv) {
  StartReadingFontConfiguration();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Page images are drawn with Qt's painters and fonts, which need an application
  // object. Only the preview action shows a window, on the display when there is one;
  // everything else draws offscreen unless told otherwise. Qt gets no arguments of ours.
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  const bool window = RenderToolShowsWindow(args, fsys::ProgramFolder());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !(window && display)) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);

  fsUseScriptEngineForReports();
  frxRegisterPreviewPages();
  frxRegisterEngine();
  frxRegisterExportFilters();
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
    frxRegisterPreviewWindow();
  else if (window)
    std::cerr << "tavrel-render: the preview window needs a display (DISPLAY or WAYLAND_DISPLAY)\n";
  frxRegisterPrinting();
  TJobExportFilters filters;
  filters.ReadSettings(TIniFile(fsys::ProgramFolder() + "Tavrel.ini"));
  TJobOutputs outputs;
  filters.AddTo(outputs);
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  if (current.empty()) current = ".";
  const int code = RunRenderTool(args, fsys::ProgramFolder(), current, std::cout, std::cerr, outputs);
  FinishReadingFontConfiguration();
  return code;
}
