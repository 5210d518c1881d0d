/*
 * Tests an XML tree model covering escaping and unescaping of attribute text, reading and updating
 * attributes kept as raw text in an item, writing indented and one-line output, reading with error
 * offsets, ownership rules for child lists, and paging subtrees out to a temporary store or
 * leaving them unread in the source stream. Most tests build a tree with Add and SetProp, save it
 * to a memory stream and compare the bytes. Others load bytes and compare the compact Dump of the
 * resulting tree. The paging tests set TempDir and Pageable before calling PageOutItem or
 * PageInItem, and they expect the document to own and delete its temporary file.
 */
#include "report/frxXML.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Each written document starts with this declaration. Reading fails without a declaration, and
// this exact text makes LegacyText true.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Compact picture of a tree: Name[Text]{children}, with * for a non-resident pageable item.
std::string Dump(const TfrxXMLItem& item) {
  // The output is built recursively. For example, root a with children b (Text y="2") and c
  // (holding d) gives a{b[y="2"],c{d}}. An unnamed root contributes an empty name, so its Dump
  // starts with "{".
  std::string s = item.Name;
  if (!item.Text.empty()) s += "[" + item.Text + "]";
  // A star is shown only for Pageable items whose children are not in memory. Resident
  // non-pageable items never get one.
  if (item.Pageable && !item.Resident) s += "*";
  if (item.Count() > 0) {
    s += "{";
    for (int i = 0; i < item.Count(); ++i) {
      if (i) s += ",";
      s += Dump(*item.Items(i));
    }
    s += "}";
  }
  return s;
}

// Rewinding is needed because loading reads from the stream's current position, as
// StreamLeftJustAfterTheDocumentElement shows by starting at 2.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
  auto m = std::make_unique<TMemoryStream>();
  m->WriteString(bytes);
  m->SetPosition(0);
  return m;
}

// The whole stream content is returned, so the result is exactly the saved bytes, including the
// declaration.
std::string Save(TfrxXMLDocument& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.DataString();
}

void Load(TfrxXMLDocument& doc, const std::string& bytes) {
  doc.LoadFromStream(*StreamOf(bytes));
}

// Makes a unique folder through mkdtemp, which fills in the XXXXXX of the pattern buffer in place.
// The destructor removes the folder recursively, so temporary stores the document leaves there are
// removed too.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavrel-xml-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  // Counts entries in the folder; the paging tests use it to see a temporary store being created
  // and deleted.
  size_t FileCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  std::string path_;
};

// A delivery note as the prepared pages store would keep it: pages with bands and memos.
void FillDeliveryNote(TfrxXMLItem& root, int pages) {
  // Each page gets three bands with t values 100, 120 and 140, each holding one memo named m1, m2
  // or m3.
  root.Name = "preparedreport";
  for (int p = 0; p < pages; ++p) {
    TfrxXMLItem* page = root.Add();
    page->Name = "page0";
    for (int b = 0; b < 3; ++b) {
      TfrxXMLItem* band = page->Add();
      band->Name = "b1";
      band->SetProp("t", std::to_string(100 + 20 * b));
      TfrxXMLItem* memo = band->Add();
      // This assigns a single character, and the next line appends the band number.
      memo->Name = 'm';
      memo->Name += std::to_string(b + 1);
      memo->SetProp("l", "37,7953");
      // For page 1, band 0 the text becomes "Pozycja 1/0: ..." followed by a quote, CR, LF and an
      // ampersand. These characters all need escaping on save, and the round-trip tests read this
      // text back.
      std::string text = "Pozycja ";  // appended: GCC 12 warns falsely on "literal" + std::string&&
      text += std::to_string(p);
      text += '/';
      text += std::to_string(b);
      text += ": śruby M8 \"ocynk\"\r\n& nakrętki";
      memo->SetProp("x", text);
    }
  }
}

// ---- escaping ----

struct EscapeCase {
  std::string value;
  std::string escaped;
};

// Each case checks escaping, escaping in place from an index, and unescaping back to the original
// value.
class EscapeRoundTrip : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeRoundTrip, EscapesAndReadsBack) {
  EXPECT_EQ(EscapeXMLText(GetParam().value), GetParam().escaped);
  // The prefix is exactly 10 characters long. Escaping from index 10 must leave its raw quote,
  // ampersand and angle brackets untouched.
  std::string inPlace = "<kept \"&\">" + GetParam().value;
  EscapeXMLTextFrom(inPlace, 10);
  EXPECT_EQ(inPlace, "<kept \"&\">" + GetParam().escaped);
  EXPECT_EQ(UnescapeXMLText(GetParam().escaped), GetParam().value);
}

// Quote, ampersand, CR, LF, < and > become decimal references, while tab, apostrophe and bytes
// above 127 pass through unchanged. An empty value stays empty.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeRoundTrip,
    ::testing::Values(EscapeCase{"a\"b", "a&#34;b"}, EscapeCase{"x&y", "x&#38;y"},
                      EscapeCase{"line1\r\nline2", "line1&#13;&#10;line2"},
                      EscapeCase{"<b>", "&#60;b&#62;"}, EscapeCase{"", ""},
                      EscapeCase{"tab\t'apostrof' \xB9\xE6\xEA", "tab\t'apostrof' \xB9\xE6\xEA"},
                      // 32 characters and more take the buffered path: same result.
                      EscapeCase{"Faktura \"VAT\" nr 1 & 2 <korekta>\r\n" + std::string(300, '&'),
                                 "Faktura &#34;VAT&#34; nr 1 &#38; 2 &#60;korekta&#62;&#13;&#10;" +
                                     [] {
                                       // Builds the expected escaped tail of 300 "&#38;"
                                       // references, one for each of the 300 ampersands in the
                                       // value.
                                       std::string s;
                                       for (int i = 0; i < 300; ++i) s += "&#38;";
                                       return s;
                                     }()}));

