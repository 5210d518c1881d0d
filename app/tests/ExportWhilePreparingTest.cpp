// A PDF job exported on a second thread while its report is prepared gives what the job
// gives exporting after preparing: the same files byte for byte, the same errors, the same
// result, whatever the run does to its pages; and when it cannot, it exports again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "app/JobExportFilters.h"
#include "engine/frxEngine.h"
#include "jobs/JobSequence.h"
#include "output/frxClassExport.h"
#include "platform/CodePage.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassReport.h"
#include "report/frxReportSeams.h"
#include "script/fs_ireportscript.h"
#include "tables/JobDataSets.h"

namespace {

// The job's PDF filter, with the second thread allowed or not, recording the threads the
// export ran on.
class TRecordingFilter : public TJobExportFilter {
 public:
  TRecordingFilter(TJobExportFilter& filter, bool whilePreparing) : filter_(filter), whilePreparing_(whilePreparing) {}
  void SetShowDialog(bool show) override { filter_.SetShowDialog(show); }
  void SetShowProgress(bool show) override { filter_.SetShowProgress(show); }
  void SetFileName(const std::string& name) override { filter_.SetFileName(name); }
  std::string FileName() const override { return filter_.FileName(); }
  bool Export(TfrxReport& report) override {
    threads.push_back(std::this_thread::get_id());
    return filter_.Export(report);
  }
  std::vector<std::string> WrittenFiles() const override { return filter_.WrittenFiles(); }
  bool ExportsWhilePreparing(TfrxReport& report) const override {
    return whilePreparing_ && filter_.ExportsWhilePreparing(report);
  }
  std::vector<std::thread::id> threads;

 private:
  TJobExportFilter& filter_;
  bool whilePreparing_;
};

// What a job left: its files by name, its errors, its result or what it raised, and the
// threads its export ran on.
struct TJobOutcome {
  std::map<std::string, std::string> Files;
  std::vector<std::string> Errors;
  bool ExportFailed = false;
  std::vector<std::string> Published;
  std::string Raised;
  std::vector<std::thread::id> ExportThreads;
};

// The report's datasets: Dane, Seria and Sumy.
constexpr const char* kDataSets =
    "08446174617365747301010C2200000020446174615365743D2244616E652220446174615365744E616D653D2244616E6522"
    "00010C2400000020446174615365743D2253657269612220446174615365744E616D653D2253657269612200010C22000000"
    "20446174615365743D2253756D792220446174615365744E616D653D2253756D79220000095661726961626C657301000553"
    "74796C650100";

// One invoice page per record of Dane with its rows from Seria; `master` and `page` are
// extra attributes of the master band and of the page, `footer` the footer's text and
// attributes.
struct TTemplate {
  std::string Master;
  std::string Page;
  std::string Footer;
  TTemplate(std::string master = "", std::string page = "", std::string footer = "Text=\"Strona [Page#]\"")
      : Master(std::move(master)), Page(std::move(page)), Footer(std::move(footer)) {}
  std::string Text() const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<TfrxReport Version=\"4.9.85\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" PropData=\"" +
           std::string(kDataSets) +
           "\">\r\n"
           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
           "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"15\" " +
           Page +
           ">\r\n"
           "<TfrxMasterData Name=\"MasterData1\" Height=\"60\" Left=\"0\" Top=\"20\" Width=\"718\" DataSet=\"Dane\" "
           "DataSetName=\"Dane\" RowCount=\"0\" " +
           Master +
           ">\r\n"
           "<TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"22\" Font.Name=\"Arial\" "
           "Font.Height=\"-19\" Font.Style=\"1\" ParentFont=\"False\" Text=\"Faktura VAT nr [Dane.&#34;D95&#34;]\"/>\r\n"
           "<TfrxMemoView Name=\"Memo2\" Left=\"0\" Top=\"26\" Width=\"718\" Height=\"16\" Font.Name=\"Arial\" "
           "Font.Height=\"-12\" ParentFont=\"False\" Text=\"Nabywca: [Dane.&#34;D1&#34;]\"/>\r\n"
           "</TfrxMasterData>\r\n"
           "<TfrxDetailData Name=\"DetailData1\" Height=\"18\" Left=\"0\" Top=\"100\" Width=\"718\" DataSet=\"Seria\" "
           "DataSetName=\"Seria\" RowCount=\"0\">\r\n"
           "<TfrxMemoView Name=\"MemoD0\" Left=\"0\" Top=\"0\" Width=\"45\" Height=\"18\" Font.Name=\"Arial\" "
           "Font.Height=\"-12\" Frame.Typ=\"15\" ParentFont=\"False\" Text=\"[Seria.&#34;S1&#34;]\"/>\r\n"
           "<TfrxMemoView Name=\"MemoD1\" Left=\"45\" Top=\"0\" Width=\"500\" Height=\"18\" Font.Name=\"Arial\" "
           "Font.Height=\"-12\" Frame.Typ=\"15\" ParentFont=\"False\" Text=\"[Seria.&#34;S2&#34;]\"/>\r\n"
           "</TfrxDetailData>\r\n"
           "<TfrxPageFooter Name=\"PageFooter1\" Height=\"20\" Left=\"0\" Top=\"200\" Width=\"718\">\r\n"
           "<TfrxMemoView Name=\"MemoF\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"16\" Font.Name=\"Arial\" "
           "Font.Height=\"-11\" HAlign=\"haRight\" ParentFont=\"False\" " +
           Footer +
           "/>\r\n"
           "</TfrxPageFooter>\r\n"
           "</TfrxReportPage>\r\n"
           "</TfrxReport>\r\n";
  }
};

