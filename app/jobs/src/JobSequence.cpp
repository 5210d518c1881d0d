/*
 * Runs one job for the resident utility or the command-line runner. Run loads the template and the
 * data file, prepares the report, and hands it to RunAction, which picks print, preview, PDF, JPEG
 * or mail by the settings' action index. Every export goes through StartExport, the filter's
 * Export and then FinishExport or AbandonExport, so files are written under a staging name and are
 * either published under the final name or deleted. For a PDF job whose filter allows it,
 * PrepareWhileExporting exports on a second thread while the report is prepared, and falls back to
 * an ordinary export when that does not hold. The report, tables and outputs belong to the caller;
 * header_ and templateErrors_ are reset by each run.
 */
#include "jobs/JobSequence.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "StagedOutput.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"

namespace {

// The action list's items, by index.
constexpr const char* kActionTexts[] = {"drukowanie", "podgląd wydruku", "eksport do PDF", "eksport do JPG",
                                        "twórz e-mail"};

// The outputs this program may lack, as the user is told (UTF-8 here, 8-bit when raised).
constexpr const char* kNoPdf = "Eksport do PDF nie jest dostępny w tej wersji programu";
constexpr const char* kNoJpeg = "Eksport do JPG nie jest dostępny w tej wersji programu";
constexpr const char* kNoPrinting = "Drukowanie nie jest dostępne w tej wersji programu";
constexpr const char* kNoPreview = "Podgląd wydruku nie jest dostępny w tej wersji programu";
constexpr const char* kNoDesigner = "Projektant raportów nie jest dostępny w tej wersji programu";
constexpr const char* kNoMail = "Tworzenie wiadomości e-mail nie jest dostępne w tej wersji programu";
constexpr const char* kNoPreparedPages = "Otwieranie raportów przygotowanych nie jest dostępne w tej wersji programu";

// The UTF-8 message is converted to the system's 8-bit code page before it is thrown, as
// EJobOutputUnavailable carries 8-bit text.
[[noreturn]] void Unavailable(const char* utf8) { throw EJobOutputUnavailable(codepage::Utf8ToAnsi(utf8)); }

// The characters SafeFileName replaces with "_", e.g. "FV 12/A" becomes "FV_12_A".
bool IsFileNameReplaced(char c) {
  switch (c) {
    case ' ': case '#': case '$': case '&': case '*': case ',': case '.': case '/': case '?': case '@':
    case '\\':
      return true;
    default:
      return false;
  }
}

}  // namespace

// Indexes 0..4 pick from kActionTexts (2 gives "eksport do PDF"); any other index, negative ones
// included, gives "", which StepAction logs as "brak".
std::string_view JobActionText(int action) {
  return action >= jaPrint && action <= jaEmail ? kActionTexts[action] : "";
}

// Characters are replaced in place, so the length is kept. Only an empty input becomes "Raport": a
// name made only of replaced characters, such as "..", becomes "__".
std::string SafeFileName(std::string_view documentName) {
  std::string name(documentName);
  for (char& c : name)
    if (IsFileNameReplaced(c)) c = '_';
  return name.empty() ? "Raport" : name;
}

void ApplyReportHostSettings(TfrxReport& report) {
  report.EngineOptions().NewSilentMode = simSilent;
  report.SetShowProgress(false);
  // Buttons is a bit mask with one bit per pbXxx value; only the eight buttons set here are
  // offered.
  report.PreviewOptions().Buttons = (1 << pbPrint) | (1 << pbExport) | (1 << pbZoom) | (1 << pbFind) |
                                    (1 << pbOutline) | (1 << pbPageSetup) | (1 << pbTools) | (1 << pbNavigator);
  report.PreviewOptions().Zoom = 1;
  report.PrintOptions().Printer = frxResources().Get("prDefault");
  report.PrintOptions().PrintOnSheet = 0;
  report.SetScriptLanguage("PascalScript");
  report.SetStoreInDFM(false);
  report.SetDotMatrixReport(false);
}

