// The job step of the real main window, driven through its timer cycle.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <optional>

#include <sys/resource.h>

#include "AppFixture.h"
#include "FakeDesktop.h"
#include "FakeExportFilter.h"
#include "FolderListing.h"
#include "PdfTools.h"
#include "PicturePropData.h"
#include "PictureSamples.h"
#include "ReceivedMail.h"
#include "UnwritableFolder.h"
#include "app/JobExportFilters.h"
#include "app/DirectoryEdit.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Picture.h"
#include "output/frxPreviewForm.h"
#include "report/frxReportSeams.h"

namespace {

class JobExecutionTest : public AppFixture {
 protected:
  void TearDown() override {
    frxSetReportCollaborators(previous_);
    AppFixture::TearDown();
  }
  std::string Layout() {
    data.Write("faktura.fr3", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.9.85\"/>\r\n");
    return data.Write("faktura.rpt", "wzór faktury");
  }
  void Ticket(const std::string& name, const std::string& plik) {
    program.Write(name, "[DRUKUJ]\r\nPLIK=" + plik + "\r\nARKUSZ=" + Layout() + "\r\nKOPII=1\r\n");
  }
  std::string Invoice(const std::string& name) {
    return data.Write(name, codepage::Utf8ToAnsi("1=Hurtownia Żółw\r\n95=Faktura 12/2024\r\n"));
  }
  void WithDesigner(TfrxDesignerFactory designer) {
    TfrxReportCollaborators c = frxReportCollaborators();
    c.Designer = std::move(designer);
    previous_ = frxSetReportCollaborators(c);
  }

  void WithPreviewWindow() {
    previous_ = frxReportCollaborators();
    frxRegisterPreviewWindow();
  }

  TempFolder data;

