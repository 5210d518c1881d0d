// TRxMemoryData: definitions, record layout, states, editing and the cursor.
#include "tables/RxMemDS.h"

#include <algorithm>
#include <cstring>

#include "RxMemDS_keyindex.h"
#include "RxMemDS_values.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/ListError.h"

namespace {

// Longest text field a definition may ask for.
constexpr int kMaxTextSize = 8192;

// Only the ASCII letters a to z are folded. Any other byte, including each byte of a multi-byte
// UTF-8 letter, is compared as it is, so names that differ only in the case of non-ASCII letters
// stay distinct.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes a field of the fixed part takes after its has-value byte.
size_t DataSize(const TFieldDef& def) {
  // Text and blob fields take no bytes of the fixed part, so the cases fall through to 0. Example:
  // an ftInteger field takes its has-value byte plus 4, so 5 bytes in all; an ftDateTime field
  // takes 1 plus 8, so 9.
  switch (def.DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: return sizeof(int32_t);
    case TFieldType::ftBoolean: return 1;
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return sizeof(double);
    case TFieldType::ftString:
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown: break;
  }
  return 0;
}

}  // namespace

size_t TRxMemoryData::NameHash::operator()(std::string_view name) const noexcept {
  // The hash folds case exactly as NameEqual does. Keys that compare equal must hash alike, so
  // "d0" and "D0" land in the same bucket of fieldIndex_.
  size_t hash = 14695981039346656037ull;  // FNV-1a over the upper-cased bytes
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(UpperAscii(c))) * 1099511628211ull;
  return hash;
}

bool TRxMemoryData::NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  // Equal lengths are checked first, so the byte-by-byte comparison never runs past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// The key index is made once and lives as long as the table. Open, Close and EmptyTable only clear
// it.
TRxMemoryData::TRxMemoryData(std::string name)
    : name_(std::move(name)), keyIndex_(std::make_unique<TIntegerKeyIndex>()) {}

TRxMemoryData::~TRxMemoryData() = default;

// --- definitions and fields --------------------------------------------------------------

void TRxMemoryData::AddFieldDef(std::string name, TFieldType type, int size) {
  // Definitions change only while the table is closed, because Open builds the fields and the
  // record layout from them. The duplicate check ignores ASCII case, so adding "d0" after "D0"
  // raises.
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  for (const auto& def : fieldDefs_) {
    if (NameEqual()(def.Name, name)) throw EDatabaseError("Duplicate field name '" + name + "'");
  }
  // A text field must ask for 1 to kMaxTextSize bytes; a size of 0 or 8193 raises. Fields of other
  // types store size 0 whatever is passed.
  if (type == TFieldType::ftString && (size < 1 || size > kMaxTextSize)) {
    throw EDatabaseError("Invalid field size");
  }
  fieldDefs_.push_back({std::move(name), type, type == TFieldType::ftString ? size : 0});
}

void TRxMemoryData::ClearFieldDefs() {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  fieldDefs_.clear();
}

TField& TRxMemoryData::Fields(int index) {
  // While the table is closed fields_ is empty, so every index raises the list index error.
  if (index < 0 || index >= FieldCount()) RaiseListIndexError(index);
  return *fields_[static_cast<size_t>(index)];
}

TField* TRxMemoryData::FindField(std::string_view name) {
  // The lookup ignores ASCII case, so "d0" finds the field "D0". It gives null for an unknown
  // name, and for any name once Close has cleared the index.
  const auto found = fieldIndex_.find(name);
  return found == fieldIndex_.end() ? nullptr : fields_[static_cast<size_t>(found->second)].get();
}

