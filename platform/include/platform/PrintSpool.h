#pragma once
// Hands a finished print file to the system's print spooler (CUPS here), so that a job
// the spooler refuses is reported instead of vanishing. The CUPS client library, with
// the encryption and network libraries it needs, is opened with the first job
// (platform/SharedLibrary.h): a job that prints nothing does not load it.
//
// Texts are UTF-8. Any thread.

#include <stdexcept>
#include <string>
#include <vector>

// The job was refused, or the spooler could not be reached; what() is the reason, the
// spooler's or the dynamic loader's own.
class TPrintSpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A job option by its IPP name, e.g. {"sides", "two-sided-long-edge"}.
struct TPrintSpoolOption {
  std::string Name;
  std::string Value;
};

// Queues `file` on `printer` under `title`; the spooler's job id.
int SpoolPrintFile(const std::string& printer, const std::string& file, const std::string& title,
                   const std::vector<TPrintSpoolOption>& options);
