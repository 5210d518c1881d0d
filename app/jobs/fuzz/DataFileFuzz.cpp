// Data files come from another program: any bytes must load or fail with an error.
#include <cstdint>
#include <exception>
#include <string_view>

#include "jobs/DataFile.h"
#include "report/frxVariables.h"
#include "tables/JobTables.h"

namespace {

// Where the reads below leave their sum, so that they are not optimised away.
volatile size_t readBackBytes = 0;

// The bytes of every field of the current record, read as the report reads them.
size_t ReadRecord(TRxMemoryData& table) {
  size_t bytes = 0;
  for (int i = 0; i < table.FieldCount(); ++i) bytes += table.Fields(i).AsString().size();
  return bytes;
}

size_t ReadVisibleRecords(TRxMemoryData& table) {
  size_t bytes = 0;
  for (table.First(); !table.Eof(); table.Next()) bytes += ReadRecord(table);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TJobTables* tables = [] {
    auto* t = new TJobTables;
    t->CreateJobTables();
    return t;
  }();
  TfrxVariables variables;
  TJobHeader header;
  try {
    LoadDataFile(std::string_view(reinterpret_cast<const char*>(data), size), header, *tables, variables);
    // What was stored is read back: each main record with the detail rows it shows.
    size_t bytes = 0;
    TRxMemoryData& main = tables->db_Data;
    for (main.First(); !main.Eof(); main.Next())
      bytes += ReadRecord(main) + ReadVisibleRecords(tables->db_Serial) + ReadVisibleRecords(tables->db_sumy);
    readBackBytes = bytes;
  } catch (const std::exception&) {
    // A clear error is the expected answer to a bad file; the next job starts afresh.
    for (TRxMemoryData* t : {&tables->db_Data, &tables->db_Serial, &tables->db_sumy})
      if (t->State() != TDataSetState::dsBrowse) t->Cancel();
  }
  return 0;
}
