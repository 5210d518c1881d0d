/*
 * Runs one print job from the command line without a window. RunRenderTool parses the arguments
 * into TRenderOptions and either prints the help or a usage error. Otherwise RunJob builds a
 * TRenderHost, reads the settings from Tavrel.ini with the command line's overrides, and hands the
 * job to a TJobSequence. A job comes from a ticket, from --template with --data, or from a saved
 * prepared report; a ticket's files are checked first and, with --consume, deleted afterwards.
 * Finish lists the files written and turns a failed export or print into a failed exit status,
 * while RenderToolShowsWindow parses the same arguments only to learn whether the action is
 * preview.
 */
#include "jobs/RenderTool.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>

#include "jobs/JobFiles.h"
#include "jobs/JobMail.h"
#include "jobs/JobSequence.h"
#include "jobs/JobTicket.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"
#include "tables/JobDataSets.h"

namespace {

// The help text is written to the output stream for --help, and its exit statuses are the kRender
// values that RunRenderTool and Finish return.
constexpr const char* kHelp =
    "Usage: tavrel-render [options] TICKET.prn\n"
    "       tavrel-render [options] --template FILE.fr3 --data FILE\n"
    "       tavrel-render [options] --prepared FILE.fp3\n"
    "\n"
    "Runs one print job the way the Tavrel utility does, without any window, and exits.\n"
    "A ticket names the data file (PLIK) and the layout file (ARKUSZ) beside which the\n"
    "template lies; --template and --data name both directly. --prepared opens a saved\n"
    "prepared report and sends its pages to the output without any template or data.\n"
    "\n"
    "Options:\n"
    "  --action ACTION  print, preview, pdf, jpg, email or none (default: AKCJA of\n"
    "                   Tavrel.ini when set, else pdf); with --prepared, none opens\n"
    "                   the file and builds every page (email is not offered)\n"
    "  --out DIR        folder the output goes to (default: KATALOG_PDF, or KATALOG_TMP\n"
    "                   for email, of Tavrel.ini when set, else the current folder)\n"
    "  --consume        delete the ticket and the data file afterwards, whatever\n"
    "                   happened, as the utility does (by default nothing is deleted)\n"
    "  --dump-tables    after loading the data, print the job tables Dane, Seria and\n"
    "                   Sumy and the report variables as tab-separated text\n"
    "  --errors         print the report's errors after the run (standard error)\n"
    "  --verbose        print each step of the job on standard error\n"
    "  --help           show this text\n"
    "\n"
    "Settings are read from Tavrel.ini in the program's folder. The files written are\n"
    "printed one per line. Exit status: 0 done, 1 the job failed (its message on\n"
    "standard error), 2 a usage error.\n";

// ActionByName returns a name's position in this array as its action number, so the order here is
// the numbering that ReadSettings checks against jaPrint..jaEmail.
constexpr const char* kActionNames[] = {"print", "preview", "pdf", "jpg", "email"};
// Marks "none" on the command line, and any configured action outside the known range.
constexpr int kNoAction = -1;

struct TRenderOptions {
  std::string Ticket, Template, Data, Prepared, Out;
  std::optional<int> Action;
  bool Consume = false, DumpTables = false, Errors = false, Verbose = false, Help = false;
};

// Thrown only by ParseOptions. RunRenderTool turns it into exit status kRenderUsageError, and
// RenderToolShowsWindow turns it into false.
struct TUsageError {
  std::string Message;
};

// Returns nullopt for an unknown name, which ParseOptions reports with the list of valid names.
std::optional<int> ActionByName(const std::string& name) {
  if (name == "none") return kNoAction;
  for (int i = 0; i < 5; ++i)
    if (name == kActionNames[i]) return i;
  return std::nullopt;
}

// Arguments are read left to right, and a later repeat of a valued option replaces the earlier
// one. The combinations are checked only after the whole list is read.
TRenderOptions ParseOptions(const std::vector<std::string>& args) {
  TRenderOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only arguments starting with "--" are split at '=', so "--out=C:\tmp" gives option "--out"
    // with value "C:\tmp", while "-h=1" stays one unknown option.
    if (arg.rfind("--", 0) == 0)
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    // Without an inline value, this consumes the next argument by advancing i. For example,
    // "--data x.txt" takes "x.txt", and a trailing "--data" is a usage error.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw TUsageError{"option " + arg + " needs a value"};
      return args[++i];
    };
    // A switch written as "--verbose=1" is rejected rather than read as true.
    auto flag = [&](bool& target) {
      if (inlineValue) throw TUsageError{"option " + arg + " takes no value"};
      target = true;
    };
    if (arg == "--help" || arg == "-h") flag(o.Help);
    else if (arg == "--consume") flag(o.Consume);
    else if (arg == "--dump-tables") flag(o.DumpTables);
    else if (arg == "--errors") flag(o.Errors);
    else if (arg == "--verbose") flag(o.Verbose);
    else if (arg == "--template") o.Template = value();
    else if (arg == "--data") o.Data = value();
    else if (arg == "--prepared") o.Prepared = value();
    else if (arg == "--out") o.Out = value();
    else if (arg == "--action") {
      const std::string name = value();
      o.Action = ActionByName(name);
      if (!o.Action) throw TUsageError{"unknown action '" + name + "' (print, preview, pdf, jpg, email, none)"};
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw TUsageError{"unknown option " + arg};
    } else if (!o.Ticket.empty()) {
      throw TUsageError{"only one ticket can be given"};
    } else {
      o.Ticket = arg;
    }
  }
  // With --help, the combination checks are skipped, so help is shown even beside conflicting
  // options.
  if (o.Help) return o;
  const bool direct = !o.Template.empty() || !o.Data.empty();
  // A prepared report runs alone. It accepts no ticket, template, data, --consume or
  // --dump-tables, and no email action because it has no recipient.
  if (!o.Prepared.empty()) {
    if (direct || !o.Ticket.empty()) throw TUsageError{"--prepared opens a prepared report alone, without a ticket or a template"};
    if (o.Consume || o.DumpTables) throw TUsageError{"--consume and --dump-tables need a job's data, not a prepared report"};
    if (o.Action && *o.Action == jaEmail) throw TUsageError{"a prepared report has no recipient: --action email needs a job"};
    return o;
  }
  if (!o.Ticket.empty() && direct) throw TUsageError{"give a ticket or --template and --data, not both"};
  if (o.Ticket.empty() && !direct) throw TUsageError{"no job given: a ticket, or --template and --data"};
  // Either --template or --data alone made `direct` true, so this catches a half-given pair.
  if (direct && (o.Template.empty() || o.Data.empty())) throw TUsageError{"--template and --data go together"};
  return o;
}