 private:
  TfrxReportCollaborators previous_ = frxReportCollaborators();
};

TEST_F(JobExecutionTest, JobWithoutItsDataFileIsRemovedAndShownThenTheNextRuns) {
  Tfrm_main& main = Start();
  main.cb_Akcja->setCurrentIndex(-1);  // no output action: the road alone
  const std::string first = Invoice("fv_1.txt"), second = Invoice("fv_2.txt");
  Ticket("1.prn", first);
  Ticket("2.prn", second);
  main.cb_Stop->setChecked(true);
  main.Timer1Timer();  // the tickets become entries
  ASSERT_EQ(main.JobCount(), 2);
  const std::string missing = Tfrm_main::JobDataPath(*main.FirstJob());
  const std::string next = missing == first ? second : first;
  std::filesystem::remove(missing);

  main.cb_Stop->setChecked(false);
  main.Timer1Timer();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Cannot open file"), std::string::npos) << errors[0];
  ASSERT_EQ(main.JobCount(), 1) << "the failed job leaves the queue";
  EXPECT_EQ(Tfrm_main::JobDataPath(*main.FirstJob()), next);
  EXPECT_TRUE(main.Timer1->isActive());

  main.Timer1Timer();
  EXPECT_EQ(errors.size(), 1u) << errors.back();
  EXPECT_EQ(main.JobCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(next));
  EXPECT_EQ(codepage::ToWide(main.JobTables.db_Data.FieldByName("D1").AsString()), u"Hurtownia Żółw");
  EXPECT_TRUE(data.Exists("faktura.rpt"));
  EXPECT_TRUE(data.Exists("faktura.fr3"));
}

TEST_F(JobExecutionTest, DataFileGoesAfterEveryJobButOnlyOnceTheJobUsedIt) {
  Tfrm_main& main = Start();
  const struct {
    const char* what;
    int action;
    const char* data;  // UTF-8
    bool fails;
  } cases[] = {
      {"no action", -1, "1=Hurtownia\r\n", false},
      {"loader error", -1, "2=bez rekordu\r\n", true},
      {"output this program lacks (preview)", 1, "1=Hurtownia\r\n", true},
      // Printing shows its own errors; a print that did not run ends its job normally.
      {"print that did not run", 0, "1=Hurtownia\r\n", false},
  };
  for (const auto& c : cases) {
    errors.clear();
    main.cb_Akcja->setCurrentIndex(c.action);
    const std::string file = data.Write("dane.txt", codepage::Utf8ToAnsi(c.data));
    Ticket("z.prn", file);
    main.Timer1Timer();
    EXPECT_EQ(errors.size(), c.fails ? 1u : 0u) << c.what;
    EXPECT_EQ(main.JobCount(), 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    EXPECT_TRUE(data.Exists("faktura.fr3")) << c.what;
  }
}

TEST_F(JobExecutionTest, ServiceModeDesignsWithTheDataAndProducesNoFile) {
  Tfrm_main& main = Start();
  std::vector<bool> dataWhileDesigning;
  const std::string file = Invoice("fv.txt");
  WithDesigner([&](TfrxReport& report, bool, bool) {
    EXPECT_EQ(&report, &main.fr1);
    dataWhileDesigning.push_back(std::filesystem::exists(file));
    return false;
  });
  main.cb_Interact->setChecked(true);
  main.cb_Akcja->setCurrentIndex(2);
  main.ed_Katalog->setText(QString::fromStdString(data.Folder() + "pdf"));
  Ticket("s.prn", file);
  main.Timer1Timer();
  EXPECT_EQ(dataWhileDesigning, std::vector<bool>{true});
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(main.JobCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(data.Exists("pdf"));
}

// The preview action: the job holds the queue while its window is open and ends when the
// window is closed.
TEST_F(JobExecutionTest, PreviewJobEndsWhenItsWindowIsClosed) {
  Tfrm_main& main = Start();
  WithPreviewWindow();
  main.cb_Akcja->setCurrentIndex(1);
  const std::string first = Invoice("fv_p.txt"), second = Invoice("fv_q.txt");
  Ticket("p.prn", first);
  Ticket("q.prn", second);
  int jobsWhileOpen = -1;
  bool dataWhileOpen = false, timerWhileOpen = true;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* window = dynamic_cast<TfrxPreviewForm*>(QApplication::activeModalWidget());
    if (!window || window->Preview().Running()) return;
    jobsWhileOpen = main.JobCount();
    dataWhileOpen = std::filesystem::exists(Tfrm_main::JobDataPath(*main.FirstJob()));
    timerWhileOpen = main.Timer1->isActive();
    window->CancelBClick();
  });
  user.start(20);
  main.Timer1Timer();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(jobsWhileOpen, 2);  // both jobs still queued while the window was open
  EXPECT_TRUE(dataWhileOpen);
  EXPECT_FALSE(timerWhileOpen);
  EXPECT_EQ(main.JobCount(), 1);  // the previewed job ended with its window
  EXPECT_EQ(std::filesystem::exists(first) + std::filesystem::exists(second), 1);
  EXPECT_TRUE(main.Timer1->isActive());
}

// The e-mail action from ticket to mail client: the mail client's answer is not looked
// at, so the job always ends normally, and the PDF it was given stays where it was made.
TEST_F(JobExecutionTest, EmailJobEndsNormallyWhateverTheMailClientAnswersAndKeepsItsPdf) {
  TFakeDesktop desktop;
  desktop.RegisterHandler("poczta", "x-scheme-handler/mailto");
  Tfrm_main& main = Start();
  TFakeExportFilter pdf;
  main.JobOutputs.PDF_E = &pdf;
  main.cb_Akcja->setCurrentIndex(jaEmail);
  main.ed_KatalogTemp->setText(QString::fromStdString(data.Folder() + "tmp"));
  const std::string pdfPath = data.Folder() + "tmp/Faktura_12_2024.pdf";
  enum TClient { Takes, Refuses, Missing };
  const struct {
    const char* what;
    TClient client;
  } cases[] = {
      {"the client takes the message", Takes},
      {"the client refuses it", Refuses},
      {"no mail client", Missing},
  };
  for (const auto& c : cases) {
    errors.clear();
    std::filesystem::remove(desktop.Received("poczta"));
    desktop.SetHandlerStatus("poczta", c.client == Refuses ? 1 : 0);
    if (c.client == Missing) std::filesystem::remove(desktop.DesktopFile("poczta"));
    const std::string file = Invoice("fv.txt");  // no recipient (key 77)
    Ticket("m.prn", file);

    main.Timer1Timer();

    EXPECT_TRUE(errors.empty()) << c.what << ": " << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(main.JobCount(), 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    EXPECT_TRUE(std::filesystem::exists(pdfPath)) << c.what << ": the temporary PDF stays";
    EXPECT_EQ(std::filesystem::exists(desktop.Received("poczta")), c.client != Missing) << c.what;
    if (c.client != Takes) continue;
    const TReceivedMail mail = ReadReceivedMail(desktop.Received("poczta"));
    EXPECT_TRUE(mail.To.empty()) << c.what << ": " << mail.To[0];
    EXPECT_EQ(mail.Attachments, std::vector<std::string>{pdfPath}) << c.what;
    // The settings' defaults, and the default body: there is no body file.
    EXPECT_EQ(mail.Field("subject"), "Temat wiadomości e-mail");
    EXPECT_EQ(mail.Field("body"), "Treść domyślna\r\n");
  }
  EXPECT_EQ(pdf.exports, 3);
}

// The target folder stops taking files while the utility runs (its rights taken away
// between two jobs): the job that meets it fails quietly, as export errors do, is
// removed with its data file, and leaves the earlier file of its name as it was and
// nothing else; once the folder takes files again the next job writes its file.
TEST_F(JobExecutionTest, ATargetFolderThatStopsTakingFilesFailsThatJobAlone) {
  Tfrm_main& main = Start();
  TFakeExportFilter pdf;
  pdf.content = [&] { return "zlecenie " + std::to_string(pdf.exports); };
  main.JobOutputs.PDF_E = &pdf;
  main.cb_Akcja->setCurrentIndex(jaPdf);
  const std::string folder = data.Folder() + "pdf";
  main.ed_Katalog->setText(QString::fromStdString(folder));
  const std::string pdfPath = folder + "/Faktura_12_2024.pdf";
  Ticket("1.prn", Invoice("fv_1.txt"));
  main.Timer1Timer();
  ASSERT_EQ(Listing(folder), std::vector<std::string>{"Faktura_12_2024.pdf"});
  {
    TUnwritableFolder closed(folder);
    if (!closed.Made()) GTEST_SKIP() << "this file system cannot close a folder to its owner";
    const std::string second = Invoice("fv_2.txt");
    Ticket("2.prn", second);
    main.Timer1Timer();
    EXPECT_EQ(pdf.exports, 2);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(main.JobCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"Faktura_12_2024.pdf"});
    EXPECT_EQ(ReadWholeFile(pdfPath), "zlecenie 1");
  }
  Ticket("3.prn", Invoice("fv_3.txt"));
  main.Timer1Timer();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"Faktura_12_2024.pdf"});
  EXPECT_EQ(ReadWholeFile(pdfPath), "zlecenie 3");
}