// `invoices` invoices with `rows` rows each, in the system code page.
std::string InvoiceData(int invoices, int rows) {
  std::string text;
  for (int i = 1; i <= invoices; ++i) {
    text += "1=Hurtownia Żółw nr " + std::to_string(i) + "\r\n95=" + std::to_string(i) + "/12/2026\r\nTABLE P\r\n";
    for (int r = 1; r <= rows; ++r)
      text += std::to_string(r) + "</>Łożysko kulkowe " + std::to_string(i * 100 + r) + "</>1</>2,00</>2,00</>\r\n";
    text += "ENDTABLE\r\n";
  }
  return codepage::Utf8ToAnsi(text);
}

class ExportWhilePreparingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fsUseScriptEngineForReports();
    frxRegisterPreviewPages();
    frxRegisterEngine();
    frxRegisterExportFilters();
  }

  // Runs one PDF job; `setUp` adds hooks to the report and the filters before it is prepared.
  static TJobOutcome RunJob(const std::string& templatePath, const std::string& dataText, bool whilePreparing,
                            const std::function<void(TfrxReport&, TJobExportFilters&)>& setUp = {}) {
    TempFolder folder;
    const std::string data = folder.Write("dane.txt", dataText);
    TJobTables tables;
    tables.CreateJobTables();
    TJobDataSets dataSets(tables);
    TfrxReport report;
    ApplyReportHostSettings(report);
    TJobExportFilters filters;
    filters.PDF_E.Settings().DocumentId = std::array<uint8_t, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    filters.PDF_E.Settings().CreationTime = std::tm{0, 30, 12, 14, 11, 126, 0, 0, 0, 0, nullptr};
    filters.PDF_E.SetOutline(true);
    TRecordingFilter pdf(filters.PdfJob, whilePreparing);
    TJobOutputs outputs;
    outputs.PDF_E = &pdf;
    TJobSequence sequence(report, tables, outputs);
    // Loading the template sets the report up anew: the hooks come after it.
    if (setUp) sequence.OnDataLoaded = [&] { setUp(report, filters); };
    TJobSettings settings;
    settings.Action = jaPdf;
    settings.TargetFolder = folder.Folder() + "out";
    TJobOutcome outcome;
    try {
      const TJobResult result = sequence.Run(templatePath, data, settings);
      outcome.ExportFailed = result.ExportFailed;
      for (const std::string& file : result.Files) outcome.Published.push_back(std::filesystem::path(file).filename());
    } catch (const std::exception& e) {
      outcome.Raised = e.what();
    }
    outcome.Errors = report.Errors().Items();
    outcome.ExportThreads = pdf.threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder() + "out", error))
      outcome.Files[entry.path().filename()] = folder.Read("out/" + entry.path().filename().string());
    return outcome;
  }

  // How the export ran beside the preparation.
  enum class TRoad { Overlapped, ExportedAgain, InTurn };

  // Runs the job both ways and checks that they agree, and that the second thread was
  // used as `road` says.
  static TJobOutcome ExpectSameBothWays(const std::string& templatePath, const std::string& dataText, TRoad road,
                                        const std::function<void(TfrxReport&, TJobExportFilters&)>& setUp = {}) {
    const TJobOutcome inTurn = RunJob(templatePath, dataText, false, setUp);
    const TJobOutcome overlapped = RunJob(templatePath, dataText, true, setUp);
    EXPECT_EQ(overlapped.Files.size(), inTurn.Files.size());
    for (const auto& [name, bytes] : inTurn.Files) {
      auto found = overlapped.Files.find(name);
      if (found == overlapped.Files.end()) {
        ADD_FAILURE() << name << " is missing";
        continue;
      }
      EXPECT_TRUE(found->second == bytes) << name << " differs (" << found->second.size() << " and " << bytes.size()
                                          << " bytes)";
    }
    EXPECT_EQ(overlapped.Errors, inTurn.Errors);
    EXPECT_EQ(overlapped.ExportFailed, inTurn.ExportFailed);
    EXPECT_EQ(overlapped.Published, inTurn.Published);
    EXPECT_EQ(overlapped.Raised, inTurn.Raised);
    const std::thread::id self = std::this_thread::get_id();
    EXPECT_EQ(inTurn.ExportThreads, std::vector<std::thread::id>{self});
    switch (road) {
      case TRoad::Overlapped:
        EXPECT_EQ(overlapped.ExportThreads.size(), 1u);
        if (!overlapped.ExportThreads.empty()) {
          EXPECT_NE(overlapped.ExportThreads.front(), self);
        }
        break;
      case TRoad::ExportedAgain:
        EXPECT_EQ(overlapped.ExportThreads.size(), 2u);
        if (overlapped.ExportThreads.size() == 2) {
          EXPECT_NE(overlapped.ExportThreads.front(), self);
          EXPECT_EQ(overlapped.ExportThreads.back(), self);
        }
        break;
      case TRoad::InTurn:
        EXPECT_EQ(overlapped.ExportThreads, std::vector<std::thread::id>{self});
        break;
    }
    return inTurn;
  }

  TempFolder templates;
};

}  // namespace