TField& TRxMemoryData::FieldByName(std::string_view name) {
  if (TField* field = FindField(name)) return *field;
  throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

std::vector<std::string> TRxMemoryData::FieldNames() const {
  std::vector<std::string> names;
  names.reserve(fields_.size());
  // The names come in field (definition) order. The list is empty while the table is closed.
  for (const auto& field : fields_) names.push_back(field->FieldName());
  return names;
}

// --- open and close ----------------------------------------------------------------------

void TRxMemoryData::Open() {
  // A second Open is a no-op and fires no events. An exception from BeforeOpen leaves the table
  // closed.
  if (Active()) return;
  Fire(BeforeOpen);
  // The layout is built aside first, so that a definition the layout cannot hold
  // leaves the table closed and unchanged.
  std::vector<std::unique_ptr<TField>> fields;
  std::unordered_map<std::string, int, NameHash, NameEqual> index;
  size_t fixedSize = 0;
  size_t textSlots = 0;
  size_t textSizeSum = 0;
  size_t blobs = 0;
  // Each kind of field is numbered on its own. A blob gets its place in the blob array, a text
  // gets its slot, and any other field gets its byte offset in the fixed part. Example: Integer A,
  // String B(10), Boolean C, String D(20) give A offset 0, B slot 0, C offset 5, D slot 1, with
  // fixedSize 7 and textSizeSum 30.
  for (const auto& def : fieldDefs_) {
    if (def.DataType == TFieldType::ftUnknown) {
      throw EDatabaseError("Field '" + def.Name + "' is of an unknown type");
    }
    const int number = static_cast<int>(fields.size());
    size_t slot = 0;
    if (def.DataType == TFieldType::ftBlob) {
      slot = blobs++;
    } else if (def.DataType == TFieldType::ftString) {
      slot = textSlots++;
      textSizeSum += static_cast<size_t>(def.Size);
    } else {
      slot = fixedSize;
      fixedSize += 1 + DataSize(def);
    }
    fields.push_back(std::unique_ptr<TField>(new TField(*this, number, def, slot)));
    // AutoInc fields refuse writes through WritableRecord; Post is what fills them.
    fields.back()->SetReadOnly(def.DataType == TFieldType::ftAutoInc);
    index.emplace(def.Name, number);
  }
  fields_ = std::move(fields);
  fieldIndex_ = std::move(index);
  shape_ = TRecordShape::For(fixedSize, textSlots, textSizeSum);
  blobCount_ = blobs;
  // Records from any earlier open are dropped. Record ids and the AutoInc counter start again.
  ResetRecords();
  // The key field name may have been set while the table was closed, and field numbers only exist
  // now. An unknown name gives -1, and then no key index is kept. The index itself needs no
  // rebuild here because the table has just been emptied.
  const TField* key = filterKeyField_.empty() ? nullptr : FindField(filterKeyField_);
  keyField_ = key ? key->Index() : -1;
  // The state is set before AfterOpen, so its handlers already see an open table.
  state_ = TDataSetState::dsBrowse;
  Fire(AfterOpen);
  DataEvent(TDataEvent::deUpdateState);
}

void TRxMemoryData::Close() {
  if (!Active()) return;
  // CheckCanMove stops a close from inside the filter callback. A pending edit or insert is
  // dropped without being posted.
  CheckCanMove();
  Fire(BeforeClose);
  pending_.reset();
  modified_ = false;
  ResetRecords();
  records_.shrink_to_fit();
  // The TField objects are freed here, so pointers taken from Fields or FindField must not be used
  // after Close.
  fields_.clear();
  fieldIndex_.clear();
  keyField_ = -1;
  state_ = TDataSetState::dsInactive;
  Fire(AfterClose);
  DataEvent(TDataEvent::deUpdateState);
}

void TRxMemoryData::ResetRecords() {
  records_.clear();
  keyIndex_->Clear();
  // Ids are taken from lastId_ + 1, so the first posted record gets INT32_MIN + 1. Post refuses
  // new records once lastId_ reaches INT32_MAX. A cursor of -1 with both bof_ and eof_ set means
  // there is no current record.
  lastId_ = INT32_MIN;
  lastAutoInc_ = 0;
  cursor_ = -1;
  bof_ = true;
  eof_ = true;
  acceptance_ = Acceptance::Unknown;
}

void TRxMemoryData::SetCapacity(int value) {
  // Capacity only reserves room and can never drop below the current count. Example: with 10
  // records, SetCapacity(5) raises.
  if (value < 0 || value < RecordCount()) {
    throw EListError("List capacity out of bounds (" + std::to_string(value) + ")");
  }
  records_.reserve(static_cast<size_t>(value));
}

void TRxMemoryData::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

// A move, a new record or emptying from inside the filter callback would pull the
// records from under the scan that called it.
void TRxMemoryData::CheckCanMove() const {
  CheckActive();
  if (state_ == TDataSetState::dsFilter) {
    throw EDatabaseError("Cannot perform this operation while the dataset filters its records");
  }
}

void TRxMemoryData::Fire(const TDataSetNotifyEvent& event) {
  // An unassigned handler is skipped.
  if (event) event(*this);
}

// --- editing -----------------------------------------------------------------------------

void TRxMemoryData::CheckBrowseMode() {
  CheckActive();
  // Outside edit and insert this only checks that the table is open. A pending record that had a
  // field written is posted; one that was never written is cancelled, so moving away from an
  // untouched Append drops it. An exception from Post leaves the table in its edit state.
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

std::unique_ptr<TRxMemoryData::Record> TRxMemoryData::NewRecord(const Record* source) const {
  auto record = std::make_unique<Record>();
  // With a source, the copy takes its values, its blobs and its id, so posting an edit keeps the
  // record's bookmark. Without one, Post gives the new record its id when it stores it.
  record->values = source ? source->values.WritableCopy(shape_) : TRecordBlock::Blank(shape_);
  if (blobCount_ != 0) {
    record->blobs = std::make_unique<std::string[]>(blobCount_);
    if (source) std::copy_n(source->blobs.get(), blobCount_, record->blobs.get());
  }
  if (source) record->id = source->id;
  return record;
}

void TRxMemoryData::BeginNewRecord(bool append) {
  CheckCanMove();
  // Any pending edit is finished before beforeInsert_ saves the position, so Cancel goes back to
  // where the cursor stood after that post.
  CheckBrowseMode();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  auto record = NewRecord(nullptr);
  beforeInsert_ = {cursor_, bof_, eof_, acceptance_};
  // Insert places the record at the cursor, clamped to the records there are. A cursor of -1, as
  // on an empty table, gives 0.
  insertAt_ = append ? RecordCount() : std::clamp(cursor_, 0, RecordCount());
  pending_ = std::move(record);
  modified_ = false;
  cursor_ = insertAt_;
  bof_ = false;
  // An appended record comes after every other one, so the cursor is at the end.
  eof_ = append;
  state_ = TDataSetState::dsInsert;
  DataEvent(TDataEvent::deUpdateState);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TRxMemoryData::Append() { BeginNewRecord(true); }

void TRxMemoryData::Insert() { BeginNewRecord(false); }

void TRxMemoryData::Edit() {
  CheckCanMove();
  // A second Edit during edit or insert does nothing. ActiveRecord is null when there is no
  // current record or when the filter rejects it, and then Edit raises.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  const Record* current = ActiveRecord();
  if (!current) throw EDatabaseError("No data found");
  Fire(BeforeEdit);
  pending_ = NewRecord(current);
  modified_ = false;
  state_ = TDataSetState::dsEdit;
  DataEvent(TDataEvent::deUpdateState);
  Fire(AfterEdit);
}

void TRxMemoryData::Post() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("Dataset not in edit or insert mode");
  }
  Fire(BeforePost);
  if (state_ == TDataSetState::dsInsert) {
    // This is checked before anything changes, so on failure the insert stays pending and can
    // still be cancelled.
    if (lastId_ == INT32_MAX) throw EDatabaseError("Too many records");
    // Each AutoInc field gets the same next number, written past the read-only check. Example:
    // with lastAutoInc_ 4, every AutoInc field of the new record gets 5, and the counter becomes
    // 5.
    for (const auto& field : fields_) {
      if (field->DataType() == TFieldType::ftAutoInc) {
        WriteValue(*field, *pending_, Variant(lastAutoInc_ + 1));
      }
    }
    // Stored compact; the blobs move over once nothing can fail any more.
    Record stored{lastId_ + 1, pending_->values.CompactCopy(shape_), {}};
    const auto key = IndexKeyOf(stored);
    records_.insert(records_.begin() + insertAt_, std::move(stored));
    records_[static_cast<size_t>(insertAt_)].blobs = std::move(pending_->blobs);
    ++lastId_;
    ++lastAutoInc_;
    // The key was read from the stored copy before the insert. The index is told the position so
    // that it can shift the records after it.
    if (keyField_ >= 0) keyIndex_->Inserted(insertAt_, key);
    cursor_ = insertAt_;
  } else {
    Record& current = records_[static_cast<size_t>(cursor_)];
    TRecordBlock values = pending_->values.CompactCopy(shape_);
    // The key index gets the old key before current.values is replaced. Done later,
    // IndexKeyOf(current) would already read the new values.
    if (keyField_ >= 0) keyIndex_->Changed(cursor_, IndexKeyOf(current), IndexKeyOf(*pending_));
    current.values = std::move(values);
    current.blobs = std::move(pending_->blobs);
  }
  pending_.reset();
  modified_ = false;
  // New values may change the filter's verdict. Marking it unknown makes CurrentAccepted run the
  // filter again on the next read.
  acceptance_ = Acceptance::Unknown;
  state_ = TDataSetState::dsBrowse;
  Fire(AfterPost);
  DataEvent(TDataEvent::deDataSetChange);
}

void TRxMemoryData::Cancel() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  Fire(BeforeCancel);
  // Only an insert moved the cursor, so only an insert restores the position saved in
  // BeginNewRecord. An edit leaves the cursor on its record.
  if (state_ == TDataSetState::dsInsert) {
    cursor_ = beforeInsert_.cursor;
    bof_ = beforeInsert_.bof;
    eof_ = beforeInsert_.eof;
    acceptance_ = beforeInsert_.acceptance;
  }
  pending_.reset();
  modified_ = false;
  state_ = TDataSetState::dsBrowse;
  Fire(AfterCancel);
  DataEvent(TDataEvent::deDataSetChange);
}

