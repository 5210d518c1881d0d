/*
 * Supplies the runtime type information of report components: enumeration types with caseless name
 * lookup, property declarations with typed accessors and defaults, class infos that inherit their
 * parent's published list, and one registry from class name to class info. A class info is
 * complete once its constructor returns: it copies the parent's published list and lineage, runs
 * the declare callback to fill its own declarations, then publishes them over same-named inherited
 * entries. frxFindProp walks a dotted name through Object properties, and frxGetPropValue and
 * frxSetPropValue move values between Variants and the accessor of each kind. Float texts use one
 * process-wide decimal separator, read from the environment's locale at first use.
 */
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "report/frxClassComponent.h"
#include "report/frxClassProps.h"

#include "frxClass_standard.h"

// ---------------------------------------------------------------------------------------
// Enumerations

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Only the letters A–Z are folded, so non-ASCII letters that differ in case never match; a length
// mismatch returns false before any byte is compared.
bool frxSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Any ordinal outside 0..size-1, negative ones included, gives an empty view instead of indexing
// out of range.
std::string_view TfrxEnumType::NameOf(int64_t ordinal) const {
  if (ordinal < 0 || ordinal >= static_cast<int64_t>(Values.size())) return {};
  return Values[static_cast<size_t>(ordinal)];
}

// The first caseless match wins, so with duplicate names the lower ordinal is returned; -1 means
// no match.
int TfrxEnumType::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Values.size(); ++i)
    if (frxSameText(Values[i], name)) return static_cast<int>(i);
  return -1;
}

// Compares identity with the single shared Boolean type, so another enumeration that also lists
// "False" and "True" does not count as Boolean.
bool TfrxEnumType::IsBoolean() const { return this == &frxBooleanType(); }

// Built on the first call. Ordinal 0 is False and 1 is True, which frxGetPropValue reads as != 0
// and frxSetPropValue writes as 1 or 0.
const TfrxEnumType& frxBooleanType() {
  static const TfrxEnumType type{"Boolean", {"False", "True"}};
  return type;
}

// ---------------------------------------------------------------------------------------
// Property declarations

bool TfrxPropInfo::IsOrdinal() const {
  // These are the kinds read and written through GetOrd and SetOrd, the same grouping that
  // IsReadOnly uses.
  return Kind == TfrxPropKind::Integer || Kind == TfrxPropKind::Char || Kind == TfrxPropKind::WideChar ||
         Kind == TfrxPropKind::Enumeration || Kind == TfrxPropKind::Set;
}

// Checks run in order: a cleared StoredFlag always wins, then StoredFn. Only Float properties with
// a declared default are skipped when equal to it; ordinal Defaults play no part here.
bool TfrxPropInfo::IsStored(const TPersistent& object) const {
  if (!StoredFlag) return false;
  if (StoredFn && !StoredFn(object)) return false;
  if (Kind == TfrxPropKind::Float && FloatDefault) return GetFloat(object) != *FloatDefault;
  return true;
}

// A property is read-only when the setter of its kind's accessor family is missing; Strings and
// WideStrings both depend on the 8-bit SetStr. Object counts as writable here, although
// frxSetPropValue still refuses it, and a kind value outside these cases counts as read-only.
bool TfrxPropInfo::IsReadOnly() const {
  switch (Kind) {
    case TfrxPropKind::Integer:
    case TfrxPropKind::Char:
    case TfrxPropKind::WideChar:
    case TfrxPropKind::Enumeration:
    case TfrxPropKind::Set: return !SetOrd;
    case TfrxPropKind::Float: return !SetFloat;
    case TfrxPropKind::String:
    case TfrxPropKind::Strings:
    case TfrxPropKind::WideStrings: return !SetStr;
    case TfrxPropKind::WideString: return !SetWStr;
    case TfrxPropKind::Variant: return !SetVar;
    case TfrxPropKind::Reference: return !SetRef;
    case TfrxPropKind::Object: return false;
  }
  return true;
}

// Without a declared default the answer is false, and text, Variant, Reference and Object kinds
// never count as default.
bool TfrxPropInfo::IsDefaultValue(const TPersistent& object) const {
  if (IsOrdinal()) return Default && GetOrd(object) == *Default;
  if (Kind == TfrxPropKind::Float) return FloatDefault && GetFloat(object) == *FloatDefault;
  return false;
}