TEST(RenderProgramTest, UsageErrorsExitTwoAndHelpZero) {
  const struct {
    QStringList args;
    int status;
  } cases[] = {
      {{}, 2},
      {{"--action", "fax", "a.prn"}, 2},
      {{"--template", "a.fr3"}, 2},
      {{"--help"}, 0},
  };
  for (const auto& c : cases) {
    QProcess process;
    process.start(TAVREL_RENDER, c.args);
    ASSERT_TRUE(process.waitForFinished(30000)) << c.args.join(' ').toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
  }
}

// The JPEG action of the runner on a saved prepared report: one image per page, the
// progress on standard error with --verbose, and no file at all when the target
// folder cannot be made.
TEST(RenderProgramTest, JpegActionWritesOneImagePerPage) {
  TempFolder out;
  const std::string prepared = std::string(TAVREL_SOURCE_DIR) + "/app/jobs/tests/fixtures/dostawa.fp3";
  const std::string dir = out.Folder().substr(0, out.Folder().size() - 1);
  QProcess process;
  process.start(TAVREL_RENDER, {"--prepared", QString::fromStdString(prepared), "--action", "jpg", "--out",
                                QString::fromStdString(dir), "--verbose"});
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string err = process.readAllStandardError().toStdString();
  ASSERT_EQ(process.exitCode(), 0) << err;
  EXPECT_EQ(process.readAllStandardOutput().toStdString(),
            dir + "/dostawa.1.jpg\n" + dir + "/dostawa.2.jpg\n");
  EXPECT_NE(err.find("Eksportowanie strony 1\nEksportowanie strony 2\n"), std::string::npos) << err;
  EXPECT_EQ(Listing(out.Folder()), (std::vector<std::string>{"dostawa.1.jpg", "dostawa.2.jpg"}));
  const std::string bytes = out.Read("dostawa.1.jpg");
  const TRasterImage page = DecodeJpeg(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(page.Width(), 794);
  EXPECT_EQ(page.Height(), 1123);
}

// The PDF action of the runner on a saved prepared report: one file a PDF reader takes
// without a warning, the texts with their diacritics and completed page counts, the
// fonts embedded with their Unicode maps, and the host's document information.
TEST(RenderProgramTest, PdfActionWritesOneCheckedDocument) {
  TempFolder out;
  const std::string prepared = std::string(TAVREL_SOURCE_DIR) + "/app/jobs/tests/fixtures/dostawa.fp3";
  const std::string dir = out.Folder().substr(0, out.Folder().size() - 1);
  QProcess process;
  process.start(TAVREL_RENDER, {"--prepared", QString::fromStdString(prepared), "--action", "pdf", "--out",
                                QString::fromStdString(dir)});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string pdf = dir + "/dostawa.pdf";
  EXPECT_EQ(process.readAllStandardOutput().toStdString(), pdf + "\n");
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(pdf, "", check)) << check;
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Mąka pszenna typ 650, 25 kg"), std::string::npos) << text;
  EXPECT_NE(text.find("Strona 2 z 2"), std::string::npos) << text;
  const std::string fonts = RunTool("pdffonts " + Quoted(pdf)).Output;
  EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes no  yes"), std::string::npos) << fonts;
  const std::string info = RunTool("pdfinfo " + Quoted(pdf)).Output;
  EXPECT_NE(info.find("Author:          Ostrand Tavrel\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Ostrand Tavrel (https://"), std::string::npos) << info;
}