// The settings the utility would use, with the command line's overrides.
TJobSettings ReadSettings(const TRenderOptions& o, const TIniFile& ini, const std::string& currentFolder) {
  const std::string current = codepage::Utf8ToAnsi(currentFolder);
  TJobSettings s;
  // A command-line action wins over AKCJA, and jaPdf is used when neither is set.
  s.Action = o.Action ? *o.Action : ini.ReadInteger("MAIN", "AKCJA", jaPdf);
  // A value outside jaPrint..jaEmail, whether from the INI file or "none" on the command line,
  // becomes kNoAction.
  if (s.Action < jaPrint || s.Action > jaEmail) s.Action = kNoAction;
  s.TargetFolder = ini.ReadString("MAIN", "KATALOG_PDF", current);
  s.TempFolder = ini.ReadString("EMAIL", "KATALOG_TMP", current);
  // --out overrides both folders, so email's temporary PDF also lands in the given folder.
  if (!o.Out.empty()) s.TargetFolder = s.TempFolder = codepage::Utf8ToAnsi(o.Out);
  return s;
}

// Converts to UTF-8 and escapes tabs and backslashes, so each value stays in its own tab-separated
// column. For example, a<TAB>b becomes a\tb.
std::string Escaped(const std::string& ansi) {
  std::string text;
  for (char c : codepage::AnsiToUtf8(ansi)) {
    if (c == '\t') text += "\\t";
    else if (c == '\\') text += "\\\\";
    else text += c;
  }
  return text;
}