// An existing "&quot;" entity is escaped as one quote character rather than as an ampersand
// followed by text, and only when its ';' is present.
TEST(Escape, QuotEntityIsOneUnit) {
  EXPECT_EQ(EscapeXMLText("&quot;"), "&#34;");
  EXPECT_EQ(UnescapeXMLText(EscapeXMLText("&quot;")), "\"");
  EXPECT_EQ(EscapeXMLText("a&quot"), "a&#38;quot");  // without ';' it is an ampersand
  std::string inPlace = "&quot;&quot;";
  // Starting at index 6 leaves the first entity as it is and converts only the second one.
  EscapeXMLTextFrom(inPlace, 6);
  EXPECT_EQ(inPlace, "&quot;&#34;");
}

struct UnescapeCase {
  const char* escaped;
  std::string value;
};

class Unescape : public ::testing::TestWithParam<UnescapeCase> {};

// Unescaping makes a single pass, so a character produced by one reference is never joined with
// following text into a new reference.
TEST_P(Unescape, Reads) { EXPECT_EQ(UnescapeXMLText(GetParam().escaped), GetParam().value); }

// Among the names tried here, only quot, amp, lt and gt are replaced, and matching is
// case-sensitive. A numeric value is taken modulo 256, so 321 gives 65, which is 'A', and -1 gives
// 0xFF. A leading sign or space is accepted, and text without ';' or too short to be a reference
// stays literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unescape,
    ::testing::Values(UnescapeCase{"&amp;lt;", "&lt;"},  // a replaced character is not rescanned
                      UnescapeCase{"&foo;", "&foo;"}, UnescapeCase{"&quot;&amp;&lt;&gt;", "\"&<>"},
                      UnescapeCase{"&#65;&#321;", "AA"},  // modulo 256
                      UnescapeCase{"&#-1;", "\xFF"}, UnescapeCase{"&#+66;", "B"}, UnescapeCase{"&# 67;", "C"},
                      UnescapeCase{"&#0;", std::string(1, '\0')},
                      UnescapeCase{"a&#65", "a&#65"},      // no ';': kept as it stands
                      UnescapeCase{"&#6", "&#6"},          // too short to be a reference
                      UnescapeCase{"&#;", "&#;"}, UnescapeCase{"&", "&"}, UnescapeCase{"&am", "&am"},
                      UnescapeCase{"&QUOT;", "&QUOT;"},    // names are case-sensitive
                      UnescapeCase{"&apos;", "&apos;"}, UnescapeCase{"x&#38;&#38;y", "x&&y"}));

// Any non-decimal text between "&#" and ';' throws TfrxXMLConvertError, and the message quotes
// that text. A value beyond the 32-bit range throws instead of wrapping. "&#;" is kept as too
// short, but "&#;;" is long enough to be read as a reference with empty digits.
TEST(Unescape, NonDecimalReferenceIsAConversionError) {
  struct Bad {
    const char* escaped;
    const char* message;
  };
  for (const Bad& bad : {Bad{"&#x41;", "'x41' is not a valid integer value"},
                         Bad{"&#$41;", "'$41' is not a valid integer value"},
                         Bad{"&#12 x;", "'12 x' is not a valid integer value"},
                         Bad{"&#4294967361;", "'4294967361' is not a valid integer value"},
                         Bad{"&#;;", "'' is not a valid integer value"}}) {
    try {
      UnescapeXMLText(bad.escaped);
      // This line is reached only if no exception was thrown.
      ADD_FAILURE() << bad.escaped;
    } catch (const TfrxXMLConvertError& e) {
      EXPECT_STREQ(e.what(), bad.message);
    }
  }
}

TEST(Unescape, NeverReadsPastTheValue) {
  // The ';' that follows the value in memory must not complete the reference.
  std::string backing = "&#65;";
  // The views stop before the ';' that still sits in the backing string. Unescaping must bound its
  // reads by the view length, or the reference would complete.
  EXPECT_EQ(UnescapeXMLText(std::string_view(backing).substr(0, 4)), "&#65");
  std::string quot = "&quot;";
  EXPECT_EQ(UnescapeXMLText(std::string_view(quot).substr(0, 5)), "&quot");
}

// ---- attributes ----

struct PropReadCase {
  const char* text;
  const char* name;
  const char* value;
};

class PropRead : public ::testing::TestWithParam<PropReadCase> {};

// Prop parses the raw Text. The name matches without regard to case, only at the start or after a
// space, and only when "=\"" follows at once. The value runs to the next quote and is unescaped.
TEST_P(PropRead, Finds) {
  TfrxXMLItem item;
  item.Text = GetParam().text;
  EXPECT_EQ(item.Prop(GetParam().name), GetParam().value);
}

// A missing closing quote, or spaces around '=', yields an empty result, the same as an absent
// attribute.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropRead,
    ::testing::Values(PropReadCase{"Left=\"1\"", "left", "1"},
                      PropReadCase{"Name=\"Memo1\" Left=\"10\" Top=\"20\"", "TOP", "20"},
                      PropReadCase{"xLeft=\"2\" Left=\"1\"", "Left", "1"},  // only at a start or after a space
                      PropReadCase{" Left=\"1\"", "Left", "1"},
                      PropReadCase{"Left=\"1\"", "Top", ""}, PropReadCase{"Left=\"\"", "Left", ""},
                      PropReadCase{"Left=\"1", "Left", ""},  // no closing quote
                      PropReadCase{"Left = \"1\"", "Left", ""},
                      PropReadCase{"Text=\"a&#34;b&#13;&#10;c\"", "Text", "a\"b\r\nc"}));

