/*
 * Tests the command-line render tool through RunRenderTool, run with program, data and work temp
 * folders. It captures standard output and standard error and returns an exit status. Covered are
 * usage errors, the --dump-tables view of the loader (read back by TDump), tickets naming a data
 * file and a layout, choosing the action, where outputs are written, the e-mail hand-off, what
 * --consume deletes, and saved prepared reports. On success standard output carries only the paths
 * of written files, one per line, and progress, notices and errors go to standard error.
 */
#include "jobs/RenderTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "FakeDesktop.h"
#include "FakeExportFilter.h"
#include "OtherUser.h"
#include "ReceivedMail.h"
#include "TempFolder.h"
#include "platform/FileSystem.h"
#include "jobs/JobSequence.h"
#include "platform/CodePage.h"

namespace {

// getline drops an empty last field, so it is added back: "a\t" gives {"a", ""}, while empty text
// gives no parts. TDump needs this for rows whose last cell is empty.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The --dump-tables text read back: rows of each table by field name, and the variables.
struct TDump {
  // A line with text in its first cell is a header: a table name followed by field names. A data
  // line starts with an empty cell, and its cells map by position to the last header's names;
  // cells beyond the names are dropped. Rows of the Variables table become a name to value map.
  explicit TDump(const std::string& text) {
    std::vector<std::string> names;
    std::string table;
    for (const std::string& line : SplitOn(text, '\n')) {
      if (line.empty()) continue;
      std::vector<std::string> cells = SplitOn(line, '\t');
      if (!cells[0].empty()) {  // a header line
        table = cells[0];
        names.assign(cells.begin() + 1, cells.end());
        // Creates the entry even if no rows follow, so empty tables still count in tables.size().
        tables[table];
        continue;
      }
      std::map<std::string, std::string> row;
      for (size_t i = 1; i < cells.size() && i - 1 < names.size(); ++i) row[names[i - 1]] = cells[i];
      if (table == "Variables") variables[row["Name"]] = row["Value"];
      else tables[table].push_back(row);
    }
  }
  // Returns 0 for a table never seen instead of throwing.
  size_t Rows(const std::string& table) const { return tables.count(table) ? tables.at(table).size() : 0; }
  // at() throws std::out_of_range on a missing table, row or field, which fails the test at that
  // point.
  std::string At(const std::string& table, size_t row, const std::string& field) const {
    return tables.at(table).at(row).at(field);
  }
  std::map<std::string, std::vector<std::map<std::string, std::string>>> tables;
  std::map<std::string, std::string> variables;
};

class RenderToolTest : public ::testing::Test {
 protected:
  // Each call overwrites out and err with this run's streams.
  int Render(std::vector<std::string> args, TJobOutputs outputs = {}) {
    std::ostringstream o, e;
    const int status = RunRenderTool(args, program.Folder(), work.Folder(), o, e, std::move(outputs));
    out = o.str();
    err = e.str();
    return status;
  }
  std::string Data(const std::string& text) { return data.Write("dane.txt", text); }
  // Runs the loader only: no template, no output.
  int Dump(const std::string& text) {
    // brak.fr3 is never written and the action is none, so only the loader runs before the dump.
    return Render({"--template", data.Folder() + "brak.fr3", "--data", Data(text), "--action", "none",
                   "--dump-tables"});
  }
  std::string Ticket(const std::string& plik, const std::string& arkusz) {
    // Every ticket is zlecenie.prn in the program folder and asks for two copies.
    return program.Write("zlecenie.prn", "[DRUKUJ]\r\nPLIK=" + plik + "\r\nARKUSZ=" + arkusz + "\r\nKOPII=2\r\n");
  }

