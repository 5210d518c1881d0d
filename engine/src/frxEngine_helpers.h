#pragma once
// Small helpers shared by the engine's sources.

#include <cstdlib>

#include "report/frxClassBand.h"
#include "report/frxClassDataSet.h"
#include "report/frxClassPage.h"

// Sets a flag for the life of a scope and puts the old value back, also on failure.
class TFlagScope {
 public:
  TFlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
  ~TFlagScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

// The records a data band prints: its dataset, or, without one, its own counter of
// RowCount records; none when it has neither.
inline TfrxDataSet* frxRowsOf(TfrxDataBand& band) {
  if (auto* dataSet = dynamic_cast<TfrxDataSet*>(band.DataSet())) return dataSet;
  return band.RowCount() > 0 ? &band.RecordCounter() : nullptr;
}

// The memos of a band that hide a value repeating the row before print it again;
// whether the band has such memos.
bool frxForgetRepeatedValues(TfrxBand& band);

// The X offset in pixels of a page column (1-based) from the page's ColumnPositions in
// millimetres; 0 for a column without a position.
inline double frxColumnOffset(const TfrxReportPage& page, int column) {
  const std::vector<std::string>& positions = page.ColumnPositions();
  if (column < 1 || column > static_cast<int>(positions.size())) return 0;
  return std::strtod(positions[static_cast<size_t>(column - 1)].c_str(), nullptr) * fr01cm;
}
