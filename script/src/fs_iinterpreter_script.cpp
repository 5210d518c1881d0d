// TfsScript: the symbol table, compiling, clearing and the run-state operations.
#include <algorithm>

#include "script/fs_iilparser.h"
#include "script/fs_iinterpreter.h"

namespace {

// atoi reads only the leading number, so "12:5" gives 12 and a position without a leading number
// gives 0.
int LineOf(const std::string& position) { return std::atoi(position.c_str()); }

bool IsModule(const TfsItemList& entry) { return dynamic_cast<const TfsRTTIModule*>(&entry) != nullptr; }

// Only variables carry owner tags, so any other kind of entry never matches an owner.
bool HasOwner(const TfsItemList& entry, TfsOwnerTag owner) {
  auto* variable = dynamic_cast<const TfsCustomVariable*>(&entry);
  return variable && variable->OwnerTag == owner;
}

// The failure message when a grammar ends without naming what it expected.
constexpr const char* kSyntaxError = "Syntax error";

}  // namespace

TfsScript::TfsScript(void* owner) : Owner(owner) {}

// Program entries go first, then the system modules, then the main statement, and finally whatever
// is left in the table.
TfsScript::~TfsScript() {
  ClearProgram();
  RemoveSystemModules();
  MainStatement.reset();
  table_.clear();
}

// Variables are stamped with CurrentOwner so the clear and remove operations can select them
// later. Hinting at lower_bound inserts before any equal keys, which lets lookups scan the range
// from its start. symbolChanges_ counts every change to the table.
void TfsScript::AddEntry(const std::string& name, std::unique_ptr<TfsItemList> object) {
  if (auto* variable = dynamic_cast<TfsCustomVariable*>(object.get())) variable->OwnerTag = CurrentOwner;
  std::string key = fsUpperName(name);
  // Placed ahead of the entries of the same name: the newest is found first.
  table_.emplace_hint(table_.lower_bound(key), std::move(key), std::move(object));
  ++symbolChanges_;
}

// Linear search by identity. Ownership is handed back to the caller; an object not found gives
// nullptr and leaves the count unchanged.
std::unique_ptr<TfsItemList> TfsScript::RemoveEntry(TfsItemList* object) {
  for (auto it = table_.begin(); it != table_.end(); ++it) {
    if (it->second.get() != object) continue;
    std::unique_ptr<TfsItemList> taken = std::move(it->second);
    table_.erase(it);
    ++symbolChanges_;
    return taken;
  }
  return nullptr;
}

// The equal-key range is scanned newest first, and entries that are not variables are skipped.
TfsCustomVariable* TfsScript::FindLocalSymbol(std::string_view name) const {
  std::string key = fsUpperName(name);
  for (auto it = table_.lower_bound(key); it != table_.end() && it->first == key; ++it)
    if (auto* variable = dynamic_cast<TfsCustomVariable*>(it->second.get())) return variable;
  return nullptr;
}