// On a closed table this does nothing. Otherwise a pending edit is posted or cancelled first. Then
// every record goes and the counters reset, so record ids start again.
void TRxMemoryData::EmptyTable() {
  if (!Active()) return;
  CheckCanMove();
  CheckBrowseMode();
  ResetRecords();
  DataEvent(TDataEvent::deDataSetChange);
}

// --- field storage -----------------------------------------------------------------------

const TRxMemoryData::Record* TRxMemoryData::ActiveRecord() {
  switch (state_) {
    case TDataSetState::dsBrowse:
      // CurrentAccepted may run the filter here and remember its answer for this cursor position.
      if (cursor_ < 0 || cursor_ >= RecordCount() || !CurrentAccepted()) return nullptr;
      return &records_[static_cast<size_t>(cursor_)];
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      // During edit and insert, reads see the pending copy, including values not yet posted.
      return pending_.get();
    case TDataSetState::dsFilter:
      // In the filter state, reads see the scratch copy once the callback has written a value.
      // Until then they see the candidate record itself.
      if (filterScratch_) return filterScratch_.get();
      return &records_[static_cast<size_t>(filterIndex_)];
    case TDataSetState::dsInactive:
      break;
  }
  return nullptr;
}

TRxMemoryData::Record& TRxMemoryData::WritableRecord(const TField& field) {
  switch (state_) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      if (field.ReadOnly()) throw EDatabaseError("Field '" + field.DisplayName() + "' cannot be modified");
      // This is set before the write, so CheckBrowseMode posts the record instead of cancelling
      // it.
      modified_ = true;
      return *pending_;
    case TDataSetState::dsFilter:
      // The callback may write to the candidate; the writes stay in a scratch copy.
      if (!filterScratch_) filterScratch_ = NewRecord(&records_[static_cast<size_t>(filterIndex_)]);
      return *filterScratch_;
    case TDataSetState::dsBrowse:
    case TDataSetState::dsInactive:
      break;
  }
  throw EDatabaseError("Dataset not in edit or insert mode");
}