  TempFolder program, data, work;
  std::string out, err;
};

TEST_F(RenderToolTest, UsageErrorsExitTwo) {
  // The cases include an unknown action, options missing values, a template without data, data
  // without a template, two tickets, a ticket mixed with a template, an unknown option, a value
  // given to --consume, --prepared mixed with a ticket or template, --prepared with --consume or
  // email, and --prepared alone.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--action", "fax", "a.prn"},
      {"--action"},
      {"--template", "a.fr3"},
      {"--data", "a.txt"},
      {"a.prn", "b.prn"},
      {"a.prn", "--template", "a.fr3", "--data", "a.txt"},
      {"--bogus", "a.prn"},
      {"--consume=tak", "a.prn"},
      {"--prepared", "a.fp3", "a.prn"},
      {"--prepared", "a.fp3", "--template", "a.fr3", "--data", "a.txt"},
      {"--prepared", "a.fp3", "--consume"},
      {"--prepared", "a.fp3", "--action", "email"},
      {"--prepared"},
  };
  for (const auto& args : cases) {
    std::string shown;
    // Joins the arguments only for the failure message.
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(Render(args), kRenderUsageError) << shown;
    EXPECT_NE(err.find("tavrel-render --help"), std::string::npos) << shown;
    EXPECT_TRUE(out.empty()) << shown;
  }
}

