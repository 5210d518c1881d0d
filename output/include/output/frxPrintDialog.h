#pragma once
// The print dialog seam. The print walk asks it before printing when
// PrintOptions.ShowDialog is set; the program plugs a window in where a display exists,
// so that the library and its tests print without one. Without a dialog plugged in,
// printing goes on with the report's own options.
//
// A dialog edits the report's PrintOptions (copies, Collate, PageNumbers, PrintPages,
// Reverse, PrintMode, PrintOnSheet, Duplex) and selects a printer in frxPrinters();
// the walk puts the options back after the print, so the choices last for one print.
// It answers whether printing goes on; on a cancel the walk selects the printer that was
// selected before. `fileName` is the file to print into ("" for the printer).

#include <functional>
#include <string>

class TfrxReport;

using TfrxPrintDialogHandler = std::function<bool(TfrxReport& report, std::string& fileName)>;

// Installs the dialog (an empty function: none) and returns the previous one.
TfrxPrintDialogHandler frxSetPrintDialog(TfrxPrintDialogHandler dialog);
// Whether a dialog is plugged in.
bool frxHasPrintDialog();
// Runs the dialog; true (and no file) when none is plugged in.
bool frxShowPrintDialog(TfrxReport& report, std::string& fileName);

// Plugs in the print dialog window ("Drukuj", Qt Widgets). It is asked only where a
// display exists; on the offscreen platform the report's own options print.
void frxUsePrintDialogWindow();