Variant TRxMemoryData::ReadValue(const TField& field, const Record& record) const {
  if (field.IsBlob()) {
    const std::string& bytes = record.blobs[field.slot_];
    // An empty blob or text reads as null, so the two cannot be told apart once stored.
    return bytes.empty() ? Variant::Null() : Variant(bytes);
  }
  if (field.DataType() == TFieldType::ftString) {
    const std::string_view text = ReadText(field, record);
    return text.empty() ? Variant::Null() : Variant(std::string(text));
  }
  const uint8_t* at = record.values.Fixed() + field.slot_;
  // A has-value byte of 0 means null, whatever the data bytes after it hold.
  if (at[0] == 0) return Variant::Null();
  const uint8_t* data = at + 1;
  switch (field.DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
      int32_t value = 0;
      std::memcpy(&value, data, sizeof value);
      return Variant(value);
    }
    case TFieldType::ftBoolean:
      return Variant(data[0] != 0);
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
      double value = 0;
      std::memcpy(&value, data, sizeof value);
      return field.DataType() == TFieldType::ftFloat ? Variant(value) : Variant::Date(value);
    }
    case TFieldType::ftString:
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown:
      break;
  }
  return Variant::Null();
}

// A slot beyond those the compact record stores reads as empty.
std::string_view TRxMemoryData::ReadText(const TField& field, const Record& record) const {
  return record.values.Text(shape_, static_cast<uint32_t>(field.slot_));
}

