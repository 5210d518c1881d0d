/*
 * Tests the job sequence, which loads a data file into the job tables, loads a template into the
 * report, prepares it and hands it to one output, along with the helpers SafeFileName and
 * RunThenRemove. The fixture wires two fake export filters whose content is a callback returning
 * the first data record's D1, and points the target and temporary folders into a temp folder. Run
 * builds a fresh TJobSequence for each call and copies out its header. A designer set by
 * WithDesigner is put back in TearDown. The later tests inject faults and then check what the
 * folder holds and that the next job still works.
 */
#include "jobs/JobSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "FakeExportFilter.h"
#include "FolderListing.h"
#include "TempFolder.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "report/frxClassReport.h"
#include "tables/JobDataSets.h"

namespace {

// Expected strings with Polish letters are written as UTF-8 literals, so they are converted to the
// ANSI code page to compare byte for byte with what the code under test returns.
std::string Ansi(const char* utf8) { return codepage::Utf8ToAnsi(utf8); }

// The fourth case holds exactly eleven characters: space, #, $, &, *, comma, dot, slash, ?, @ and
// backslash. Each one becomes an underscore. Letters, digits, dash, parentheses, colon, percent
// and Polish letters are kept, and an empty name falls back to "Raport".
TEST(SafeFileNameTest, ElevenCharactersBecomeUnderscoresAndEmptyBecomesRaport) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"Faktura nr 12/2024", "Faktura_nr_12_2024"},
      {"", "Raport"},
      {"a.b", "a_b"},
      {" #$&*,./?@\\", "___________"},
      {"WZ-7 (kopia): 3%", "WZ-7_(kopia):_3%"},
      {"Faktura zaliczkowa łódź", "Faktura_zaliczkowa_łódź"},
      {"_", "_"},
  };
  // Streaming c.name labels which case failed.
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(Ansi(c.name)), Ansi(c.safe)) << c.name;
}

// The first call shows the order on success: job, then removal. The second shows that removal
// still runs when the job throws, and that the exception reaches the caller only afterwards,
// because "remove" is pushed before the catch appends the message.
TEST(RunThenRemoveTest, RemovesOnceWhateverHappensAndRaisesAfterRemoval) {
  std::vector<std::string> order;
  RunThenRemove([&] { order.push_back("job"); }, [&] { order.push_back("remove"); });
  EXPECT_EQ(order, (std::vector<std::string>{"job", "remove"}));

  order.clear();
  try {
    RunThenRemove([&] { throw std::runtime_error("Cannot open file"); }, [&] { order.push_back("remove"); });
    ADD_FAILURE() << "the job's error was swallowed";
  } catch (const std::runtime_error& e) {
    order.push_back(e.what());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"remove", "Cannot open file"}));
}

class JobSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables must exist before the content callbacks below can read db_Data.
    tables.CreateJobTables();
    ApplyReportHostSettings(report);
    // The first record's D1, so that a later job's file can be told from an earlier one's.
    pdf.content = jpg.content = [this] {
      tables.db_Data.First();
      return tables.db_Data.FieldByName("D1").AsString();
    };
    // Neither folder is created here; tests that check for "pdf" or "tmp" rely on the sequence
    // making them only when an output needs them.
    settings.TargetFolder = out.Folder() + "pdf";
    settings.TempFolder = out.Folder() + "tmp";
  }
  // Puts back the collaborators captured in previous_, so a designer installed by one test does
  // not reach the next.
  void TearDown() override { frxSetReportCollaborators(previous_); }

  // Only the PDF and JPG filters are wired. Print, the mail hand-off and the other outputs stay at
  // their defaults unless a test sets them.
  TJobOutputs Outputs() {
    TJobOutputs outputs;
    outputs.PDF_E = &pdf;
    outputs.JPG_E = &jpg;
    return outputs;
  }
  // Every call overwrites the same dane.txt and returns its path, so consecutive jobs read the
  // latest text.
  std::string Data(const std::string& text) { return in.Write("dane.txt", text); }
  std::string Template() { return in.Write("faktura.fr3", Fixture("faktura.fr3")); }
  static std::string Fixture(const std::string& name) { return ReadWholeFile(TAVREL_JOBS_FIXTURES + name); }
  // With no template given, brak.fr3 is used, which is never written. A new sequence is built per
  // call, so the header is copied before the sequence is destroyed at return.
  TJobResult Run(const std::string& data, const std::string& templ = "") {
    TJobSequence sequence(report, tables, outputs);
    TJobResult result = sequence.Run(templ.empty() ? in.Folder() + "brak.fr3" : templ, data, settings);
    header = sequence.Header();
    return result;
  }
  // Only the Designer member is swapped; the rest of the current collaborators are kept. The set
  // in effect before is remembered for TearDown.
  void WithDesigner(TfrxDesignerFactory designer) {
    TfrxReportCollaborators c = frxReportCollaborators();
    c.Designer = std::move(designer);
    previous_ = frxSetReportCollaborators(c);
  }

  // Declaration order matters: dataSets is built from tables, and outputs is built from pdf and
  // jpg through Outputs(), so both must be declared after what they use.
  TempFolder in, out;
  TJobTables tables;
  TJobDataSets dataSets{tables};
  TfrxReport report;
  TFakeExportFilter pdf, jpg;
  TJobOutputs outputs = Outputs();
  TJobSettings settings;
  TJobHeader header;

 private:
  // Initialised when the fixture is constructed, before any test body changes the collaborators.
  TfrxReportCollaborators previous_ = frxReportCollaborators();
};

// Key 95 gives the document name. Without key 95 the file is "Raport". A JPEG export also lands in
// the target folder named "pdf", and no export ever shows its dialog.
TEST_F(JobSequenceTest, ExportsIntoTheFolderUnderTheDocumentName) {
  const struct {
    int action;
    const char* data;
    const char* file;
    const char* folder;
  } cases[] = {
      {jaPdf, "1=Hurtownia\r\n95=Faktura nr 12/2024\r\n", "Faktura_nr_12_2024.pdf", "pdf"},
      {jaPdf, "1=Hurtownia\r\n", "Raport.pdf", "pdf"},
      {jaJpeg, "1=Hurtownia\r\n95=a.b\r\n", "a_b.jpg", "pdf"},
  };
  for (const auto& c : cases) {
    settings.Action = c.action;
    const TJobResult result = Run(Data(c.data));
    const std::string expected = out.Folder() + c.folder + "/" + c.file;
    EXPECT_EQ(result.Files, std::vector<std::string>{expected}) << c.data;
    EXPECT_TRUE(out.Exists(std::string(c.folder) + "/" + c.file)) << c.data;
    EXPECT_FALSE(result.ExportFailed);
  }
  EXPECT_FALSE(pdf.dialogAtExport);
  EXPECT_FALSE(jpg.dialogAtExport);
}

// Both jobs produce Faktura_7.pdf; the content comes from D1, so "Druga" proves the second job
// replaced the first file.
TEST_F(JobSequenceTest, TwoJobsOfOneNameLeaveTheSecondsFile) {
  settings.Action = jaPdf;
  Run(Data("1=Pierwsza\r\n95=Faktura 7\r\n"));
  Run(Data("1=Druga\r\n95=Faktura 7\r\n"));
  EXPECT_EQ(out.Read("pdf/Faktura_7.pdf"), "Druga");
}

// Only the last folder level would be made. With the parent "brak" missing, nothing is created,
// the export runs once, meets the missing folder, and the failure comes back as ExportFailed
// rather than an exception.
TEST_F(JobSequenceTest, TargetFolderIsCreatedOneLevelDeepOnly) {
  settings.Action = jaPdf;
  settings.TargetFolder = out.Folder() + "brak/faktury";
  const TJobResult result = Run(Data("1=Hurtownia\r\n"));
  EXPECT_FALSE(out.Exists("brak"));
  // The export itself meets the missing folder; the job still ends normally.
  EXPECT_EQ(pdf.exports, 1);
  EXPECT_TRUE(result.ExportFailed);
}