std::string ReadWholeFile(const std::string& path) {
  TFileStream file(path, TFileMode::OpenRead, TFileShare::DenyWrite);
  // A zero-size file gives an empty string without any read; DenyWrite keeps other writers out
  // while the file is read.
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// remove runs exactly once on either path: in the catch before rethrowing, or after job returns
// normally.
void RunThenRemove(const std::function<void()>& job, const std::function<void()>& remove) {
  try {
    job();
  } catch (...) {
    remove();
    throw;
  }
  remove();
}

TJobSequence::TJobSequence(TfrxReport& report, TJobTables& tables, TJobOutputs outputs)
    : report_(report), tables_(tables), outputs_(std::move(outputs)) {}

void TJobSequence::Step(const std::string& line) const {
  if (OnStep) OnStep(line);
}

TJobResult TJobSequence::Run(const std::string& templatePath, const std::string& dataPath,
                             const TJobSettings& settings) {
  // The header is cleared first, so a data file that fails to load leaves no name or recipient
  // from the previous job.
  header_ = TJobHeader();
  Step("szablon: " + templatePath);
  // A missing template leaves an empty report, and nothing is reported.
  report_.LoadFromFile(templatePath);
  // The errors are copied now, since preparing starts a new list in the report.
  templateErrors_ = report_.Errors().Items();

  Step("plik danych: " + dataPath);
  // Errors from reading or loading the data file leave Run here, before anything is prepared or
  // output.
  const std::string text = ReadWholeFile(dataPath);
  LoadDataFile(text, header_, tables_, report_.Variables());
  Step("DocumentName: " + header_.DocumentName);
  Step("Recipient: " + header_.Recipient);
  if (OnDataLoaded) OnDataLoaded();

  // Whatever was prepared (nothing after a failure) is what the output works on.
  if (ExportsWhilePreparing(settings)) {
    // An empty optional means the parallel export was given up and its files deleted.
    // PrepareWhileExporting has prepared the report on every path that returns, so Run goes on to
    // the ordinary action.
    if (std::optional<TJobResult> result = PrepareWhileExporting(settings)) return *result;
  } else {
    report_.Prepare(true);
  }
  // This comes after preparing, so that printing or exporting from the designer or preview asks
  // for its settings. The print action and StartExport turn the dialogs off again.
  AskForOutputSettings();

  if (settings.ServiceMode) {
    Step(codepage::Utf8ToAnsi("akcja: tryb serwisowy"));
    if (!frxReportCollaborators().Designer) Unavailable(kNoDesigner);
    report_.OpenDesigner(true, false);
    TJobResult result;
    // The designer produces no files, so Files stays empty.
    result.OutputRan = true;
    return result;
  }
  return RunAction(settings);
}

TJobResult TJobSequence::RunPrepared(const std::string& preparedPath, const TJobSettings& settings) {
  header_ = TJobHeader();
  templateErrors_.clear();
  Step("raport przygotowany: " + preparedPath);
  TfrxPreviewPages* pages = frxPreviewPagesOf(report_);
  if (!pages) Unavailable(kNoPreparedPages);
  report_.Errors().Clear();
  pages->LoadFromFile(preparedPath, true);
  // The stem drops the folder and the extension: "/in/Umowa 3.fp3" gives "Umowa 3", which
  // SafeFileName later turns into "Umowa_3".
  header_.DocumentName = std::filesystem::path(preparedPath).stem().string();
  Step("DocumentName: " + header_.DocumentName);
  Step("stron: " + std::to_string(pages->Count()));
  if (settings.Action < jaPrint || settings.Action > jaEmail) {
    int built = 0;
    // Each page is built and the cache is cleared right after it; the count of pages whose build
    // succeeded is logged.
    for (int i = 0; i < pages->Count(); ++i) {
      if (pages->BuildPage(i)) ++built;
      pages->ClearPageCache();
    }
    Step("stron zbudowanych: " + std::to_string(built));
  }
  AskForOutputSettings();
  // preparedOnly makes a preview show the loaded pages instead of preparing them again.
  return RunAction(settings, true);
}

void TJobSequence::AskForOutputSettings() {
  // Printing or exporting from a preview or designer opened below asks for its settings.
  report_.PrintOptions().ShowDialog = true;
  if (outputs_.PDF_E) outputs_.PDF_E->SetShowDialog(true);
  if (outputs_.JPG_E) outputs_.JPG_E->SetShowDialog(true);
}

void TJobSequence::StepAction(int action) const {
  const std::string_view actionText = JobActionText(action);
  Step(codepage::Utf8ToAnsi("akcja: " + std::string(actionText.empty() ? "brak" : actionText)));
}

TJobResult TJobSequence::RunAction(const TJobSettings& settings, bool preparedOnly) {
  StepAction(settings.Action);
  TJobResult result;
  switch (settings.Action) {
    case jaPrint:
      // The dialog is turned off before the availability check, so this setting is made even when
      // printing is missing.
      report_.PrintOptions().ShowDialog = false;
      if (!outputs_.Print) Unavailable(kNoPrinting);
      // A Copies value of 0 or less keeps the template's own PrintOptions.Copies.
      if (settings.Copies > 0) report_.PrintOptions().Copies = settings.Copies;
      result.PrintFailed = !outputs_.Print(report_);
      result.OutputRan = true;
      return result;
    case jaPreview:
      if (!report_.Preview() && !frxReportCollaborators().PreviewWindow) Unavailable(kNoPreview);
      // Pages opened from a file are shown as they are; a job's are prepared again.
      if (preparedOnly)
        report_.ShowPrepared();
      else
        report_.ShowReport(true);
      result.OutputRan = true;
      return result;
    case jaPdf:
      return Export(outputs_.PDF_E, kNoPdf, settings.TargetFolder, ".pdf");
    case jaJpeg:
      return Export(outputs_.JPG_E, kNoJpeg, settings.TargetFolder, ".jpg");
    case jaEmail: {
      // Refused before the export, so that no PDF is left behind for a message never made.
      if (!outputs_.SendJobMail) Unavailable(kNoMail);
      // Export throws when PDF_E is missing, so the FileName call below is reached only with a
      // filter. That name is the final one, set by LeaveFilter, not the staging name.
      result = Export(outputs_.PDF_E, kNoPdf, settings.TempFolder, ".pdf");
      Step("e-mail: " + header_.Recipient);
      outputs_.SendJobMail(outputs_.PDF_E->FileName(), header_.Recipient);
      return result;
    }
    default:
      // Nothing ran, so OutputRan stays false and no files are listed.
      return result;  // no action selected
  }
}

struct TJobSequence::TExportTarget {
  std::string Stem;  // folder + "/" + the document file name
  std::string Extension;
  TStagedOutput Staged;
  // The file name the user looks for.
  std::string Final() const { return Stem + Extension; }
};

TJobSequence::TExportTarget TJobSequence::StartExport(TJobExportFilter& filter, const std::string& folder,
                                                      const char* extension) {
  // One level only; a folder that cannot be made shows up as the export's error.
  if (!fsys::DirectoryExists(folder)) fsys::CreateDir(folder);
  const std::string fileStem = SafeFileName(header_.DocumentName);
  // For folder "/out" and document "Umowa_3", Stem is "/out/Umowa_3" and Final() is
  // "/out/Umowa_3.pdf".
  TExportTarget target{folder + "/" + fileStem, extension, TStagedOutput(folder, fileStem, extension)};
  // The filter writes under a staging name; only a finished export takes the final one.
  filter.SetFileName(target.Staged.Name());
  filter.SetShowDialog(false);
  return target;
}

void TJobSequence::LeaveFilter(TJobExportFilter& filter, const TExportTarget& target) {
  // The filter keeps the name the user knows, for the mail hand-off and the next job.
  filter.SetFileName(target.Final());
  filter.SetShowDialog(false);
}

void TJobSequence::AbandonExport(TJobExportFilter& filter, const TExportTarget& target) {
  // Staged files are deleted first; the filter is then left holding the final name.
  target.Staged.Discard(filter.WrittenFiles());
  LeaveFilter(filter, target);
}

TJobResult TJobSequence::Export(TJobExportFilter* filter, const char* unavailable, const std::string& folder,
                                const char* extension) {
  // The availability check comes before StartExport, so no folder is made for an export that
  // cannot run.
  if (!filter) Unavailable(unavailable);
  const TExportTarget target = StartExport(*filter, folder, extension);
  Step("plik: " + target.Final());
  bool exported = false;
  try {
    exported = filter->Export(report_);
  } catch (...) {
    // An exception from the filter deletes whatever it staged before it propagates.
    AbandonExport(*filter, target);
    throw;
  }
  return FinishExport(*filter, target, exported);
}

TJobResult TJobSequence::FinishExport(TJobExportFilter& filter, const TExportTarget& target, bool exported) {
  TJobResult result;
  result.OutputRan = true;
  // These are the files the export wrote under the staging name; they are read first and then
  // either published or discarded.
  const std::vector<std::string> written = filter.WrittenFiles();
  LeaveFilter(filter, target);
  if (!exported) {
    target.Staged.Discard(written);
    result.ExportFailed = true;
    return result;
  }
  std::string failed;
  // Publish returns the files under their final names and puts the name of a file it could not
  // move into `failed`.
  result.Files = target.Staged.Publish(written, target.Stem, failed);
  if (!failed.empty()) {
    report_.Errors().Add(codepage::Utf8ToAnsi("Nie można zapisać pliku ") + failed);
    result.ExportFailed = true;
  }
  return result;
}

bool TJobSequence::ExportsWhilePreparing(const TJobSettings& settings) const {
  // The parallel path is tried only for a plain PDF job, with a PDF filter and a report that has
  // the preview-page store.
  if (settings.Action != jaPdf || settings.ServiceMode || !outputs_.PDF_E || !frxPreviewPagesOf(report_)) return false;
  // Asked as the export will run: without a dialog (the export sets it so anyway).
  outputs_.PDF_E->SetShowDialog(false);
  return outputs_.PDF_E->ExportsWhilePreparing(report_);
}

std::optional<TJobResult> TJobSequence::PrepareWhileExporting(const TJobSettings& settings) {
  TJobExportFilter& filter = *outputs_.PDF_E;
  TfrxPreviewPages& pages = *frxPreviewPagesOf(report_);
  const TExportTarget target = StartExport(filter, settings.TargetFolder, ".pdf");
  bool exported = false;
  std::exception_ptr failure;
  // The feed is opened before the thread starts, so that the export reads pages from it.
  pages.OpenFeed();
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        exported = filter.Export(report_);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    pages.EndFeed();
    LeaveFilter(filter, target);
    report_.Prepare(true);
    return std::nullopt;
  }
  bool prepared = false;
  try {
    prepared = report_.Prepare(true);
  } catch (...) {
    // The feed is closed as failed so the reader can finish. It is joined before AbandonExport, so
    // no thread still writes while the files are deleted.
    pages.CloseFeed(false);
    reader.join();
    pages.EndFeed();
    AbandonExport(filter, target);
    throw;
  }
  // CloseFeed tells the reader whether preparing succeeded; join waits for the export to end.
  pages.CloseFeed(prepared);
  reader.join();
  // A failed preparation, or a run that changed a page already exported: the export runs
  // again over what was prepared, as it would have without the second thread.
  if (!pages.EndFeed()) {
    AbandonExport(filter, target);
    return std::nullopt;
  }
  // The export would have cleared it as it started.
  report_.SetTerminated(false);
  // Run returns this result directly, so the settings and log lines Run and RunAction would have
  // made are made here.
  AskForOutputSettings();
  StepAction(jaPdf);
  Step("plik: " + target.Final());
  try {
    // Feed errors enter the report's list here, on the caller's thread. An exception caught on the
    // reader is rethrown only after the join.
    pages.HandOverFeedErrors();
    if (failure) std::rethrow_exception(failure);
  } catch (...) {
    AbandonExport(filter, target);
    throw;
  }
  return FinishExport(filter, target, exported);
}