// `value` has been converted to the field's type already.
void TRxMemoryData::WriteValue(const TField& field, Record& record, const Variant& value) {
  if (field.IsBlob()) {
    record.blobs[field.slot_] = value.isNull() ? std::string() : value.str();
    return;
  }
  if (field.DataType() == TFieldType::ftString) {
    WriteText(field, record, value.isNull(), value.isNull() ? std::string_view() : value.str());
    return;
  }
  uint8_t* at = record.values.Fixed() + field.slot_;
  uint8_t* data = at + 1;
  // A null value also writes zeroed data, so the data bytes of a null value are always zero.
  at[0] = value.isNull() ? 0 : 1;
  switch (field.DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
      const int32_t number = value.isNull() ? 0 : value.toInt32();
      std::memcpy(data, &number, sizeof number);
      break;
    }
    case TFieldType::ftBoolean:
      data[0] = !value.isNull() && value.toBool() ? 1 : 0;
      break;
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
      const double number = value.isNull() ? 0.0 : value.toDouble();
      std::memcpy(data, &number, sizeof number);
      break;
    }
    case TFieldType::ftString:
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown:
      break;
  }
}

void TRxMemoryData::WriteText(const TField& field, Record& record, bool null, std::string_view text) {
  // Cut to the field's size; a zero byte ends the text, as it always has for readers.
  if (null) text = {};
  // Example: for a field of size 5, "abc\0def" is stored as "abc" and "abcdefgh" as "abcde".
  // Without a zero byte, find gives npos and the field's size wins the min.
  text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(field.Size())));
  record.values.SetText(shape_, static_cast<uint32_t>(field.slot_), text);
}

// --- filter ------------------------------------------------------------------------------

