#pragma once
// The data file of a job: numbered value lines ("12=Kowalski") and blocks of table rows
// ("TABLE P" ... "ENDTABLE"), written by the parent application in the system code page.
// LoadDataFile fills the three job tables from it, the job header, and three record
// counts as report variables. Errors are not caught here: each one ends the loading and
// reaches the caller, which removes the job.

#include <string>
#include <string_view>
#include <vector>

class TJobTables;
class TfrxVariables;

// What the output actions need of a job besides its tables; empty for each new job.
struct TJobHeader {
  std::string DocumentName;  // key 95, at most 40 characters
  std::string Recipient;     // key 77, at most 60 characters
};

constexpr size_t kDocumentNameLength = 40;
constexpr size_t kRecipientLength = 60;
// A table block holds at most this many rows; the lines after them are not rows.
constexpr int kTableBlockRowLimit = 499;

// The lines of 8-bit text one after the other, split at CR LF, LF or CR; a final line
// break ends the last line and does not start an empty one. A copy reads on from where
// the original stood, so a reader can look ahead without losing its place.
class TDataLines {
 public:
  explicit TDataLines(std::string_view text) : text_(text) {}
  // Moves to the next line; false after the last one.
  bool Next(std::string_view& line);
  // How many lines Next has given: the number of the next line, counted from 0.
  size_t Count() const { return count_; }

 private:
  std::string_view text_;
  size_t start_ = 0;
  size_t count_ = 0;
};

// All the lines of `text`, as TDataLines gives them.
std::vector<std::string> SplitDataLines(std::string_view text);

// `text` is the whole data file as read, in the system code page.
void LoadDataFile(std::string_view text, TJobHeader& header, TJobTables& tables, TfrxVariables& variables);

// Reads the table block that `opening` starts, if it starts one, from the rows that
// `rows` gives next. `recordCounter` is the number the next main record would get, so
// rows belong to recordCounter - 1.
void LoadTableBlock(std::string_view opening, TDataLines rows, int recordCounter, TJobTables& tables,
                    TfrxVariables& variables);