// The sample job shipped in samples/faktura, as scripts/run.sh runs it: the ticket read
// in the sample's folder, two invoices over Dane with their rows from Seria and totals
// from Sumy, the logo, page numbers and display formats, one checked PDF.
TEST(RenderProgramTest, SampleJobGivesTheInvoicesAsPdf) {
  TempFolder out;
  const std::string dir = out.Folder().substr(0, out.Folder().size() - 1);
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(std::string(TAVREL_SOURCE_DIR) + "/samples/faktura"));
  process.start(TAVREL_RENDER, {"--out", QString::fromStdString(dir), "--errors", "faktura.prn"});
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string err = process.readAllStandardError().toStdString();
  ASSERT_EQ(process.exitCode(), 0) << err;
  const std::string pdf = dir + "/FV_13_12_2026.pdf";  // the last document name of the file
  EXPECT_EQ(process.readAllStandardOutput().toStdString(), pdf + "\n");
  EXPECT_EQ(err.find("Error"), std::string::npos) << err;
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(pdf, "", check)) << check;
  EXPECT_EQ(RunTool("qpdf --show-npages " + Quoted(pdf)).Output, "2\n");
  const std::string text = PdfText(pdf);
  for (const char* expected :
       {"Piekarnia Kłos sp. z o.o.", "Faktura VAT nr FV 12/12/2026", "Hurtownia Morwa sp. j.",
        "Chleb żytni na zakwasie 500 g", "Rogal świętomarciński 250 g", "Do zapłaty: 2 475,90 zł",
        "Strona 1 z 2", "Faktura VAT nr FV 13/12/2026", "Sklep Spożywczy „Pod Kasztanem” Ewa Łęcka",
        "Usługa dowozu – trasa Gniezno", "Do zapłaty: 930,85 zł", "Strona 2 z 2", "Data wydruku: "})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The first invoice's rows come before its total, and the second invoice follows.
  EXPECT_LT(text.find("Ciasto drożdżowe ze śliwkami"), text.find("2 475,90"));
  EXPECT_LT(text.find("2 475,90"), text.find("Sernik wiedeński"));
  // The logo is a picture; every font is embedded with its Unicode map.
  EXPECT_NE(RunTool("pdfimages -list " + Quoted(pdf)).Output.find("jpeg"), std::string::npos);
  const std::string fonts = RunTool("pdffonts " + Quoted(pdf)).Output;
  EXPECT_EQ(fonts.find(" no  no "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Arial,Bold"), std::string::npos) << fonts;
}

// The libraries of printing and of metafile pictures are opened by the jobs that use
// them: the runner starts without them, and with none of the libraries they need.
TEST(RenderProgramTest, StartsWithoutTheLibrariesOfPrintingAndMetafiles) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LD_TRACE_LOADED_OBJECTS", "1");  // the dynamic loader lists what it loads
  process.setProcessEnvironment(env);
  process.start(TAVREL_RENDER, {"--help"});
  ASSERT_TRUE(process.waitForFinished(30000));
  const std::string loaded = process.readAllStandardOutput().toStdString();
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  for (const char* library : {"libcups", "libgnutls", "libemf2svg", "libuemf", "libwmf"})
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << "\n" << loaded;
}