bool TRxMemoryData::AcceptRecord(int index) {
  if (!FilterActive()) return true;
  const TDataSetState saved = state_;
  // In the filter state, field reads in the callback see record `index` through ActiveRecord, and
  // CheckCanMove refuses moves. The accept flag starts true.
  state_ = TDataSetState::dsFilter;
  filterIndex_ = index;
  bool accept = true;
  try {
    OnFilterRecord(*this, accept);
  } catch (const std::exception& error) {
    ShowStandardError(error.what());
  } catch (...) {
    ShowStandardError("Unknown error in the record filter");
  }
  // The scratch copy is dropped, so values the callback wrote never reach the table.
  filterScratch_.reset();
  filterIndex_ = -1;
  state_ = saved;
  return accept;
}

bool TRxMemoryData::CurrentAccepted() {
  if (!FilterActive()) return true;
  // The verdict for the current position is computed once and then cached in acceptance_. MoveTo
  // sets it to Accepted when the move already ran the filter, and SetRecNo and GotoBookmark leave
  // it unknown.
  if (acceptance_ == Acceptance::Unknown) {
    acceptance_ = AcceptRecord(cursor_) ? Acceptance::Accepted : Acceptance::Rejected;
  }
  return acceptance_ == Acceptance::Accepted;
}

void TRxMemoryData::SetFiltered(bool value) {
  // While the table is closed the flag is only stored.
  if (!Active()) {
    filtered_ = value;
    return;
  }
  CheckCanMove();
  CheckBrowseMode();
  // Setting the same value again does nothing. A real change tells the listeners and moves the
  // cursor to the first visible record.
  if (value == filtered_) return;
  filtered_ = value;
  DataEvent(TDataEvent::deDataSetChange);
  First();
}

// --- cursor ------------------------------------------------------------------------------

// The first record from `from` on in the direction `step` that the filter accepts, or -1.
int TRxMemoryData::FindVisible(int from, int step) {
  // A start outside the records gives -1. For example, Last on an empty table passes -1.
  if (from < 0 || from >= RecordCount()) return -1;
  if (const auto key = IndexedFilterKey()) {
    // With a key, only the positions the key index offers are given to the filter. The index is
    // asked from `from` and then from one step past each candidate, and a negative answer ends the
    // search.
    for (int i = keyIndex_->Candidate(*key, from, step); i >= 0; i = keyIndex_->Candidate(*key, i + step, step)) {
      if (AcceptRecord(i)) return i;
    }
    return -1;
  }
  for (int i = from; i >= 0 && i < RecordCount(); i += step) {
    if (AcceptRecord(i)) return i;
  }
  return -1;
}

std::optional<int32_t> TRxMemoryData::IndexedFilterKey() {
  // No key is used when the filter is off, when there is no OnFilterKey or when no key field
  // resolved. A callback that gives nothing also leaves the scan over every record.
  if (!FilterActive() || !OnFilterKey || keyField_ < 0) return std::nullopt;
  try {
    return OnFilterKey(*this);
  } catch (const std::exception&) {
    return std::nullopt;  // every record is offered, as without a key
  }
}