struct PropWriteCase {
  const char* before;
  const char* name;
  const char* value;
  const char* after;
};

class PropWrite : public ::testing::TestWithParam<PropWriteCase> {};

// SetProp rewrites Text directly. An existing attribute is replaced where it stands, taking the
// spelling of the new name. A new one is appended after a single space.
TEST_P(PropWrite, UpdatesInPlaceOrAppends) {
  TfrxXMLItem item;
  item.Text = GetParam().before;
  item.SetProp(GetParam().name, GetParam().value);
  EXPECT_EQ(item.Text, GetParam().after);
}

// A trailing space is reused rather than doubled. An unterminated value is replaced up to the end
// of Text. The value written is escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropWrite,
    ::testing::Values(PropWriteCase{"", "Left", "1", "Left=\"1\""},
                      PropWriteCase{"Name=\"Memo1\"", "Left", "1", "Name=\"Memo1\" Left=\"1\""},
                      PropWriteCase{"Name=\"Memo1\" ", "Left", "1", "Name=\"Memo1\" Left=\"1\""},
                      PropWriteCase{"Name=\"Memo1\" Left=\"10\" Top=\"20\"", "left", "5",
                                    "Name=\"Memo1\" left=\"5\" Top=\"20\""},
                      PropWriteCase{"Left=\"10\" Top=\"20\"", "Left", "", "Left=\"\" Top=\"20\""},
                      PropWriteCase{"Top=\"20\" Left=\"10", "Left", "3", "Top=\"20\" Left=\"3\""},
                      PropWriteCase{"Text=\"\"", "Text", "\"Wz\" & co", "Text=\"&#34;Wz&#34; &#38; co\""}));

// ---- writing ----

struct WriteCase {
  const char* name;
  std::function<void(TfrxXMLItem&)> build;
  std::string indented;
  std::string oneLine;
};

class Write : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Write, Bytes) {
  // Each tree is built twice, once per mode. Indented output puts CRLF after the declaration and
  // after each tag and indents by two spaces per level. One-line output has no line breaks at all,
  // not even at the end.
  for (bool indented : {true, false}) {
    TfrxXMLDocument doc;
    doc.Indented = indented;
    GetParam().build(*doc.Root());
    EXPECT_EQ(Save(doc), indented ? GetParam().indented : GetParam().oneLine) << (indented ? "indented" : "one line");
  }
}

