/*
 * Lets a report read an in-memory table, found either directly or through a data source, by the
 * names a template uses. TfrxCustomDBDataSet keeps alias lines that map template names to table
 * fields; a line whose name starts with '-' is hidden. TfrxDBDataset hooks the table's AfterOpen
 * and BeforeClose between BeginUse and EndUse, so a close or reopen done elsewhere clears its
 * opened flag and field map. Open builds a map sorted without regard to case, and FindMapped
 * searches it, rebuilding the map when a stored field index no longer names the same field.
 * BoundValue caches a map entry in a caller's slot, keyed by a number that ForgetFieldMap renews
 * on every reset.
 */
#include "tables/frxDBSet.h"

#include <algorithm>
#include <atomic>

#include "platform/CodePage.h"
#include "platform/Stream.h"
#include "report/frxRes.h"

namespace {

// Spellings of field names FindMapped remembers per dataset.
constexpr size_t kMaxMappedNames = 1024;

// Only ASCII a to z are raised, e.g. 'q' becomes 'Q' by subtracting 32; other bytes, non-ASCII
// ones included, compare as they are.
char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }

// The sort in BuildFieldMap and the binary search in FindMapped both use this order; if they used
// different orders, lookups would miss entries that are in the map.
bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return UpperAscii(x) < UpperAscii(y); });
}

// One line of FieldAliases: "table field=alias"; a line without "=" shows the field
// under its own name.
struct AliasLine {
  std::string name;
  std::string alias;
  // A hidden line is skipped by TableFieldName and left out of VisibleAliases.
  bool hidden() const { return !name.empty() && name[0] == '-'; }
};

// Splits at the first '=' only, so "a=b=c" gives name "a" and alias "b=c"; a line with no '=' uses
// the whole line for both.
AliasLine ParseAliasLine(const std::string& line) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return {line, line};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

std::u16string Wide(const std::string& text) { return codepage::ToWide(text); }

// E.g. alias Orders and field Total give Orders."Total", which appears in error messages and as
// the placeholder text of a closed table.
std::string Quoted(const std::string& alias, const std::string& fieldName) {
  return alias + ".\"" + fieldName + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TfrxCustomDBDataSet

const TfrxClassInfo& TfrxCustomDBDataSet::StaticClassInfo() {
  // Built once on first call; publishes CloseDataSource with default off and OpenDataSource with
  // default on.
  static const TfrxClassInfo info("TfrxCustomDBDataSet", &TfrxDataSet::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    using D = TfrxCustomDBDataSet;
                                    TfrxPublish<D> p(c);
                                    p.Boolean("CloseDataSource", &D::CloseDataSource, &D::SetCloseDataSource)
                                        .Default(0);
                                    p.Strings("FieldAliases", &D::FieldAliasesText, &D::SetFieldAliasesText);
                                    p.Boolean("OpenDataSource", &D::OpenDataSource, &D::SetOpenDataSource)
                                        .Default(1);
                                  });
  return info;
}

// The first non-hidden line whose alias matches wins; an unmatched name is returned unchanged, so
// table fields without an alias line still resolve.
std::string TfrxCustomDBDataSet::TableFieldName(const std::string& fieldName) const {
  for (const std::string& text : fieldAliases_) {
    AliasLine line = ParseAliasLine(text);
    if (!line.hidden() && frxSameText(line.alias, fieldName)) return line.name;
  }
  return fieldName;
}

std::vector<std::string> TfrxCustomDBDataSet::VisibleAliases() const {
  std::vector<std::string> aliases;
  for (const std::string& text : fieldAliases_) {
    AliasLine line = ParseAliasLine(text);
    // A blank alias could never be named by a template.
    if (!line.hidden() && !line.alias.empty()) aliases.push_back(line.alias);
  }
  return aliases;
}

// Counts whatever GetFieldList gives, which is the visible aliases whenever any alias lines exist.
int TfrxCustomDBDataSet::FieldsCount() {
  std::vector<std::string> list;
  GetFieldList(list);
  return static_cast<int>(list.size());
}

// ---------------------------------------------------------------------------------------
// TfrxDBDataset: the table and its notification handlers