// The key field as TField::AsInteger reads it, without raising for what it cannot read.
std::optional<int32_t> TRxMemoryData::IndexKeyOf(const Record& record) const {
  if (keyField_ < 0) return std::nullopt;
  const TField& field = *fields_[static_cast<size_t>(keyField_)];
  // A text key is parsed as a number. Any other field that is null counts as 0, and a value that
  // cannot become an integer gives nothing.
  if (field.DataType() == TFieldType::ftString) return TryStrToInt(ReadText(field, record));
  const Variant value = ReadValue(field, record);
  if (value.isNull()) return 0;
  try {
    return rxmemds::ToFieldValue(TFieldType::ftInteger, value).toInt32();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void TRxMemoryData::SetFilterKeyField(std::string name) {
  filterKeyField_ = std::move(name);
  // While the table is closed the name waits for Open to resolve it. On an open table it is
  // resolved now and the index is rebuilt; an unknown name gives -1 and leaves the index empty.
  if (!Active()) return;
  const TField* key = filterKeyField_.empty() ? nullptr : FindField(filterKeyField_);
  keyField_ = key ? key->Index() : -1;
  RebuildKeyIndex();
}

void TRxMemoryData::RebuildKeyIndex() {
  keyIndex_->Clear();
  if (keyField_ < 0) return;
  // Records are fed in table order, so the positions in the index match those in records_.
  for (int i = 0; i < RecordCount(); ++i) keyIndex_->Inserted(i, IndexKeyOf(records_[static_cast<size_t>(i)]));
}

void TRxMemoryData::MoveTo(int index, Acceptance acceptance) {
  // The index may be -1 when nothing was found. Listeners hear of the scroll before AfterScroll
  // fires.
  cursor_ = index;
  acceptance_ = acceptance;
  DataEvent(TDataEvent::deDataSetScroll);
  Fire(AfterScroll);
}

void TRxMemoryData::First() {
  CheckCanMove();
  CheckBrowseMode();
  Fire(BeforeScroll);
  const int found = FindVisible(0, 1);
  // bof_ is set even when a record was found. eof_ is set only when no record is visible, so on an
  // empty table the cursor is -1 and both flags are set.
  bof_ = true;
  eof_ = found < 0;
  MoveTo(found, Acceptance::Accepted);
}

void TRxMemoryData::Last() {
  CheckCanMove();
  CheckBrowseMode();
  Fire(BeforeScroll);
  // This mirrors First: eof_ is always set, and bof_ only when nothing is visible.
  const int found = FindVisible(RecordCount() - 1, -1);
  eof_ = true;
  bof_ = found < 0;
  MoveTo(found, Acceptance::Accepted);
}

void TRxMemoryData::Next() {
  CheckCanMove();
  CheckBrowseMode();
  if (eof_) return;
  Fire(BeforeScroll);
  const int found = FindVisible(cursor_ + 1, 1);
  // At the end the cursor stays on the last visible record and AfterScroll does not fire, though
  // BeforeScroll already has.
  if (found < 0) {
    eof_ = true;
    return;
  }
  bof_ = false;
  MoveTo(found, Acceptance::Accepted);
}

void TRxMemoryData::Prior() {
  CheckCanMove();
  CheckBrowseMode();
  if (bof_) return;
  Fire(BeforeScroll);
  // From position 0 or -1 there is nothing before, so this goes straight to bof_.
  const int found = cursor_ > 0 ? FindVisible(cursor_ - 1, -1) : -1;
  if (found < 0) {
    bof_ = true;
    return;
  }
  eof_ = false;
  MoveTo(found, Acceptance::Accepted);
}

int TRxMemoryData::RecNo() const {
  if (!Active()) return 0;
  // The number is one-based and counts raw positions, not visible ones. A cursor of -1 shows 1
  // while there are records, and an empty table shows 0.
  if (cursor_ < 0 && RecordCount() > 0) return 1;
  return cursor_ + 1;
}

void TRxMemoryData::SetRecNo(int value) {
  CheckCanMove();
  CheckBrowseMode();
  // Positions out of range, or the current one, are ignored silently. Example: SetRecNo(3) moves
  // the cursor to position 2 without running the filter, so a rejected record then reads as none.
  if (value < 1 || value > RecordCount() || value == cursor_ + 1) return;
  Fire(BeforeScroll);
  bof_ = false;
  eof_ = false;
  MoveTo(value - 1, Acceptance::Unknown);
}

bool TRxMemoryData::Locate(std::string_view keyFields, const std::vector<Variant>& keyValues) {
  CheckCanMove();
  CheckBrowseMode();
  std::vector<TField*> fields;
  // Names are split at ';', spaces are trimmed and empty pieces are skipped, so "A; B;" names two
  // fields. An empty string names none and raises below. An unknown name raises from FieldByName.
  for (size_t start = 0; start <= keyFields.size();) {
    size_t stop = keyFields.find(';', start);
    if (stop == std::string_view::npos) stop = keyFields.size();
    std::string_view name = keyFields.substr(start, stop - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) fields.push_back(&FieldByName(name));
    start = stop + 1;
  }
  if (fields.empty() || fields.size() != keyValues.size()) {
    throw EDatabaseError("Locate needs one value for each of its fields");
  }
  // Each wanted value as its field stores it; one that the field cannot take matches nothing.
  std::vector<Variant> wanted;
  for (size_t i = 0; i < fields.size(); ++i) {
    try {
      wanted.push_back(rxmemds::ToFieldValue(fields[i]->DataType(), keyValues[i]));
    } catch (const std::exception&) {
      return false;
    }
  }
  // The first record in table order that matches and that the filter accepts becomes current. When
  // none does, the cursor stays and no event fires.
  for (int i = 0; i < RecordCount(); ++i) {
    if (!RecordMatches(records_[static_cast<size_t>(i)], fields, wanted) || !AcceptRecord(i)) continue;
    Fire(BeforeScroll);
    bof_ = false;
    eof_ = false;
    MoveTo(i, Acceptance::Accepted);
    return true;
  }
  return false;
}

bool TRxMemoryData::RecordMatches(const Record& record, const std::vector<TField*>& fields,
                                  const std::vector<Variant>& values) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    // Values are compared as ReadValue gives them, so an empty text is compared as null.
    if (!ReadValue(*fields[i], record).identical(values[i])) return false;
  }
  return true;
}