// The mail callback receives the file under the temporary folder while that file still exists,
// together with the recipient from key 77. Nothing is written to the target folder.
TEST_F(JobSequenceTest, EmailExportsIntoTheTemporaryFolderThenHandsOverTheRecipient) {
  std::vector<std::string> mails;
  outputs.SendJobMail = [&](const std::string& file, const std::string& to) {
    EXPECT_TRUE(fsys::FileExists(file));
    mails.push_back(file + "|" + to);
  };
  settings.Action = jaEmail;
  Run(Data("1=Hurtownia\r\n95=FV 3\r\n77=biuro@hurtownia.example.pl\r\n"));
  EXPECT_EQ(mails, std::vector<std::string>{out.Folder() + "tmp/FV_3.pdf|biuro@hurtownia.example.pl"});
  EXPECT_FALSE(out.Exists("pdf"));
}

// With every output unset, each action throws EJobOutputUnavailable with its own ANSI message, and
// neither folder exists afterwards, so the check comes before any folder is made.
TEST_F(JobSequenceTest, OutputsThisProgramLacksFailTheJobWithoutAFile) {
  const struct {
    int action;
    const char* message;
  } cases[] = {
      {jaPrint, "Drukowanie nie jest dostępne w tej wersji programu"},
      {jaPreview, "Podgląd wydruku nie jest dostępny w tej wersji programu"},
      {jaPdf, "Eksport do PDF nie jest dostępny w tej wersji programu"},
      {jaJpeg, "Eksport do JPG nie jest dostępny w tej wersji programu"},
      {jaEmail, "Tworzenie wiadomości e-mail nie jest dostępne w tej wersji programu"},
  };
  // Replaces the fixture's wiring with an empty TJobOutputs, dropping both fake filters.
  outputs = TJobOutputs{};
  for (const auto& c : cases) {
    settings.Action = c.action;
    try {
      Run(Data("1=Hurtownia\r\n"));
      ADD_FAILURE() << "action " << c.action << " reported done";
    } catch (const EJobOutputUnavailable& e) {
      EXPECT_EQ(e.what(), Ansi(c.message));
    }
  }
  EXPECT_FALSE(out.Exists("pdf"));
  EXPECT_FALSE(out.Exists("tmp"));
}

TEST_F(JobSequenceTest, PrintingNeverShowsTheDialogWhateverTheTemplateSays) {
  // Starts true so that the test fails if Print is never called.
  bool dialog = true;
  int prints = 0;
  outputs.Print = [&](TfrxReport& r) {
    ++prints;
    dialog = r.PrintOptions().ShowDialog;
    return true;
  };
  settings.Action = jaPrint;
  const TJobResult result = Run(Data("1=Hurtownia\r\n"), Template());
  EXPECT_EQ(prints, 1);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(result.OutputRan);
}

// The ticket's KOPII replaces the template's copies for the print action; without a
// ticket the template's stand. A print that did not run is the job's failure.
TEST_F(JobSequenceTest, PrintActionTakesTheTicketsCopiesAndReportsAFailedPrint) {
  // A ticket count of 0 leaves the template's single copy; 1 and 3 replace it. In the last case
  // Print returns false, which sets PrintFailed while OutputRan stays true.
  const struct {
    int ticketCopies;
    bool printed;
    int copies;
  } cases[] = {
      {0, true, 1},
      {3, true, 3},
      {1, true, 1},
      {2, false, 2},
  };
  for (const auto& c : cases) {
    // -1 survives only if Print was never called.
    int copies = -1;
    outputs.Print = [&](TfrxReport& r) {
      copies = r.PrintOptions().Copies;
      return c.printed;
    };
    settings.Action = jaPrint;
    settings.Copies = c.ticketCopies;
    const TJobResult result = Run(Data("1=Hurtownia\r\n"), Template());
    EXPECT_EQ(copies, c.copies) << c.ticketCopies;
    EXPECT_EQ(result.PrintFailed, !c.printed) << c.ticketCopies;
    EXPECT_TRUE(result.OutputRan);
  }
}

