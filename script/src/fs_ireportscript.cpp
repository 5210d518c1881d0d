// The report's script seam over the script engine, and its expression cache.
#include "script/fs_ireportscript.h"

#include "report/frxClassReport.h"
#include "script/frxClassRTTI.h"
#include "script/fs_iexpression.h"
#include "script/fs_iinterpreter.h"

namespace {

// Report objects reach scripts as the stand-ins of the report classes module.
Variant ObjectValue(TfrxComponent* object) { return object ? frxScriptValue(object) : Variant::Null(); }

// An object of the report; one the report lacks (a report without an engine) is nil of
// its class, so that scripts naming it compile and fail clearly only if they run.
void DeclareReportObject(TfsScript& script, const std::string& name, const Variant& value, const char* className) {
  // Returns without declaring anything when the name is empty or the script already has a local
  // symbol of that name. The first declaration under a name therefore stays, and a second object
  // or a repeated registration under the same name is ignored.
  if (name.empty() || script.FindLocalSymbol(name)) return;
  if (TfsHostObject* host = fsVariantToObject(value))
    script.DeclareObject(name, *host);
  else
    script.DeclareVariable(name, className, Variant(int32_t{0}));
}

// Turns a script argument into the text that the report's Script* calls take. A Null argument
// gives an empty string instead of going through fsVarToText.
std::string Text(const Variant& value) { return value.isNull() ? std::string() : fsVarToText(value); }

}  // namespace

// The main script is created with the report and given the system modules before NewCache runs,
// because the cache script takes script_ as its parent.
TfsReportScript::TfsReportScript(TfrxReport& report) : report_(&report), script_(std::make_unique<TfsScript>(&report)) {
  script_->AddSystemModules();
  NewCache();
}

TfsReportScript::~TfsReportScript() = default;

// Makes a fresh expression cache: a separate script whose parent is the main script, in the
// current language. The map is cleared with it because each entry names an fsCalcN function
// compiled into the old cache script, which the new one does not have. Clearing also restarts the
// numbering at fsCalc1.
void TfsReportScript::NewCache() {
  expressions_.clear();
  cache_ = std::make_unique<TfsScript>();
  cache_->ParentScript = script_.get();
  cache_->SyntaxType = language_;
}

// Pending Self and Value writes are flushed first, while the symbols they target still belong to
// the current program. Then the program is cleared, the language switched and the expression cache
// rebuilt, so expressions compiled in the previous language are dropped.
void TfsReportScript::Reset(const std::string& language) {
  WritePending();
  language_ = language;
  script_->ClearProgram();
  script_->SyntaxType = language;
  NewCache();
}

void TfsReportScript::AddObject(const std::string& name, TfrxComponent* object) {
  // An empty name or a null object leaves nothing to declare, so the call returns before touching
  // the script.
  if (name.empty() || !object) return;
  WritePending();
  // A class the modules do not list (a dataset of the host's, a view of a plug-in) is
  // declared for good, like the listed ones.
  script_->CurrentOwner = fsSystemOwner;
  // The object's class is declared under the system owner tag. The tag then switches to this
  // report script's own before the object itself is declared, and is reset to no owner at the end
  // so declarations made afterwards carry no tag from this call.
  frxDeclareScriptClass(*script_, object->ClassInfo());
  script_->CurrentOwner = fsOwnerTagOf(this);
  // The class was declared just before, so the object can be declared with its own class. The
  // fallback name TfrxComponent is used only when the value carries no host object.
  DeclareReportObject(*script_, name, ObjectValue(object), "TfrxComponent");
  script_->CurrentOwner = fsNoOwner;
}

