/*
 * Keeps a process-wide list of every live TfrxDataSet, guarded by a mutex; each dataset joins it
 * in its constructor and leaves it in its destructor, and alias lookups scan it under the lock. A
 * version counter is bumped whenever a dataset's user name is set or a dataset is destroyed, so
 * callers can tell that names may have changed since they last looked. The base dataset moves
 * through records with a record number and an end flag, hands each step to optional event
 * handlers, and only enforces the range itself when the end is a fixed count. The user dataset
 * takes its values from handlers and turns them into text with the line and value helpers.
 */
#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/CodePage.h"
#include "report/frxClassDataSet.h"
#include "report/frxRes.h"

// ---------------------------------------------------------------------------------------
// TfrxDialogComponent

TfrxDialogComponent::TfrxDialogComponent(TfrxComponent* owner) : TfrxReportComponent(owner) {
  // Clears csoCopiedToOutput and keeps every other flag the base constructor set; classes derived
  // from this one, datasets included, start with it cleared too.
  SetStyleFlags(StyleFlags() & ~csoCopiedToOutput);
}

const TfrxClassInfo& TfrxDialogComponent::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxDialogComponent", &TfrxReportComponent::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    // The designer keeps the icon's place on the page.
                                    TfrxPublish<TfrxDialogComponent> p(c);
                                    p.Publish("Left");
                                    p.Publish("Top");
                                  });
  return info;
}

// ---------------------------------------------------------------------------------------
// The application-wide dataset list

namespace {

// Every access to list in this file holds lock, because datasets can be created and destroyed on
// any thread.
struct DataSetRegistry {
  std::mutex lock;
  std::vector<TfrxDataSet*> list;
};

// A function-local static is built on first use, so datasets constructed during static
// initialization elsewhere still find it ready.
DataSetRegistry& Registry() {
  static DataSetRegistry registry;
  return registry;
}

// The report a dataset belongs to: the report above it in the tree, or its owner when
// that is a report.
const TfrxComponent* ReportOf(const TfrxDataSet& dataSet) {
  // A null result means the dataset belongs to no report, which frxFindGlobalDataSet treats as
  // visible to every report.
  if (const TfrxComponent* report = dataSet.OwningReport()) return report;
  auto* owner = dynamic_cast<const TfrxComponent*>(dataSet.Owner());
  return owner && owner->IsReportObject() ? owner : nullptr;
}

}  // namespace

// The list is copied under the lock, so callers can iterate without holding it; the copy does not
// follow later registrations or removals.
std::vector<TfrxDataSet*> frxGlobalDataSets() {
  DataSetRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  return r.list;
}

TfrxDataSet* frxFindGlobalDataSet(std::string_view alias, const TfrxComponent* report) {
  // An empty alias returns at once, without taking the lock.
  if (alias.empty()) return nullptr;
  DataSetRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  // The first match in registration order wins. Example: "Orders" owned by report A, then an
  // unowned "Orders"; a search from report B skips the first and returns the second.
  for (TfrxDataSet* dataSet : r.list) {
    if (!frxSameText(dataSet->UserName(), alias)) continue;
    const TfrxComponent* owner = ReportOf(*dataSet);
    if (owner && owner != report) continue;
    return dataSet;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Text helpers

std::vector<std::string> frxSplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each of "\r", "\n" and "\r\n" ends a line, and a final terminator adds no empty line. Example:
  // "a\r\nb\n\nc" gives "a", "b", "", "c"; empty text gives no lines.
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string frxJoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, gets "\r\n", so frxSplitLines returns the same lines for lines
  // without breaks; an empty list gives "".
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string frxDataSetValueText(const Variant& value) {
  // Text is checked before the kind switch; kinds not handled below, neither ordinal nor float,
  // give "".
  if (value.isText()) return value.toString8();
  switch (value.kind()) {
    case VarKind::Empty:
    case VarKind::Null: return {};
    case VarKind::Boolean: return value.toBool() ? "True" : "False";
    default: break;
  }
  if (value.isOrdinal()) return std::to_string(value.toInt64());
  if (value.isFloat()) return frxFloatToStr(value.toDouble());
  return {};
}

// ---------------------------------------------------------------------------------------
// TfrxDataSet

const TfrxEnumType& frxRangeBeginType() {
  static const TfrxEnumType type{"TfrxRangeBegin", {"rbFirst", "rbCurrent"}};
  return type;
}

const TfrxEnumType& frxRangeEndType() {
  static const TfrxEnumType type{"TfrxRangeEnd", {"reLast", "reCurrent", "reCount"}};
  return type;
}

namespace {
// Starts at 1 and only ever grows; readers compare it with a value they saved earlier.
std::atomic<uint64_t> dataSetNamesVersion{1};
}  // namespace

uint64_t frxDataSetNamesVersion() { return dataSetNamesVersion.load(std::memory_order_acquire); }

void frxDataSetNamesChanged() { dataSetNamesVersion.fetch_add(1, std::memory_order_acq_rel); }

TfrxDataSet::TfrxDataSet(TfrxComponent* owner) : TfrxDialogComponent(owner) {
  DataSetRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  // The dataset is registered before any derived constructor has run.
  r.list.push_back(this);
}

TfrxDataSet::~TfrxDataSet() {
  // The version changes before removal, so readers see a new version while the dataset can still
  // be found in the list.
  frxDataSetNamesChanged();
  DataSetRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  r.list.erase(std::remove(r.list.begin(), r.list.end(), this), r.list.end());
}

const TfrxClassInfo& TfrxDataSet::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxDataSet", &TfrxDialogComponent::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    using D = TfrxDataSet;
                                    TfrxPublish<D> p(c);
                                    p.Boolean("Enabled", &D::Enabled, &D::SetEnabled).Default(1);
                                    p.Enum("RangeBegin", frxRangeBeginType(), &D::RangeBegin, &D::SetRangeBegin)
                                        .Default(rbFirst);
                                    p.Enum("RangeEnd", frxRangeEndType(), &D::RangeEnd, &D::SetRangeEnd)
                                        .Default(reLast);
                                    p.Integer("RangeEndCount", &D::RangeEndCount, &D::SetRangeEndCount).Default(0);
                                    p.String("UserName", &D::UserName, &D::SetUserName);
                                  });
  return info;
}