// Runs that leave their pages alone, or change only the page they are on: exported while
// preparing, the same file.
TEST_F(ExportWhilePreparingTest, PagesExportedWhilePreparingGiveTheSameFile) {
  struct TCase {
    const char* name;
    TTemplate layout;
    int invoices, rows;
    std::function<void(TfrxReport&, TJobExportFilters&)> setUp;
  };
  auto anchors = [](TfrxReport& report, TJobExportFilters&) {
    // Each invoice is an anchor, added as its band is placed; the footer links to the
    // last one, which does not exist yet while the first pages are made.
    report.OnBeforePrint = [&report](TfrxComponent& object) {
      TfrxPreviewPages* pages = frxPreviewPagesOf(report);
      if (object.Name() == "MasterData1") pages->AddAnchor("faktura" + std::to_string(pages->CurrentPage()));
    };
  };
  const std::vector<TCase> cases = {
      {"one page a record", {"StartNewPage=\"True\"", ""}, 40, 5, {}},
      {"rows running over pages", {}, 6, 70, {}},
      {"invoices kept together", {"KeepTogether=\"True\""}, 30, 12, {}},
      {"page count in the footer", {"StartNewPage=\"True\"", "", "Text=\"Strona [Page#] z [TotalPages#]\""}, 25, 3, {}},
      {"outline", {"StartNewPage=\"True\" OutlineText=\"Dane.&#34;D95&#34;\""}, 20, 3, {}},
      {"links to anchors", {"StartNewPage=\"True\"", "", "Text=\"Ostatnia\" URL=\"#faktura19\""}, 20, 3, anchors},
      {"no pages", {}, 0, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = templates.Write("szablon.fr3", c.layout.Text());
    const TJobOutcome outcome = ExpectSameBothWays(path, InvoiceData(c.invoices, c.rows), TRoad::Overlapped, c.setUp);
    EXPECT_EQ(outcome.Files.size(), 1u);
  }
}

// The shipped sample: a logo from the picture cache, display formats, "Strona 1 z 2".
TEST_F(ExportWhilePreparingTest, TheSampleJobGivesTheSameFile) {
  const std::string sample = std::string(TAVREL_SOURCE_DIR) + "/samples/faktura/";
  std::ifstream in(sample + "fv_2026_0012.txt", std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(data.empty());
  const TJobOutcome outcome = ExpectSameBothWays(sample + "faktura.fr3", data, TRoad::Overlapped);
  EXPECT_EQ(outcome.Files.size(), 1u);
}

// A run that changes what exported pages were built from, a preparation that fails, a
// run stopped half way, an export that fails: the same outcome either way; the second
// thread's file is thrown away and the export runs again where its pages may differ.
TEST_F(ExportWhilePreparingTest, RunsThatCannotBeFollowedAndFailuresEndAsInTurn) {
  struct TCase {
    const char* name;
    TTemplate layout;
    TRoad road;
    std::function<void(TfrxReport&, TJobExportFilters&)> setUp;
    bool processMessages = false;
  };
  const std::vector<TCase> cases = {
      {"pages as high as their content",
       {"", "EndlessHeight=\"True\" PageCount=\"5\""},
       TRoad::ExportedAgain,
       {}},
      {"two passes asked for once the run has begun",
       {"StartNewPage=\"True\""},
       TRoad::ExportedAgain,
       [](TfrxReport& report, TJobExportFilters&) {
         report.OnBeginDoc = [](TfrxReport& r) { r.EngineOptions().DoublePass = true; };
       }},
      {"an error half way through the preparation",
       {"StartNewPage=\"True\""},
       TRoad::ExportedAgain,
       [](TfrxReport& report, TJobExportFilters&) {
         report.OnBeforePrint = [&report](TfrxComponent& object) {
           if (object.Name() == "MasterData1" && frxPreviewPagesOf(report)->CurrentPage() == 9)
             throw std::runtime_error("Błąd w wierszu 10");
         };
       }},
      {"a run stopped half way",
       {"StartNewPage=\"True\""},
       TRoad::Overlapped,
       [](TfrxReport& report, TJobExportFilters&) {
         report.OnProgress = [](TfrxReport& r, TfrxProgressType type, int page) {
           if (type == TfrxProgressType::Running && page == 12) r.SetTerminated(true);
         };
       }},
      {"messages processed while exporting", {"StartNewPage=\"True\""}, TRoad::InTurn, {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = templates.Write("szablon.fr3", c.layout.Text());
    const TfrxReportCollaborators saved = frxReportCollaborators();
    if (c.processMessages) {
      TfrxReportCollaborators withMessages = saved;
      withMessages.ProcessMessages = [] {};
      frxSetReportCollaborators(withMessages);
    }
    ExpectSameBothWays(path, InvoiceData(30, 4), c.road, c.setUp);
    frxSetReportCollaborators(saved);
  }
}

// A disk that fills while the pages are written: the export fails on the second thread as
// it fails in turn, with the same error, and leaves no file.
TEST_F(ExportWhilePreparingTest, ADiskThatFillsFailsTheExportAsInTurnAndLeavesNothing) {
  const std::string path = templates.Write("szablon.fr3", TTemplate{"StartNewPage=\"True\""}.Text());
  const std::string data = InvoiceData(60, 2);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = saved;
  small.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const TJobOutcome outcome = ExpectSameBothWays(path, data, TRoad::Overlapped);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(outcome.ExportFailed);
  EXPECT_TRUE(outcome.Files.empty());
  EXPECT_FALSE(outcome.Errors.empty());
}