const TPersistent* TfrxPropInfo::SubObject(const TPersistent& object) const {
  // Reaching a sub-object does not change the owner; the accessor only needs a
  // non-const path because the same accessor serves writing.
  return GetObject ? GetObject(const_cast<TPersistent&>(object)) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Class infos

TfrxClassInfo::TfrxClassInfo(std::string name, const TfrxClassInfo* parent, TfrxComponentFactory factory,
                             const std::function<void(TfrxClassInfo&)>& declare)
    : name_(std::move(name)), parent_(parent), factory_(factory) {
  // The parent's lists are copied before declare runs. depth_ counts the ancestors: a root class
  // has depth 0 and lineage [itself], while its child has depth 1 and lineage [root, child].
  if (parent_) {
    published_ = parent_->published_;
    lineage_ = parent_->lineage_;
  }
  depth_ = lineage_.size();
  lineage_.push_back(this);
  if (declare) declare(*this);
  for (const auto& prop : declared_)
    if (prop->Published) PublishDeclaration(prop.get());
}

// The reference stays valid when declared_ grows, because each declaration lives in its own heap
// allocation owned by the unique_ptr.
TfrxPropInfo& TfrxClassInfo::AddDeclaration(std::unique_ptr<TfrxPropInfo> prop) {
  declared_.push_back(std::move(prop));
  return *declared_.back();
}

// A caseless name match takes over the inherited slot, so the parent's order is kept. For example,
// with the parent publishing "Left" and "Top", a child publishing "top" replaces the second entry
// instead of appending a third.
void TfrxClassInfo::PublishDeclaration(const TfrxPropInfo* prop) {
  for (auto& entry : published_) {
    if (frxSameText(entry->Name, prop->Name)) {
      entry = prop;
      return;
    }
  }
  published_.push_back(prop);
}

// Searches the merged published list, so one scan covers inherited entries and this class's
// overrides.
const TfrxPropInfo* TfrxClassInfo::FindProperty(std::string_view name) const {
  for (const TfrxPropInfo* p : published_)
    if (frxSameText(p->Name, name)) return p;
  return nullptr;
}

// Searches unpublished declarations too: this class first, newest declaration first, then each
// ancestor in turn, so the nearest and latest declaration of a name wins.
const TfrxPropInfo* TfrxClassInfo::FindDeclared(std::string_view name) const {
  for (const TfrxClassInfo* c = this; c; c = c->parent_) {
    for (auto it = c->declared_.rbegin(); it != c->declared_.rend(); ++it)
      if (frxSameText((*it)->Name, name)) return it->get();
  }
  return nullptr;
}

// A class that never sets a rule defers to its ancestors through RuleHolder.
void TfrxClassInfo::SetParentRule(TParentRule accepts, std::string placement) {
  parentRule_ = std::move(accepts);
  placement_ = std::move(placement);
}

const TfrxClassInfo* TfrxClassInfo::RuleHolder() const {
  for (const TfrxClassInfo* c = this; c; c = c->parent_)
    if (c->parentRule_) return c;
  return nullptr;
}

// When no class up the chain holds a rule, any parent is accepted.
bool TfrxClassInfo::AcceptsParent(const TfrxComponent& parent) const {
  const TfrxClassInfo* holder = RuleHolder();
  return !holder || holder->parentRule_(parent);
}

const std::string& TfrxClassInfo::Placement() const {
  // A static empty string lets the function return a reference even when no class holds a rule.
  static const std::string none;
  const TfrxClassInfo* holder = RuleHolder();
  return holder ? holder->placement_ : none;
}

bool TfrxClassInfo::InheritsFrom(std::string_view className) const {
  for (const TfrxClassInfo* c = this; c; c = c->parent_)
    if (frxSameText(c->name_, className)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Registry

namespace {
// FNV-1a over the ASCII-lowered bytes.
size_t CaselessHash(std::string_view name) {
  size_t hash = 14695981039346656037u;
  // Lowering each byte before hashing keeps names that differ only in ASCII case in the same
  // bucket, which the caseless equality of the map requires.
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211u;
  return hash;
}

// Hashed: every object of every page built for export is created through a lookup here.
struct CaselessHashing {
  using is_transparent = void;
  // is_transparent on both the hash and the equality lets find take a string_view without building
  // a std::string key.
  size_t operator()(std::string_view name) const { return CaselessHash(name); }
};
struct CaselessEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return frxSameText(a, b); }
};
struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, const TfrxClassInfo*, CaselessHashing, CaselessEqual> classes;
};
Registry& TheRegistry() {
  // As a function-local static, the registry is built on first use, so static initializers in
  // other translation units that register classes never meet it unconstructed.
  static Registry registry;
  return registry;
}
}  // namespace