// The handler the dataset puts in front of the table's own AfterOpen or BeforeClose.
// It is a named type so that a dataset can find its own hook in a chain of hooks when
// several datasets over one table end their use in any order.
struct TfrxDBDataset::Hook {
  TfrxDBDataset* owner;
  TDataSetNotifyEvent TfrxDBDataset::*own;  // where the owner keeps the table's handler

  // The table's own saved handler runs first; then the dataset counts as not opened and drops its
  // map, so the next access opens it again and rebuilds the map.
  void operator()(TRxMemoryData& table) const {
    TfrxDBDataset* dataSet = owner;  // this hook may be replaced by the handler below
    TDataSetNotifyEvent handler = dataSet->*own;
    if (handler) handler(table);
    dataSet->opened_ = false;
    dataSet->ForgetFieldMap();
  }
};

namespace {

// Takes `owner`'s hook out of the chain that starts at `slot`, putting back what the
// hook had saved. False when the hook is not in the chain.
template <class HookT, class Owner>
bool Splice(TDataSetNotifyEvent& slot, Owner* owner, TDataSetNotifyEvent Owner::*own) {
  // Each hook's saved handler may itself be another dataset's hook. E.g. A hooks, then B: the slot
  // holds B's hook, B saved A's hook, and A saved the original. Removing A writes the original
  // into B's saved handler, leaving slot, then B, then the original.
  TDataSetNotifyEvent* current = &slot;
  while (const HookT* hook = current->template target<HookT>()) {
    if (hook->owner == owner && hook->own == own) {
      TDataSetNotifyEvent saved = std::move(owner->*own);
      *current = std::move(saved);
      return true;
    }
    current = &(hook->owner->*(hook->own));
  }
  return false;
}

}  // namespace

// Unhooking first keeps a second call from wrapping this dataset's own hook inside a new one.
void TfrxDBDataset::HookTable(TRxMemoryData& table) {
  UnhookTable();
  ownAfterOpen_ = table.AfterOpen;
  ownBeforeClose_ = table.BeforeClose;
  table.AfterOpen = Hook{this, &TfrxDBDataset::ownAfterOpen_};
  table.BeforeClose = Hook{this, &TfrxDBDataset::ownBeforeClose_};
  hooked_ = &table;
}

// The saved handlers are cleared even when Splice finds no hook, e.g. after someone else replaced
// the table's handler.
void TfrxDBDataset::UnhookTable() {
  if (!hooked_) return;
  Splice<Hook>(hooked_->AfterOpen, this, &TfrxDBDataset::ownAfterOpen_);
  Splice<Hook>(hooked_->BeforeClose, this, &TfrxDBDataset::ownBeforeClose_);
  ownAfterOpen_ = nullptr;
  ownBeforeClose_ = nullptr;
  hooked_ = nullptr;
}

// A table must never call a hook whose owner has been destroyed.
TfrxDBDataset::~TfrxDBDataset() { UnhookTable(); }

const TfrxClassInfo& TfrxDBDataset::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxDBDataset", &TfrxCustomDBDataSet::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxDBDataset(owner); }, [](TfrxClassInfo& c) {
        using D = TfrxDBDataset;
        TfrxPublish<D> p(c);
        p.Boolean("BCDToCurrency", &D::BCDToCurrency, &D::SetBCDToCurrency).Default(0);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxDBDataset);

// Setting a table clears the data source, and SetDataSource does the reverse; state is forgotten
// only when the resolved table actually differs, e.g. a source over the same table keeps the map.
void TfrxDBDataset::SetDataSet(TRxMemoryData* table) {
  TRxMemoryData* before = GetDataSet();
  dataSet_ = table;
  dataSource_ = nullptr;
  if (GetDataSet() != before) ForgetTable();
}

void TfrxDBDataset::SetDataSource(TDataSource* source) {
  TRxMemoryData* before = GetDataSet();
  dataSource_ = source;
  dataSet_ = nullptr;
  if (GetDataSet() != before) ForgetTable();
}

// Another table: nothing learnt of the old one holds any more.
void TfrxDBDataset::ForgetTable() {
  UnhookTable();
  opened_ = false;
  ForgetFieldMap();
  bookmark_.reset();
}

// A table set directly takes precedence over a data source.
TRxMemoryData* TfrxDBDataset::GetDataSet() const {
  if (dataSet_) return dataSet_;
  return dataSource_ ? dataSource_->DataSet() : nullptr;
}