// Declares, under this report script's owner tag, the names every report script can use: the
// report, its engine and outline, the Value and Self variables, and the Get, Set, IIF and
// aggregate functions. SetValueVariable and SetSelfVariable later fill Value and Self. Pending
// writes are flushed first, as in every call here that changes the script's symbols.
void TfsReportScript::RegisterReport(TfrxReport& report) {
  WritePending();
  TfsScript& s = *script_;
  s.CurrentOwner = fsOwnerTagOf(this);
  DeclareReportObject(s, "Report", ObjectValue(&report), "TfrxReport");
  DeclareReportObject(s, "Engine", frxScriptEngineValue(report), "TfrxEngine");
  DeclareReportObject(s, "Outline", frxScriptOutlineValue(report), "TfrxOutline");
  // Value starts as Null and Self as a nil TfrxView; both are found again by name through
  // LocalSymbol whenever they are written.
  s.DeclareVariable("Value", "Variant", Variant::Null());
  s.DeclareVariable("Self", "TfrxView", Variant(int32_t{0}));
  TfrxReport* r = &report;
  // Each host function captures the report pointer and reads its arguments by position, so p[0] is
  // the first declared parameter.
  s.DeclareFunction("function Get(Name: String): Variant",
                    [r](TfsHostObject*, const TfsHostClass*, const std::string&, std::vector<Variant>& p) {
                      return r->ScriptGet(Text(p[0]));
                    });
  s.DeclareFunction("procedure Set(Name: String; Value: Variant)",
                    [r](TfsHostObject*, const TfsHostClass*, const std::string&, std::vector<Variant>& p) {
                      r->ScriptSet(Text(p[0]), p[1]);
                      return Variant();
                    });
  // All three arguments, the condition included, reach ScriptIIF as text through Text.
  s.DeclareFunction("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
                    [r](TfsHostObject*, const TfsHostClass*, const std::string&, std::vector<Variant>& p) {
                      return r->ScriptIIF(Text(p[0]), Text(p[1]), Text(p[2]));
                    });
  // One handler serves all five aggregates and tells them apart by the called name. COUNT declares
  // no Expr, so its p[0] is Band and p[1] is Flags, and the expression passed on is empty. For
  // example, COUNT(Pozycja) calls ScriptAggregate with "COUNT", "", the text of the Band argument
  // and the text of the Flags default. SUM(x) passes the texts of x, Band and Flags.
  auto aggregate = [r](TfsHostObject*, const TfsHostClass*, const std::string& name, std::vector<Variant>& p) {
    if (name == "COUNT") return r->ScriptAggregate(name, std::string(), Text(p[0]), Text(p[1]));
    return r->ScriptAggregate(name, Text(p[0]), Text(p[1]), Text(p[2]));
  };
  // SUM, AVG, MIN and MAX share one declaration apart from the name, with Band and Flags
  // defaulting to 0.
  for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
    s.DeclareFunction(std::string("macrofunction ") + name +
                          "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
                      aggregate);
  s.DeclareFunction("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant", aggregate);
  // Clears the owner tag so that declarations made later are not tagged as this report script's.
  s.CurrentOwner = fsNoOwner;
}

// Flushes pending writes, loads the lines in the given language and compiles them. On failure the
// script's error position and message are copied out; on success error is left as it was.
bool TfsReportScript::Compile(const std::vector<std::string>& lines, const std::string& language,
                              TfrxScriptError& error) {
  WritePending();
  script_->SyntaxType = language;
  script_->Lines = lines;
  if (script_->CompileScript()) return true;
  error.Position = script_->ErrorPosition;
  error.Message = script_->ErrorMessage;
  return false;
}

bool TfsReportScript::HasMainStatements() const {
  // Returns false when the program has no main statement object or has an empty one.
  return script_->MainStatement && script_->MainStatement->Count() > 0;
}

void TfsReportScript::Execute() {
  // TRunning flushes pending Self and Value writes and raises the running depth for the whole run,
  // so Self and Value set from inside the run are written at once.
  TRunning running(*this);
  script_->ExecuteScript();
}

void TfsReportScript::Terminate() { script_->TerminateScript(); }