// Booleans are tested before ordinals, so they print as True or False whatever the ordinal test
// would say.
std::string VariantText(const Variant& v) {
  if (v.isText()) return v.toString8();
  if (v.kind() == VarKind::Boolean) return v.toBool() ? "True" : "False";
  if (v.isOrdinal()) return std::to_string(v.toInt64());
  // %.15g prints 0.1 as "0.1" and 1e20 as "1e+20", without trailing zeros.
  if (v.isFloat()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v.toDouble());
    return buffer;
  }
  return "";  // empty, null, arrays and objects have no text
}

// The header line is the alias followed by the field names. Each row starts with a tab, leaving
// the alias column empty.
void DumpTable(TRxMemoryData& table, const char* alias, std::ostream& out) {
  out << alias;
  for (int f = 0; f < table.FieldCount(); ++f) out << '\t' << table.Fields(f).FieldName();
  out << '\n';
  // The walk moves the table's cursor and leaves it at the end.
  for (table.First(); !table.Eof(); table.Next()) {
    for (int f = 0; f < table.FieldCount(); ++f) out << '\t' << Escaped(table.Fields(f).AsString());
    out << '\n';
  }
}

// Lifts a detail table's filter for the walk and puts it back.
void DumpDetailTable(TRxMemoryData& table, const char* alias, std::ostream& out) {
  // The earlier filter state is restored, not forced on, so an unfiltered table stays unfiltered.
  const bool filtered = table.Filtered();
  table.SetFiltered(false);
  DumpTable(table, alias, out);
  table.SetFiltered(filtered);
}

// The errors of loading the template and those of the run after it, each once.
void PrintErrors(const TJobSequence& sequence, const TfrxReport& report, std::ostream& err) {
  TfrxErrorList all;
  all.AddAll(sequence.TemplateErrors());
  all.AddAll(report.Errors().Items());
  for (const std::string& e : all.Items()) err << codepage::AnsiToUtf8(e) << '\n';
}

// The job tables with their report datasets and the report object, set up as the main
// window sets up its own.
struct TRenderHost {
  // The body runs after all three members are built. Members are built in declaration order, so
  // `tables` exists before dataSets is given it.
  TRenderHost() {
    tables.CreateJobTables();
    // A program that plugged in no store still opens and writes prepared pages.
    if (!report.PreviewPages() && !report.Engine())
      report.SetPreviewPages(std::make_unique<TfrxPreviewPages>(report), nullptr);
    ApplyReportHostSettings(report);
  }
  TJobTables tables;
  TJobDataSets dataSets{tables};
  TfrxReport report;
};

}  // namespace

// Parses the arguments and reads the action from Tavrel.ini without running anything, returning
// true only for preview. Help and usage errors give false, so RunRenderTool can report them
// itself. "." is passed as the current folder because only the action is used here.
bool RenderToolShowsWindow(const std::vector<std::string>& args, const std::string& programFolder) {
  try {
    const TRenderOptions o = ParseOptions(args);
    if (o.Help) return false;
    return ReadSettings(o, TIniFile(programFolder + "Tavrel.ini"), ".").Action == jaPreview;
  } catch (const TUsageError&) {
    return false;
  }
}

