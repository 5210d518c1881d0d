/*
 * Submits a file to a CUPS printer, loading the CUPS functions from a shared library at the first
 * job instead of linking them. SpoolPrintFile turns the name and value pairs into a CUPS option
 * list, prints, frees the list and returns the job number or throws TPrintSpoolError.
 */
#include "platform/PrintSpool.h"

#include <cups/cups.h>

#include "platform/SharedLibrary.h"

namespace {

struct TCupsLibrary {
  decltype(&::cupsAddOption) AddOption;
  decltype(&::cupsFreeOptions) FreeOptions;
  decltype(&::cupsPrintFile) PrintFile;
  decltype(&::cupsLastErrorString) LastErrorString;
};

// Opened with the first job; one that cannot be opened fails that job, and the next
// job tries again.
const TCupsLibrary& CupsLibrary() {
  static const TCupsLibrary functions = [] {
    try {
      const TSharedLibrary library(TAVREL_CUPS_SONAME);
      return TCupsLibrary{TAVREL_LIBRARY_FUNCTION(library, cupsAddOption),
                          TAVREL_LIBRARY_FUNCTION(library, cupsFreeOptions),
                          TAVREL_LIBRARY_FUNCTION(library, cupsPrintFile),
                          TAVREL_LIBRARY_FUNCTION(library, cupsLastErrorString)};
    } catch (const TSharedLibraryError& e) {
      // Library errors are rethrown as TPrintSpoolError, so callers catch a single error type.
      throw TPrintSpoolError(e.what());
    }
  }();
  return functions;
}

}  // namespace

int SpoolPrintFile(const std::string& printer, const std::string& file, const std::string& title,
                   const std::vector<TPrintSpoolOption>& options) {
  const TCupsLibrary& cups = CupsLibrary();
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  for (const TPrintSpoolOption& option : options)
    count = cups.AddOption(option.Name.c_str(), option.Value.c_str(), count, &cupsOptions);
  const int job = cups.PrintFile(printer.c_str(), file.c_str(), title.c_str(), count, cupsOptions);
  // Freed before the result is checked, so the list is released on success and on failure alike.
  cups.FreeOptions(count, cupsOptions);
  // A job number of 0 or less is a failure; an empty or missing CUPS message becomes "unknown
  // error".
  if (job <= 0) {
    const char* reason = cups.LastErrorString();
    throw TPrintSpoolError(reason && *reason ? reason : "unknown error");
  }
  return job;
}