TEST_F(RenderToolTest, HelpNamesEveryOption) {
  // --help counts as success, and its text goes to standard output.
  EXPECT_EQ(Render({"--help"}), kRenderDone);
  for (const char* option : {"--template", "--data", "--prepared", "--action", "--out", "--consume", "--dump-tables", "--errors",
                             "--verbose", "--help"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST_F(RenderToolTest, DumpShowsTheLoaderEdgeCases) {
  const std::string seventy(70, 'r');
  // Table P is given 600 rows, of which the dump shows 499.
  std::string sixHundred = "1=A\r\nTABLE P\r\n";
  for (int i = 1; i <= 600; ++i) sixHundred += std::to_string(i) + "</>\r\n";
  sixHundred += "ENDTABLE\r\n";
  const struct {
    const char* name;
    std::string data;
    std::function<void(const TDump&)> check;
  } cases[] = {
      {"two records", "1=Firma A\r\n2=Miasto A\r\n95=Faktura 12/2024\r\n1=Firma B\r\n2=Miasto B\r\n",
       [](const TDump& d) {
         ASSERT_EQ(d.Rows("Dane"), 2u);
         EXPECT_EQ(d.At("Dane", 0, "D0"), "1");
         EXPECT_EQ(d.At("Dane", 0, "D1"), "Firma A");
         EXPECT_EQ(d.At("Dane", 0, "D2"), "Miasto A");
         EXPECT_EQ(d.At("Dane", 0, "D95"), "Faktura 12/2024");
         EXPECT_EQ(d.At("Dane", 1, "D0"), "2");
         EXPECT_EQ(d.At("Dane", 1, "D1"), "Firma B");
         EXPECT_EQ(d.variables.at("DataRecordCount"), "2");
         EXPECT_EQ(d.variables.count("SerialRecordCount"), 0u);
       }},
      {"one Seria row", "1=A\r\nTABLE P\r\nx</>y</>\r\nENDTABLE\r\n",
       [](const TDump& d) {
         ASSERT_EQ(d.Rows("Seria"), 1u);
         EXPECT_EQ(d.At("Seria", 0, "D0"), "1");
         EXPECT_EQ(d.At("Seria", 0, "S1"), "x");
         EXPECT_EQ(d.At("Seria", 0, "S2"), "y");
         EXPECT_EQ(d.Rows("Sumy"), 0u);
         EXPECT_EQ(d.variables.at("SerialRecordCount"), "1");
         EXPECT_EQ(d.variables.at("SumyRecordCount"), "0");
       }},
      {"text after the last cell", "1=A\r\nTABLE S\r\na</>b\r\nENDTABLE\r\n",
       [](const TDump& d) {
         ASSERT_EQ(d.Rows("Sumy"), 1u);
         EXPECT_EQ(d.At("Sumy", 0, "U1"), "a");
         EXPECT_EQ(d.At("Sumy", 0, "U2"), "");
       }},
      {"600 rows", sixHundred,
       [](const TDump& d) {
         ASSERT_EQ(d.Rows("Seria"), 499u);
         EXPECT_EQ(d.At("Seria", 498, "S1"), "499");
       }},
      {"key 0", "1=A\r\n0=XYZ\r\n", [](const TDump& d) { EXPECT_EQ(d.At("Dane", 0, "D0"), "XYZ"); }},
      {"lines that are not value lines", "1=A\r\nabc=1\r\n=5\r\n12 =3\r\n12345=x\r\n",
       [](const TDump& d) {
         ASSERT_EQ(d.Rows("Dane"), 1u);
         for (const char* field : {"D5", "D12", "D3"}) EXPECT_EQ(d.At("Dane", 0, field), "") << field;
       }},
      {"long recipient", "1=A\r\n77=" + seventy + "\r\n",
       [&](const TDump& d) { EXPECT_EQ(d.At("Dane", 0, "D77"), seventy); }},
      {"tab and backslash", "1=C:\\dane\tx\r\n",
       [](const TDump& d) { EXPECT_EQ(d.At("Dane", 0, "D1"), "C:\\\\dane\\tx"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name from SCOPED_TRACE is attached to every failure inside the check.
    ASSERT_EQ(Dump(c.data), kRenderDone) << err;
    const TDump dump(out);
    EXPECT_EQ(dump.tables.size(), 4u);  // Dane, Seria, Sumy, Variables
    c.check(dump);
  }
}

// Key 201, a value before the first record, a P row of 21 cells, and a TABLE S with no ENDTABLE
// each fail the job, with the loader's message on standard error.
TEST_F(RenderToolTest, LoaderErrorsFailTheJobWithTheirMessage) {
  const struct {
    const char* data;
    const char* message;
  } cases[] = {
      {"1=A\r\n201=x\r\n", "List index out of bounds"},
      {"2=A\r\n", "Dataset not in edit or insert mode"},
      {"1=A\r\nTABLE P\r\n1</>2</>3</>4</>5</>6</>7</>8</>9</>10</>11</>12</>13</>14</>15</>16</>17</>18</>19</>20</>"
       "21</>\r\nENDTABLE\r\n",
       "List index out of bounds"},
      {"1=A\r\nTABLE S\r\nx</>\r\n", "List index out of bounds"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dump(c.data), kRenderJobFailed) << c.data;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.data << " gave " << err;
  }
}

TEST_F(RenderToolTest, ActionNoneRunsTheRoadFromATicket) {
  // The template is found as faktura.fr3 beside the layout the ticket names, as the verbose
  // "szablon" line shows.
  const std::string layout = data.Write("faktura.rpt", "wzór");
  data.Write("faktura.fr3", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.9.85\"/>\r\n");
  // Data files are stored in the ANSI code page, so the text is converted before writing.
  const std::string dane = Data(codepage::Utf8ToAnsi("1=Hurtownia Żółw\r\n95=FV 1/2024\r\n77=biuro@zolw.example.pl\r\n"));
  const std::string ticket = Ticket(dane, layout);
  // With --verbose, each step is written to standard error as its own line ending in a newline.
  ASSERT_EQ(Render({"--action", "none", "--verbose", ticket}), kRenderDone) << err;
  EXPECT_TRUE(out.empty());  // no file written
  for (const std::string& step : {"szablon: " + data.Folder() + "faktura.fr3", "plik danych: " + dane,
                                  std::string("kopii: 2"), std::string("DocumentName: FV 1/2024"),
                                  std::string("Recipient: biuro@zolw.example.pl"), std::string("akcja: brak")})
    EXPECT_NE(err.find(step + "\n"), std::string::npos) << step << " not in " << err;
  // Without --consume nothing is deleted.
  EXPECT_TRUE(program.Exists("zlecenie.prn"));
  EXPECT_TRUE(data.Exists("dane.txt"));
}

TEST_F(RenderToolTest, ConsumeDeletesTicketAndDataWhateverHappensButNotTemplateOrLayout) {
  // With pdf and no filter wired the job fails, yet the ticket and data still go. The layout and
  // template always stay.
  for (const char* action : {"none", "pdf"}) {
    const std::string layout = data.Write("faktura.rpt", "wzór");
    data.Write("faktura.fr3", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.9.85\"/>\r\n");
    const std::string ticket = Ticket(Data("1=Hurtownia\r\n"), layout);
    Render({"--action", action, "--consume", ticket});
    EXPECT_FALSE(program.Exists("zlecenie.prn")) << action;
    EXPECT_FALSE(data.Exists("dane.txt")) << action;
    EXPECT_TRUE(data.Exists("faktura.rpt")) << action;
    EXPECT_TRUE(data.Exists("faktura.fr3")) << action;
  }
}

TEST_F(RenderToolTest, TicketWithAMissingFileFails) {
  // The ticket names a data file that does not exist; the error must name it.
  const std::string ticket = Ticket(data.Folder() + "brak.txt", data.Write("faktura.rpt", "wzór"));
  EXPECT_EQ(Render({"--action", "none", ticket}), kRenderJobFailed);
  EXPECT_NE(err.find("brak.txt"), std::string::npos) << err;
}

TEST_F(RenderToolTest, ActionComesFromTheCommandLineThenTavrelIniThenPdf) {
  const struct {
    const char* ini;  // nullptr: no settings file
    const char* action;
    int status;
    const char* message;
  } cases[] = {
      {nullptr, nullptr, kRenderJobFailed, "Eksport do PDF nie jest dostępny"},
      {"[MAIN]\r\nAKCJA=0\r\n", nullptr, kRenderJobFailed, "Drukowanie nie jest dostępne"},
      {"[MAIN]\r\nAKCJA=3\r\n", nullptr, kRenderJobFailed, "Eksport do JPG nie jest dostępny"},
      {"[MAIN]\r\nAKCJA=7\r\n", nullptr, kRenderDone, ""},  // outside the list: no action
      {"[MAIN]\r\nAKCJA=0\r\n", "none", kRenderDone, ""},
      // The mail hand-off is there; the PDF it carries is not yet.
      {nullptr, "email", kRenderJobFailed, "Eksport do PDF nie jest dostępny"},
  };
  for (const auto& c : cases) {
    if (c.ini) program.Write("Tavrel.ini", c.ini);
    else std::filesystem::remove(program.Folder() + "Tavrel.ini");
    std::vector<std::string> args = {"--template", data.Folder() + "brak.fr3", "--data", Data("1=A\r\n")};
    if (c.action) args.insert(args.end(), {"--action", c.action});
    EXPECT_EQ(Render(args), c.status) << (c.ini ? c.ini : "no ini") << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(RenderToolTest, OnlyThePreviewActionAsksForAWindow) {
  // RenderToolShowsWindow decides from the arguments and Tavrel.ini without running the job.
  // Preview can come from either option form or from the ini's AKCJA=1, which --action pdf
  // overrides. --help, a usage error or an unknown action name asks for no window.
  const struct {
    const char* ini;  // nullptr: no settings file
    std::vector<std::string> args;
    bool window;
  } cases[] = {
      {nullptr, {"--action", "preview", "bilet.prn"}, true},
      {nullptr, {"--action=preview", "--prepared", "raport.fp3"}, true},
      {nullptr, {"bilet.prn"}, false},  // PDF by default
      {"[MAIN]\r\nAKCJA=1\r\n", {"bilet.prn"}, true},
      {"[MAIN]\r\nAKCJA=1\r\n", {"--action", "pdf", "bilet.prn"}, false},
      {"[MAIN]\r\nAKCJA=1\r\n", {"--help"}, false},
      {nullptr, {"--action", "preview"}, false},  // no job: a usage error, no window
      {nullptr, {"--action", "podglad", "bilet.prn"}, false},
  };
  for (const auto& c : cases) {
    if (c.ini) program.Write("Tavrel.ini", c.ini);
    else std::filesystem::remove(program.Folder() + "Tavrel.ini");
    EXPECT_EQ(RenderToolShowsWindow(c.args, program.Folder()), c.window) << c.args[0] << (c.ini ? " with AKCJA" : "");
  }
}

TEST_F(RenderToolTest, PrintsTheFilesWrittenIntoTheChosenFolder) {
  // KATALOG_PDF in [MAIN] sets the default target folder, and --out takes precedence over it.
  program.Write("Tavrel.ini", "[MAIN]\r\nKATALOG_PDF=" + data.Folder() + "ini\r\n");
  const struct {
    std::vector<std::string> extra;
    std::string file;
  } cases[] = {
      {{}, data.Folder() + "ini/FV_7.pdf"},
      {{"--out", work.Folder() + "wyniki"}, work.Folder() + "wyniki/FV_7.pdf"},
  };
  for (const auto& c : cases) {
    TFakeExportFilter pdf;
    TJobOutputs outputs;
    outputs.PDF_E = &pdf;
    std::vector<std::string> args = {"--template", data.Folder() + "brak.fr3", "--data", Data("1=A\r\n95=FV 7\r\n")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Render(args, outputs), kRenderDone) << err;
    EXPECT_EQ(out, c.file + "\n");
    EXPECT_TRUE(fsys::FileExists(c.file)) << c.file;
  }
}

TEST_F(RenderToolTest, EmailHandsTheTemporaryPdfToTheMailClientWithTheUtilitysSettings) {
  TFakeDesktop desktop;
  // The fake desktop registers the handler "poczta" for mailto links, so the hand-off can be read
  // back through Received.
  desktop.RegisterHandler("poczta", "x-scheme-handler/mailto");
  // The [EMAIL] section gives the temporary folder, a BCC address, the subject and a body file
  // read from the program folder.
  program.Write("Tavrel.ini", codepage::Utf8ToAnsi("[EMAIL]\r\nKATALOG_TMP=" + data.Folder() + "tmp\r\n"
                                                   "BCC=ksiegowosc@firma.pl\r\nTEMAT=Faktura VAT\r\n"
                                                   "BODY=tresc.txt\r\n"));
  program.Write("tresc.txt", "W załączeniu faktura.\r\n");
  TFakeExportFilter pdf;
  TJobOutputs outputs;
  outputs.PDF_E = &pdf;
  ASSERT_EQ(Render({"--template", data.Folder() + "brak.fr3", "--data",
                    Data("1=A\r\n95=FV 7\r\n77=biuro@kowalski.pl\r\n"), "--action", "email"},
                   outputs),
            kRenderDone)
      << err;
  const std::string file = data.Folder() + "tmp/FV_7.pdf";
  EXPECT_EQ(out, file + "\n");
  EXPECT_TRUE(fsys::FileExists(file));
  const TReceivedMail mail = ReadReceivedMail(desktop.Received("poczta"));
  // The recipient from key 77 and the BCC address arrive as one entry joined by a semicolon. The
  // attachment is the temporary PDF, which still exists after the run.
  EXPECT_EQ(mail.To, std::vector<std::string>{"biuro@kowalski.pl;ksiegowosc@firma.pl"});
  EXPECT_EQ(mail.Attachments, std::vector<std::string>{file});
  EXPECT_EQ(mail.Field("subject"), "Faktura VAT");
  EXPECT_EQ(mail.Field("body"), "W załączeniu faktura.\r\n");
}

TEST_F(RenderToolTest, FailedExportFailsTheJob) {
  TFakeExportFilter pdf;
  // The fake filter fails its export. The tool then exits with job failure, prints the report's
  // error heading to standard error, and lists no file.
  pdf.fail = true;
  TJobOutputs outputs;
  outputs.PDF_E = &pdf;
  EXPECT_EQ(Render({"--template", data.Folder() + "brak.fr3", "--data", Data("1=A\r\n"), "--out", work.Folder()},
                   outputs),
            kRenderJobFailed);
  EXPECT_NE(err.find("Pojawił się następujący błąd(y):"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());
}

TEST_F(RenderToolTest, ErrorsOptionPrintsTheReportsErrors) {
  // Malformed XML. Without --errors the job still ends as done with nothing on standard error;
  // with --errors the report's errors are printed.
  const std::string templ = data.Write("zly.fr3", "<?xml version=\"1.0\"?><TfrxReport><nie domknięty");
  ASSERT_EQ(Render({"--template", templ, "--data", Data("1=A\r\n"), "--action", "none"}), kRenderDone);
  EXPECT_TRUE(err.empty()) << err;
  ASSERT_EQ(Render({"--template", templ, "--data", Data("1=A\r\n"), "--action", "none", "--errors"}), kRenderDone);
  EXPECT_FALSE(err.empty());
}

// What --consume may delete is guarded as in the utility: another user's ticket, or a
// link, still runs its job, but only the ticket goes; the reason is said once.
TEST_F(RenderToolTest, ConsumeDeletesTheDataFileOnlyForATicketOfTheUser) {
  // The last case links dane.txt to this file. The check after each case shows it is never deleted
  // or changed.
  const std::string contract = data.Write("umowa.odt", "umowa");
  const struct {
    const char* what;
    std::function<std::string()> ticket;  // makes the ticket, returns the argument
    bool layoutExists;
    bool dataDeleted;
    const char* notice;  // a piece of it; "" for none
  } cases[] = {
      {"own ticket", [&] { return Ticket(Data("1=Hurtownia\r\n"), data.Folder() + "faktura.rpt"); }, true, true, ""},
      {"another user's ticket",
       [&] {
         const std::string t = Ticket(Data("1=Hurtownia\r\n"), data.Folder() + "faktura.rpt");
         return GiveToOtherUser(t) ? t : std::string();
       },
       true, false, "należy do innego użytkownika"},
      {"another user's ticket, rejected",
       [&] {
         const std::string t = Ticket(Data("1=Hurtownia\r\n"), data.Folder() + "brak.rpt");
         return GiveToOtherUser(t) ? t : std::string();
       },
       false, false, "należy do innego użytkownika"},
      {"a link as the ticket",
       [&] {
         const std::string t = data.Write("prawdziwe.prn", "[DRUKUJ]\r\nPLIK=" + Data("1=Hurtownia\r\n") +
                                                               "\r\nARKUSZ=" + data.Folder() + "faktura.rpt\r\n");
         std::filesystem::create_symlink(t, program.Folder() + "zlecenie.prn");
         return program.Folder() + "zlecenie.prn";
       },
       true, false, "dowiązaniem symbolicznym"},
      {"own ticket naming a link",
       [&] {
         std::filesystem::remove(data.Folder() + "dane.txt");
         std::filesystem::create_symlink(contract, data.Folder() + "dane.txt");
         return Ticket(data.Folder() + "dane.txt", data.Folder() + "brak.rpt");
       },
       false, false, "nie jest zwykłym plikiem"},
  };
  for (const auto& c : cases) {
    // Clears the previous case's ticket and data, including links, and rewrites the layout and
    // template.
    std::filesystem::remove(program.Folder() + "zlecenie.prn");
    std::filesystem::remove(data.Folder() + "dane.txt");
    data.Write("faktura.rpt", "wzór");
    data.Write("faktura.fr3", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.9.85\"/>\r\n");
    const std::string ticket = c.ticket();
    // Without rights to change owners GiveToOtherUser fails. GTEST_SKIP then ends the whole test,
    // so the later cases do not run either.
    if (ticket.empty()) GTEST_SKIP() << kOtherUserNeedsRoot;
    const int status = Render({"--action", "none", "--consume", ticket});
    EXPECT_EQ(status, c.layoutExists ? kRenderDone : kRenderJobFailed) << c.what << ": " << err;
    // is_symlink catches a link whose target no longer exists, which exists alone would miss.
    EXPECT_FALSE(std::filesystem::is_symlink(ticket) || std::filesystem::exists(ticket)) << c.what;
    EXPECT_EQ(!std::filesystem::exists(data.Folder() + "dane.txt") && !std::filesystem::is_symlink(data.Folder() + "dane.txt"),
              c.dataDeleted)
        << c.what;
    if (*c.notice) {
      const size_t at = err.find(c.notice);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << err;
      // A second search starting past the first match shows the notice appears once.
      EXPECT_EQ(err.find(c.notice, at + 1), std::string::npos) << "said once: " << err;
    } else {
      EXPECT_EQ(err, "") << c.what;
    }
    EXPECT_EQ(data.Read("umowa.odt"), "umowa") << c.what;
  }
  EXPECT_TRUE(data.Exists("prawdziwe.prn")) << "a link's target is never deleted";
}

TEST_F(RenderToolTest, ConsumeSaysWhenOthersMayWriteIntoTheProgramFolder) {
  // Gives the program folder mode 0777, writable by everyone.
  ASSERT_EQ(::chmod(program.Folder().c_str(), 0777), 0);
  const std::string layout = data.Write("faktura.rpt", "wzór");
  EXPECT_EQ(Render({"--action", "none", Ticket(Data("1=Hurtownia\r\n"), layout)}), kRenderDone);
  EXPECT_EQ(err, "") << "only --consume deletes, so only it warns";
  // The notice is written, but deleting goes on: the data file is gone afterwards.
  EXPECT_EQ(Render({"--action", "none", "--consume", Ticket(Data("1=Hurtownia\r\n"), layout)}), kRenderDone);
  EXPECT_NE(err.find("mogą zapisywać inni użytkownicy"), std::string::npos) << err;
  EXPECT_FALSE(data.Exists("dane.txt")) << "and it keeps working";
}

}  // namespace

namespace {

// A saved prepared report holding no pages.
const char kEmptyPrepared[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages/></preparedreport>";

}  // namespace

// A missing file, a report that is not a prepared one, and broken XML each fail the job with a
// reason on standard error and nothing on standard output.
TEST_F(RenderToolTest, PreparedReportsThatCannotBeOpenedFailWithTheReason) {
  const struct {
    const char* file;
    const char* content;  // none: the file is not there
    const char* message;
  } cases[] = {
      {"brak.fp3", nullptr, "Cannot open file"},
      {"faktura.fp3", "<?xml version=\"1.0\"?><TfrxReport/>", "not <preparedreport>"},
      {"uszkodzony.fp3", "<?xml version=\"1.0\"?><preparedreport><previewpages></anchors>", "Invalid file format"},
  };
  for (const auto& c : cases) {
    const std::string path = c.content ? data.Write(c.file, c.content) : data.Folder() + c.file;
    EXPECT_EQ(Render({"--prepared", path, "--action", "none"}), kRenderJobFailed) << c.file;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(RenderToolTest, PreparedReportGoesToTheOutputUnderItsOwnName) {
  // The output name comes from the file name, so "Faktura 7" becomes Faktura_7.pdf in the --out
  // folder. The verbose run reports 0 pages.
  const std::string path = data.Write("Faktura 7.fp3", kEmptyPrepared);
  ASSERT_EQ(Render({"--prepared", path, "--action", "none", "--verbose"}), kRenderDone) << err;
  EXPECT_NE(err.find("stron: 0\n"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());

  TFakeExportFilter pdf;
  TJobOutputs outputs;
  outputs.PDF_E = &pdf;
  ASSERT_EQ(Render({"--prepared", path, "--action", "pdf", "--out", work.Folder() + "wyniki"}, outputs), kRenderDone)
      << err;
  EXPECT_EQ(out, work.Folder() + "wyniki/Faktura_7.pdf\n");
  EXPECT_EQ(pdf.exports, 1);
  // An output this program lacks fails the job, as it does for a job.
  EXPECT_EQ(Render({"--prepared", path, "--action", "jpg"}), kRenderJobFailed);
  EXPECT_NE(err.find("JPG"), std::string::npos) << err;
}

TEST_F(RenderToolTest, PreparedDeliveryNoteOpensAndBuildsEveryPage) {
  // The fixture is copied into the data folder and opened with --errors, so any load error would
  // be printed after the steps.
  const std::string path = data.Write("dostawa.fp3", ReadWholeFile(TAVREL_JOBS_FIXTURES "dostawa.fp3"));
  ASSERT_EQ(Render({"--prepared", path, "--action", "none", "--verbose", "--errors"}), kRenderDone) << err;
  for (const char* step : {"DocumentName: dostawa\n", "stron: 2\n", "stron zbudowanych: 2\n", "akcja: brak\n"})
    EXPECT_NE(err.find(step), std::string::npos) << step << " not in " << err;
  // No load errors were listed after the steps.
  EXPECT_EQ(err.find("Nie znaleziono"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());
}