void frxRegisterClass(const TfrxClassInfo& cls) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // emplace keeps an existing entry, so a later class whose name matches one already registered
  // (in any case) is ignored.
  r.classes.emplace(cls.Name(), &cls);
}

const TfrxClassInfo* frxFindClass(std::string_view name) {
  // Runs before the guard is taken: any call it makes to frxRegisterClass would lock the same
  // non-recursive mutex.
  frxRegisterStandardClasses();
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto found = r.classes.find(name);
  return found == r.classes.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------
// Float texts

static char LocaleDecimalSeparator() {
  // Reads LC_NUMERIC from the environment's locale; '.' is used when the locale cannot be created
  // or its radix is not exactly one byte.
  locale_t env = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!env) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, env);
  char separator = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  freelocale(env);
  return separator;
}

static std::atomic<char>& DecimalSeparatorSlot() {
  // Initialized once, in a thread-safe way, on first use; the atomic lets one thread set the
  // separator while others read it without a data race.
  static std::atomic<char> slot{LocaleDecimalSeparator()};
  return slot;
}

char frxDecimalSeparator() { return DecimalSeparatorSlot().load(); }
void frxSetDecimalSeparator(char separator) { DecimalSeparatorSlot().store(separator); }

// Writes the shortest general form with up to 15 significant digits. NaN, the infinities and zero
// (including -0) have fixed texts.
std::string frxFloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buf[40];
  // Whole numbers below 10^15 have at most 15 digits: the general form is the digits.
  if (std::fabs(value) < 1e15 && value == std::trunc(value))
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value)).ptr);
  // 15 significant digits in scientific form give the digits and the exponent
  // ("d.dddddddddddddde+xx", as printf's "%.14e" writes it).
  const char* const end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
  const char* const e = std::find(static_cast<const char*>(buf), end, 'e');
  int exponent = 0;
  // A '+' after 'e' is skipped because from_chars does not accept it; for "e-05" the exponent
  // parses as -5.
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  const bool negative = buf[0] == '-';
  char digits[20];
  size_t count = 0;
  // The mantissa's digits without sign or point: 15 at most, which fits the 20-byte buffer.
  for (const char* c = buf + (negative ? 1 : 0); c < e; ++c)
    if (*c != '.') digits[count++] = *c;
  while (count > 1 && digits[count - 1] == '0') --count;
  const std::string_view all(digits, count);
  const char sep = frxDecimalSeparator();
  std::string out;
  out.reserve(32);
  if (negative) out += '-';
  // Very large or small magnitudes keep exponent form: 1e20 trims to the single digit "1" and
  // becomes "1E20".
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (count > 1) {
      out += sep;
      out += all.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += sep;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += all;
  } else {
    // For 1234.5 the exponent is 3, so intDigits is 4; the trimmed digits "12345" exceed it and
    // split into "1234", the separator and "5".
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (count <= intDigits) {
      out += all;
      out.append(intDigits - count, '0');
    } else {
      out += all.substr(0, intDigits);
      out += sep;
      out += all.substr(intDigits);
    }
  }
  return out;
}