TEST_F(JobSequenceTest, TemplateLoadsAndDialogsAreOnAfterPreparing) {
  // An action outside the list runs no output, so the test sees the report as preparing left it.
  settings.Action = -1;  // no action selected
  const std::string templ = Template();
  const TJobResult result = Run(Data("1=Hurtownia\r\n"), templ);
  EXPECT_EQ(report.ReportOptions().Name, "Faktura VAT");
  // The template says no dialog; a preview or designer opened by the job shows it.
  EXPECT_TRUE(report.PrintOptions().ShowDialog);
  EXPECT_TRUE(pdf.showDialog);
  EXPECT_TRUE(jpg.showDialog);
  EXPECT_EQ(pdf.exports + jpg.exports, 0);
  EXPECT_TRUE(result.Files.empty());
  EXPECT_TRUE(report.EngineOptions().SilentMode());
  // Run deletes nothing: ending the job is the caller's.
  EXPECT_TRUE(fsys::FileExists(templ));
  EXPECT_TRUE(in.Exists("dane.txt"));
}

TEST_F(JobSequenceTest, MissingTemplateGivesAnEmptyReportAndNoError) {
  // A name left from an earlier job must be cleared, so a missing template resets the report
  // instead of reusing the previous one. The export still yields one file.
  report.ReportOptions().Name = "z poprzedniego zlecenia";
  settings.Action = jaPdf;
  const TJobResult result = Run(Data("1=Hurtownia\r\n"));
  EXPECT_TRUE(report.ReportOptions().Name.empty());
  EXPECT_TRUE(report.Errors().Empty());
  EXPECT_EQ(result.Files.size(), 1u);
}

