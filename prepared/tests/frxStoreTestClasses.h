/*
 * Defines report classes that are registered with the class system, so the store can create them
 * by name and round-trip them through XML, plus an engine whose state the test sets directly. The
 * sheet keeps its Width and Height derived from its paper dimensions. The text view clears the
 * stored-in-full flag so that its own WriteDifferences output is written. The box leaves its style
 * flags as the base sets them. Each StaticClassInfo builds its published property list once, the
 * macros near the end register all four classes, and the engine returns plain fields or defers
 * RunReport to an optional callback.
 */
#pragma once
// Small report classes and an engine stand-in for the store's tests: a sheet (a page
// with paper and margins), a strip that holds views, a text view that writes its own
// differences and a box view stored in full.

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassView.h"
#include "report/frxXMLSerializer.h"

class TfrxStoreSheet : public TfrxComponent {
 public:
  // Calling Resize here makes a new sheet's Width and Height match the default 210 by 297 paper
  // before any setter runs.
  explicit TfrxStoreSheet(TfrxComponent* owner) : TfrxComponent(owner) { Resize(); }
  TFRX_PERSISTENT_CLASS
  bool IsPageObject() const override { return true; }

  double PaperWidth() const { return paperWidth_; }
  // Only the two paper setters call Resize; changing the margins or PaperSize leaves Width and
  // Height unchanged.
  void SetPaperWidth(double v) { paperWidth_ = v; Resize(); }
  double PaperHeight() const { return paperHeight_; }
  void SetPaperHeight(double v) { paperHeight_ = v; Resize(); }
  int32_t PaperSize() const { return paperSize_; }
  void SetPaperSize(int32_t v) { paperSize_ = v; }
  double LeftMargin() const { return left_; }
  void SetLeftMargin(double v) { left_ = v; }
  double TopMargin() const { return top_; }
  void SetTopMargin(double v) { top_ = v; }
  double RightMargin() const { return right_; }
  void SetRightMargin(double v) { right_ = v; }
  double BottomMargin() const { return bottom_; }
  void SetBottomMargin(double v) { bottom_ = v; }
  bool MirrorMargins() const { return mirror_; }
  void SetMirrorMargins(bool v) { mirror_ = v; }
  // A child element of its own ("Notes"), written when there are notes.
  const std::string& Notes() const { return notes_; }
  void SetNotes(std::string v) { notes_ = std::move(v); }
  // The reader lambda restores notes_ from the element's "text" attribute, and the writer stores
  // it there. The last argument is nullopt for empty notes and 0 otherwise, which is how an empty
  // sheet skips the element.
  void DefineProperties(TfrxFiler& filer) override {
    filer.DefineElement(
        "Notes", "", [this](const TfrxXMLItem& element, int) { notes_ = element.Prop("text"); },
        [this](TfrxXMLItem& element) { element.SetProp("text", notes_); },
        notes_.empty() ? std::nullopt : std::optional<int>(0));
  }

 private:
  // std::nearbyint rounds in the current floating-point mode, which is round-half-to-even by
  // default, so Width and Height stay whole numbers for any paper size.
  void Resize() {
    SetWidth(std::nearbyint(paperWidth_ * fr01cm));
    SetHeight(std::nearbyint(paperHeight_ * fr01cm));
  }
  double paperWidth_ = 210, paperHeight_ = 297;
  int32_t paperSize_ = 9;
  double left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
  bool mirror_ = false;
  std::string notes_;
};

// A function-local static builds the info once on first call, thread-safely. It chains to
// TfrxComponent's info, supplies a factory that takes the owner, and fills the property list in
// the last lambda.
inline const TfrxClassInfo& TfrxStoreSheet::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxStoreSheet", &TfrxComponent::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxStoreSheet(owner); }, [](TfrxClassInfo& c) {
        using S = TfrxStoreSheet;
        TfrxPublish<S> p(c);
        // Publishing through SetPaperWidth and SetPaperHeight means that loading these values also
        // runs Resize.
        p.Float("PaperWidth", &S::PaperWidth, &S::SetPaperWidth);
        p.Float("PaperHeight", &S::PaperHeight, &S::SetPaperHeight);
        p.Integer("PaperSize", &S::PaperSize, &S::SetPaperSize);
        p.Float("LeftMargin", &S::LeftMargin, &S::SetLeftMargin);
        p.Float("TopMargin", &S::TopMargin, &S::SetTopMargin);
        p.Float("RightMargin", &S::RightMargin, &S::SetRightMargin);
        p.Float("BottomMargin", &S::BottomMargin, &S::SetBottomMargin);
        p.Boolean("MirrorMargins", &S::MirrorMargins, &S::SetMirrorMargins).Default(0);
      });
  return info;
}

