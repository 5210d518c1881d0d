// The print action of the job runner through the tests' CUPS server (the CTest fixture
// "tavrel_cups"): the ticket's KOPII decides the copies, and a print that cannot run
// fails the job with its reason on standard error.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <set>
#include <string>

#include "PrintTestReport.h"
#include "TempFolder.h"

namespace {

std::set<std::string> JobFiles(const std::string& printer) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(CupsFolder() + "/out/" + printer))
    if (entry.path().extension() == ".pdf" && entry.path().filename().string().rfind("job-", 0) == 0)
      files.insert(entry.path().string());
  return files;
}

// The one job file that appears in the printer's folder after `before`; "" when none
// came in time.
std::string NewJobFile(const std::string& printer, const std::set<std::string>& before) {
  for (int i = 0; i < 600; ++i) {
    for (const std::string& file : JobFiles(printer))
      if (!before.count(file)) return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// A ticket for the sample invoices (two of them), with the copies asked for.
std::string SampleTicket(const TempFolder& folder, int copies) {
  const std::string sample = std::string(TAVREL_SOURCE_DIR) + "/samples/faktura/";
  return folder.Write("faktura.prn", "[DRUKUJ]\r\nPLIK=" + sample + "fv_2026_0012.txt\r\nARKUSZ=" + sample +
                                         "faktura.rpt\r\nKOPII=" + std::to_string(copies) + "\r\n");
}

TEST(PrintJobTest, RunnerPrintsTheTicketsCopies) {
  ASSERT_FALSE(CupsFolder().empty());
  TempFolder folder;
  const struct {
    int copies;
    std::vector<int> invoices;  // which invoice each sheet holds
  } cases[] = {
      {1, {12, 13}},
      {2, {12, 13, 12, 13}},  // the template collates its copies
  };
  for (const auto& c : cases) {
    const std::set<std::string> before = JobFiles("TavrelPDF");
    QProcess process;
    process.start(TAVREL_RENDER, {"--action", "print", "--verbose",
                                  QString::fromStdString(SampleTicket(folder, c.copies))});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_EQ(process.exitCode(), 0) << err;
    EXPECT_NE(err.find("kopii: " + std::to_string(c.copies) + "\n"), std::string::npos) << err;
    const std::string pdf = NewJobFile("TavrelPDF", before);
    ASSERT_FALSE(pdf.empty()) << "nothing was printed\n" << err;
    const std::vector<TPrintedSheet> sheets = ReadSheets(pdf);
    ASSERT_EQ(sheets.size(), c.invoices.size()) << c.copies;
    for (size_t i = 0; i < sheets.size(); ++i) {
      const std::string number = "Faktura VAT nr FV " + std::to_string(c.invoices[i]) + "/12/2026";
      EXPECT_NE(sheets[i].Text.find(number), std::string::npos) << i << "\n" << sheets[i].Text;
    }
  }
}

TEST(PrintJobTest, RunnerWithoutAPrintServerFailsTheJobAndSaysWhy) {
  TempFolder folder;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CUPS_SERVER", QString::fromStdString(folder.Folder() + "no-server.sock"));
  process.setProcessEnvironment(env);
  process.start(TAVREL_RENDER, {"--action", "print", QString::fromStdString(SampleTicket(folder, 1))});
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string err = process.readAllStandardError().toStdString();
  EXPECT_EQ(process.exitCode(), 1) << err;
  EXPECT_NE(err.find("Brak zainstalowanych drukarek w systemie"), std::string::npos) << err;
}

}  // namespace