// Three loader failures: no file, a value line before the first record's key 1, and key 201. Each
// ends the job before OnDataLoaded fires, and no export ever runs.
TEST_F(JobSequenceTest, DataErrorsEndTheJobBeforePreparingAndOutput) {
  const struct {
    const char* data;  // nullptr: no data file at all
    const char* message;
  } cases[] = {
      {nullptr, "Cannot open file"},
      {"2=przed pierwszym rekordem\r\n", "Dataset not in edit or insert mode"},
      {"1=Hurtownia\r\n201=za daleko\r\n", "List index out of bounds"},
  };
  settings.Action = jaPdf;
  for (const auto& c : cases) {
    // With no data text, the path of a file that is never written is used.
    const std::string data = c.data ? Data(c.data) : in.Folder() + "zaginiony.txt";
    bool loaded = false;
    // Built directly instead of through Run so that OnDataLoaded can be hooked.
    TJobSequence sequence(report, tables, outputs);
    sequence.OnDataLoaded = [&] { loaded = true; };
    try {
      sequence.Run(Template(), data, settings);
      ADD_FAILURE() << "no error for " << (c.data ? c.data : "a missing file");
    } catch (const std::exception& e) {
      // Matched as a substring, since only part of the thrown text is fixed.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(loaded);
  }
  EXPECT_EQ(pdf.exports, 0);
}

// In service mode the designer is called once, modal and not as an MDI child, with the job's own
// report. The PDF action is then skipped, so no file and no target folder appear, yet OutputRan is
// true.
TEST_F(JobSequenceTest, ServiceModeOpensTheDesignerAndProducesNoFile) {
  int designs = 0;
  WithDesigner([&](TfrxReport& r, bool modal, bool mdiChild) {
    ++designs;
    EXPECT_EQ(&r, &report);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(mdiChild);
    EXPECT_TRUE(in.Exists("dane.txt"));  // the job still has its data while designing
    return false;
  });
  settings.ServiceMode = true;
  settings.Action = jaPdf;
  const TJobResult result = Run(Data("1=Hurtownia\r\n95=FV 1\r\n"), Template());
  EXPECT_EQ(designs, 1);
  EXPECT_TRUE(result.OutputRan);
  EXPECT_TRUE(result.Files.empty());
  EXPECT_EQ(pdf.exports, 0);
  EXPECT_FALSE(out.Exists("pdf"));
}

TEST_F(JobSequenceTest, ServiceModeWithoutADesignerFails) {
  // A null designer factory means service mode cannot run, which is reported with
  // EJobOutputUnavailable.
  WithDesigner(nullptr);
  settings.ServiceMode = true;
  EXPECT_THROW(Run(Data("1=Hurtownia\r\n")), EJobOutputUnavailable);
}

TEST_F(JobSequenceTest, PolishLettersOfAWindows1250FileReadBackUnchanged) {
  settings.Action = -1;
  // The fixture is encoded in Windows-1250. Fields are compared as UTF-16 through ToWide, covering
  // the header, a second record and the Serial table.
  Run(in.Write("faktura.txt", Fixture("faktura_1250.txt")));
  tables.db_Data.First();
  EXPECT_EQ(codepage::ToWide(tables.db_Data.FieldByName("D1").AsString()), u"Hurtownia Żółw Sp. z o.o.");
  EXPECT_EQ(codepage::ToWide(tables.db_Data.FieldByName("D2").AsString()), u"ul. Świętokrzyska 12, 00-916 Warszawa");
  EXPECT_EQ(codepage::ToWide(header.DocumentName), u"Faktura nr 12/2024");
  tables.db_Data.Next();
  EXPECT_EQ(codepage::ToWide(tables.db_Data.FieldByName("D1").AsString()), u"Zakład Mięsny Gęś");
  EXPECT_EQ(codepage::ToWide(tables.db_Serial.FieldByName("S2").AsString()), u"Kiełbasa śląska");
}

TEST_F(JobSequenceTest, PageFilesTakeTheirFinalNamesTogether) {
  settings.Action = jaJpeg;
  // The fake filter writes three pages. The result lists the numbered names, the folder holds only
  // those three (no staged leftovers), and the filter's own FileName stays unnumbered.
  jpg.pages = 3;
  const TJobResult result = Run(Data("1=Hurtownia Morwa\r\n95=WZ 4\r\n"));
  const std::string folder = out.Folder() + "pdf/";
  EXPECT_EQ(result.Files, (std::vector<std::string>{folder + "WZ_4.1.jpg", folder + "WZ_4.2.jpg", folder + "WZ_4.3.jpg"}));
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"WZ_4.1.jpg", "WZ_4.2.jpg", "WZ_4.3.jpg"}));
  EXPECT_EQ(jpg.FileName(), folder + "WZ_4.jpg") << "the filter keeps the name the user knows";
}

// The target folder refuses to take the finished file under its name.
class RefusingRename : public fsys::TFileSystem {
 public:
  // Every rename reports failure, so a staged export can never be moved to its final name.
  bool RenameFile(std::string_view, std::string_view) const override { return false; }
};