// Local symbols shadow those of parent scripts, so a procedure's locals hide globals of the same
// name.
TfsCustomVariable* TfsScript::FindSymbol(std::string_view name) const {
  for (const TfsScript* script = this; script; script = script->ParentScript)
    if (TfsCustomVariable* found = script->FindLocalSymbol(name)) return found;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClassSymbol(std::string_view name) const {
  return dynamic_cast<TfsClassVariable*>(FindSymbol(name));
}

std::vector<TfsItemList*> TfsScript::Entries() const {
  std::vector<TfsItemList*> entries;
  entries.reserve(table_.size());
  for (const auto& [name, entry] : table_) entries.push_back(entry.get());
  return entries;
}

bool TfsScript::CompileScript() {
  TfsILParser parser(this);
  return CompileScript(parser);
}

// The lines are joined with CRLF before parsing. Success means ErrorMessage is empty afterwards,
// and parser exceptions are turned into the message, position and unit fields. The program is
// built only when buildProgram is set.
bool TfsScript::CompileScript(TfsILParser& parser, bool buildProgram) {
  ErrorMessage.clear();
  ErrorPosition.clear();
  ErrorUnitName.clear();
  try {
    std::string text;
    for (const std::string& line : Lines) {
      text += line;
      text += "\r\n";
    }
    parser.LoadGrammar(SyntaxType);
    if (parser.SourceToIL(text)) {
      if (buildProgram) parser.ILToProgram();
    } else if (ErrorMessage.empty()) {
      // The grammar gave up without a message. A script of blanks and comments is an
      // empty program; anything else must not pass as compiled.
      std::string position;
      // FindFirstToken finds something only when the text holds a real token.
      if (parser.FindFirstToken(position)) {
        ErrorMessage = kSyntaxError;
        ErrorPosition = position;
      }
    }
  } catch (const EfsScriptError& e) {
    ErrorMessage = e.what();
    if (!e.Position.empty()) ErrorPosition = e.Position;
    if (!e.UnitName.empty()) ErrorUnitName = e.UnitName;
  } catch (const std::exception& e) {
    ErrorMessage = e.what();
  }
  // A position left without a message is cleared so it cannot describe a compile that succeeded.
  if (ErrorMessage.empty()) ErrorPosition.clear();
  return ErrorMessage.empty();
}

// erase returns the next iterator, which keeps the walk valid while entries are dropped.
void TfsScript::RemoveWhere(const std::function<bool(const TfsItemList&)>& drop) {
  for (auto it = table_.begin(); it != table_.end();) {
    if (drop(*it->second)) {
      it = table_.erase(it);
      ++symbolChanges_;
    } else
      ++it;
  }
}

void TfsScript::ClearStatements() {
  MainStatement.reset();
  executableLines_.clear();
}

// Modules and system-owned entries survive, so a script can be recompiled without adding its
// system modules again.
void TfsScript::ClearProgram() {
  RemoveWhere([](const TfsItemList& e) { return !IsModule(e) && !HasOwner(e, fsSystemOwner); });
  ClearStatements();
  ErrorPosition.clear();
  ErrorMessage.clear();
  ErrorUnitName.clear();
}

void TfsScript::RemoveOwnedItems(TfsOwnerTag owner) {
  RemoveWhere([owner](const TfsItemList& e) { return HasOwner(e, owner); });
}

void TfsScript::ClearOwnedItems(TfsOwnerTag owner) {
  RemoveOwnedItems(owner);
  ClearStatements();
}

// Repeated calls do nothing. CurrentOwner is switched to the system owner only while the modules
// are added, so AddEntry stamps them as system entries, and it is then restored.
void TfsScript::AddSystemModules() {
  if (SystemModulesAdded) return;
  TfsOwnerTag previous = CurrentOwner;
  CurrentOwner = fsSystemOwner;
  for (const TfsRTTIModuleClass& moduleClass : fsRTTIModules()) AddEntry("", moduleClass(*this));
  CurrentOwner = previous;
  SystemModulesAdded = true;
}

void TfsScript::RemoveSystemModules() {
  if (!SystemModulesAdded) return;
  RemoveWhere([](const TfsItemList& e) { return IsModule(e) || HasOwner(e, fsSystemOwner); });
  SystemModulesAdded = false;
}

// Each procedure's local script is told to stop as well, and that call recurses into its own
// procedures.
void TfsScript::TerminateScript() {
  ExitPending = true;
  StopRequested = true;
  for (const auto& [name, entry] : table_)
    if (auto* procedure = dynamic_cast<TfsProcVariable*>(entry.get())) procedure->Program().TerminateScript();
}

// An existing variable is found through parent scripts and written; otherwise a new Variant
// variable is declared in this script.
void TfsScript::SetScriptVariable(const std::string& name, const Variant& value) {
  if (TfsCustomVariable* variable = FindSymbol(name))
    variable->WriteValue(value);
  else
    DeclareVariable(name, "Variant", value);
}

// The nearest handler up the parent chain is called once, with the script that reached the line
// rather than the one owning the handler.
void TfsScript::ReportRunLine(const std::string& unitName, const std::string& position) {
  for (TfsScript* script = this; script; script = script->ParentScript) {
    if (script->OnRunLine) {
      script->OnRunLine(*this, unitName, position);
      return;
    }
  }
}

// Each unit's line list is kept sorted and free of duplicates, which LineHasStatement's binary
// search needs. For example, noting 5 into {3,7} gives {3,5,7}, and noting 7 again changes
// nothing.
void TfsScript::NoteStatementLine(const std::string& unitName, const std::string& position) {
  std::vector<int>& lines = executableLines_[unitName];
  int line = LineOf(position);
  auto at = std::lower_bound(lines.begin(), lines.end(), line);
  if (at == lines.end() || *at != line) lines.insert(at, line);
}

bool TfsScript::LineHasStatement(int line, const std::string& unitName) const {
  auto it = executableLines_.find(unitName);
  return it != executableLines_.end() && std::binary_search(it->second.begin(), it->second.end(), line);
}