// Spaces anywhere are dropped and each comma becomes '.', so "1 234,5" reads as 1234.5, while
// "1,234.5" turns into "1.234.5" and fails because parsing stops before the end. Empty text,
// leftover characters, out-of-range values and "inf" or "nan" all throw.
double frxStrToFloat(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    cleaned += (c == ',') ? '.' : c;
  }
  double value = 0;
  const char* begin = cleaned.data();
  const char* end = begin + cleaned.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (cleaned.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

// ---------------------------------------------------------------------------------------
// Access by name

TfrxPropTarget frxFindProp(TPersistent& root, std::string_view dottedName) {
  // Each segment before a dot must be a published Object property whose object is not null;
  // otherwise the whole remainder, dots included, is looked up as one name and usually fails. For
  // "A.B", if A is such a property, the search goes on for B in A's object.
  TPersistent* current = &root;
  std::string_view rest = dottedName;
  for (;;) {
    size_t dot = rest.find('.');
    if (dot != std::string_view::npos) {
      const TfrxPropInfo* part = current->ClassInfo().FindProperty(rest.substr(0, dot));
      if (part && part->Kind == TfrxPropKind::Object) {
        TPersistent* sub = part->GetObject(*current);
        if (sub) {
          current = sub;
          rest = rest.substr(dot + 1);
          continue;
        }
      }
    }
    // The remaining dotted name as a whole: matches only when it has no dot left.
    const TfrxPropInfo* prop = current->ClassInfo().FindProperty(rest);
    if (!prop) return {};
    return {current, prop};
  }
}

// Boolean enumerations give a bool, other ordinals are cut to 32 bits, and Char becomes a one-byte
// text. Reference and Object have no value form and give an empty Variant.
Variant frxGetPropValue(const TPersistent& object, const TfrxPropInfo& prop) {
  switch (prop.Kind) {
    case TfrxPropKind::Enumeration:
      if (prop.Enum && prop.Enum->IsBoolean()) return Variant(prop.GetOrd(object) != 0);
      return Variant(static_cast<int32_t>(prop.GetOrd(object)));
    case TfrxPropKind::Integer:
    case TfrxPropKind::Set: return Variant(static_cast<int32_t>(prop.GetOrd(object)));
    case TfrxPropKind::Char: return Variant(std::string(1, static_cast<char>(prop.GetOrd(object))));
    case TfrxPropKind::WideChar: return Variant(std::u16string(1, static_cast<char16_t>(prop.GetOrd(object))));
    case TfrxPropKind::Float: return Variant(prop.GetFloat(object));
    case TfrxPropKind::String:
    case TfrxPropKind::Strings: return Variant(prop.GetStr(object));
    case TfrxPropKind::WideString:
    case TfrxPropKind::WideStrings: return Variant(prop.GetWStr(object));
    case TfrxPropKind::Variant: return prop.GetVar(object);
    case TfrxPropKind::Reference:
    case TfrxPropKind::Object: return Variant();
  }
  return Variant();
}

void frxSetPropValue(TPersistent& object, const TfrxPropInfo& prop, const Variant& value) {
  // Read-only, Object and Reference properties are refused before any conversion.
  if (prop.IsReadOnly() || prop.Kind == TfrxPropKind::Object || prop.Kind == TfrxPropKind::Reference)
    throw std::invalid_argument("Property " + prop.Name + " cannot be set from a value");
  switch (prop.Kind) {
    case TfrxPropKind::Enumeration:
      if (prop.Enum && prop.Enum->IsBoolean()) {
        // Only the shared Boolean type stores the 1 or 0 from toBool; other enumerations fall
        // through to the integer path.
        prop.SetOrd(object, value.toBool() ? 1 : 0);
        return;
      }
      [[fallthrough]];
    case TfrxPropKind::Integer:
    case TfrxPropKind::Set: prop.SetOrd(object, value.toInt64()); return;
    case TfrxPropKind::Char: {
      std::string s = value.toString8();
      // Only the first byte of the text is stored, and 0 when the text is empty; WideChar does the
      // same with the first UTF-16 unit.
      prop.SetOrd(object, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
      return;
    }
    case TfrxPropKind::WideChar: {
      std::u16string s = value.toWide();
      prop.SetOrd(object, s.empty() ? 0 : s[0]);
      return;
    }
    case TfrxPropKind::Float: prop.SetFloat(object, value.toDouble()); return;
    case TfrxPropKind::String:
    case TfrxPropKind::Strings:
    // WideStrings go through the 8-bit SetStr, matching IsReadOnly's check.
    case TfrxPropKind::WideStrings: prop.SetStr(object, value.toString8()); return;
    case TfrxPropKind::WideString: prop.SetWStr(object, value.toWide()); return;
    case TfrxPropKind::Variant: prop.SetVar(object, value); return;
    case TfrxPropKind::Reference:
    case TfrxPropKind::Object: return;
  }
}