// Faults met while jobs run. Each job ends cleanly - done, failed with the report's
// error, or failed with its own exception - and leaves no half-written file under the
// name the user looks for (an earlier complete file of that name stays) and nothing
// staged behind; the next job runs as if nothing had happened.
TEST_F(JobSequenceTest, FaultsWhileJobsRunLeaveNoHalfFileAndTheNextJobRuns) {
  RefusingRename refusing;
  // Saved so the refused-rename case can restore the real file system in its heal step.
  const fsys::TFileSystem* realFileSystem = &fsys::FileSystem();
  const std::string folder = out.Folder() + "pdf";
  const std::string templ = Template();
  // For each case, inject sets up the fault before the second job and returns the template it
  // loads, and heal undoes the fault afterwards. The other fields give the expected outcome; an
  // empty fileAfter means the folder must end empty.
  const struct {
    const char* what;
    std::function<std::string(const std::string& data)> inject;  // returns the template to load
    std::function<void()> heal;
    bool raises;
    bool exportFails;
    const char* fileAfter;  // the final file's content after the faulty job; "" for none
  } cases[] = {
      {"the disk fills", [&](const std::string&) { pdf.diskFullAfter = 2; return templ; },
       [&] { pdf.diskFullAfter = -1; }, false, true, "Pierwsza"},
      {"the disk fills and the filter raises",
       [&](const std::string&) {
         pdf.diskFullAfter = 2;
         pdf.raiseWhenFull = true;
         return templ;
       },
       [&] {
         pdf.diskFullAfter = -1;
         pdf.raiseWhenFull = false;
       },
       true, false, "Pierwsza"},
      {"the folder refuses the finished file", [&](const std::string&) { fsys::SetFileSystem(&refusing); return templ; },
       [&] { fsys::SetFileSystem(realFileSystem); }, false, true, "Pierwsza"},
      {"the target folder vanishes mid-export",
       [&](const std::string&) {
         // Deletes the whole target folder while the export is writing. Both the staged file and
         // the earlier complete file go, which is why fileAfter is empty.
         pdf.content = [&] {
           std::filesystem::remove_all(fsys::NativePath(folder));
           return std::string("Druga");
         };
         return templ;
       },
       [] {}, false, true, ""},
      {"the data file vanishes between the scan and the job",
       [&](const std::string& data) { std::filesystem::remove(fsys::NativePath(data)); return templ; }, [] {}, true,
       false, "Pierwsza"},
      {"the template is half rewritten",
       [&](const std::string&) {
         // Half of the template is still loaded without an exception or a failed export. The file
         // reads "Druga" because the content comes from the data, not the template.
         const std::string full = Fixture("faktura.fr3");
         return in.Write("przepisywany.fr3", full.substr(0, full.size() / 2));
       },
       [] {}, false, false, "Druga"},
  };
  // Each round starts with no target folder, writes a complete "Pierwsza" file, runs the faulty
  // job, heals, and then needs a "Trzecia" job to succeed and leave exactly one file.
  for (const auto& c : cases) {
    std::filesystem::remove_all(fsys::NativePath(folder));
    settings.Action = jaPdf;
    // Reset each round, because the vanishing-folder case replaces this callback.
    pdf.content = [this] {
      tables.db_Data.First();
      return tables.db_Data.FieldByName("D1").AsString();
    };
    Run(Data("1=Pierwsza\r\n95=Faktura 7\r\n"), templ);
    // ASSERT stops the test here, because without this first file the later checks mean nothing.
    ASSERT_EQ(out.Read("pdf/Faktura_7.pdf"), "Pierwsza") << c.what;

    const std::string data = Data("1=Druga\r\n95=Faktura 7\r\n");
    const std::string loaded = c.inject(data);
    bool raised = false;
    // Left default-constructed when Run throws, so ExportFailed reads false for the raising cases,
    // matching their exportFails.
    TJobResult result;
    try {
      result = Run(data, loaded);
    } catch (const std::exception&) {
      raised = true;
    }
    // Healed before the checks so that the file system and filter settings are normal again
    // whatever the checks find.
    c.heal();
    EXPECT_EQ(raised, c.raises) << c.what;
    EXPECT_EQ(result.ExportFailed, c.exportFails) << c.what;
    if (*c.fileAfter) {
      EXPECT_EQ(Listing(folder), std::vector<std::string>{"Faktura_7.pdf"}) << c.what;
      EXPECT_EQ(out.Read("pdf/Faktura_7.pdf"), c.fileAfter) << c.what;
    } else {
      EXPECT_EQ(Listing(folder), std::vector<std::string>{}) << c.what;
    }
    if (c.exportFails) {
      EXPECT_TRUE(result.Files.empty()) << c.what;
    }

    pdf.content = [this] {
      tables.db_Data.First();
      return tables.db_Data.FieldByName("D1").AsString();
    };
    const TJobResult next = Run(Data("1=Trzecia\r\n95=Faktura 7\r\n"), templ);
    EXPECT_FALSE(next.ExportFailed) << c.what;
    EXPECT_EQ(next.Files, std::vector<std::string>{folder + "/Faktura_7.pdf"}) << c.what;
    EXPECT_EQ(out.Read("pdf/Faktura_7.pdf"), "Trzecia") << "the job after: " << c.what;
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"Faktura_7.pdf"}) << c.what;
  }
}

