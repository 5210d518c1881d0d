#pragma once
// The template serializer: a tree of report objects to XML elements and back.
//
// Contract
// - Generic: it works from the published-property declarations (frxClassProps.h) and
//   knows by name only the document element's special cases (the report object ignores
//   a "Name" attribute and gets no "loaded" notification) and the memo text (the
//   IsMemoView seam). Objects are created through the class registry.
// - One element per object (class name, or "inherited" for an ancestor's object), one
//   attribute per published property in index order, sub-objects as dotted paths, the
//   memo text as " Text" and the raw-data properties last as " PropData".
// - Raw data ("PropData"): a class defines raw-data properties in its DefineProperties
//   hook on a TfrxFiler: by name, with a reader and a writer over a property byte stream
//   (or raw bytes), and whether it has data. The stream is a sequence of records: a name
//   (one length byte and the name) and a value that starts with a type byte. Reading
//   understands the standard value types (0 end, 1 list, 2/3/4 8/16/32-bit integers,
//   5 extended, 6 short text, 7 identifier, 8/9 false/true, 10 raw bytes, 11 set,
//   12 long text, 13 nil, 14 collection, 15 single, 16 currency, 17 date, 18 wide text,
//   19 64-bit integer, 20 UTF-8 text) and steps over records whose name the class does
//   not define; a record that cannot be read ends that attribute without a message.
//   Writers choose the smallest integer type. The report object (which comes later)
//   defines its "Left", "Top", "Datasets", "Variables" and "Style" records through this
//   hook, reading collection items with LoadPersistentFromText on filer.Serializer().
// - Child elements: newer templates keep some collections as child elements of the
//   object's element (<Datasets><item .../></Datasets>, a memo's <Formats>). The same
//   hook defines them (DefineElement): a child element of that name is handed to the
//   class instead of being taken for a class name, and the class says whether to write
//   it back as an element and before which of its child objects. While it is written
//   so, the element stands in for the published property or raw-data record it
//   replaces, which the element is then without; text forms (ObjectToText,
//   PropertiesToAttributes) know no child elements and write everything as attributes.
// - Attributes that name no property of an object (those of newer versions) change
//   nothing and are no error; those of a component's own element are kept on it
//   (TfrxComponent::KeptAttributes) and written back after the attribute they followed,
//   so that a newer template round-trips to the same bytes.
// - Errors: malformed XML raises TfrxInvalidXMLException ("Invalid file format") out of
//   LoadRoot. Everything else is collected in ErrorTexts (sorted, case-insensitive, each
//   message once) and loading goes on: unknown classes ("Nie znaleziono klasy" + name,
//   the subtree skipped), conversion and assignment errors of one attribute, objects
//   nested deeper than TfrxSerializerLimits::kMaxDepth.
// - Lifetime: one serializer per load or save, on one stream. Pending references live
//   with it and are resolved after the whole document is read.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Stream.h"
#include "report/frxClassComponent.h"
#include "report/frxXML.h"

class TfrxXMLSerializer;

// Resource limits of template loading, in one place.
struct TfrxSerializerLimits {
  static constexpr int kMaxDepth = 256;         // nesting of objects in a template
  static constexpr int kMaxPropDataDepth = 64;  // nesting of lists in a property byte stream
};

// A malformed property byte stream (truncated, unknown value type, nesting too deep).
class EfrxPropDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value types of property byte streams.
enum TfrxValueType : uint8_t {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
  vaUTF8String = 20,
};

// Writes values of a property byte stream.
class TfrxPropWriter {
 public:
  void WriteListBegin() { bytes_ += char(vaList); }
  void WriteListEnd() { bytes_ += char(vaNull); }
  // The smallest of the 8-, 16-, 32- and 64-bit integer types that holds the value.
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value) { bytes_ += char(value ? vaTrue : vaFalse); }
  // Short text (6) up to 255 bytes, long text (12) beyond.
  void WriteString(std::string_view text);
  // Always long text (12).
  void WriteLongString(std::string_view text);
  void WriteBinary(std::string_view bytes);  // raw bytes (10)
  // The name of a record (one length byte, at most 255 bytes).
  void WritePropName(std::string_view name);
  const std::string& Bytes() const { return bytes_; }

 private:
  void WriteRaw32(uint32_t v);
  std::string bytes_;
};

