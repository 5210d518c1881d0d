#pragma once
// The script engine behind a report: TfsReportScript implements the report's script
// seam (TfrxReportScript) over a TfsScript, with the expression cache through which
// memo texts, conditions and Calc are evaluated. It lives in its own small library
// (tavrel_script_report, over tavrel_script and tavrel_report), so that neither of the
// two depends on the other; the programs link it and call fsUseScriptEngineForReports
// once at start-up.
//
// Contract
// - A report creates one TfsReportScript in its constructor (through the collaborator
//   factory) and calls it in the order the seam describes: Reset, AddObject...,
//   RegisterReport, Compile, Execute, then Evaluate / CallProcedure while the engine
//   runs. The registration modules (the built-in functions and classes) are added
//   once, when the script is created.
// - Expressions are compiled once per distinct text and language into small functions
//   of a cache script whose parent is the report's script, so they see its variables
//   and procedures; a call from inside a running script procedure evaluates in that
//   procedure's scope instead (uncached). Reset empties the cache.
// - Report objects reach scripts under their names, as objects of the report classes
//   (frxClassRTTI.h): "Report", "Engine", "Outline", every named object of the report,
//   "Self" (the view being printed) and the argument of every event procedure.
//   fsUseScriptEngineForReports registers the class modules (frxRegisterScriptModules).
// - "Self" and "Value" are written lazily: outside running script code,
//   SetSelfVariable and SetValueVariable only note the view and the value, and every
//   other call (and Script()) writes them into the variables first, so whoever reads the
//   variables sees the last ones set. A view destroyed before that is written as null.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/frxClassComponent.h"
#include "report/frxReportSeams.h"

class TfsCustomVariable;
class TfsScript;

class TfsReportScript : public TfrxReportScript {
 public:
  explicit TfsReportScript(TfrxReport& report);
  ~TfsReportScript() override;

  void Reset(const std::string& language) override;
  void AddObject(const std::string& name, TfrxComponent* object) override;
  void RegisterReport(TfrxReport& report) override;
  bool Compile(const std::vector<std::string>& lines, const std::string& language, TfrxScriptError& error) override;
  bool HasMainStatements() const override;
  void Execute() override;
  void Terminate() override;
  void CallProcedure(const std::string& name, TfrxComponent* argument) override;
  void CallProcedureVar(const std::string& name, std::vector<Variant>& arguments) override;
  bool Evaluate(const std::string& expression, Variant& result, std::string& errorText) override;
  bool FindVariable(const std::string& name, Variant& value) const override;
  void SetValueVariable(const Variant& value) override;
  void SetSelfVariable(TfrxComponent* view) override;
  TfrxComponent* ComponentOfValue(const Variant& value) const override;

  TfsScript& Script() const {
    WritePending();
    return *script_;
  }

 private:
  // The view "Self" is to hold until the script may read it. It hears of the view's
  // removal, so it never keeps a dangling pointer.
  class TPendingSelf final : public TComponent {
   public:
    TPendingSelf() : TComponent(nullptr) {}
    void Hold(TfrxComponent* view);
    bool Pending() const { return pending_; }
    // The view held (null when none, or when it was destroyed); nothing is pending after.
    TfrxComponent* Take();
    void Drop() { pending_ = false; }
    void Notification(TComponent* component, TOperation operation) override;

   private:
    TfrxComponent* view_ = nullptr;
    bool pending_ = false;
  };
  // Counts the calls into script code under way: "Self" and "Value" set meanwhile are
  // written at once.
  class TRunning {
   public:
    explicit TRunning(const TfsReportScript& owner);
    ~TRunning() { --depth_; }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;

   private:
    int& depth_;
  };
  void WritePending() const;
  void WriteSelf(TfrxComponent* view) const;
  void WriteValue(const Variant& value) const;

  struct CachedExpression {
    std::string function;  // the compiled function's name, empty when it failed
    std::string error;
  };
  void NewCache();
  // "Self" and "Value" are written for every object printed: each is looked up again
  // only when the symbol table has changed.
  struct TCachedSymbol {
    uint64_t Changes = 0;
    bool Found = false;
    TfsCustomVariable* Variable = nullptr;
  };
  TfsCustomVariable* LocalSymbol(TCachedSymbol& cache, const char* name) const;

  TfrxReport* report_;
  std::unique_ptr<TfsScript> script_;
  std::unique_ptr<TfsScript> cache_;
  std::map<std::string, CachedExpression> expressions_;
  std::string language_ = "PascalScript";
  mutable TCachedSymbol self_, value_;
  mutable TPendingSelf pendingSelf_;
  mutable Variant pendingValue_;
  mutable bool valuePending_ = false;
  mutable int runningDepth_ = 0;
};

// Registers TfsReportScript as the script of every report created afterwards (the
// other collaborators stay as they are).
void fsUseScriptEngineForReports();
