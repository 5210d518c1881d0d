#pragma once
// The units of the page settings dialog: centimetres or inches as the designer's
// settings choose, shown with two decimals only when they have a fraction, and typed
// with a comma or a point.

#include <optional>
#include <string>
#include <string_view>

enum class TfrxPageUnits { Centimetres, Inches };

// The settings' "Units": 1 means inches; 0, 2, 3 and anything else centimetres.
TfrxPageUnits frxPageUnitsOf(int setting);
// Millimetres as the dialog shows them: "21", "2,50" (two decimals when not whole).
std::string frxFormatPageUnits(double millimetres, TfrxPageUnits units);
// A typed value back to millimetres; blanks are ignored, a comma or a point separates the
// decimals; none for a text that is not a number.
std::optional<double> frxParsePageUnits(std::string_view text, TfrxPageUnits units);