// A container of views, placed on a sheet like a band.
class TfrxStoreStrip : public TfrxReportComponent {
 public:
  explicit TfrxStoreStrip(TfrxComponent* owner) : TfrxReportComponent(owner) {}
  TFRX_PERSISTENT_CLASS
  void Draw(TCanvas&, double, double, double, double) override {}
};

inline const TfrxClassInfo& TfrxStoreStrip::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxStoreStrip", &TfrxReportComponent::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxStoreStrip(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxStoreStrip> p(c);
        // The strip exposes only geometry and visibility; it adds no properties of its own, and
        // Draw paints nothing.
        p.Publish("Left").Publish("Top").Publish("Width").Publish("Height").Publish("Visible");
      });
  return info;
}

// A text view: its own differences (the view's and its text as "u").
class TfrxStoreText : public TfrxView {
 public:
  explicit TfrxStoreText(TfrxComponent* owner) : TfrxView(owner) {
    // This masks out the csoStoredInFull bit and casts the result back to the enum, leaving every
    // other style flag as the base set it.
    SetStyleFlags(static_cast<TfrxComponentStyle>(StyleFlags() & ~csoStoredInFull));
  }
  TFRX_PERSISTENT_CLASS
  bool IsMemoView() const override { return true; }
  std::u16string MemoText() const override { return text; }
  void SetMemoText(const std::u16string& t) override { text = t; }
  // UTF-8, as the tests are written.
  void SetText(const std::string& t) { text = codepage::Utf8ToWide(t); }
  std::string Text() const { return codepage::WideToUtf8(text); }
  // The base output comes first, then the text is always appended as u, whatever the reference
  // holds; even empty text yields u="".
  std::string WriteDifferences(const TfrxComponent* reference) const override {
    std::string out = TfrxView::WriteDifferences(reference);
    out += " u=\"" + EscapeXMLText(codepage::WideToUtf8(text)) + "\"";
    return out;
  }
  // This public field holds the text as UTF-16; MemoText, SetMemoText, SetText and Text all read
  // or write it.
  std::u16string text;
};

inline const TfrxClassInfo& TfrxStoreText::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxStoreText", &TfrxView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxStoreText(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxStoreText> p(c);
        p.Publish("Left").Publish("Top").Publish("Width").Publish("Height").Publish("Visible");
        // Beyond the box's list, the text view also publishes its data binding and TagStr.
        p.Publish("Color").Publish("Frame").Publish("DataField").Publish("DataSetName").Publish("TagStr");
      });
  return info;
}

// A filled box: a view stored in full.
class TfrxStoreBox : public TfrxView {
 public:
  explicit TfrxStoreBox(TfrxComponent* owner) : TfrxView(owner) {}
  TFRX_PERSISTENT_CLASS
};

inline const TfrxClassInfo& TfrxStoreBox::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxStoreBox", &TfrxView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxStoreBox(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxStoreBox> p(c);
        p.Publish("Left").Publish("Top").Publish("Width").Publish("Height").Publish("Visible");
        p.Publish("Color").Publish("Frame");
      });
  return info;
}

// Registration makes each class creatable by its name string when the store reads pages back.
TFRX_REGISTER_CLASS(TfrxStoreSheet);
TFRX_REGISTER_CLASS(TfrxStoreStrip);
TFRX_REGISTER_CLASS(TfrxStoreText);
TFRX_REGISTER_CLASS(TfrxStoreBox);

// The engine as the store sees it, driven by the test.
class TfrxStoreTestEngine : public TfrxReportEngine {
 public:
  // A test may produce the pages of a run here (the report's Prepare calls it).
  bool RunReport() override { return run ? run() : true; }
  bool Running() const override { return running; }
  bool FinalPass() const override { return finalPass; }
  double CurY() const override { return curY; }
  void ClearNotifyList() override {}
  // The start date, start time and row numbers are fixed at zero. FetchAggregateValue ignores its
  // arguments and returns a default-constructed Variant.
  double StartDate() const override { return 0; }
  double StartTime() const override { return 0; }
  int TotalPages() const override { return totalPages; }
  int RowNo() const override { return 0; }
  int RowNoThrough() const override { return 0; }
  Variant FetchAggregateValue(const std::string&, const std::string&, int, const Variant&) override { return {}; }

  // When run is empty, RunReport reports success without producing any pages.
  std::function<bool()> run;
  bool running = false;
  // By default the engine reports a final pass that is not running, with curY at 0 and no total
  // pages, until the test changes these fields.
  bool finalPass = true;
  double curY = 0;
  int totalPages = 0;
};