// ---------------------------------------------------------------------------------------
// TfrxDBDataset: the field map

void TfrxDBDataset::GetFieldList(std::vector<std::string>& list) {
  list.clear();
  if (!FieldAliases().empty()) {
    list = VisibleAliases();
    return;
  }
  TRxMemoryData* table = GetDataSet();
  if (!table) return;
  if (table->Active()) {
    list = table->FieldNames();
  } else {
    for (const TFieldDef& def : table->FieldDefs()) list.push_back(def.Name);
  }
}

// Names with no matching table field are dropped. After the stable sort, unique keeps the first of
// names equal without regard to case, e.g. "id" listed before "ID" keeps "id".
void TfrxDBDataset::BuildFieldMap(TRxMemoryData& table) {
  ForgetFieldMap();
  if (!table.Active()) return;
  std::vector<std::string> names;
  GetFieldList(names);
  for (const std::string& name : names) {
    std::string tableField = TableFieldName(name);
    if (TField* field = table.FindField(tableField)) fieldMap_.push_back({name, tableField, field->Index()});
  }
  // Sorted without regard to case, the first of equal names kept.
  std::stable_sort(fieldMap_.begin(), fieldMap_.end(),
                   [](const MappedField& a, const MappedField& b) { return LessNoCase(a.name, b.name); });
  fieldMap_.erase(std::unique(fieldMap_.begin(), fieldMap_.end(),
                              [](const MappedField& a, const MappedField& b) { return frxSameText(a.name, b.name); }),
                  fieldMap_.end());
}