// Childless items are written as self-closing tags. Pageable items get ld="0" after their
// attributes, with one space before it whether Text ends in a space or not. A leading space in
// Text is not doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, Write,
    ::testing::Values(
        WriteCase{"Empty", [](TfrxXMLItem& r) { r.Name = "Name"; }, kDecl + "\r\n<Name/>\r\n", kDecl + "<Name/>"},
        WriteCase{"Attributes",
                  [](TfrxXMLItem& r) {
                    r.Name = "Name";
                    r.Text = "a=\"1\"";
                  },
                  kDecl + "\r\n<Name a=\"1\"/>\r\n", kDecl + "<Name a=\"1\"/>"},
        WriteCase{"LeadingSpaceIsNotDoubled",
                  [](TfrxXMLItem& r) {
                    r.Name = "Name";
                    r.Text = " a=\"1\"";
                  },
                  kDecl + "\r\n<Name a=\"1\"/>\r\n", kDecl + "<Name a=\"1\"/>"},
        WriteCase{"Nested",
                  [](TfrxXMLItem& r) {
                    r.Name = "TfrxReport";
                    r.Text = "Version=\"4.0\"";
                    TfrxXMLItem* page = r.Add();
                    page->Name = "TfrxReportPage";
                    page->Text = "Name=\"Page1\"";
                    TfrxXMLItem* band = page->Add();
                    band->Name = "TfrxMasterData";
                    band->Text = "Name=\"MasterData1\"";
                    band->Add()->Name = "TfrxMemoView";
                    page->Add()->Name = "TfrxPageFooter";
                  },
                  kDecl + "\r\n<TfrxReport Version=\"4.0\">\r\n  <TfrxReportPage Name=\"Page1\">\r\n"
                          "    <TfrxMasterData Name=\"MasterData1\">\r\n      <TfrxMemoView/>\r\n"
                          "    </TfrxMasterData>\r\n    <TfrxPageFooter/>\r\n  </TfrxReportPage>\r\n</TfrxReport>\r\n",
                  kDecl + "<TfrxReport Version=\"4.0\"><TfrxReportPage Name=\"Page1\"><TfrxMasterData "
                          "Name=\"MasterData1\"><TfrxMemoView/></TfrxMasterData><TfrxPageFooter/>"
                          "</TfrxReportPage></TfrxReport>"},
        WriteCase{"PagingMarker",
                  [](TfrxXMLItem& r) {
                    r.Name = "preparedreport";
                    TfrxXMLItem* a = r.Add();
                    a->Name = "page0";
                    a->Pageable = true;
                    a->Add()->Name = "b1";
                    TfrxXMLItem* b = r.Add();
                    b->Name = "page1";
                    b->Text = "x=\"1\"";
                    b->Pageable = true;
                    TfrxXMLItem* c = r.Add();
                    c->Name = "page2";
                    c->Text = "x=\"1\" ";
                    c->Pageable = true;
                  },
                  kDecl + "\r\n<preparedreport>\r\n  <page0 ld=\"0\">\r\n    <b1/>\r\n  </page0>\r\n"
                          "  <page1 x=\"1\" ld=\"0\"/>\r\n  <page2 x=\"1\" ld=\"0\"/>\r\n</preparedreport>\r\n",
                  kDecl + "<preparedreport><page0 ld=\"0\"><b1/></page0><page1 x=\"1\" ld=\"0\"/>"
                          "<page2 x=\"1\" ld=\"0\"/></preparedreport>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- reading ----

struct ReadCase {
  const char* name;
  std::string input;
  std::string tree;  // Dump of Root, or "error" for "Invalid file format"
};

class Read : public ::testing::TestWithParam<ReadCase> {};

// A case expected to fail must throw with exactly "Invalid file format". The failure message
// prints the offset and the partly read tree to help diagnosis.
TEST_P(Read, Tree) {
  TfrxXMLDocument doc;
  try {
    Load(doc, GetParam().input);
    EXPECT_EQ(Dump(*doc.Root()), GetParam().tree);
  } catch (const TfrxInvalidXMLException& e) {
    EXPECT_STREQ(e.what(), "Invalid file format");
    EXPECT_EQ("error", GetParam().tree) << "error at " << e.Offset() << ", tree " << Dump(*doc.Root());
  }
}

// Attribute text is kept raw. A single space before '>' is dropped, but a space before "/>" stays.
// Closing tags match without regard to case. Unclosed elements close at the end of input. A '>'
// inside a value ends the tag, while a '<' inside a tag is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, Read,
    ::testing::Values(
        ReadCase{"EmptyElement", kDecl + "<a/>", "a"},
        ReadCase{"EmptyElementWithSpace", kDecl + "<a />", "a"},
        ReadCase{"EmptyElementWithAttributes", kDecl + "<a x=\"1\"/>", "a[x=\"1\"]"},
        ReadCase{"SpaceBeforeSlashStays", kDecl + "<a x=\"1\" />", "a[x=\"1\" ]"},
        ReadCase{"OneTrailingSpaceDropped", kDecl + "<a x=\"1\"  ></a>", "a[x=\"1\" ]"},
        ReadCase{"Children", kDecl + "\r\n<a>\r\n  <b y=\"2\"/>\r\n  <c><d/></c>\r\n</a>\r\n", "a{b[y=\"2\"],c{d}}"},
        ReadCase{"ClosingTagCaseInsensitive", kDecl + "<Page><Band></BAND></page>", "Page{Band}"},
        ReadCase{"MismatchedClosingTag", kDecl + "<a></b>", "error"},
        ReadCase{"TruncatedDocumentLoads", kDecl + "<a><b><c/>", "a{b{c}}"},
        ReadCase{"TruncatedInsideTag", kDecl + "<a><b x=\"1", "error"},
        ReadCase{"LessThanInsideTag", kDecl + "<a x=\"<\"/>", "error"},
        ReadCase{"GreaterThanInValueEndsTag", kDecl + "<a x=\">\"/>", "a[x=\"]"},
        ReadCase{"NoDeclaration", "<a/>", "error"},
        ReadCase{"EmptyInput", "", "error"},
        ReadCase{"CommentsSkipped", "<!-- x -->" + kDecl + "<!-- x --><a><!-- <b/> --><c/><!---->  </a><!-- y -->",
                 "a{c}"},
        ReadCase{"CommentWithGreaterThan", kDecl + "<a><!-- 1 > 0 --><c/></a>", "a{c}"},
        ReadCase{"ThreeDashesDoNotEndAComment", kDecl + "<a><!-- x ---><b/> --><c/></a>", "a{c}"},
        ReadCase{"InputEndsInsideComment", kDecl + "<a><b/><!-- <c/>", "a{b}"},
        ReadCase{"TextBetweenTagsSkipped", kDecl + "<a>Zamówienie nr 7<b/>koniec</a>", "a{b}"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" + kDecl + "<a/>", "a"},
        ReadCase{"TabIsNotASeparator", kDecl + "<a\tx=\"1\"/>", "a\tx=\"1\""},
        ReadCase{"AttributeTextKeptRaw", kDecl + "<m Text=\"a&#34;b\"  Left=\"1\"/>", "m[Text=\"a&#34;b\"  Left=\"1\"]"},
        ReadCase{"MarkerRemovedWithoutPartialLoading",
                 kDecl + "<r><page0 ld=\"0\"><b/></page0><page1 x=\"1\" LD=\"0\"><b/></page1><p ld=\"0\"/></r>",
                 "r{page0{b},page1[x=\"1\"]{b},p}"},
        ReadCase{"NothingAfterTheDocumentElementIsRead", kDecl + "<a/><b></c>", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// After an error, the elements read before it stay in the tree. The reported offset points just
// past the offending closing tag.
TEST(Read, ErrorKeepsWhatWasReadAndGivesTheOffset) {
  TfrxXMLDocument doc;
  std::string input = kDecl + "<a><b/><c x=\"1\"></d></c></a>";
  try {
    Load(doc, input);
    FAIL() << "loaded";
  } catch (const TfrxInvalidXMLException& e) {
    // The offset counts from the start of the input, declaration included.
    EXPECT_EQ(e.Offset(), static_cast<int64_t>(input.find("</d>") + 4));
  }
  EXPECT_EQ(Dump(*doc.Root()), "a{b,c[x=\"1\"]}");
}

struct LegacyCase {
  std::string declaration;
  bool legacy;
};

class Legacy : public ::testing::TestWithParam<LegacyCase> {};

// LegacyText is preset to the opposite of the expected value, so the test proves loading assigns
// it rather than leaving it as it was.
TEST_P(Legacy, FromDeclaration) {
  TfrxXMLDocument doc;
  doc.LegacyText = !GetParam().legacy;
  Load(doc, GetParam().declaration + "<a/>");
  EXPECT_EQ(doc.LegacyText, GetParam().legacy);
}

// Only the plain version 1.0 declarations shown here give true. An added standalone attribute,
// version 1.1 or a missing version gives false.
INSTANTIATE_TEST_SUITE_P(Cases, Legacy,
                         ::testing::Values(LegacyCase{kDecl, true},
                                           LegacyCase{"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>", false},
                                           LegacyCase{"<?xml version=\"1.1\" encoding=\"utf-8\"?>", false},
                                           LegacyCase{"<?xml encoding=\"utf-8\"?>", false},
                                           LegacyCase{"<?xml version='1.0'?>", true}));

TEST(Read, TagsAndCommentsAcrossBlockBoundaries) {
  // Shift the document by every offset around a block edge so that '<', "!--", the
  // comment's end and long attribute texts each fall on the boundary.
  std::string longValue(3 * TfrxXMLReader::kBlockSize + 17, 'z');
  // Every shift in this range moves the comment, the comment's end and the long value across a
  // block edge. The value alone spans more than three blocks.
  for (int shift = TfrxXMLReader::kBlockSize - 60; shift <= TfrxXMLReader::kBlockSize + 4; ++shift) {
    std::string input = kDecl + std::string(static_cast<size_t>(shift), ' ') +
                        "<r><!-- kom--entarz --><a v=\"" + longValue + "\"/><b/></r>";
    TfrxXMLDocument doc;
    Load(doc, input);
    ASSERT_EQ(doc.Root()->Count(), 2) << shift;
    EXPECT_EQ(doc.Root()->Items(0)->Prop("v"), longValue);
    EXPECT_EQ(doc.Root()->Items(1)->Name, "b");
  }
}

TEST(Read, StreamLeftJustAfterTheDocumentElement) {
  std::string document = kDecl + "<a><b/></a>";
  // Loading starts from position 2. The reader reads in blocks, yet it must leave the position
  // exactly after "</a>" rather than at the end of what it buffered.
  auto m = StreamOf("xx" + document + "TRAILER" + std::string(5000, '.'));
  m->SetPosition(2);
  TfrxXMLDocument doc;
  doc.LoadFromStream(*m);
  EXPECT_EQ(m->Position(), static_cast<int64_t>(2 + document.size()));
}

TEST(Read, DeepNestingNeedsNoStack) {
  // No element is closed in the input, so parsing and writing 200000 levels must not recurse once
  // per level.
  const int depth = 200000;
  std::string input = kDecl;
  for (int i = 0; i < depth; ++i) input += "<d>";
  TfrxXMLDocument doc;
  Load(doc, input);  // truncated: every element closes at the end of input
  int levels = 0;
  for (TfrxXMLItem* item = doc.Root(); item->Count() > 0; item = item->Items(0)) ++levels;
  // The first <d> is the root itself, so depth 200000 gives 199999 levels of children below it.
  EXPECT_EQ(levels, depth - 1);
  std::string written = Save(doc);
  // Inner elements are written as "<d>" and "</d>", and the innermost as "<d/>". For depth 2 this
  // gives "<d><d/></d>": 3 + 4 + 4 = 11 characters. The count includes no line breaks, so it
  // relies on Indented being off by default.
  EXPECT_EQ(written.size(), kDecl.size() + depth * 3 + (depth - 1) * 4 + 4 - 3);
}

// ---- round trips ----

TEST(RoundTrip, SameBytesIndentedAndOnOneLine) {
  for (bool indented : {true, false}) {
    TfrxXMLDocument doc;
    doc.Indented = indented;
    FillDeliveryNote(*doc.Root(), 40);
    // Making page 5 pageable puts an ld marker in the output. Loading with partial reading then
    // leaves that page in the source, and saving must copy it back unchanged.
    doc.Root()->Items(5)->Pageable = true;
    std::string first = Save(doc);
    TfrxXMLDocument again;
    again.Indented = indented;
    auto m = StreamOf(first);
    again.LoadFromStream(*m, true);
    EXPECT_EQ(Save(again), first) << indented;
    // Page 1, band 0 shows that escaped quotes, CR, LF and ampersands read back as the original
    // text.
    EXPECT_EQ(again.Root()->Items(1)->Items(0)->Items(0)->Prop("x"), "Pozycja 1/0: śruby M8 \"ocynk\"\r\n& nakrętki");
  }
}

TEST(RoundTrip, FilesAndAMissingFile) {
  TempFolder folder;
  std::string path = folder.path() + "/faktura.fr3";
  TfrxXMLDocument doc;
  doc.Indented = true;
  FillDeliveryNote(*doc.Root(), 2);
  doc.SaveToFile(path);
  TfrxXMLDocument back;
  back.Indented = true;
  back.LoadFromFile(path);
  EXPECT_EQ(Save(back), Save(doc));
  // A missing file throws EFOpenError.
  EXPECT_THROW(back.LoadFromFile(folder.path() + "/brak.fr3"), EFOpenError);
}

// ---- ownership ----

TEST(Item, ChildListOperations) {
  TfrxXMLItem root;
  TfrxXMLItem* a = root.Add();
  a->Name = "Dane";
  TfrxXMLItem* b = root.Add();
  b->Name = "Seria";
  // Find compares names without regard to case and returns -1 when nothing matches. FindItem
  // instead appends a new child with the asked name, which is why Count becomes 3.
  EXPECT_EQ(root.Find("dane"), 0);
  EXPECT_EQ(root.Find("Sumy"), -1);
  EXPECT_EQ(root.FindItem("SERIA"), b);
  TfrxXMLItem* c = root.FindItem("Sumy");
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(c->Name, "Sumy");
  EXPECT_EQ(root.IndexOf(c), 2);

  // InsertItem takes ownership of a heap item and sets its parent.
  auto* loose = new TfrxXMLItem;
  loose->Name = "Nowa";
  root.InsertItem(1, loose);
  EXPECT_EQ(Dump(root), "{Dane,Nowa,Seria,Sumy}");
  EXPECT_EQ(loose->Parent(), &root);

  // AddItem detaches c from its old parent before appending it.
  a->AddItem(c);  // moves
  EXPECT_EQ(Dump(root), "{Dane{Sumy},Nowa,Seria}");
  EXPECT_EQ(c->Parent(), a);

  // Deleting a child removes it from its parent's list, so no dangling entry is left behind.
  delete loose;  // leaves its parent's list
  EXPECT_EQ(Dump(root), "{Dane{Sumy},Seria}");
  EXPECT_EQ(root.Count(), 2);

  // Adding an item into itself or into one of its descendants throws and leaves the tree
  // unchanged.
  EXPECT_THROW(c->AddItem(a), std::invalid_argument);  // an ancestor into its descendant
  EXPECT_THROW(a->AddItem(a), std::invalid_argument);
  EXPECT_EQ(Dump(root), "{Dane{Sumy},Seria}");
}

// The list grows in steps; children added, inserted and deleted across several of them
// keep the order a plain list of the same operations has.
TEST(Item, LongChildListsKeepTheirOrder) {
  TfrxXMLItem root;
  std::vector<std::string> expected;
  auto add = [&](const std::string& name) {
    root.Add()->Name = name;
    expected.push_back(name);
  };
  auto insert = [&](int index, const std::string& name) {
    auto* item = new TfrxXMLItem;
    item->Name = name;
    root.InsertItem(index, item);
    expected.insert(expected.begin() + index, name);
  };
  // 20 additions, 2 insertions and 20 more additions give 42 children. Three deletions then leave
  // 39.
  for (int i = 0; i < 20; ++i) add("a" + std::to_string(i));
  insert(0, "first");
  insert(7, "middle");
  for (int i = 0; i < 20; ++i) add("b" + std::to_string(i));
  delete root.Items(3);
  expected.erase(expected.begin() + 3);
  delete root.Items(0);
  expected.erase(expected.begin());
  delete root.Items(root.Count() - 1);
  expected.pop_back();

  ASSERT_EQ(root.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < root.Count(); ++i) {
    EXPECT_EQ(root.Items(i)->Name, expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(root.Items(i)->Parent(), &root);
    EXPECT_EQ(root.IndexOf(root.Items(i)), i);
  }
  // "middle" was inserted at index 7, and the deletions at indexes 3 and 0 move it down to 5.
  EXPECT_EQ(root.Find("middle"), 5);
  // Out-of-range indexes throw rather than reading past the list.
  EXPECT_THROW(root.Items(-1), std::out_of_range);
  EXPECT_THROW(root.Items(root.Count()), std::out_of_range);

  // A child moved to another item leaves this list; the rest go with Clear.
  TfrxXMLItem other;
  other.AddItem(root.Items(0));
  EXPECT_EQ(other.Items(0)->Name, expected[0]);
  EXPECT_EQ(root.Count(), static_cast<int>(expected.size()) - 1);
  EXPECT_EQ(root.Items(0)->Name, expected[1]);
  // Clear deletes the remaining children, after which even index 0 is out of range.
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
  EXPECT_THROW(root.Items(0), std::out_of_range);
}

// Clearing a non-pageable item leaves it resident. A cleared pageable item is treated as paged
// out, and paging it in later gives no children.
TEST(Item, ClearMakesPageableItemsNonResident) {
  TfrxXMLItem page;
  page.Add();
  page.Clear();
  EXPECT_TRUE(page.Resident);
  page.Pageable = true;
  page.Add();
  page.Clear();
  EXPECT_EQ(page.Count(), 0);
  EXPECT_FALSE(page.Resident);
}

// ---- paging ----

class Paging : public ::testing::Test {
 protected:
  TempFolder folder;
  TfrxXMLDocument doc;

  // TempDir points into the fixture's folder, so any temporary store lands where FileCount can see
  // it. Pages 2 to 4 are pageable.
  void SetUp() override {
    doc.TempDir = folder.path();
    FillDeliveryNote(*doc.Root(), 5);
    for (int i = 2; i < 5; ++i) doc.Root()->Items(i)->Pageable = true;
  }
};

TEST_F(Paging, PageOutSavePageIn) {
  TfrxXMLItem* page = doc.Root()->Items(3);
  std::string before = Dump(*page);
  std::string saved = Save(doc);

  // Paging out moves the children to a store whose name starts with "fr" inside TempDir.
  doc.PageOutItem(page);
  EXPECT_EQ(page->Count(), 0);
  EXPECT_FALSE(page->Resident);
  ASSERT_NE(doc.TempFileName(), "");
  EXPECT_EQ(fs::path(doc.TempFileName()).parent_path(), fs::path(folder.path()));
  EXPECT_EQ(fs::path(doc.TempFileName()).filename().string().rfind("fr", 0), 0u);

  // Saving brings the page's subtree back from the store to write it, then leaves the page
  // non-resident again.
  EXPECT_EQ(Save(doc), saved);  // the whole subtree is still written
  EXPECT_EQ(page->Count(), 0);  // and paged out again afterwards
  EXPECT_FALSE(page->Resident);

  doc.PageInItem(page);
  EXPECT_TRUE(page->Resident);
  EXPECT_EQ(Dump(*page), before);
}

TEST_F(Paging, OnlyPageableResidentItemsMove) {
  // A non-pageable item is ignored, and no store is created for it.
  doc.PageOutItem(doc.Root()->Items(0));  // not pageable
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 3);
  EXPECT_EQ(doc.TempFileName(), "");
  TfrxXMLItem* page = doc.Root()->Items(2);
  doc.PageOutItem(page);
  // Repeated calls change nothing: the store does not grow and the children are not doubled.
  doc.PageOutItem(page);  // already out: nothing appended
  int64_t size = fs::file_size(doc.TempFileName());
  doc.PageInItem(page);
  doc.PageInItem(page);   // already in: children not doubled
  EXPECT_EQ(page->Count(), 3);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(doc.TempFileName())), size);
}

TEST_F(Paging, PageInKeepsTheTextInMemory) {
  TfrxXMLItem* page = doc.Root()->Items(4);
  page->Text = "stary=\"1\"";
  // Only children are stored. Text changed while the page is out is kept through PageInItem.
  doc.PageOutItem(page);
  page->SetProp("nowy", "2");
  doc.PageInItem(page);
  EXPECT_EQ(page->Text, "stary=\"1\" nowy=\"2\"");
  EXPECT_EQ(page->Count(), 3);
}

// Several pages share one store, and paging them in uses each page's own place in it, whatever the
// order.
TEST_F(Paging, ManyItemsShareOneStore) {
  std::vector<std::string> before;
  for (int i = 2; i < 5; ++i) before.push_back(Dump(*doc.Root()->Items(i)));
  for (int i = 2; i < 5; ++i) doc.PageOutItem(doc.Root()->Items(i));
  for (int i = 4; i >= 2; --i) doc.PageInItem(doc.Root()->Items(i));
  for (int i = 2; i < 5; ++i) EXPECT_EQ(Dump(*doc.Root()->Items(i)), before[static_cast<size_t>(i - 2)]);
  // Out again after having been in: a second copy is appended and used.
  doc.Root()->Items(2)->Items(0)->Name = "zmieniony";
  // A second page-out appends a new copy and the page now refers to it, so the rename survives.
  doc.PageOutItem(doc.Root()->Items(2));
  doc.PageInItem(doc.Root()->Items(2));
  EXPECT_EQ(doc.Root()->Items(2)->Items(0)->Name, "zmieniony");
}

TEST_F(Paging, TemporaryFileDeletedOnClearReloadAndDestruction) {
  doc.PageOutItem(doc.Root()->Items(2));
  EXPECT_EQ(folder.FileCount(), 1u);
  // The store is deleted by Clear, by a new load, and by the document's destructor.
  doc.Clear();
  EXPECT_EQ(folder.FileCount(), 0u);
  EXPECT_EQ(doc.Root()->Count(), 0);

  FillDeliveryNote(*doc.Root(), 3);
  doc.Root()->Items(2)->Pageable = true;
  doc.PageOutItem(doc.Root()->Items(2));
  EXPECT_EQ(folder.FileCount(), 1u);
  Load(doc, kDecl + "<a/>");
  EXPECT_EQ(folder.FileCount(), 0u);

  {
    TfrxXMLDocument other;
    other.TempDir = folder.path();
    FillDeliveryNote(*other.Root(), 3);
    other.Root()->Items(2)->Pageable = true;
    other.PageOutItem(other.Root()->Items(2));
    EXPECT_EQ(folder.FileCount(), 1u);
  }
  EXPECT_EQ(folder.FileCount(), 0u);
}

TEST_F(Paging, MissingTempDirFallsBackToTheSystemFolder) {
  // A TempDir that does not exist makes the store fall back to SystemTempFolder, and Clear still
  // deletes it there.
  doc.TempDir = folder.path() + "/nie-ma";
  doc.PageOutItem(doc.Root()->Items(2));
  EXPECT_EQ(fs::path(doc.TempFileName()).parent_path(), fs::path(SystemTempFolder()));
  std::string name = doc.TempFileName();
  doc.Clear();
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(Paging, ClearedBeforeBeingStoredComesBackEmpty) {
  TfrxXMLItem* page = doc.Root()->Items(2);
  // The page is non-resident without anything stored for it. Once some store exists, paging it in
  // gives an empty, resident page.
  page->Clear();  // never paged out: nothing stored for it
  EXPECT_FALSE(page->Resident);
  doc.PageOutItem(doc.Root()->Items(3));  // a store now exists
  doc.PageInItem(page);
  EXPECT_TRUE(page->Resident);
  EXPECT_EQ(page->Count(), 0);
}

// Members are destroyed in reverse order, so doc goes before source, which it reads subtrees from
// on PageInItem, and before folder.
class PartialLoading : public ::testing::Test {
 protected:
  TempFolder folder;
  TMemoryStream source;
  std::string bytes;
  TfrxXMLDocument doc;

  // Pages 2 to 5 carry ld markers in the saved bytes. Loading with partial reading leaves their
  // subtrees unread in source.
  void SetUp() override {
    TfrxXMLDocument writer;
    writer.Indented = true;
    FillDeliveryNote(*writer.Root(), 6);
    for (int i = 2; i < 6; ++i) writer.Root()->Items(i)->Pageable = true;
    writer.Root()->Items(5)->Text = "n=\"5\"";
    bytes = Save(writer);
    source.WriteString(bytes);
    source.SetPosition(0);
    doc.TempDir = folder.path();
    doc.Indented = true;
    doc.LoadFromStream(source, true);
  }
};

TEST_F(PartialLoading, MarkedSubtreesStayInTheSource) {
  TfrxXMLItem* root = doc.Root();
  ASSERT_EQ(root->Count(), 6);
  EXPECT_EQ(root->Items(1)->Count(), 3);
  for (int i = 2; i < 6; ++i) {
    TfrxXMLItem* page = root->Items(i);
    EXPECT_TRUE(page->Pageable);
    EXPECT_FALSE(page->Resident);
    EXPECT_EQ(page->Count(), 0);
    // The offset is just after the previous tag: the page's own tag follows.
    EXPECT_EQ(bytes.find('<', static_cast<size_t>(page->StoreOffset)), bytes.find("<page0", static_cast<size_t>(page->StoreOffset)));
  }
  // The ld marker is stripped from Text, while page 5's own attribute stays.
  EXPECT_EQ(root->Items(2)->Text, "");
  EXPECT_EQ(root->Items(5)->Text, "n=\"5\"");
  EXPECT_EQ(doc.TempFileName(), "");
}

TEST_F(PartialLoading, PageInFromTheSourceAndSaveAgain) {
  doc.PageInItem(doc.Root()->Items(3));
  EXPECT_EQ(doc.Root()->Items(3)->Count(), 3);
  EXPECT_EQ(doc.Root()->Items(3)->Items(2)->Items(0)->Prop("x"),
            "Pozycja 3/2: śruby M8 \"ocynk\"\r\n& nakrętki");
  // Pages still in the source are copied from it when saving, so the output equals the bytes that
  // were loaded.
  EXPECT_EQ(Save(doc), bytes);
}

TEST_F(PartialLoading, SourceAndTemporaryStoreTogether) {
  TfrxXMLItem* in = doc.Root()->Items(2);
  doc.PageInItem(in);
  in->Items(0)->Name = "b9";
  // Once read, the page is stored in a temporary file, while the other pages still come from the
  // source.
  doc.PageOutItem(in);  // goes to a temporary file; the others stay in the source
  ASSERT_NE(doc.TempFileName(), "");
  doc.PageInItem(doc.Root()->Items(4));
  EXPECT_EQ(doc.Root()->Items(4)->Items(0)->Name, "b1");
  doc.PageInItem(in);
  EXPECT_EQ(in->Items(0)->Name, "b9");
}

TEST_F(PartialLoading, AChangedSourceIsReportedNotMisread) {
  TfrxXMLItem* page = doc.Root()->Items(3);
  int64_t offset = page->StoreOffset;
  // The source is replaced so that a different tag now sits at the page's offset. PageInItem
  // throws and the page stays non-resident.
  source.SetSize(0);
  source.WriteString(std::string(static_cast<size_t>(offset), ' ') + "<inny/>");
  EXPECT_THROW(doc.PageInItem(page), TfrxInvalidXMLException);
  EXPECT_FALSE(page->Resident);
}

TEST(PartialLoad, NestedMarkersAreRemovedOnPageIn) {
  TfrxXMLDocument doc;
  std::string input = kDecl + "<r><p ld=\"0\"><q ld=\"0\"><b/></q></p><p2 ld=\"0\"/></r>";
  auto m = StreamOf(input);
  // Only top-level marked subtrees are left unread. On page-in, the nested marker on q is
  // stripped, and q is read with its children.
  doc.LoadFromStream(*m, true);
  EXPECT_EQ(Dump(*doc.Root()), "r{p*,p2*}");
  doc.PageInItem(doc.Root()->Items(0));
  EXPECT_EQ(Dump(*doc.Root()), "r{p{q{b}},p2*}");
  doc.PageInItem(doc.Root()->Items(1));
  EXPECT_EQ(Dump(*doc.Root()), "r{p{q{b}},p2}");
}

// Subtrees left in the source are still scanned at load, so a mismatched tag or a '<' in a value
// fails the load itself.
TEST(PartialLoad, SyntaxInsideSkippedSubtreesIsStillChecked) {
  for (const std::string& body : {std::string("<r><p ld=\"0\"><a></b></p></r>"), std::string("<r><p ld=\"0\"><a x=\"<\"/></p></r>")}) {
    TfrxXMLDocument doc;
    auto m = StreamOf(kDecl + body);
    EXPECT_THROW(doc.LoadFromStream(*m, true), TfrxInvalidXMLException) << body;
  }
}

// ---- variants ----

struct VariantCase {
  const char* name;
  Variant value;
  std::string text;
};

class VariantText : public ::testing::TestWithParam<VariantCase> {};

// Integers use plain decimal text. Floats use up to 15 significant digits, with a whole value like
// 2.0 written without a fraction, and an E exponent for very large or small values. Booleans
// become 1 and 0, strings are escaped, and empty or null values give empty text.
TEST_P(VariantText, Renders) { EXPECT_EQ(VariantToXMLText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, VariantText,
    ::testing::Values(VariantCase{"Integer", Variant(int32_t{-42}), "-42"},
                      VariantCase{"Smallint", Variant(int16_t{7}), "7"},
                      VariantCase{"Byte", Variant(uint8_t{255}), "255"},
                      VariantCase{"Int64", Variant(int64_t{9000000000}), "9000000000"},
                      VariantCase{"Double", Variant(37.7953), "37.7953"},
                      VariantCase{"Whole", Variant(2.0), "2"},
                      VariantCase{"Large", Variant(1e20), "1E20"},
                      VariantCase{"Small", Variant(0.00001), "1E-5"},
                      VariantCase{"Fifteen", Variant(1.0 / 3.0), "0.333333333333333"},
                      VariantCase{"Currency", Variant::Currency(12.5), "12.5"},
                      VariantCase{"String", Variant("Dostawa \"pilna\""), "Dostawa &#34;pilna&#34;"},
                      VariantCase{"Wide", Variant(u"a<b"), "a&#60;b"},
                      VariantCase{"True", Variant(true), "1"}, VariantCase{"False", Variant(false), "0"},
                      VariantCase{"Empty", Variant(), ""}, VariantCase{"Null", Variant::Null(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected text holds only while the process runs in the "C" locale; a test that changed the
// locale would change these results.
TEST(VariantText, DateIsTheLocaleDateText) {
  // In the "C" locale the date text is mm/dd/yy.
  EXPECT_EQ(VariantToXMLText(Variant::Date(46366.75)), "12/10/26");
  EXPECT_EQ(VariantToXMLText(Variant::Date(2.0)), "01/01/00");
}

}  // namespace