// The sample job with its logo as a metafile of each kind: the library that converts it
// is opened by the runner as the picture is loaded, and the logo's colours reach the PDF.
TEST(RenderProgramTest, MetafileLogoReachesThePdf) {
  const struct {
    const char* Name;
    samples::Bytes (*Make)();
  } cases[] = {{"emf", samples::Emf}, {"wmf", samples::Wmf}};
  const std::string sample = std::string(TAVREL_SOURCE_DIR) + "/samples/faktura/";
  for (const auto& c : cases) {
    TempFolder job;
    for (const char* name : {"faktura.prn", "faktura.rpt", "fv_2026_0012.txt"})
      std::filesystem::copy_file(sample + name, job.Folder() + name);
    std::string fr3 = ReadWholeFile(sample + "faktura.fr3");
    const size_t logo = fr3.find("Name=\"Logo\"");
    ASSERT_NE(logo, std::string::npos);
    const size_t data = fr3.find("Picture.PropData=\"", logo) + 18;
    fr3.replace(data, fr3.find('"', data) - data,
                samples::Hex(samples::PropData("TMetafile", samples::Framing::LengthWithSelf, c.Make())));
    job.Write("faktura.fr3", fr3);
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(job.Folder()));
    process.start(TAVREL_RENDER, {"--out", QString::fromStdString(job.Folder() + "out"), "--errors", "faktura.prn"});
    ASSERT_TRUE(process.waitForFinished(60000)) << c.Name;
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_EQ(process.exitCode(), 0) << c.Name << "\n" << err;
    EXPECT_EQ(err.find("Logo:"), std::string::npos) << c.Name << "\n" << err;  // the picture's errors
    const std::string pdf = job.Folder() + "out/FV_13_12_2026.pdf";
    RunTool("pdfimages -png -f 1 -l 1 " + Quoted(pdf) + " " + Quoted(job.Folder() + "logo"));
    ASSERT_TRUE(std::filesystem::exists(job.Folder() + "logo-000.png")) << c.Name << ": no picture on the first page";
    const std::string png = ReadWholeFile(job.Folder() + "logo-000.png");
    const TRasterImage image = DecodePng(std::vector<uint8_t>(png.begin(), png.end()));
    int red = 0, blue = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const TColor pixel = image.Pixel(x, y);
        red += RedOf(pixel) > 200 && BlueOf(pixel) < 60;
        blue += BlueOf(pixel) > 200 && RedOf(pixel) < 60;
      }
    EXPECT_GT(red, 0) << c.Name;
    EXPECT_GT(blue, red) << c.Name;  // a quarter of the drawing is red, the rest blue
  }
}