// --- bookmarks ---------------------------------------------------------------------------

std::optional<TBookmark> TRxMemoryData::GetBookmark() {
  // A pending insert has no id yet. During an edit the bookmark is the id of the record at the
  // cursor, which the pending copy shares.
  if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsInactive) return std::nullopt;
  if (state_ == TDataSetState::dsEdit) return records_[static_cast<size_t>(cursor_)].id;
  const Record* current = ActiveRecord();
  if (!current) return std::nullopt;
  return current->id;
}

bool TRxMemoryData::BookmarkValid(TBookmark bookmark) const {
  // This is a linear scan of the record ids.
  return std::any_of(records_.begin(), records_.end(), [&](const Record& r) { return r.id == bookmark; });
}

void TRxMemoryData::GotoBookmark(TBookmark bookmark) {
  CheckCanMove();
  CheckBrowseMode();
  const auto found = std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.id == bookmark; });
  // An unknown bookmark raises before BeforeScroll fires. The filter is checked later, so the
  // cursor may land on a rejected record, which then reads as none.
  if (found == records_.end()) throw EDatabaseError("Record not found");
  Fire(BeforeScroll);
  bof_ = false;
  eof_ = false;
  MoveTo(static_cast<int>(found - records_.begin()), Acceptance::Unknown);
}

// --- notifications -----------------------------------------------------------------------

void TRxMemoryData::EnableControls() {
  // An unmatched call is ignored. When the last call comes, a single deDataSetChange stands for
  // every event suppressed in between.
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && changedWhileDisabled_) {
    changedWhileDisabled_ = false;
    DataEvent(TDataEvent::deDataSetChange);
  }
}

int TRxMemoryData::AddDataListener(TDataListener listener) {
  // Ids only increase and are never reused within one table.
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void TRxMemoryData::RemoveDataListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TRxMemoryData::DataEvent(TDataEvent event) {
  if (listeners_.empty()) return;
  // While controls are disabled, events are not passed on and only leave a flag for
  // EnableControls.
  if (ControlsDisabled()) {
    changedWhileDisabled_ = true;
    return;
  }
  // A listener may remove itself or others while being told.
  const auto listeners = listeners_;
  // The loop runs over a copy, so a listener removed by an earlier one in the same round is still
  // told this time.
  for (const auto& [id, listener] : listeners) {
    if (listener) listener(*this, event);
  }
}
