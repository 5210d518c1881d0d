/*
 * Converts report components to and from XML elements whose attribute text holds their published
 * properties. Saving runs SaveRoot, then WriteElement for each object, then PropertiesToAttributes
 * and WriteProperties; a value equal to the ancestor's value or to its declared default is left
 * out, and DefineProperties records are hex-encoded into PropData attributes placed after the
 * ordinary ones. Loading runs LoadRoot, then ReadElement, which finds or creates each component
 * and applies its attributes through ApplyAttribute. References are queued in fixups_ and resolved
 * only after the whole tree is read, and only then is each object's Loaded called. Names are
 * resolved against RootOwner, which the first save or load sets and later calls reuse. Attributes
 * no property accepts are kept on the component and written back next to the attribute they
 * followed.
 */
#include "report/frxXMLSerializer.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "report/frxRes.h"
#include "frxXMLSerializer_reading.h"

namespace {

// Only the ASCII letters A to Z are folded; every other byte, including those of UTF-8 sequences,
// compares as it is.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Matched by pointer against TComponent's Name property, which is looked up once. WriteElement
// writes the name itself, as the first attribute of a non-root element, so it is left out of the
// property loop.
bool IsTComponentName(const TfrxPropInfo* prop) {
  static const TfrxPropInfo* name = TComponent::StaticClassInfo().FindProperty("Name");
  return prop == name;
}

// A list's text as stored: the lines joined by CR LF, one trailing CR LF removed.
std::string WithoutTrailingLineBreak(std::string text) {
  // Only one pair is removed: "a\r\nb\r\n" becomes "a\r\nb", but "a\r\n\r\n" becomes "a\r\n", so a
  // trailing empty line survives.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}
std::u16string WithoutTrailingLineBreak(std::u16string text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

// Pairs of hexadecimal digits up to the first character that is not one: what follows
// is absent (a truncated stream).
std::string FromHex(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // An odd final digit is dropped, and so is a pair that is not hex: "ab1" gives the single byte
  // 171, and "zz" gives an empty string, which ReadPropData ignores.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = HexDigitValue(hex[i]), lo = HexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return bytes;
}

// "<TfrxMasterData Name="MasterData1"> is skipped: a band belongs on a report page, not
// in TfrxReport" - the element as the template has it, so that its author finds it.
std::string MisplacedMessage(const TfrxXMLItem& item, const TfrxClassInfo& cls, const TfrxComponent& parent) {
  // Rebuilt from the element's name and its Name attribute only, since the element has not been
  // read.
  std::string element = "<" + item.Name;
  std::string name = item.Prop("Name");
  if (!name.empty()) element += " Name=\"" + name + "\"";
  std::string in = parent.ClassName();
  if (!parent.Name().empty()) in += " " + parent.Name();
  return element + "> is skipped: " + cls.Placement() + ", not in " + in;
}

// An element's attribute text as the serializer writes it (` name="value"` runs, values
// escaped) with the kept attributes put back after the attributes they followed; those
// whose predecessor is no longer written go last. Linear in the number of attributes, so
// that a template with very many of them cannot stall a load and save.
std::string WithKeptAttributes(std::string_view text, const std::vector<TfrxKeptAttribute>& kept) {
  // Anchors are compared without case, as attribute names are everywhere else in the reader.
  auto key = [](std::string_view name) {
    std::string k(name);
    for (char& c : k) c = LowerAscii(c);
    return k;
  };
  // The kept attributes by the attribute they followed, in their order.
  std::unordered_map<std::string, std::vector<size_t>> byAnchor;
  // A kept attribute that came first in its element has an empty After, so it lands under key ""
  // and is written before every other attribute by follow("") below.
  for (size_t i = 0; i < kept.size(); ++i) byAnchor[key(kept[i].After)].push_back(i);
  std::vector<bool> written(kept.size(), false);
  std::string out;
  // Writes the kept attributes anchored at name and then, depth first, those anchored at each kept
  // attribute just written, so that a run of unknown attributes comes back in one piece. It uses
  // an explicit stack rather than recursion.
  auto follow = [&](std::string_view name) {
    std::vector<size_t> pending;
    auto push = [&](std::string_view anchor) {
      auto it = byAnchor.find(key(anchor));
      if (it == byAnchor.end()) return;
      // The indices are pushed in reverse so that pop_back takes them in their original order.
      pending.insert(pending.end(), it->second.rbegin(), it->second.rend());
      // Taking each list once keeps the work linear, because every kept index sits in exactly one
      // list.
      byAnchor.erase(it);  // each list is taken once
    };
    push(name);
    while (!pending.empty()) {
      const size_t i = pending.back();
      pending.pop_back();
      if (written[i]) continue;
      written[i] = true;
      out.append(" ").append(kept[i].Name).append("=\"").append(kept[i].Value).append("\"");
      push(kept[i].Name);
    }
  };
  follow("");
  size_t pos = 0;
  // Each attribute runs from its name to the closing quote of its value. This relies on values
  // being escaped, so no raw quote appears inside one; text without a closing quote ends the scan.
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const size_t eq = text.find('=', pos);
    const size_t open = eq == std::string_view::npos ? eq : text.find('"', eq);
    const size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    out.append(" ").append(text.substr(pos, close + 1 - pos));
    follow(text.substr(pos, eq - pos));
    pos = close + 1;
  }
  // These are the attributes whose anchor is no longer written, kept in their stored order.
  for (size_t i = 0; i < kept.size(); ++i)
    if (!written[i]) out.append(" ").append(kept[i].Name).append("=\"").append(kept[i].Value).append("\"");
  // The output takes the input's form. A root element's text starts with a space, while a child's
  // text starts with Name=, so no leading space is added to it.
  if (!text.empty() && text.front() != ' ' && !out.empty()) out.erase(0, 1);
  return out;
}

std::string EnumText(const TfrxPropInfo& prop, int64_t ordinal) {
  // A value with no name in the type, or a property with no enum info, is written as its number.
  std::string_view name = prop.Enum ? prop.Enum->NameOf(ordinal) : std::string_view();
  return name.empty() ? std::to_string(ordinal) : std::string(name);
}

}  // namespace

// The comparison is byte by byte after ASCII folding, and the bytes are unsigned, so bytes of 0x80
// and above sort after ASCII. A prefix sorts first: "left" comes before "Left2".
bool TfrxXMLSerializer::CaselessLess::operator()(const std::string& a, const std::string& b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

TfrxComponent* TfrxXMLSerializer::RootReport() const {
  // This is non-null only when the root is a report. Without a report, references are not tried in
  // the report owner's components.
  return RootOwner && RootOwner->IsReportObject() ? RootOwner : nullptr;
}

// ---------------------------------------------------------------------------------------
// Writing

std::string TfrxXMLSerializer::ReferenceText(const TfrxComponent* target) const {
  const TComponent* owner = target->Owner();
  const TfrxComponent* report = RootReport();
  // Objects owned by nothing, by the root, or by the report's own owner are named plainly.
  // FindReference looks them up in the same places when loading.
  if (!owner || owner == RootOwner || (report && owner == report->Owner())) return target->Name();
  // An object of a form or data module: the module's name in front.
  if (!owner->Name().empty()) return owner->Name() + "." + target->Name();
  // An unnamed owner cannot be named, so an empty string is returned and WriteProperties writes no
  // attribute for the reference.
  return {};
}

std::string TfrxXMLSerializer::PropData(TPersistent& object, TPersistent* ancestor) {
  // The filer gets the ancestor so that DefineProperties can report which records differ from it.
  // Only definitions with HasData are written.
  TfrxFiler filer(*this, ancestor);
  object.DefineProperties(filer);
  if (filer.Definitions().empty()) return {};
  TfrxPropWriter writer;
  for (const TfrxFiler::TDefinition& d : filer.Definitions()) {
    if (!d.HasData || WrittenAsElement(object, d.Name)) continue;
    writer.WritePropName(d.Name);
    // Binary records pass through a memory stream; the others write straight into the same writer,
    // each after its name.
    if (d.Binary) {
      TMemoryStream data;
      if (d.WriteBinary) d.WriteBinary(data);
      writer.WriteBinary(data.DataString());
    } else if (d.Write) {
      d.Write(writer);
    }
  }
  return writer.Bytes();
}

void TfrxXMLSerializer::WriteProperties(TPersistent& object, const std::string& prefix, TPersistent* ancestor,
                                        std::string& out, std::string& rawData) {
  // The value is appended as given. Callers escape string and reference text; numbers and enum
  // names are written unescaped.
  auto attr = [&](const std::string& name, const std::string& value) {
    out += ' ';
    out += prefix;
    out += name;
    out += "=\"";
    out += value;
    out += '"';
  };
  for (const TfrxPropInfo* prop : object.ClassInfo().Properties()) {
    // A property is skipped when it is the component's Name, is not stored, or is written as a
    // child element of this object.
    if (IsTComponentName(prop) || !prop->IsStored(object) || WrittenAsElement(object, prop->Name)) continue;
    const TfrxPropInfo& p = *prop;
    switch (p.Kind) {
      case TfrxPropKind::Integer:
      case TfrxPropKind::Char:
      case TfrxPropKind::WideChar:
      case TfrxPropKind::Enumeration:
      case TfrxPropKind::Set: {
        int64_t v = p.GetOrd(object);
        if (!WriteDefaults) {
          // With an ancestor, only the ancestor's value suppresses the attribute, even where a
          // default is declared. Without one, a value equal to the declared default is dropped,
          // and a property with no default is always written.
          if (ancestor ? v == p.GetOrd(*ancestor) : (p.Default && v == *p.Default)) break;
        }
        attr(p.Name, p.Kind == TfrxPropKind::Enumeration ? EnumText(p, v) : std::to_string(v));
        break;
      }
      case TfrxPropKind::Float: {
        double v = p.GetFloat(object);
        // Floats have no default check: without an ancestor every float is written. With one, a
        // difference below 1e-6 counts as equal.
        if (!WriteDefaults && ancestor && std::abs(v - p.GetFloat(*ancestor)) < 0.000001) break;
        attr(p.Name, frxFloatToStr(v));
        break;
      }
      case TfrxPropKind::String:
      case TfrxPropKind::WideString: {
        std::string v = p.Kind == TfrxPropKind::String ? p.GetStr(object) : codepage::FromWide(p.GetWStr(object));
        // An empty string is never written.
        if (v.empty()) break;
        if (!WriteDefaults && ancestor) {
          std::string a = p.Kind == TfrxPropKind::String ? p.GetStr(*ancestor) : codepage::FromWide(p.GetWStr(*ancestor));
          if (a == v) break;
        }
        attr(p.Name, EscapeXMLText(v));
        break;
      }
      case TfrxPropKind::Variant: {
        std::string v = VariantToXMLText(p.GetVar(object));
        if (v.empty()) break;
        if (!WriteDefaults && ancestor && v == VariantToXMLText(p.GetVar(*ancestor))) break;
        attr(p.Name, v);
        break;
      }
      case TfrxPropKind::Reference: {
        const TfrxComponent* target = p.GetRef(object);
        const TfrxComponent* other = ancestor ? p.GetRef(*ancestor) : nullptr;
        if (ancestor) {
          // Both references are absent, or both name objects with the same name (case-blind), so
          // the reference counts as unchanged.
          if (!target && !other) break;
          if (target && other && frxSameText(target->Name(), other->Name())) break;
          if (!target) {
            // The inherited reference is cleared here, and that is recorded as the text nil.
            attr(p.Name, "nil");
            break;
          }
        }
        if (!target) break;
        std::string text = ReferenceText(target);
        if (!text.empty()) attr(p.Name, EscapeXMLText(text));
        break;
      }
      case TfrxPropKind::Strings: {
        std::string text = p.GetStr(object);
        if (ancestor && text == p.GetStr(*ancestor)) break;
        // A list is written as "Prop.Text" with its lines joined. ApplyAttribute's dotted-path
        // branch reads this form back into the whole list.
        attr(p.Name + ".Text", EscapeXMLText(WithoutTrailingLineBreak(text)));
        break;
      }
      case TfrxPropKind::WideStrings: break;  // the memo text has its own attribute
      case TfrxPropKind::Object: {
        TPersistent* sub = p.GetObject(object);
        if (!sub) break;
        TPersistent* subAncestor = ancestor ? p.GetObject(*ancestor) : nullptr;
        // Sub-object properties are flattened with a dotted prefix, such as Font.Size, and
        // compared against the ancestor's matching sub-object.
        WriteProperties(*sub, prefix + p.Name + ".", subAncestor, out, rawData);
        break;
      }
    }
  }

  if (auto* memo = frxCast<TfrxComponent>(&object); memo && memo->IsMemoView()) {
    // The trailing line break is removed before comparing, so texts that differ only by a final CR
    // LF count as equal.
    std::u16string text = WithoutTrailingLineBreak(memo->MemoText());
    auto* ancestorMemo = frxCast<TfrxComponent>(ancestor);
    bool same = ancestorMemo && WithoutTrailingLineBreak(ancestorMemo->MemoText()) == text;
    if (!text.empty() && !same) attr("Text", EscapeXMLText(codepage::WideToUtf8(text)));
  }

  std::string data = PropData(object, ancestor);
  if (!data.empty()) {
    // Equal CRC32 checksums of the two PropData blocks are taken to mean the data is unchanged.
    // The ancestor's block is built with no ancestor of its own.
    if (!ancestor || frxCRC32(data) != frxCRC32(PropData(*ancestor, nullptr))) {
      rawData += ' ';
      rawData += prefix;
      rawData += "PropData=\"";
      rawData += BytesToHex(data);
      rawData += '"';
    }
  }
}

std::string TfrxXMLSerializer::PropertiesToAttributes(TPersistent& object, const std::string& prefix,
                                                      TPersistent* ancestor) {
  auto* component = frxCast<TfrxComponent>(&object);
  // The first component ever serialized becomes RootOwner, which then names references for the
  // rest of the run.
  if (!RootOwner && component) RootOwner = component;
  if (component) {
    // The writing flag is set on both the object and its ancestor for the duration, and cleared on
    // both the normal and the exception path.
    component->SetWriting(true);
    // When no ancestor is given, one is looked up by the component's name through AncestorLookup.
    if (!ancestor && AncestorLookup) ancestor = AncestorLookup(component->Name());
  }
  auto* ancestorComponent = frxCast<TfrxComponent>(ancestor);
  if (ancestorComponent) ancestorComponent->SetWriting(true);
  std::string out, rawData;
  try {
    WriteProperties(object, prefix, ancestor, out, rawData);
  } catch (...) {
    if (component) component->SetWriting(false);
    if (ancestorComponent) ancestorComponent->SetWriting(false);
    throw;
  }
  if (component) component->SetWriting(false);
  if (ancestorComponent) ancestorComponent->SetWriting(false);
  // PropData attributes, including those of sub-objects, always follow every ordinary attribute.
  return out + rawData;
}

bool TfrxXMLSerializer::WrittenAsElement(const TPersistent& object, std::string_view name) const {
  // Replacement applies only to the object whose element WriteElement is producing, not to its
  // sub-objects.
  if (&object != elementObject_) return false;
  for (const std::string& replaced : replacedByElements_)
    if (frxSameText(replaced, name)) return true;
  return false;
}

void TfrxXMLSerializer::WriteElement(TfrxComponent* object, TfrxXMLItem& item, bool isRoot, bool saveChildren,
                                     bool saveAsClassName) {
  // An object that comes from an ancestor is written as "inherited", unless class names are
  // requested. ReadElement then matches it by Name.
  item.Name = object->IsAncestor() && !saveAsClassName ? "inherited" : object->ClassName();
  TfrxFiler filer(*this, nullptr);
  object->DefineProperties(filer);
  std::vector<const TfrxFiler::TElementDefinition*> elements;
  // Only definitions with WriteBefore are written here. Those without it are read back in
  // ReadElement but never saved.
  for (const TfrxFiler::TElementDefinition& e : filer.Elements())
    if (e.WriteBefore) elements.push_back(&e);

  std::string attributes;
  if (elements.empty()) {
    attributes = PropertiesToAttributes(*object);
  } else {
    // The outer replacement state is swapped out and restored on both paths, so an exception
    // leaves it as it was before the call.
    const TPersistent* outerObject = elementObject_;
    std::vector<std::string> outerReplaced;
    outerReplaced.swap(replacedByElements_);
    elementObject_ = object;
    for (const auto* e : elements) replacedByElements_.push_back(e->Replaces);
    try {
      attributes = PropertiesToAttributes(*object);
    } catch (...) {
      elementObject_ = outerObject;
      replacedByElements_.swap(outerReplaced);
      throw;
    }
    elementObject_ = outerObject;
    replacedByElements_.swap(outerReplaced);
  }
  // The root element carries no Name attribute. Any other element starts its text with one.
  item.Text = isRoot ? attributes : "Name=\"" + object->Name() + "\"" + attributes;
  if (!object->KeptAttributes().empty()) item.Text = WithKeptAttributes(item.Text, object->KeptAttributes());

  // An element with WriteBefore n goes before child n, and a negative n counts as 0. The final
  // call writes every element whose n is at least the child count. Example: with 2 children,
  // WriteBefore 5 puts the element after both.
  auto writeElementsBefore = [&](size_t index, bool last) {
    for (const auto* e : elements) {
      const int before = std::max(0, *e->WriteBefore);
      if (last ? before < static_cast<int>(index) : before != static_cast<int>(index)) continue;
      TfrxXMLItem* element = item.Add();
      element->Name = e->Name;
      if (e->Write) e->Write(*element);
    }
  };
  // The static empty list gives the reference something to bind to when children are not saved.
  static const std::vector<TfrxComponent*> kNone;
  const std::vector<TfrxComponent*>& children = saveChildren ? object->Objects() : kNone;
  for (size_t i = 0; i < children.size(); ++i) {
    writeElementsBefore(i, false);
    WriteElement(children[i], *item.Add(), false, saveChildren, saveAsClassName);
  }
  writeElementsBefore(children.size(), true);
}

void TfrxXMLSerializer::SaveRoot(TfrxComponent* object, bool saveChildren, bool saveAsClassName, TfrxXMLItem* item) {
  if (!RootOwner) RootOwner = object;
  if (item) {
    WriteElement(object, *item, true, saveChildren, saveAsClassName);
    return;
  }
  // The document is built in memory and written only if there is a stream.
  TfrxXMLDocument document;
  document.Indented = true;
  WriteElement(object, *document.Root(), true, saveChildren, saveAsClassName);
  if (stream_) document.SaveToStream(*stream_);
}

std::string TfrxXMLSerializer::ObjectToText(TfrxComponent* object) {
  // The attribute text starts with a space, so the result has the form ClassName Prop="v". It
  // holds no Name attribute, because Name is left out of the properties.
  return object->ClassName() + PropertiesToAttributes(*object);
}

void TfrxXMLSerializer::WriteBareElement(TfrxComponent* object) {
  if (!stream_) return;
  stream_->WriteString("<" + ObjectToText(object) + "/>");
}

// ---------------------------------------------------------------------------------------
// Reading attributes

std::string TfrxXMLSerializer::DecodeString(const std::string& value) const {
  // In legacy documents values are already in the ANSI code page. Otherwise they are UTF-8 and are
  // converted.
  return LegacyText ? value : codepage::Utf8ToAnsi(value);
}

TfrxXMLSerializer::TConvertedValue TfrxXMLSerializer::ConvertValue(const TfrxPropInfo& p,
                                                                   const std::string& value) const {
  TConvertedValue converted;
  switch (p.Kind) {
    case TfrxPropKind::Integer:
    case TfrxPropKind::Char:
    case TfrxPropKind::WideChar: converted.Ordinal = StrToInt(value); break;
    case TfrxPropKind::Enumeration: {
      // A number is an ordinal, anything else a value name; neither, or an ordinal
      // outside the type, never reaches the property.
      int64_t ordinal;
      // A number is taken as an ordinal, and any other text is looked up as a value name. Either
      // result must fall within the enum's values, or an error is thrown.
      if (std::optional<int> n = TryStrToInt(value))
        ordinal = *n;
      else
        ordinal = p.Enum ? p.Enum->IndexOf(value) : -1;
      if (!p.Enum || ordinal < 0 || ordinal >= static_cast<int64_t>(p.Enum->Values.size()))
        throw EConvertError("Invalid property value: " + p.Name + "=\"" + value + "\"");
      converted.Ordinal = ordinal;
      break;
    }
    case TfrxPropKind::Set: {
      int64_t bits = StrToInt(value);
      // The bits are masked to the set's size: with 3 values the mask is 7, so "13" (binary 1101)
      // becomes 5. Without enum info, the low 32 bits are kept.
      int64_t mask = p.Enum ? (int64_t{1} << p.Enum->Values.size()) - 1 : 0xFFFFFFFF;
      converted.Ordinal = bits & mask;
      break;
    }
    case TfrxPropKind::Float: converted.Float = frxStrToFloat(value); break;
    case TfrxPropKind::String:
    // A variant is stored as its decoded string.
    case TfrxPropKind::Variant: converted.Text = DecodeString(value); break;
    case TfrxPropKind::WideString:
      converted.WideText = LegacyText ? codepage::ToWide(value) : codepage::Utf8ToWide(value);
      break;
    case TfrxPropKind::Reference:
    case TfrxPropKind::Strings:
    case TfrxPropKind::WideStrings:
    case TfrxPropKind::Object: break;
  }
  return converted;
}

void TfrxXMLSerializer::SetConverted(TPersistent& object, const TfrxPropInfo& p, const TConvertedValue& value) {
  switch (p.Kind) {
    case TfrxPropKind::Integer:
    case TfrxPropKind::Char:
    case TfrxPropKind::WideChar:
    case TfrxPropKind::Enumeration:
    case TfrxPropKind::Set: p.SetOrd(object, value.Ordinal); return;
    case TfrxPropKind::Float: p.SetFloat(object, value.Float); return;
    case TfrxPropKind::String: p.SetStr(object, value.Text); return;
    case TfrxPropKind::WideString: p.SetWStr(object, value.WideText); return;
    case TfrxPropKind::Variant: p.SetVar(object, Variant(value.Text)); return;
    case TfrxPropKind::Reference:
    case TfrxPropKind::Strings:
    case TfrxPropKind::WideStrings:
    case TfrxPropKind::Object: return;  // reached through their paths
  }
}

void TfrxXMLSerializer::SetValue(TPersistent& object, const TfrxPropInfo& p, const std::string& value) {
  // References wait in fixups_ because the object they name may appear later in the document. They
  // are resolved once the whole tree is read.
  if (p.Kind == TfrxPropKind::Reference) {
    fixups_.push_back({&object, &p, value});
    return;
  }
  SetConverted(object, p, ConvertValue(p, value));
}

void TfrxXMLSerializer::ApplyCompactAttribute(TfrxComponent& component, char name, std::string_view rawValue) {
  // Most values have nothing escaped: they are read where they stand.
  std::string unescaped;
  std::string_view value = rawValue;
  // The view is pointed at the unescaped copy, which must outlive the switch. Values without '&'
  // are read in place.
  if (value.find('&') != std::string_view::npos) value = unescaped = UnescapeXMLText(rawValue);
  switch (name) {
    case 'l': component.SetLeft(frxStrToFloat(value)); return;
    case 't': component.SetTop(frxStrToFloat(value)); return;
    case 'w': component.SetWidth(frxStrToFloat(value)); return;
    case 'h': component.SetHeight(frxStrToFloat(value)); return;
    case 'u':
      // 'u' holds the memo text as UTF-8, and 'x' holds it in the code page that ToWide expects.
      // Non-memo objects ignore both.
      if (component.IsMemoView()) component.SetMemoText(codepage::Utf8ToWide(value));
      return;
    case 'x':
      if (component.IsMemoView()) component.SetMemoText(codepage::ToWide(value));
      return;
  }
}

bool TfrxXMLSerializer::ApplyAttribute(TPersistent& root, std::string_view name, std::string_view rawValue) {
  if (frxIsCompactAttribute(name)) {
    // Cast only where a component is needed: a cast down the class tree costs more than
    // most attributes, and pages built for export apply some twenty per object.
    if (auto* component = frxCast<TfrxComponent>(&root)) ApplyCompactAttribute(*component, name[0], rawValue);
    // Reporting the attribute as handled keeps a compact attribute out of the kept list even when
    // nothing applied it.
    return true;  // without a component: applied nowhere
  }

  // Resolve the dotted path part by part.
  TPersistent* object = &root;
  std::string_view rest = name;
  for (;;) {
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos) break;
    const TfrxPropInfo* part = object->ClassInfo().FindProperty(rest.substr(0, dot));
    if (!part) break;
    std::string_view tail = rest.substr(dot + 1);
    // "List.Text" replaces the whole list. A string list gets the decoded text, while a wide list
    // gets the raw UTF-8. A list without a setter is still reported as handled.
    if ((part->Kind == TfrxPropKind::Strings || part->Kind == TfrxPropKind::WideStrings) && frxSameText(tail, "Text")) {
      if (part->SetStr) {
        std::string value = UnescapeXMLText(rawValue);
        part->SetStr(*object, part->Kind == TfrxPropKind::Strings ? DecodeString(value) : value);
      }
      return true;
    }
    // At a part that is not an object, or a sub-object that is null, the walk stops, and the
    // remaining dotted name is looked up whole below.
    if (part->Kind != TfrxPropKind::Object) break;
    TPersistent* sub = part->GetObject(*object);
    if (!sub) break;
    object = sub;
    rest = tail;
  }

  // PropData applies to whichever object the path reached, so sub-objects read their own records.
  if (frxSameText(rest, "PropData")) {
    ReadPropData(*object, rawValue);
    return true;
  }
  const bool isText = frxSameText(rest, "Text"), isName = !isText && frxSameText(rest, "Name");
  // Only these two names need the target as a component (sub-objects such as Font rarely are).
  if (isText || isName) {
    auto* target = frxCast<TfrxComponent>(object);
    if (target && isText && target->IsMemoView()) {
      target->SetMemoText(codepage::Utf8ToWide(UnescapeXMLText(rawValue)));
      return true;
    }
    // A report keeps its own name; the attribute is consumed without effect.
    if (target && isName && target->IsReportObject()) return true;
  }

  const TfrxPropInfo* prop = object->ClassInfo().FindProperty(rest);
  if (!prop) return false;
  // Read-only and object properties are consumed without effect, so they are not kept. False,
  // which marks an attribute to be kept, comes only from an unknown name.
  if (prop->IsReadOnly() || prop->Kind == TfrxPropKind::Object) return true;
  SetValue(*object, *prop, UnescapeXMLText(rawValue));
  return true;
}

void TfrxXMLSerializer::ReadAttribute(TPersistent& object, std::string_view name, std::string_view value,
                                      std::string_view previous) {
  frxReportingErrors(*this, [&] {
    // Only attributes of the element being read are kept. The previous attribute's name is stored
    // as the anchor that WithKeptAttributes writes them after.
    if (!ApplyAttribute(object, name, value) && keepFor_ == &object)
      keepFor_->KeptAttributes().push_back({std::string(previous), std::string(name), std::string(value)});
  });
}

void TfrxXMLSerializer::AttributesToProperties(std::string_view text, TPersistent& object) {
  std::string_view previous;
  frxForEachAttribute(text, [&](std::string_view name, std::string_view value) {
    ReadAttribute(object, name, value, previous);
    // The anchor advances past every attribute, kept ones included, so a run of unknown attributes
    // chains one after another.
    previous = name;
  });
}

void TfrxXMLSerializer::ReadPropData(TPersistent& object, std::string_view hex) {
  std::string bytes = FromHex(hex);
  // No bytes, which includes a stream whose first pair is not hex, means nothing is read and
  // DefineProperties is not even called.
  if (bytes.empty()) return;
  TfrxFiler filer(*this, nullptr);
  object.DefineProperties(filer);
  TfrxPropReader reader(bytes);
  try {
    while (!reader.AtEnd()) {
      std::string name = reader.ReadPropName();
      const TfrxFiler::TDefinition* def = nullptr;
      for (const auto& d : filer.Definitions())
        if (frxSameText(d.Name, name)) def = &d;
      if (!def) {
        reader.SkipValue();  // a record this class does not keep
      } else if (def->Binary) {
        std::string data = reader.ReadBinary();
        TMemoryStream stream;
        stream.WriteString(data);
        stream.SetPosition(0);
        if (def->ReadBinary) def->ReadBinary(stream);
      } else if (def->Read) {
        def->Read(reader);
      } else {
        reader.SkipValue();
      }
    }
  } catch (const EfrxPropDataError&) {
    // A stream that cannot be read ends this attribute; what was read stays.
  }
}

// ---------------------------------------------------------------------------------------
// Reading the tree

void TfrxXMLSerializer::ReadElement(TfrxXMLItem& item, TfrxComponent* root, TfrxComponent* parent, int depth) {
  // Anything beyond the depth limit is reported once at that level, and the subtree is dropped.
  if (depth > TfrxSerializerLimits::kMaxDepth) {
    AddError("Objects nested deeper than " + std::to_string(TfrxSerializerLimits::kMaxDepth) +
             " levels are skipped");
    return;
  }
  const bool inherited = frxSameText(item.Name, "inherited");
  const TfrxClassInfo* cls = inherited ? nullptr : frxFindClass(item.Name);
  if (!inherited && !cls) {
    AddError(frxResources().Get("xrCantFindClass") + " " + item.Name);
    return;
  }
  TfrxComponent* target = nullptr;
  if (!parent) {
    // The root element fills the given root object whatever class the element names.
    target = root;
  } else {
    std::string name = item.Prop("Name");
    // An existing component of that name is filled in place instead of being created, which is how
    // inherited elements and reloads reuse objects.
    if (!name.empty() && RootOwner) target = frxCast<TfrxComponent>(RootOwner->FindComponent(name));
    if (!target) {
      if (inherited) return;
      if (!cls->Factory()) {
        AddError(frxResources().Get("xrCantFindClass") + " " + item.Name);
        return;
      }
      if (!cls->AcceptsParent(*parent)) {
        AddError(MisplacedMessage(item, *cls, *parent));
        return;
      }
      target = cls->Factory()(parent);
      if (!target) {
        AddError(frxResources().Get("xrCantFindClass") + " " + item.Name);
        return;
      }
      // A class made to stand at the root (its factory ignores the owner) would be lost
      // outside the tree when a template nests it: the parent takes it and frees it.
      if (!target->Parent()) target->SetParent(parent);
    }
  }
  target->SetLoading(true);
  // The order of reading is recorded, so that LoadRoot ends loading and calls Loaded in that same
  // order.
  loaded_.push_back(target);
  // Attributes of newer versions are kept to be written back where they stood.
  target->KeptAttributes().clear();
  keepFor_ = target;
  try {
    AttributesToProperties(item.Text, *target);
  } catch (...) {
    keepFor_ = nullptr;
    throw;
  }
  keepFor_ = nullptr;
  // An element with no children needs no DefineProperties call.
  if (item.Count() == 0) return;
  // Child elements the object reads itself come before the class lookup: "Datasets" is
  // a collection of the report, not an unknown class.
  TfrxFiler filer(*this, nullptr);
  target->DefineProperties(filer);
  for (int i = 0; i < item.Count(); ++i) {
    TfrxXMLItem& child = *item.Items(i);
    const TfrxFiler::TElementDefinition* element = filer.FindElement(child.Name);
    if (!element) {
      ReadElement(child, root, target, depth + 1);
      continue;
    }
    if (!element->Read) continue;
    try {
      // The element is given the number of children read so far. This matches the WriteBefore
      // position it was saved at.
      element->Read(child, static_cast<int>(target->Objects().size()));
    } catch (const std::bad_alloc&) {
      // Only memory exhaustion aborts the load. Any other failure of one element is recorded, and
      // the remaining children are still read.
      throw;
    } catch (const std::exception& e) {
      AddError(e.what());
    }
  }
}

void TfrxXMLSerializer::LoadRoot(TfrxComponent* object, TfrxXMLItem* item) {
  if (!RootOwner) RootOwner = object;
  std::unique_ptr<TfrxXMLDocument> document;
  if (!item) {
    document = std::make_unique<TfrxXMLDocument>();
    // Without a stream nothing is read, and no objects leave the loading state, because none
    // entered it.
    if (!stream_) return;
    document->LoadFromStream(*stream_);
    LegacyText = document->LegacyText;
    item = document->Root();
  }
  loaded_.clear();
  ReadElement(*item, object, nullptr, 0);
  ResolveReferences();
  std::vector<TfrxComponent*> loaded;
  // Swapping empties loaded_ before the callbacks run, so the next load starts with an empty list.
  loaded.swap(loaded_);
  for (TfrxComponent* c : loaded) {
    c->SetLoading(false);
    // Report objects leave the loading state but are not given Loaded here.
    if (!c->IsReportObject()) c->Loaded();
  }
}

// ---------------------------------------------------------------------------------------
// References

TfrxComponent* TfrxXMLSerializer::FindReference(const std::string& name) const {
  if (name.empty()) return nullptr;
  // The lookup order is: objects under RootOwner, then "Module.Object" or "Module.Sub.Object"
  // names through GlobalLookup, then RootOwner's components, then the components of the report's
  // owner.
  if (RootOwner)
    if (TfrxComponent* found = RootOwner->FindObject(name)) return found;
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    if (!GlobalLookup) return nullptr;
    TComponent* module = GlobalLookup(std::string_view(name).substr(0, dot));
    if (!module) return nullptr;
    std::string rest = name.substr(dot + 1);
    // Only two dots are split; any further dots stay part of the last component's name.
    if (size_t second = rest.find('.'); second != std::string::npos) {
      module = module->FindComponent(rest.substr(0, second));
      if (!module) return nullptr;
      rest = rest.substr(second + 1);
    }
    return frxCast<TfrxComponent>(module->FindComponent(rest));
  }
  if (!RootOwner) return nullptr;
  if (auto* found = frxCast<TfrxComponent>(RootOwner->FindComponent(name))) return found;
  if (RootReport() && RootOwner->Owner())
    return frxCast<TfrxComponent>(RootOwner->Owner()->FindComponent(name));
  return nullptr;
}

