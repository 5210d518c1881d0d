#include "jobs/DataFile.h"

#include <bitset>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Convert.h"
#include "platform/ListError.h"
#include "report/frxVariables.h"
#include "tables/JobTables.h"

namespace {

// The value of a line: blanks and control characters cut from both ends.
std::string_view TrimValue(std::string_view text) {
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The place of the next CR or LF at or after `from`, or the text's size. A data file is
// lines of some tens of characters: sixteen bytes are looked at together.
size_t NextLineBreak(std::string_view text, size_t from) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; from + 16 <= text.size(); from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (found) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

constexpr size_t kLastKeyPosition = 4;  // the "=" of a value line stands at 1..4

void StoreRowCells(std::string_view row, TRxMemoryData& table) {
  static constexpr std::string_view kCellEnd = "</>";
  int field = 1;
  for (size_t end = row.find(kCellEnd); end != std::string_view::npos; end = row.find(kCellEnd)) {
    table.Fields(field++).SetAsString(TrimValue(row.substr(0, end)));
    row.remove_prefix(end + kCellEnd.size());
  }
}

void PublishDetailCounts(TJobTables& tables, TfrxVariables& variables) {
  variables.Set("SerialRecordCount", Variant(static_cast<int32_t>(tables.db_Serial.RecordCount())));
  variables.Set("SumyRecordCount", Variant(static_cast<int32_t>(tables.db_sumy.RecordCount())));
}

}  // namespace

bool TDataLines::Next(std::string_view& line) {
  if (start_ >= text_.size()) return false;
  size_t end = NextLineBreak(text_, start_);
  line = text_.substr(start_, end - start_);
  if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++end;
  start_ = end + 1;
  ++count_;
  return true;
}

std::vector<std::string> SplitDataLines(std::string_view text) {
  std::vector<std::string> lines;
  TDataLines reader(text);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

void LoadTableBlock(std::string_view opening, TDataLines rows, int recordCounter, TJobTables& tables,
                    TfrxVariables& variables) {
  const bool serial = Contains(opening, "TABLE P");
  if (!serial && !Contains(opening, "TABLE S")) return;
  TRxMemoryData& table = serial ? tables.db_Serial : tables.db_sumy;
  const std::string owner = std::to_string(recordCounter - 1);

  for (int row = 1; row <= kTableBlockRowLimit; ++row) {
    std::string_view line;
    // A block that runs off the end of the text has lost its "ENDTABLE".
    if (!rows.Next(line)) RaiseListIndexError(static_cast<int64_t>(rows.Count()));
    if (Contains(line, "ENDTABLE")) break;
    table.Append();
    table.Fields(0).SetAsString(owner);
    StoreRowCells(line, table);
    table.Post();
  }
  PublishDetailCounts(tables, variables);
}

void LoadDataFile(std::string_view text, TJobHeader& header, TJobTables& tables, TfrxVariables& variables) {
  TRxMemoryData& main = tables.db_Data;
  main.EmptyTable();
  tables.db_Serial.EmptyTable();
  tables.db_sumy.EmptyTable();
  int recordCounter = 1;
  // Only the number 1 ever enters this set, and only through the key written "1":
  // afterwards "01" or "+1" start records too, as the parent application expects.
  std::bitset<256> recordStartingKeys;

  // A table block's rows are read ahead from a copy of the reader; afterwards they come
  // again as lines of their own and are read as any line is.
  TDataLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals >= kLastKeyPosition) {
      LoadTableBlock(line, lines, recordCounter, tables, variables);
      continue;
    }
    const std::string_view key = line.substr(0, equals);
    const std::optional<int> number = TryStrToInt(key);
    if (!number) continue;
    if (key == "1") recordStartingKeys.set(1);

    const std::string_view value = TrimValue(line.substr(equals + 1));
    if (key == "95") header.DocumentName = std::string(value.substr(0, kDocumentNameLength));
    if (key == "77") header.Recipient = std::string(value.substr(0, kRecipientLength));

    if (*number >= 0 && *number < 256 && recordStartingKeys.test(static_cast<size_t>(*number))) {
      if (main.State() == TDataSetState::dsInsert || main.State() == TDataSetState::dsEdit) main.Post();
      main.Append();
      main.Fields(0).SetAsString(std::to_string(recordCounter));
      ++recordCounter;
    }
    main.Fields(*number).SetAsString(value);
  }
  if (main.State() == TDataSetState::dsInsert || main.State() == TDataSetState::dsEdit) main.Post();
  variables.Set("DataRecordCount", Variant(static_cast<int32_t>(main.RecordCount())));
}
