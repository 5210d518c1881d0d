// The units of the page settings dialog.
#include "output/frxPreviewUnits.h"

#include <cmath>
#include <vector>

#include "platform/Format.h"

namespace {

// Millimetres in one unit.
double UnitSize(TfrxPageUnits units) { return units == TfrxPageUnits::Inches ? 25.4 : 10.0; }

}  // namespace

// 1 means inches; any other value, including the default 0 read by the dialog, means centimetres.
TfrxPageUnits frxPageUnitsOf(int setting) {
  return setting == 1 ? TfrxPageUnits::Inches : TfrxPageUnits::Centimetres;
}

// 254 mm in inches gives 10 and is formatted as "10"; 297.5 mm in centimetres gives 29.75 and is
// formatted as "29.75".
std::string frxFormatPageUnits(double millimetres, TfrxPageUnits units) {
  const double value = millimetres / UnitSize(units);
  const Variant argument(value);
  const std::span<const Variant> args(&argument, 1);
  if (value == std::trunc(value)) return Format("%.0f", args);
  return Format("%2.2f", args);
}

// Spaces are dropped and both ',' and '.' become the locale's separator, so "2,5" in centimetres
// gives 25 mm. Empty or non-numeric text gives nullopt.
std::optional<double> frxParsePageUnits(std::string_view text, TfrxPageUnits units) {
  TFormatSettings settings = CurrentFormatSettings();
  std::string digits;
  for (const char c : text) {
    if (c == ' ') continue;
    digits += c == ',' || c == '.' ? settings.DecimalSeparator : c;
  }
  double value = 0;
  if (digits.empty() || !TryStrToFloat(digits, value, settings)) return std::nullopt;
  return value * UnitSize(units);
}