TEST_F(JobSequenceTest, ATemplateCutAnywhereEndsItsJobCleanly) {
  settings.Action = jaPdf;
  const std::string full = Fixture("faktura.fr3");
  // The step is size/23 + 1, so there are about 23 cuts starting at 0. For a 2300-byte fixture the
  // step is 101 and the cuts run 0, 101, … 2222. Every cut must still give one exported file.
  for (size_t cut = 0; cut < full.size(); cut += full.size() / 23 + 1) {
    const std::string templ = in.Write("przepisywany.fr3", full.substr(0, cut));
    // The cut position goes into the document name, so each job writes a file of its own.
    const TJobResult result = Run(Data("1=Hurtownia Morwa\r\n95=FV " + std::to_string(cut) + "\r\n"), templ);
    EXPECT_FALSE(result.ExportFailed) << "cut at " << cut;
    EXPECT_EQ(result.Files.size(), 1u) << "cut at " << cut;
  }
  // Shows that no broken load leaves state behind that stops the whole template from loading.
  const TJobResult whole = Run(Data("1=Hurtownia Morwa\r\n95=FV\r\n"), in.Write("przepisywany.fr3", full));
  EXPECT_EQ(report.ReportOptions().Name, "Faktura VAT") << "the whole template loads after the cut ones";
  EXPECT_EQ(whole.Files.size(), 1u);
}

// The parent application rewrites the template while jobs load it, so a load meets the
// file whole, emptied or growing. Each job ends as the template errors let it - with
// its one file, never an exception, nothing staged left behind - and once the writer
// is done the whole template loads again.
TEST_F(JobSequenceTest, ATemplateRewrittenWhileJobsLoadItEndsEachJobCleanly) {
  settings.Action = jaPdf;
  const std::string full = Fixture("faktura.fr3");
  const std::string templ = in.Write("przepisywany.fr3", full);
  std::atomic<bool> stop{false};
  std::atomic<int> rewrites{0};
  // Truncates and rewrites the template in 512-byte chunks with a flush and yield after each one,
  // so loads meet the file empty, partial or whole. stop is also checked inside the loop so join
  // returns promptly.
  std::thread writer([&] {
    while (!stop) {
      std::ofstream file(fsys::NativePath(templ), std::ios::binary | std::ios::trunc);
      for (size_t at = 0; at < full.size() && !stop; at += 512) {
        file.write(full.data() + at, static_cast<std::streamsize>(std::min<size_t>(512, full.size() - at)));
        file.flush();
        std::this_thread::yield();
      }
      // Counts passes, including an interrupted last one. Needing more than one shows the
      // rewriting overlapped the jobs.
      ++rewrites;
    }
  });
  std::vector<std::string> expected;
  // Forty jobs with distinct names. The final listing must equal exactly these names, so any
  // staged file left behind fails the test.
  for (int job = 0; job < 40; ++job) {
    const std::string name = "FV_" + std::to_string(job) + ".pdf";
    expected.push_back(name);
    try {
      const TJobResult result = Run(Data("1=Hurtownia Morwa\r\n95=FV " + std::to_string(job) + "\r\n"), templ);
      EXPECT_FALSE(result.ExportFailed) << "job " << job;
      EXPECT_EQ(result.Files, std::vector<std::string>{out.Folder() + "pdf/" + name}) << "job " << job;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "job " << job << " raised: " << e.what();
    }
  }
  stop = true;
  writer.join();
  EXPECT_GT(rewrites.load(), 1) << "the template was rewritten while jobs ran";
  // Sorted because Listing returns sorted names.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(out.Folder() + "pdf"), expected);

  // Written whole after the writer has stopped, so this load is known to meet the complete
  // template.
  in.Write("przepisywany.fr3", full);
  const TJobResult whole = Run(Data("1=Hurtownia Morwa\r\n95=FV\r\n"), templ);
  EXPECT_EQ(report.ReportOptions().Name, "Faktura VAT");
  EXPECT_EQ(whole.Files.size(), 1u);
}

}  // namespace