namespace {

// The files written, and the errors when an export failed or --errors asks for them.
int Finish(const TRenderOptions& o, const TJobSequence& sequence, const TfrxReport& report, const TJobResult& result,
           int status, std::ostream& out, std::ostream& err) {
  // The files written are listed even when the job failed, and each is converted to UTF-8 for the
  // output.
  for (const std::string& file : result.Files) out << codepage::AnsiToUtf8(file) << '\n';
  // An export or print failure in an otherwise finished run prints the error caption and the
  // errors, then fails. It returns early, so the errors are not printed a second time for
  // --errors.
  if (status == kRenderDone && (result.ExportFailed || result.PrintFailed)) {
    err << codepage::AnsiToUtf8(frxResources().Get("clErrors")) << '\n';
    PrintErrors(sequence, report, err);
    return kRenderJobFailed;
  }
  if (o.Errors) PrintErrors(sequence, report, err);
  return status;
}

int RunPrepared(const TRenderOptions& o, TJobSequence& sequence, const TJobSettings& settings, TfrxReport& report,
                std::ostream& out, std::ostream& err) {
  // If RunPrepared throws, result stays default-constructed, and Finish still lists whatever its
  // Files holds.
  TJobResult result;
  int status = kRenderDone;
  try {
    result = sequence.RunPrepared(codepage::Utf8ToAnsi(o.Prepared), settings);
  } catch (const std::exception& e) {
    err << codepage::AnsiToUtf8(e.what()) << '\n';
    status = kRenderJobFailed;
  }
  return Finish(o, sequence, report, result, status, out, err);
}

int RunJob(const TRenderOptions& o, const std::string& programFolder, const std::string& currentFolder,
           std::ostream& out, std::ostream& err, TJobOutputs outputs) {
  const TIniFile ini(programFolder + "Tavrel.ini");
  TJobSettings settings = ReadSettings(o, ini, currentFolder);
  TRenderHost host;
  // The e-mail action hands its PDF to the mail client with the utility's e-mail settings.
  TMapiSendMail msm;
  const TEmailSettings email = ReadEmailSettings(ini);
  // A caller's own SendJobMail is kept. The default captures msm and email by reference, and both
  // live in this function for as long as the sequence runs.
  if (!outputs.SendJobMail) outputs.SendJobMail = [&](const std::string& pdfPath, const std::string& recipient) {
    SendJobMail(msm, programFolder, email, pdfPath, recipient);
  };
  TJobSequence sequence(host.report, host.tables, outputs);
  // --verbose sends the sequence's steps, the report's progress and the export filters' progress
  // to standard error.
  if (o.Verbose) {
    sequence.OnStep = [&err](const std::string& line) { err << codepage::AnsiToUtf8(line) << '\n'; };
    // The progress a window would show, one line per page.
    host.report.OnProgress = [&err](TfrxReport& report, TfrxProgressType, int progress) {
      err << codepage::AnsiToUtf8(report.ProgressCaption(progress)) << '\n';
    };
    for (TJobExportFilter* filter : {outputs.PDF_E, outputs.JPG_E})
      if (filter) filter->SetShowProgress(true);
  }
  // The dump runs from OnDataLoaded, so it shows the tables just after the data file is read and
  // before the report is built.
  if (o.DumpTables)
    sequence.OnDataLoaded = [&] { DumpJobTables(host.tables, host.report.Variables(), out); };

  // Prepared reports return here, before any ticket handling, so nothing is deleted for them.
  if (!o.Prepared.empty()) return RunPrepared(o, sequence, settings, host.report, out, err);

  // What --consume may delete is guarded as in the utility (jobs/JobFiles.h); what it
  // leaves alone is said on standard error.
  const auto say = [&err](const std::string& notice) {
    if (!notice.empty()) err << codepage::AnsiToUtf8(notice) << '\n';
  };
  // With --consume, a notice about the program folder comes first. Empty notices print nothing.
  if (o.Consume) say(ProgramFolderNotice(programFolder));
  std::string templatePath, dataPath;
  std::string ticketPath;
  bool dataDeletable = true;  // a data file named on the command line is the user's choice
  if (!o.Ticket.empty()) {
    ticketPath = codepage::Utf8ToAnsi(o.Ticket);
    const TTicketCheck check = CheckTicket(ticketPath);
    // Whether the ticket's data file may be deleted follows the ticket check, unlike a data file
    // given with --data.
    dataDeletable = check.Trusted;
    if (o.Consume) say(check.Notice);
    // An unreadable ticket is read as a default TJobTicket, and the existence check below decides
    // what happens with its paths.
    const TJobTicket ticket = check.Readable ? ReadJobTicket(ticketPath) : TJobTicket();
    dataPath = ticket.DataPath;
    if (o.Verbose) {
      err << "bilet: " << o.Ticket << '\n';
      err << "kopii: " << ticket.Copies << '\n';
    }
    // The utility drops such a ticket (deleting its data file); here it is a failure.
    for (const std::string& needed : {ticket.LayoutPath, ticket.DataPath})
      if (!fsys::FileExists(needed)) {
        if (o.Consume) {
          say(DeleteJobDataFile(ticket.DataPath, dataDeletable));
          fsys::DeleteFile(ticketPath);
        }
        err << "Brak pliku zlecenia: " << codepage::AnsiToUtf8(needed) << '\n';
        return kRenderJobFailed;
      }
    templatePath = TemplatePathFor(ticket.LayoutPath);
    // A ticket asking for 0 or fewer copies still prints one.
    settings.Copies = std::max(1, ticket.Copies);
  } else {
    templatePath = codepage::Utf8ToAnsi(o.Template);
    dataPath = codepage::Utf8ToAnsi(o.Data);
  }

  TJobResult result;
  int status = kRenderDone;
  try {
    // The second callable holds the --consume clean-up: the data file, guarded by dataDeletable,
    // then the ticket if there was one. Without --consume it does nothing.
    RunThenRemove([&] { result = sequence.Run(templatePath, dataPath, settings); },
                  [&] {
                    if (!o.Consume) return;
                    say(DeleteJobDataFile(dataPath, dataDeletable));
                    if (!ticketPath.empty()) fsys::DeleteFile(ticketPath);
                  });
  } catch (const std::exception& e) {
    err << codepage::AnsiToUtf8(e.what()) << '\n';
    status = kRenderJobFailed;
  }
  return Finish(o, sequence, host.report, result, status, out, err);
}

}  // namespace