void TfsReportScript::CallProcedure(const std::string& name, TfrxComponent* argument) {
  Variant args = Variant::Array(0, 0);
  args.at(0) = ObjectValue(argument);
  // The band event scope is built before TRunning, so it is destroyed after it and covers the
  // whole call.
  TfrxBandEventScope scope(argument);
  TRunning running(*this);
  script_->CallScriptFunction(name, args);
}

// An empty list is passed to CallScriptFunction as a Null Variant. Otherwise the arguments go into
// an array with bounds 0 to n-1 (three arguments give 0 to 2). After CallScriptFunctionVar each
// element is copied back, so values the call wrote into the array reach the caller's vector. Any
// result of the call is dropped.
void TfsReportScript::CallProcedureVar(const std::string& name, std::vector<Variant>& arguments) {
  TRunning running(*this);
  if (arguments.empty()) {
    script_->CallScriptFunction(name, Variant());
    return;
  }
  Variant args = Variant::Array(0, static_cast<int64_t>(arguments.size()) - 1);
  for (size_t i = 0; i < arguments.size(); ++i) args.at(static_cast<int64_t>(i)) = arguments[i];
  script_->CallScriptFunctionVar(name, args);
  for (size_t i = 0; i < arguments.size(); ++i) arguments[i] = args.at(static_cast<int64_t>(i));
}

bool TfsReportScript::Evaluate(const std::string& expression, Variant& result, std::string& errorText) {
  TRunning running(*this);
  try {
    if (script_->RunningProgram) {
      // Called from a running procedure: its locals are in scope.
      result = script_->EvaluateExpression(expression);
      // On failure EvaluateFailed is set and the result carries the error text. That text is moved
      // to errorText before result is cleared to Null.
      if (!script_->EvaluateFailed) return true;
      errorText = Text(result);
      result = Variant::Null();
      return false;
    }
    // Outside a run, expressions are cached by their exact text, so the same expression with
    // different spacing or case is compiled again. A new expression is wrapped as a function named
    // fsCalcN, where N is the map's size plus one; the third distinct expression becomes fsCalc3.
    auto found = expressions_.find(expression);
    if (found == expressions_.end()) {
      CachedExpression compiled;
      std::string function = "fsCalc" + std::to_string(expressions_.size() + 1);
      cache_->SyntaxType = language_;
      cache_->Lines = fsExpressionFunction(language_, function, expression);
      // A failed compile is cached too, with an empty function name and the error message, so a
      // bad expression is not compiled again and keeps giving the same error. It still takes a
      // number, so the next expression skips to the following N.
      if (cache_->CompileScript())
        compiled.function = function;
      else
        compiled.error = cache_->ErrorMessage;
      found = expressions_.emplace(expression, compiled).first;
    }
    if (found->second.function.empty()) {
      errorText = found->second.error;
      return false;
    }
    // The wrapper takes no arguments; its result is the expression's value.
    result = cache_->CallScriptFunction(found->second.function, Variant());
    return true;
  } catch (const std::exception& e) {
    errorText = e.what();
    result = Variant::Null();
    return false;
  }
}

// The method is const, yet it first writes pending Self and Value, so a caller reading either sees
// what was last set. Only a symbol that is a TfsVariable counts; any other kind of symbol under
// the name gives false.
bool TfsReportScript::FindVariable(const std::string& name, Variant& value) const {
  WritePending();
  auto* variable = dynamic_cast<TfsVariable*>(script_->FindLocalSymbol(name));
  if (!variable) return false;
  value = variable->ReadValue();
  return true;
}

// Looks a name up once and reuses the answer until SymbolChanges returns a count different from
// the stored one. A null result is kept as well, so a missing name is not searched again until
// that count moves.
TfsCustomVariable* TfsReportScript::LocalSymbol(TCachedSymbol& cache, const char* name) const {
  if (!cache.Found || cache.Changes != script_->SymbolChanges()) {
    cache.Variable = script_->FindLocalSymbol(name);
    cache.Changes = script_->SymbolChanges();
    cache.Found = true;
  }
  return cache.Variable;
}