void TfrxDataSet::SetName(const std::string& name) {
  TfrxDialogComponent::SetName(name);
  // The user name follows the component name only while it is empty. Example: SetName("DataSet1")
  // sets it to "DataSet1"; a later SetName("Orders") leaves "DataSet1".
  if (userName_.empty()) {
    userName_ = Name();
    frxDataSetNamesChanged();
  }
}

std::u16string TfrxDataSet::DisplayText(const std::string&) { return {}; }
int TfrxDataSet::DisplayWidth(const std::string&) { return 10; }
TfrxFieldType TfrxDataSet::FieldType(const std::string&) { return fftNumeric; }
Variant TfrxDataSet::Value(const std::string&) { return Variant::Null(); }

void TfrxDataSet::SetUserName(const std::string& name) {
  // An empty name counts as blank too, since all_of is true on an empty range; on a throw
  // userName_ and the version stay as they were.
  bool blank = std::all_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
  if (blank) throw EfrxDataSetError(frxResources().Get("prInvProp"));
  userName_ = name;
  frxDataSetNamesChanged();
}

void TfrxDataSet::Open() {
  if (OnOpen) OnOpen(*this);
}

void TfrxDataSet::Close() {
  if (OnClose) OnClose(*this);
}

void TfrxDataSet::First() {
  recNo_ = 0;
  eof_ = false;
  if (OnFirst) OnFirst(*this);
}

void TfrxDataSet::Next() {
  eof_ = false;
  ++recNo_;
  // With a fixed count, stepping past it pins the record and skips OnNext. Example: with count 3,
  // recNo goes 1, 2, then 3, which is clamped to 2 with eof_ set.
  if (rangeEnd_ == reCount && recNo_ >= rangeEndCount_) {
    recNo_ = rangeEndCount_ - 1;
    eof_ = true;
  } else if (OnNext) {
    OnNext(*this);
  }
}

void TfrxDataSet::Prior() {
  --recNo_;
  if (OnPrior) OnPrior(*this);
}

bool TfrxDataSet::Eof() {
  // For range ends other than reCount the base result is false; OnCheckEOF receives it before it
  // is returned.
  bool result = rangeEnd_ == reCount && (recNo_ >= rangeEndCount_ || eof_);
  if (OnCheckEOF) OnCheckEOF(*this, result);
  return result;
}

// A count is known only when both ends are fixed; any other range reports 0.
int TfrxDataSet::RecordCount() { return rangeBegin_ == rbFirst && rangeEnd_ == reCount ? rangeEndCount_ : 0; }

void TfrxDataSet::GetFieldList(std::vector<std::string>& list) { list.clear(); }

bool TfrxDataSet::HasField(std::string_view fieldName) {
  std::vector<std::string> list;
  GetFieldList(list);
  // With the base GetFieldList, which only clears the list, no name ever matches.
  return std::any_of(list.begin(), list.end(), [&](const std::string& name) { return frxSameText(name, fieldName); });
}

void TfrxDataSet::ReportError(const std::string& message) const {
  // Without a report, errors are dropped.
  if (report_) report_->AddError(message);
}

std::string TfrxDataSet::CurrentObjectName() const { return report_ ? report_->CurrentObjectName() : std::string(); }

// ---------------------------------------------------------------------------------------
// TfrxUserDataSet

const TfrxClassInfo& TfrxUserDataSet::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxUserDataSet", &TfrxDataSet::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxUserDataSet(owner); }, [](TfrxClassInfo& c) {
        using D = TfrxUserDataSet;
        TfrxPublish<D> p(c);
        p.Strings("Fields", &D::FieldsText, &D::SetFieldsText);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxUserDataSet);

// Fields live as a vector of lines; the published text is joined with "\r\n" and split again on
// each of "\r", "\n" and "\r\n" when set.
std::string TfrxUserDataSet::FieldsText() const { return frxJoinLines(fields_); }
void TfrxUserDataSet::SetFieldsText(const std::string& text) { fields_ = frxSplitLines(text); }

Variant TfrxUserDataSet::Value(const std::string& fieldName) {
  // Null is what comes back when neither handler is set.
  Variant value = Variant::Null();
  if (OnGetValue) OnGetValue(fieldName, value);
  if (OnNewGetValue) OnNewGetValue(*this, fieldName, value);
  return value;
}

std::u16string TfrxUserDataSet::DisplayText(const std::string& fieldName) {
  return codepage::ToWide(frxDataSetValueText(Value(fieldName)));
}