void TfrxXMLSerializer::ResolveReferences() {
  std::vector<TfrxFixupItem> pending;
  // Fixups queued while resolving, for example by a setter, go back to fixups_ instead of this
  // loop.
  pending.swap(fixups_);
  for (const TfrxFixupItem& f : pending) {
    TfrxComponent* found = nullptr;
    try {
      found = FindReference(f.Value);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // A failure during lookup ends the whole pass, and the references not yet reached remain
      // unresolved.
      throw EComponentError("Missing " + f.Value);
    }
    // A name not found, or an object of the wrong class, is skipped without an error. An empty
    // ClassName accepts any class.
    if (!found || (!f.Prop->ClassName.empty() && !found->InheritsFrom(f.Prop->ClassName))) continue;
    // A reference the object refuses (a circular child band) is an error of this
    // template like any other value; the other references are still resolved.
    try {
      f.Prop->SetRef(*f.Object, found);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      AddError(e.what());
    }
  }
}

void TfrxXMLSerializer::CopyPendingReferences(std::vector<TfrxFixupItem>& list) const {
  // The pending fixups are appended to the list and stay queued here too.
  list.insert(list.end(), fixups_.begin(), fixups_.end());
}

// ---------------------------------------------------------------------------------------
// Objects from text

TfrxComponent* TfrxXMLSerializer::NewObject(const TfrxClassInfo* cls, std::string_view className,
                                            TfrxComponent* owner) {
  // A missing class or factory throws before anything is created.
  if (!cls || !cls->Factory()) throw EfrxClassNotFound(std::string(className));
  TfrxComponent* object = cls->Factory()(owner);
  // Unlike the other entry points, this replaces RootOwner even when it is already set.
  RootOwner = owner;
  object->SetLoading(true);
  return object;
}