void TfsReportScript::SetValueVariable(const Variant& value) {
  // Inside a run the value is written at once and any older held value is dropped, so a later
  // flush cannot overwrite it. Outside a run the value is held until WritePending, which runs at
  // the next run, compile, call or FindVariable.
  if (runningDepth_ > 0) {
    valuePending_ = false;
    WriteValue(value);
  } else {
    // Kept in one place whose text capacity is reused: cheaper than the variable's write.
    pendingValue_ = value;
    valuePending_ = true;
  }
}

void TfsReportScript::WriteValue(const Variant& value) const {
  // Does nothing when the script has no Value symbol, as before RegisterReport has run.
  if (TfsCustomVariable* variable = LocalSymbol(value_, "Value")) variable->WriteValue(value);
}

void TfsReportScript::SetSelfVariable(TfrxComponent* view) {
  // Finding the view's stand-in is most of the write's cost, and scripts rarely read
  // "Self": it waits until they may.
  if (runningDepth_ > 0) {
    // The held view is dropped before the write, so a later flush cannot put an older view back
    // over this one.
    pendingSelf_.Drop();
    WriteSelf(view);
  } else {
    // Hold keeps the view and watches it for removal. A view freed before the flush is then
    // written as Null through ObjectValue, not as a freed pointer.
    pendingSelf_.Hold(view);
  }
}

void TfsReportScript::WriteSelf(TfrxComponent* view) const {
  if (TfsCustomVariable* variable = LocalSymbol(self_, "Self")) variable->WriteValue(ObjectValue(view));
}

// Self is written first, then Value, and each pending flag is cleared before its write. The
// members touched here must be mutable, since the method is const and is called from const methods
// such as FindVariable.
void TfsReportScript::WritePending() const {
  if (pendingSelf_.Pending()) WriteSelf(pendingSelf_.Take());
  if (valuePending_) {
    valuePending_ = false;
    WriteValue(pendingValue_);
  }
}

// Pending writes are flushed before the depth is raised. The counter is held by reference, so it
// is the owner's runningDepth_ that changes.
TfsReportScript::TRunning::TRunning(const TfsReportScript& owner) : depth_(owner.runningDepth_) {
  owner.WritePending();
  ++depth_;
}

// Free notification is moved only when the view changes: watching of the old view stops and the
// new one is watched. Holding the same view again only marks it pending.
void TfsReportScript::TPendingSelf::Hold(TfrxComponent* view) {
  if (view != view_) {
    RemoveFreeNotification(view_);
    FreeNotification(view);
    view_ = view;
  }
  pending_ = true;
}

TfrxComponent* TfsReportScript::TPendingSelf::Take() {
  // The view itself is kept after Take, so holding the same view later needs no new notification.
  pending_ = false;
  return view_;
}

void TfsReportScript::TPendingSelf::Notification(TComponent* component, TOperation operation) {
  // The base handler runs first. After that, only the removal of the held view clears it, so Take
  // returns null instead of a freed object.
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == view_) view_ = nullptr;
}

TfrxComponent* TfsReportScript::ComponentOfValue(const Variant& value) const {
  return dynamic_cast<TfrxComponent*>(frxScriptObject(value));
}

// Registers the script modules and replaces only the Script factory in the report collaborators,
// keeping the others, so every report built afterwards gets a TfsReportScript. The change is
// global, which is why the report tests save and restore the collaborators around each test.
void fsUseScriptEngineForReports() {
  TfrxReportCollaborators collaborators = frxReportCollaborators();
  frxRegisterScriptModules();
  collaborators.Script = [](TfrxReport& report) { return std::make_unique<TfsReportScript>(report); };
  frxSetReportCollaborators(std::move(collaborators));
}