// Writes three table blocks, then a Variables block of name and value pairs, all in tab-separated
// UTF-8 with tabs and backslashes escaped.
void DumpJobTables(TJobTables& tables, const TfrxVariables& variables, std::ostream& out) {
  DumpTable(tables.db_Data, "Dane", out);
  DumpDetailTable(tables.db_Serial, "Seria", out);
  DumpDetailTable(tables.db_sumy, "Sumy", out);
  // The walk left the master table at its end, so it is put back on its first record.
  tables.db_Data.First();
  out << "Variables\tName\tValue\n";
  for (int i = 0; i < variables.Count(); ++i) {
    const TfrxVariable& v = variables.Items(i);
    out << '\t' << Escaped(v.Name()) << '\t' << Escaped(VariantText(v.Value())) << '\n';
  }
}

// Usage errors exit with kRenderUsageError after a hint. Help goes to `out` with kRenderDone, and
// anything else runs a job.
int RunRenderTool(const std::vector<std::string>& args, const std::string& programFolder,
                  const std::string& currentFolder, std::ostream& out, std::ostream& err, TJobOutputs outputs) {
  TRenderOptions options;
  try {
    options = ParseOptions(args);
  } catch (const TUsageError& e) {
    err << "tavrel-render: " << e.Message << "\nTry 'tavrel-render --help'.\n";
    return kRenderUsageError;
  }
  if (options.Help) {
    out << kHelp;
    return kRenderDone;
  }
  return RunJob(options, programFolder, currentFolder, out, err, std::move(outputs));
}