// Reads values of a property byte stream; every read raises EfrxPropDataError when the
// stream ends early or holds another type than asked.
class TfrxPropReader {
 public:
  explicit TfrxPropReader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  TfrxValueType NextValue() const;
  bool EndOfList() const { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  int64_t ReadInteger();
  bool ReadBoolean();
  // Short, long, UTF-8 (as 8-bit) or wide (as 8-bit) text, or an identifier.
  std::string ReadString();
  std::string ReadBinary();
  // A record's name.
  std::string ReadPropName();
  // Steps over one value of any standard type.
  void SkipValue(int depth = 0);

 private:
  uint8_t Byte();
  std::string_view Take(uint64_t count);
  uint32_t Raw32();
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Where a class's DefineProperties hook defines its raw-data properties.
class TfrxFiler {
 public:
  using TReadProc = std::function<void(TfrxPropReader&)>;
  using TWriteProc = std::function<void(TfrxPropWriter&)>;
  using TReadBinary = std::function<void(TStream&)>;
  using TWriteBinary = std::function<void(TStream&)>;

  TfrxFiler(TfrxXMLSerializer& serializer, const TPersistent* ancestor)
      : serializer_(serializer), ancestor_(ancestor) {}

  void DefineProperty(std::string name, TReadProc read, TWriteProc write, bool hasData);
  void DefineBinaryProperty(std::string name, TReadBinary read, TWriteBinary write, bool hasData);

  // A child element read with `read` (given the number of child objects the object had
  // when the element was met) and, when `writeBefore` is set, written by `write` into a
  // new element of that name placed before that child object (after the last for a
  // larger number). `replaces` names the published property or raw-data record the
  // element stands for while it is written.
  using TReadElement = std::function<void(const TfrxXMLItem& element, int objectsBefore)>;
  using TWriteElement = std::function<void(TfrxXMLItem& element)>;
  void DefineElement(std::string name, std::string replaces, TReadElement read, TWriteElement write,
                     std::optional<int> writeBefore);

  // The serializer of the running load or save (collection items reuse it).
  TfrxXMLSerializer& Serializer() const { return serializer_; }
  // The object being compared with when an ancestor is given.
  const TPersistent* Ancestor() const { return ancestor_; }

  struct TDefinition {
    std::string Name;
    TReadProc Read;
    TWriteProc Write;
    TReadBinary ReadBinary;
    TWriteBinary WriteBinary;
    bool HasData = false;
    bool Binary = false;
  };
  const std::vector<TDefinition>& Definitions() const { return definitions_; }

  struct TElementDefinition {
    std::string Name;
    std::string Replaces;
    TReadElement Read;
    TWriteElement Write;
    std::optional<int> WriteBefore;
  };
  const std::vector<TElementDefinition>& Elements() const { return elements_; }
  const TElementDefinition* FindElement(std::string_view name) const;

 private:
  TfrxXMLSerializer& serializer_;
  const TPersistent* ancestor_;
  std::vector<TDefinition> definitions_;
  std::vector<TElementDefinition> elements_;
};

// A reference read from a template, resolved after the whole document.
struct TfrxFixupItem {
  TPersistent* Object = nullptr;
  const TfrxPropInfo* Prop = nullptr;
  std::string Value;
};

// Standard CRC-32 (initial value all ones, final complement).
uint32_t frxCRC32(std::string_view bytes);

// Calls visit(name, raw value) for each attribute of an attribute text (name="value"
// pairs separated by blanks), in order; a malformed rest ends the walk. A value without
// its closing quote runs to the end of the text.
template <class Visit>
void frxForEachAttribute(std::string_view text, Visit&& visit) {
  size_t pos = 0;
  const size_t end = text.size();
  while (pos < end) {
    while (pos < end && text[pos] == ' ') ++pos;
    const size_t eq = text.find('=', pos);
    if (eq == std::string_view::npos) return;
    std::string_view name = text.substr(pos, eq - pos);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return;
    const size_t open = text.find('"', eq + 1);
    if (open == std::string_view::npos) return;
    const size_t close = text.find('"', open + 1);
    std::string_view value = text.substr(open + 1, (close == std::string_view::npos ? end : close) - open - 1);
    pos = close == std::string_view::npos ? end : close + 1;
    visit(name, value);
  }
}

// An object text ("ClassName attr=...") read once and applied to many new objects: the
// prepared pages rebuild every output copy of a source object from the same text. On
// the first use the property names are resolved against the object and the values
// converted, so later uses cost the setters alone. What is out of the ordinary (memo
// texts, raw data, references, values that do not convert) stays text and is applied
// as the serializer reads it, so the result and the error texts are those of
// LoadObjectFromText on the same text.
// When every step before the memo text sets a plain property and the class copies
// itself (NewCopy), the object those steps make is kept as a prototype, and the objects
// of parents outside a report are copies of it: the same object without running the
// constructor and the setters again. It is made again under a parent of another font
// (a font the object inherits is the parent's), and never for a text whose steps report
// an error.
class TfrxCompiledObjectText {
 public:
  explicit TfrxCompiledObjectText(std::string text = {});
  ~TfrxCompiledObjectText();
  TfrxCompiledObjectText(TfrxCompiledObjectText&&) noexcept;
  TfrxCompiledObjectText& operator=(TfrxCompiledObjectText&&) noexcept;

  const std::string& Text() const { return text_; }
  // The class name: the text up to the first blank.
  std::string_view ClassName() const;
  // The registered class of that name (looked up once), or none.
  const TfrxClassInfo* Class() const;
  // Whether the objects built from it are copies of a prototype.
  bool HasPrototype() const { return prototype_ != nullptr; }

 private:
  friend class TfrxXMLSerializer;
  struct TStep;
  std::string text_;
  // Filled on the first use, for the class and text decoding of that use.
  const TfrxClassInfo* resolvedFor_ = nullptr;
  bool resolvedLegacyText_ = true;
  mutable const TfrxClassInfo* class_ = nullptr;
  std::vector<TStep> steps_;
  // Where the trailing run of steps that set the object's memo text or do nothing
  // begins (steps_.size() when the text does not end so): differences that replace the
  // text before touching anything else make that run needless.
  size_t textTail_ = 0;
  // Whether the steps before textTail_ may make a prototype (false once its class makes
  // no copy or a step reports an error); the prototype and its parent's font.
  bool copyable_ = false;
  std::unique_ptr<TfrxComponent> prototype_;
  TFont prototypeParentFont_;
};

class TfrxXMLSerializer {
 public:
  // `stream` is read by LoadRoot and written by SaveRoot / WriteBareElement when they get
  // no item; it may be null for work on items and texts only.
  explicit TfrxXMLSerializer(TStream* stream = nullptr) : stream_(stream) {}
  TfrxXMLSerializer(const TfrxXMLSerializer&) = delete;
  TfrxXMLSerializer& operator=(const TfrxXMLSerializer&) = delete;

  bool WriteDefaults = false;
  bool LegacyText = true;               // taken from the document on loading
  TfrxComponent* RootOwner = nullptr;   // the report owning the objects; set from the first object
  // The ancestor object of a report object, by name (inherited reports).
  std::function<TfrxComponent*(const std::string& name)> AncestorLookup;
  // Global forms and data modules by name, for "Module.Object" references.
  std::function<TComponent*(std::string_view name)> GlobalLookup;

  void SaveRoot(TfrxComponent* object, bool saveChildren, bool saveAsClassName, TfrxXMLItem* item = nullptr);
  void LoadRoot(TfrxComponent* object, TfrxXMLItem* item = nullptr);

  std::string PropertiesToAttributes(TPersistent& object, const std::string& prefix = {},
                                     TPersistent* ancestor = nullptr);
  void AttributesToProperties(std::string_view text, TPersistent& object);

  // Class name immediately followed by the attribute text.
  std::string ObjectToText(TfrxComponent* object);
  // A new object from "ClassName attr=..." (none for empty text); raises
  // EfrxClassNotFound for an unregistered class.
  TfrxComponent* LoadObjectFromText(std::string_view text, TfrxComponent* owner, bool skipReferences);
  // The same object as LoadObjectFromText(base text + " " + differences, owner, true).
  TfrxComponent* LoadObjectFromText(TfrxCompiledObjectText& base, std::string_view differences, TfrxComponent* owner);
  void WriteBareElement(TfrxComponent* object);
  // Reads one collection item and resolves the references it names; other pending
  // references wait for the end of the document.
  void LoadPersistentFromText(TfrxComponent* owner, TPersistent& persistent, std::string_view text);

  void ResolveReferences();
  void CopyPendingReferences(std::vector<TfrxFixupItem>& list) const;

  // Sorted without regard to case, each message once.
  std::vector<std::string> ErrorTexts() const { return {errors_.begin(), errors_.end()}; }
  void AddError(const std::string& message) { errors_.insert(message); }
  bool HasErrors() const { return !errors_.empty(); }
  void ClearErrors() { errors_.clear(); }

 private:
  friend class TfrxCompiledObjectText;
  struct CaselessLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  void WriteElement(TfrxComponent* object, TfrxXMLItem& item, bool isRoot, bool saveChildren, bool saveAsClassName);
  void ReadElement(TfrxXMLItem& item, TfrxComponent* root, TfrxComponent* parent, int depth);
  void WriteProperties(TPersistent& object, const std::string& prefix, TPersistent* ancestor, std::string& out,
                       std::string& rawData);
  // Whether `name` (a property or raw-data record of `object`) is written as a child
  // element of the element being written instead.
  bool WrittenAsElement(const TPersistent& object, std::string_view name) const;
  std::string PropData(TPersistent& object, TPersistent* ancestor);
  void ReadPropData(TPersistent& object, std::string_view hex);
  // False when the name is no property of the object (an attribute of a newer version).
  bool ApplyAttribute(TPersistent& object, std::string_view name, std::string_view rawValue);
  // A single-letter attribute of output copies (frxIsCompactAttribute), by its letter.
  void ApplyCompactAttribute(TfrxComponent& component, char name, std::string_view rawValue);
  void SetValue(TPersistent& object, const TfrxPropInfo& prop, const std::string& value);
  // A value text converted for a property of an ordinary kind (not a reference, list or
  // sub-object); raises as setting it would.
  struct TConvertedValue {
    int64_t Ordinal = 0;
    double Float = 0;
    std::string Text;
    std::u16string WideText;
  };
  TConvertedValue ConvertValue(const TfrxPropInfo& prop, const std::string& value) const;
  static void SetConverted(TPersistent& object, const TfrxPropInfo& prop, const TConvertedValue& value);
  // Creates an object of a class, without reading anything yet.
  TfrxComponent* NewObject(const TfrxClassInfo* cls, std::string_view className, TfrxComponent* owner);
  void FinishObject(TfrxComponent& object);
  void Resolve(TfrxCompiledObjectText& compiled, TPersistent& sample) const;
  // Applies the steps from `begin` to before `end`, an error ending its step only;
  // `object` must be of the class the text was resolved against.
  void ApplyCompiled(const TfrxCompiledObjectText& compiled, TPersistent& object, size_t begin, size_t end);
  // A copy of the text's prototype as a new object under `owner` (the prototype made
  // first when needed), with the steps before the memo text applied; none when the text
  // makes no prototype.
  TfrxComponent* CopyPrototype(TfrxCompiledObjectText& compiled, TfrxComponent* owner);
  bool MakePrototype(TfrxCompiledObjectText& compiled, TfrxComponent& parent) const;
  // One attribute of an attribute text, as AttributesToProperties reads it (`previous`
  // names the attribute before it, for the kept attributes).
  void ReadAttribute(TPersistent& object, std::string_view name, std::string_view value, std::string_view previous);
  std::string DecodeString(const std::string& value) const;
  std::string ReferenceText(const TfrxComponent* target) const;
  TfrxComponent* FindReference(const std::string& name) const;
  TfrxComponent* RootReport() const;

  TStream* stream_;
  std::set<std::string, CaselessLess> errors_;
  std::vector<TfrxFixupItem> fixups_;
  std::vector<TfrxComponent*> loaded_;
  // The object whose element is being written and the names its child elements replace.
  const TPersistent* elementObject_ = nullptr;
  std::vector<std::string> replacedByElements_;
  // The object whose element's attributes are being read: unknown ones are kept on it.
  TfrxComponent* keepFor_ = nullptr;
};

// An unregistered class name in LoadObjectFromText.
class EfrxClassNotFound : public std::runtime_error {
 public:
  explicit EfrxClassNotFound(const std::string& name) : std::runtime_error("Class " + name + " not found") {}
};