void TfrxDBDataset::ForgetFieldMap() {
  // The counter is shared by every dataset, so a slot bound to an earlier map, even one of another
  // dataset, never matches. Numbers start at 1, so a zero slot means unbound.
  static std::atomic<uint64_t> mapNumbers{0};
  fieldMap_.clear();
  mappedByName_.clear();
  mapNumber_ = mapNumbers.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Rejects an index past the table's fields, or a field at that index that now has another name.
TField* TfrxDBDataset::FieldOf(TRxMemoryData& table, const MappedField& mapped) const {
  if (mapped.index >= table.FieldCount()) return nullptr;
  TField& field = table.Fields(mapped.index);
  return frxSameText(field.FieldName(), mapped.tableField) ? &field : nullptr;
}

// Through `place`, the entry's index in fieldMap_ is given to BoundValue.
TField* TfrxDBDataset::FindMapped(const std::string& fieldName, size_t* place) {
  TRxMemoryData* table = GetDataSet();
  if (!table || !table->Active()) return nullptr;
  auto lookup = [&]() -> const MappedField* {
    if (auto known = mappedByName_.find(fieldName); known != mappedByName_.end()) return &fieldMap_[known->second];
    // A binary search, valid only because BuildFieldMap sorted the map with LessNoCase.
    auto it = std::lower_bound(fieldMap_.begin(), fieldMap_.end(), fieldName,
                               [](const MappedField& m, const std::string& name) { return LessNoCase(m.name, name); });
    if (it == fieldMap_.end() || !frxSameText(it->name, fieldName)) return nullptr;
    // Bounded by the names the map holds times the spellings used; a script asking
    // for ever new spellings only starts it afresh.
    if (mappedByName_.size() >= kMaxMappedNames) mappedByName_.clear();
    mappedByName_.emplace(fieldName, static_cast<size_t>(it - fieldMap_.begin()));
    return &*it;
  };
  auto found = [&](const MappedField* mapped) -> TField* {
    TField* field = mapped ? FieldOf(*table, *mapped) : nullptr;
    if (field && place) *place = static_cast<size_t>(mapped - fieldMap_.data());
    return field;
  };
  // A table opened behind the dataset's back (outside a use) has its fields now.
  if (fieldMap_.empty()) BuildFieldMap(*table);
  const MappedField* mapped = lookup();
  if (!mapped) return nullptr;
  // If the stored index has gone stale, the map is rebuilt once and the name looked up again.
  if (TField* field = found(mapped)) return field;
  // The table was rebuilt with other definitions behind the dataset's back.
  BuildFieldMap(*table);
  // BuildFieldMap cleared the spelling cache, so this lookup searches the fresh map.
  return found(lookup());
}

std::string TfrxDBDataset::NotFoundMessage(const std::string& fieldName) const {
  return CurrentObjectName() + ": " + frxResources().Get("dbFldNotFound") + " " + Quoted(UserName(), fieldName);
}

// Returns null after the error is reported, whenever ReportError returns.
TField* TfrxDBDataset::FieldOrReport(const std::string& fieldName) {
  TField* field = FindMapped(fieldName);
  if (!field) ReportError(NotFoundMessage(fieldName));
  return field;
}

// Works on a closed table: the alias is turned into a table name and the definitions are searched.
const TFieldDef* TfrxDBDataset::FindFieldDef(const std::string& fieldName) const {
  TRxMemoryData* table = GetDataSet();
  if (!table) return nullptr;
  std::string tableField = TableFieldName(fieldName);
  for (const TFieldDef& def : table->FieldDefs())
    if (frxSameText(def.Name, tableField)) return &def;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// TfrxDBDataset: use, open, navigation

void TfrxDBDataset::BeginUse() {
  TRxMemoryData* table = GetDataSet();
  if (!table) {
    std::string text = frxResources().Get("dbNotConn");
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, Name());
    throw EfrxDataSetError(text);
  }
  HookTable(*table);
  opened_ = false;
  ForgetFieldMap();
}

void TfrxDBDataset::EndUse() {
  TRxMemoryData* table = GetDataSet();
  if (bookmark_) {
    if (table && table->Active() && table->BookmarkValid(*bookmark_)) table->GotoBookmark(*bookmark_);
    bookmark_.reset();
  }
  // Close comes before UnhookTable, so the table's BeforeClose still passes through this dataset's
  // hook.
  if (CloseDataSource()) Close();
  UnhookTable();
  opened_ = false;
  ForgetFieldMap();
}

void TfrxDBDataset::EnsureOpen() {
  if (!opened_) Open();
}

// The map is built even when the table stays closed because OpenDataSource is off; it is then
// empty.
void TfrxDBDataset::Open() {
  if (opened_) return;
  if (TRxMemoryData* table = GetDataSet()) {
    if (OpenDataSource() && !table->Active()) table->Open();
    BuildFieldMap(*table);
    bookmark_.reset();
    // The current record is bookmarked only when a range starts or ends there; First and Next use
    // the bookmark.
    if ((RangeBegin() == rbCurrent || RangeEnd() == reCurrent) && table->Active()) bookmark_ = table->GetBookmark();
  }
  opened_ = true;
  TfrxCustomDBDataSet::Open();
}

void TfrxDBDataset::Close() {
  TfrxCustomDBDataSet::Close();
  bookmark_.reset();
  if (TRxMemoryData* table = GetDataSet()) table->Close();
  opened_ = false;
  ForgetFieldMap();
}

// With rbCurrent, the walk starts at the bookmarked record if it is still valid, and otherwise at
// the first record.
void TfrxDBDataset::First() {
  EnsureOpen();
  TRxMemoryData* table = GetDataSet();
  if (table && table->Active()) {
    if (RangeBegin() == rbCurrent && bookmark_ && table->BookmarkValid(*bookmark_))
      table->GotoBookmark(*bookmark_);
    else
      table->First();
  }
  eof_ = false;
  TfrxCustomDBDataSet::First();
}

void TfrxDBDataset::Next() {
  EnsureOpen();
  eof_ = false;
  TRxMemoryData* table = GetDataSet();
  bool active = table && table->Active();
  // With reCurrent, reaching the bookmarked record ends the walk without moving, and eof_ makes
  // Eof report true.
  if (RangeEnd() == reCurrent && bookmark_ && active && table->GetBookmark() == bookmark_) {
    eof_ = true;
    return;
  }
  if (active) table->Next();
  TfrxCustomDBDataSet::Next();
}

void TfrxDBDataset::Prior() {
  EnsureOpen();
  TRxMemoryData* table = GetDataSet();
  if (table && table->Active()) table->Prior();
  TfrxCustomDBDataSet::Prior();
}

// Eof is true when the base class says so, the table is missing, closed or at its end, or a range
// ended at the bookmark.
bool TfrxDBDataset::Eof() {
  EnsureOpen();
  bool result = TfrxCustomDBDataSet::Eof();
  TRxMemoryData* table = GetDataSet();
  // Without an open table there is nothing to walk.
  bool tableAtEnd = !table || !table->Active() || table->Eof();
  return result || tableAtEnd || eof_;
}

// Does not open the dataset; a closed or missing table gives whatever the table reports, or 0.
int TfrxDBDataset::RecordCount() {
  TRxMemoryData* table = GetDataSet();
  return table ? table->RecordCount() : 0;
}

// ---------------------------------------------------------------------------------------
// TfrxDBDataset: values

Variant TfrxDBDataset::Value(const std::string& fieldName) {
  EnsureOpen();
  TRxMemoryData* table = GetDataSet();
  if (!table || !table->Active()) return Variant::Null();
  TField* field = FieldOrReport(fieldName);
  return field ? field->Value() : Variant::Null();
}

Variant TfrxDBDataset::BoundValue(const std::string& fieldName, TfrxFieldSlot& slot) {
  EnsureOpen();
  TRxMemoryData* table = GetDataSet();
  if (!table || !table->Active()) return Variant::Null();
  // The map entry found for this name before, while the map is the same one: FindMapped
  // would find that entry again, and the field is checked against it as FindMapped does.
  if (slot.Map != 0 && slot.Map == mapNumber_ && slot.Index < fieldMap_.size())
    if (TField* field = FieldOf(*table, fieldMap_[slot.Index])) return field->Value();
  size_t place = 0;
  TField* field = FindMapped(fieldName, &place);
  if (!field) {
    // The slot is cleared so that a failed name is never reused from the cache.
    slot = {};
    ReportError(NotFoundMessage(fieldName));
    return Variant::Null();
  }
  slot = {mapNumber_, place};
  return field->Value();
}

std::u16string TfrxDBDataset::DisplayText(const std::string& fieldName) {
  EnsureOpen();
  TRxMemoryData* table = GetDataSet();
  // A closed table shows the quoted name, e.g. Orders."Total", in place of a value.
  if (!table || !table->Active()) return Wide(Quoted(UserName(), fieldName));
  // With an empty map, the name is looked up in the table as given, without alias translation.
  TField* field = fieldMap_.empty() ? table->FindField(fieldName) : FindMapped(fieldName);
  if (field) return Wide(field->DisplayText());
  std::string message = NotFoundMessage(fieldName);
  ReportError(message);
  return Wide(message);
}

// Unmapped fields fall back to their definitions, with the same widths as TField::DisplayWidth; an
// unknown name gives 10.
int TfrxDBDataset::DisplayWidth(const std::string& fieldName) {
  EnsureOpen();
  if (TField* field = FindMapped(fieldName)) return field->DisplayWidth();
  const TFieldDef* def = FindFieldDef(fieldName);
  if (!def) return 10;
  switch (def->DataType) {
    case TFieldType::ftString: return def->Size;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return 20;
    default: return 10;
  }
}

// Unknown names and any type other than string or boolean count as numeric.
TfrxFieldType TfrxDBDataset::FieldType(const std::string& fieldName) {
  EnsureOpen();
  TField* field = FindMapped(fieldName);
  const TFieldDef* def = field ? nullptr : FindFieldDef(fieldName);
  if (!field && !def) return fftNumeric;
  switch (field ? field->DataType() : def->DataType) {
    case TFieldType::ftString: return fftString;
    case TFieldType::ftBoolean: return fftBoolean;
    default: return fftNumeric;
  }
}

bool TfrxDBDataset::IsBlobField(const std::string& fieldName) {
  EnsureOpen();
  if (TField* field = FindMapped(fieldName)) return field->IsBlob();
  const TFieldDef* def = FindFieldDef(fieldName);
  return def && def->DataType == TFieldType::ftBlob;
}

// A missing or non-blob field leaves the stream untouched; after writing, the stream is rewound so
// a reader starts at the beginning.
void TfrxDBDataset::CopyBlobTo(const std::string& fieldName, TStream& stream) {
  EnsureOpen();
  TField* field = FindMapped(fieldName);
  if (!field || !field->IsBlob()) return;
  stream.WriteString(field->AsString());
  stream.Seek(0, TSeekOrigin::Beginning);
}
