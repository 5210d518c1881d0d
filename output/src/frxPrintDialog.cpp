/*
 * Holds one process-wide print-dialog handler that can be swapped out. Showing the dialog calls
 * that handler, and when no handler is set, printing is allowed as if the user had agreed.
 */
#include "output/frxPrintDialog.h"

#include <utility>

namespace {
TfrxPrintDialogHandler& Dialog() {
  static TfrxPrintDialogHandler dialog;
  return dialog;
}
}  // namespace

// Installs the new handler and returns the previous one, so a caller can put it back later.
TfrxPrintDialogHandler frxSetPrintDialog(TfrxPrintDialogHandler dialog) { return std::exchange(Dialog(), std::move(dialog)); }

bool frxHasPrintDialog() { return static_cast<bool>(Dialog()); }

// `fileName` is cleared first, so it stays empty unless the handler fills it in.
bool frxShowPrintDialog(TfrxReport& report, std::string& fileName) {
  fileName.clear();
  return !Dialog() || Dialog()(report, fileName);
}
