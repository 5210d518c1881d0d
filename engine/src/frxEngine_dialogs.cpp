// TfrxEngine: the dialog pages that come before the report's pages, or the script
// function that runs them itself.
#include "engine/frxEngine.h"
#include "report/frxClassDialog.h"

namespace {

constexpr int kModalCancel = 2;

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The report's own non-visual components (datasets) may sit on a dialog page; any other
// object is a control the user would see.
bool HoldsControl(const TfrxDialogPage& page) {
  for (TfrxComponent* c : page.Objects())
    if (!dynamic_cast<TfrxDialogComponent*>(c)) return true;
  return false;
}

}  // namespace

bool TfrxEngine::RunDialogs() {
  const std::string function = Trimmed(report_.OnRunDialogs);
  if (!function.empty()) {
    std::vector<Variant> arguments{Variant(true)};
    if (TfrxReportScript* script = report_.Script()) script->CallProcedureVar(function, arguments);
    return arguments.front().toBool();
  }
  for (TfrxComponent* c : report_.Objects()) {
    auto* page = dynamic_cast<TfrxDialogPage*>(c);
    if (!page || !page->Visible() || !HoldsControl(*page)) continue;
    // Nobody can answer a page that cannot be shown: it stands as the script left it,
    // and without a result as accepted, so an unattended job still prints.
    const int result = RunDialogHandler ? RunDialogHandler(*page) : page->ModalResult();
    if (result == kModalCancel) return false;
  }
  return true;
}