void TfrxXMLSerializer::FinishObject(TfrxComponent& object) {
  object.SetLoading(false);
  if (!object.IsReportObject()) object.Loaded();
}

TfrxComponent* TfrxXMLSerializer::LoadObjectFromText(std::string_view text, TfrxComponent* owner,
                                                     bool skipReferences) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  if (text.empty()) return nullptr;
  size_t space = text.find(' ');
  // The class name runs up to the first space. Text with no space is all class name and gets no
  // attributes.
  const std::string_view className = text.substr(0, space);
  TfrxComponent* object = NewObject(frxFindClass(className), className, owner);
  if (space != std::string_view::npos) AttributesToProperties(text.substr(space + 1), *object);
  if (skipReferences)
    fixups_.clear();
  else
    ResolveReferences();
  FinishObject(*object);
  return object;
}

void TfrxXMLSerializer::LoadPersistentFromText(TfrxComponent* owner, TPersistent& persistent, std::string_view text) {
  if (!RootOwner) RootOwner = owner;
  // Every fixup at an index of before or later belongs to this item's attributes.
  const size_t before = fixups_.size();
  AttributesToProperties(text, persistent);
  // Only this item's references: those of objects read earlier may name objects that
  // follow in the document, and an item a later record replaces must not be left
  // behind in the pending list.
  std::vector<TfrxFixupItem> others(fixups_.begin(), fixups_.begin() + static_cast<std::ptrdiff_t>(before));
  fixups_.erase(fixups_.begin(), fixups_.begin() + static_cast<std::ptrdiff_t>(before));
  try {
    ResolveReferences();
  } catch (...) {
    fixups_ = std::move(others);
    throw;
  }
  // The earlier fixups are put back on both paths, and they stay pending for a later resolve.
  fixups_ = std::move(others);
}
