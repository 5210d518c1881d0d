#pragma once
// Printing: the application-wide printer list, the printer objects and the print walk
// that sends prepared pages to a printer.
//
// Contract
// - Entry points: TfrxReport::PrintPrepared (the store's PrintPages) runs the walk once
//   frxRegisterPrinting() has plugged it in; it returns true when printing ran, false
//   when there was no printer, the print dialog was cancelled, the printer was not valid
//   or the job failed. Every such failure is also added to the report's Errors and shown
//   with frxShowErrorBox, whatever the report's silent mode.
// - Which printer: the one named by PrintOptions.Printer when the list has it (names
//   compared without regard to case), otherwise the one selected last in the list, which
//   is the system's default printer until a print selects another. The selection is the
//   application's and outlives the print. The printer chosen in the main window's list
//   (platform/Printers.h) is not this selection.
// - A printer object's job: SetPrintParams (or SetViewParams) before StartJob, then per
//   sheet StartSheet, drawing on Canvas(), FinishSheet; FinishJob hands the job to the
//   print system and raises EfrxPrinterError when it refuses it (a printer removed while
//   the pages were drawn, a server that went away); Abort drops a begun job. Settings
//   given between sheets take effect from the next StartSheet.
// - Over CUPS the pages are drawn into a PDF file which FinishJob submits with the
//   device copies (made sheet by sheet), and the first sheet's sides and paper: a job
//   has one of each there, and the print system lays every sheet on that paper by the
//   sheet's own size and orientation.
// - Threads: the window thread only.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/frxClassPage.h"

class TCanvas;
class TfrxPreviewPages;

// A printer that refuses a job or cannot start one; the message says why.
class EfrxPrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Duplex modes of SetPrintParams: 0 the device's default, 1 vertical, 2 horizontal,
// 3 simplex (the values of TfrxDuplexMode).
using TfrxPrintDuplex = int;

class TfrxCustomPrinter {
 public:
  using TNamedCodes = std::vector<std::pair<std::string, int>>;  // (name, code)

  TfrxCustomPrinter(std::string name, std::string port);
  virtual ~TfrxCustomPrinter();
  TfrxCustomPrinter(const TfrxCustomPrinter&) = delete;
  TfrxCustomPrinter& operator=(const TfrxCustomPrinter&) = delete;

  // Reads the device once; a device that cannot be opened stays uninitialised.
  virtual void Init() = 0;
  virtual void Abort() = 0;
  virtual void StartJob() = 0;
  virtual void StartSheet() = 0;
  virtual void FinishJob() = 0;
  virtual void FinishSheet() = 0;
  // The paper used to lay pages out on sheets (print modes other than pmDefault); for
  // code 256 the given width and height (millimetres) are kept as they are.
  virtual void SetViewParams(int paperCode, double paperWidth, double paperHeight,
                             TPrinterOrientation orientation) = 0;
  virtual void SetPrintParams(int paperCode, double paperWidth, double paperHeight,
                              TPrinterOrientation orientation, int bin, TfrxPrintDuplex duplex, int copies) = 0;
  // The device's own settings; false when nothing was changed.
  virtual bool PropertiesDialog() { return false; }
  // The surface of the sheet being printed; none outside a job.
  virtual TCanvas* Canvas() = 0;

  const std::string& Name() const { return name_; }
  const std::string& Port() const { return port_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  // Print into this file instead of the device (empty: the device).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) { fileName_ = v; }
  // Bins and papers: the first entry is "Domyślny" (code 7) and "Użytkownika" (256).
  const TNamedCodes& Bins() const { return bins_; }
  const TNamedCodes& Papers() const { return papers_; }
  int DPIX() const { return dpiX_; }
  int DPIY() const { return dpiY_; }
  int PaperCode() const { return paper_; }
  TPrinterOrientation Orientation() const { return orientation_; }
  // Millimetres, as oriented.
  double PaperWidth() const { return paperWidth_; }
  double PaperHeight() const { return paperHeight_; }
  // The unprintable margins, millimetres.
  double LeftMargin() const { return leftMargin_; }
  double TopMargin() const { return topMargin_; }
  double RightMargin() const { return rightMargin_; }
  double BottomMargin() const { return bottomMargin_; }
  int DefPaper() const { return defPaper_; }
  int DefBin() const { return defBin_; }
  TfrxPrintDuplex DefDuplex() const { return defDuplex_; }
  TPrinterOrientation DefOrientation() const { return defOrientation_; }
  // -1 when not set.
  int BinOverride() const { return binOverride_; }
  void SetBinOverride(int v) { binOverride_ = v; }
  int DuplexOverride() const { return duplexOverride_; }
  void SetDuplexOverride(int v) { duplexOverride_ = v; }
  bool Initialized() const { return initialized_; }
  bool Printing() const { return printing_; }
  // The print system's identifier of the last job handed over (0: none).
  int LastJobId() const { return lastJobId_; }

  // The paper list's code of a name and the name of a code ("" / -1 when absent).
  int PaperNameToCode(std::string_view name) const;
  std::string PaperCodeToName(int code) const;

 protected:
  std::string name_, port_, title_, fileName_;
  TNamedCodes bins_, papers_;
  int dpiX_ = 0, dpiY_ = 0;
  int paper_ = 9;
  TPrinterOrientation orientation_ = poPortrait;
  double paperWidth_ = 0, paperHeight_ = 0;
  double leftMargin_ = 0, topMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
  int defPaper_ = 9, defBin_ = kfrxDefaultBin;
  TfrxPrintDuplex defDuplex_ = 0;
  TPrinterOrientation defOrientation_ = poPortrait;
  double defPaperWidth_ = 210, defPaperHeight_ = 297;
  int binOverride_ = -1, duplexOverride_ = -1;
  bool initialized_ = false, printing_ = false;
  int lastJobId_ = 0;
};

// The printer list, one per application, created on first use (frxPrinters()).
class TfrxPrinters {
 public:
  TfrxPrinters();
  ~TfrxPrinters();

  int Count() const { return static_cast<int>(printers_.size()); }
  TfrxCustomPrinter& Item(int index) const { return *printers_.at(static_cast<size_t>(index)); }
  std::vector<std::string> Names() const;
  bool HasPhysicalPrinters() const { return hasPhysical_; }
  int PrinterIndex() const { return index_; }
  // Selects and initialises a printer; -1 selects the system's default printer again.
  void SetPrinterIndex(int index);
  TfrxCustomPrinter& Printer() const { return Item(index_); }
  // Index of a name, ignoring case; -1 when there is none.
  int IndexOf(std::string_view name) const;
  // Enumerates the installed printers again and selects the default one.
  void Fill();

 private:
  int DefaultIndex() const;
  std::vector<std::unique_ptr<TfrxCustomPrinter>> printers_;
  int index_ = -1;
  bool hasPhysical_ = false;
};

TfrxPrinters& frxPrinters();

// The print walk (see the contract above): prints the prepared pages with the report's
// PrintOptions.
bool frxPrintPages(TfrxPreviewPages& pages);

// Plugs the walk into the prepared pages store (their PrintPages), for every report.
// The programs call it at start, beside frxRegisterExportFilters().
void frxRegisterPrinting();