// Font subsetting is a setting of Tavrel.ini, off unless its key says "1".
TEST(JobExportFiltersTest, SubsetFontsFromTheSettingsFile) {
  TempFolder folder;
  const struct {
    const char* ini;
    bool subset;
  } cases[] = {{"[MAIN]\r\nAKCJA=2\r\n", false},
               {"[MAIN]\r\nPDF_PODZBIOR_CZCIONEK=1\r\n", true},
               {"[MAIN]\r\nPDF_PODZBIOR_CZCIONEK=0\r\n", false}};
  for (const auto& c : cases) {
    TJobExportFilters filters;
    filters.ReadSettings(TIniFile(folder.Write("Tavrel.ini", c.ini)));
    EXPECT_EQ(filters.PDF_E.SubsetFonts(), c.subset) << c.ini;
    EXPECT_TRUE(filters.PDF_E.EmbeddedFonts());
  }
}

// Faults of the file system under the real runner, engine and PDF writer: the disk
// fills (a file size limit fails every write past it, as a full disk does) at points
// from the first byte to the last, or the target folder takes no file at all. The job
// fails (exit 1), the earlier file of that name stays as it was and nothing else is
// left in the folder; the next job writes its file.
TEST(RenderProgramTest, AFullDiskOrAClosedFolderFailsThePdfJobAndLeavesTheEarlierFile) {
  TempFolder out;
  const std::string folder = out.Folder() + "wydruki";
  const std::string sample = std::string(TAVREL_SOURCE_DIR) + "/samples/faktura/";
  const std::string pdf = folder + "/FV_13_12_2026.pdf";
  struct TRun {
    int status;
    std::string out, err;
  };
  const auto render = [&](rlim_t sizeLimit) {
    QProcess process;
    process.setChildProcessModifier([sizeLimit] {
      // A write past the limit then fails with an error instead of ending the process.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{sizeLimit, sizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(TAVREL_RENDER, {"--template", QString::fromStdString(sample + "faktura.fr3"), "--data",
                                  QString::fromStdString(sample + "fv_2026_0012.txt"), "--out",
                                  QString::fromStdString(folder)});
    EXPECT_TRUE(process.waitForFinished(60000));
    return TRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
  };
  const TRun first = render(RLIM_INFINITY);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string earlier = ReadWholeFile(pdf);
  const rlim_t size = earlier.size();

  const struct {
    const char* what;
    rlim_t sizeLimit;
    bool closedFolder;
  } cases[] = {
      {"the disk is full", 0, false},
      {"the disk fills in the first block", 1000, false},
      {"the disk fills halfway", size / 2, false},
      {"the disk fills at the last byte", size - 1, false},
      {"the folder takes no file", RLIM_INFINITY, true},
  };
  for (const auto& c : cases) {
    std::optional<TUnwritableFolder> closed;
    if (c.closedFolder && !closed.emplace(folder).Made()) continue;  // a file system without the means
    const TRun run = render(c.sizeLimit);
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_NE(run.err.find("Pojawił się następujący błąd(y):"), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"FV_13_12_2026.pdf"}) << c.what;
    EXPECT_EQ(ReadWholeFile(pdf), earlier) << c.what;
  }
  const TRun next = render(RLIM_INFINITY);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out, pdf + "\n");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"FV_13_12_2026.pdf"});
}

TEST(RenderProgramTest, JpegIntoAFolderThatCannotBeMadeFailsAndLeavesNothing) {
  TempFolder out;
  const std::string blocker = out.Write("plik", "not a folder");
  const std::string prepared = std::string(TAVREL_SOURCE_DIR) + "/app/jobs/tests/fixtures/dostawa.fp3";
  QProcess process;
  process.start(TAVREL_RENDER, {"--prepared", QString::fromStdString(prepared), "--action", "jpg", "--out",
                                QString::fromStdString(blocker + "/obrazy")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
  const std::string err = process.readAllStandardError().toStdString();
  EXPECT_NE(err.find("Pojawił się następujący błąd(y):"), std::string::npos) << err;
  EXPECT_NE(err.find("obrazy/"), std::string::npos) << err;  // the file that could not be made
  EXPECT_EQ(Listing(out.Folder()), std::vector<std::string>{"plik"});
}

}  // namespace
