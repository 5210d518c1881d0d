// Object texts read once and applied to many objects (TfrxCompiledObjectText).
#include <algorithm>
#include <memory>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "report/frxXMLSerializer.h"
#include "frxXMLSerializer_reading.h"

// One attribute: either a property reached through sub-objects with its value converted,
// or the attribute's text, applied as the serializer reads it.
struct TfrxCompiledObjectText::TStep {
  std::string Name;
  std::string RawValue;
  enum class TKind { Text, Property, MemoText, Nothing } Kind = TKind::Text;
  // Property: the sub-object properties to pass through, the class met at each level
  // (the object's own first), and the property set at the end.
  std::vector<const TfrxPropInfo*> Path;
  std::vector<const TfrxClassInfo*> Classes;
  const TfrxPropInfo* Prop = nullptr;
  TfrxXMLSerializer::TConvertedValue Value;
};

TfrxCompiledObjectText::TfrxCompiledObjectText(std::string text) : text_(std::move(text)) {}
TfrxCompiledObjectText::~TfrxCompiledObjectText() = default;
TfrxCompiledObjectText::TfrxCompiledObjectText(TfrxCompiledObjectText&&) noexcept = default;
TfrxCompiledObjectText& TfrxCompiledObjectText::operator=(TfrxCompiledObjectText&&) noexcept = default;

std::string_view TfrxCompiledObjectText::ClassName() const {
  return std::string_view(text_).substr(0, text_.find(' '));
}

const TfrxClassInfo* TfrxCompiledObjectText::Class() const {
  if (!class_) class_ = frxFindClass(ClassName());
  return class_;
}

void TfrxXMLSerializer::Resolve(TfrxCompiledObjectText& compiled, TPersistent& sample) const {
  using TStep = TfrxCompiledObjectText::TStep;
  compiled.steps_.clear();
  compiled.prototype_.reset();
  compiled.resolvedFor_ = &sample.ClassInfo();
  compiled.resolvedLegacyText_ = LegacyText;
  const std::string& text = compiled.text_;
  const size_t space = text.find(' ');
  if (space == std::string::npos) {
    compiled.textTail_ = 0;
    compiled.copyable_ = true;  // nothing to apply: a new object of the class
    return;
  }
  frxForEachAttribute(std::string_view(text).substr(space + 1), [&](std::string_view name, std::string_view raw) {
    TStep step;
    step.Name = name;
    step.RawValue = raw;
    // The single-letter attributes of output copies have their own reader; they stay text.
    TPersistent* object = &sample;
    std::string_view rest = name;
    bool plain = !frxIsCompactAttribute(name);
    while (plain) {
      const size_t dot = rest.find('.');
      if (dot == std::string_view::npos) break;
      const TfrxPropInfo* part = object->ClassInfo().FindProperty(rest.substr(0, dot));
      TPersistent* sub = part && part->Kind == TfrxPropKind::Object ? part->GetObject(*object) : nullptr;
      if (!sub) {
        plain = false;
        break;
      }
      step.Classes.push_back(&object->ClassInfo());
      step.Path.push_back(part);
      object = sub;
      rest = rest.substr(dot + 1);
    }
    // A memo's text and a report object's name have readers of their own; on other
    // components the reader decides (those are rare), on sub-objects such as Font they
    // are plain properties.
    auto* component = plain ? frxCast<TfrxComponent>(object) : nullptr;
    const bool isText = frxSameText(rest, "Text"), isName = frxSameText(rest, "Name");
    const bool ownReader = frxSameText(rest, "PropData") || (component && (isText || isName));
    const TfrxPropInfo* prop = plain && !ownReader ? object->ClassInfo().FindProperty(rest) : nullptr;
    if (component && isText && component->IsMemoView()) {
      step.Classes.push_back(&object->ClassInfo());
      step.Value.WideText = codepage::Utf8ToWide(UnescapeXMLText(raw));
      step.Kind = TStep::TKind::MemoText;
    } else if (component && isName && component->IsReportObject()) {
      step.Classes.push_back(&object->ClassInfo());
      step.Kind = TStep::TKind::Nothing;
    } else if (prop) {
      step.Classes.push_back(&object->ClassInfo());
      if (prop->IsReadOnly() || prop->Kind == TfrxPropKind::Object || prop->Kind == TfrxPropKind::Strings ||
          prop->Kind == TfrxPropKind::WideStrings) {
        step.Kind = TStep::TKind::Nothing;  // read and ignored
      } else if (prop->Kind != TfrxPropKind::Reference) {
        try {
          step.Value = ConvertValue(*prop, UnescapeXMLText(raw));
          step.Kind = TStep::TKind::Property;
          step.Prop = prop;
        } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception&) {
          // Stays text, so every object built reports the value as the reader does.
        }
      }
    }
    if (step.Kind == TStep::TKind::Text) {
      step.Path.clear();
      step.Classes.clear();
    }
    compiled.steps_.push_back(std::move(step));
  });
  // The trailing run of memo texts and ignored attributes of the object itself.
  size_t tail = compiled.steps_.size();
  bool setsText = false;
  while (tail > 0) {
    const TStep& step = compiled.steps_[tail - 1];
    if (!step.Path.empty() || (step.Kind != TStep::TKind::MemoText && step.Kind != TStep::TKind::Nothing)) break;
    setsText = setsText || step.Kind == TStep::TKind::MemoText;
    --tail;
  }
  compiled.textTail_ = setsText ? tail : compiled.steps_.size();
  compiled.copyable_ = std::all_of(compiled.steps_.begin(), compiled.steps_.begin() + compiled.textTail_,
                                   [](const TStep& step) { return step.Kind != TStep::TKind::Text; });
}

namespace {

// An attribute text split into its attributes, when it has no more than a few (the
// differences of an output copy). The slots past Count are left unset.
struct TAttributeList {
  static constexpr size_t kCapacity = 8;
  struct TItem {
    const char* Name;
    size_t NameSize;
    const char* Value;
    size_t ValueSize;
    std::string_view name() const { return {Name, NameSize}; }
    std::string_view value() const { return {Value, ValueSize}; }
  };
  TItem Items[kCapacity];
  size_t Count = 0;

  // False, with nothing kept, for a text of more attributes.
  bool Split(std::string_view text) {
    bool fits = true;
    frxForEachAttribute(text, [&](std::string_view name, std::string_view value) {
      if (Count == kCapacity) fits = false;
      if (fits) Items[Count++] = {name.data(), name.size(), value.data(), value.size()};
    });
    if (!fits) Count = 0;
    return fits;
  }

  // Whether the first attribute that is not a position or size replaces a memo's text.
  bool ReplacesMemoTextFirst() const {
    for (size_t i = 0; i < Count; ++i) {
      const std::string_view name = Items[i].name();
      if (!frxIsCompactAttribute(name)) return false;
      if (name[0] == 'u' || name[0] == 'x') return true;
    }
    return false;
  }
};

}  // namespace

void TfrxXMLSerializer::ApplyCompiled(const TfrxCompiledObjectText& compiled, TPersistent& object, size_t begin,
                                      size_t end) {
  using TStep = TfrxCompiledObjectText::TStep;
  const std::vector<TStep>& steps = compiled.steps_;
  // The object's own class was checked once for the whole text; the sub-objects met on
  // the way must be those the text was resolved against, else the step goes the
  // reader's way (no target).
  auto targetOf = [&object](const TStep& step) -> TPersistent* {
    TPersistent* target = &object;
    for (size_t k = 0; k < step.Path.size(); ++k) {
      if (k > 0 && &target->ClassInfo() != step.Classes[k]) return nullptr;
      target = step.Path[k]->GetObject(*target);
      if (!target) return nullptr;
    }
    if (!step.Path.empty() && &target->ClassInfo() != step.Classes.back()) return nullptr;
    return target;
  };
  size_t i = begin;
  // One guard for the whole run: an error ends its own step and the run goes on after it.
  while (i < end) {
    frxReportingErrors(*this, [&] {
      for (; i < end; ++i) {
        const TStep& step = steps[i];
        TPersistent* target = step.Kind == TStep::TKind::Text ? nullptr : targetOf(step);
        if (!target)
          ApplyAttribute(object, step.Name, step.RawValue);
        else if (step.Kind == TStep::TKind::Property)
          SetConverted(*target, *step.Prop, step.Value);
        else if (step.Kind == TStep::TKind::MemoText)
          static_cast<TfrxComponent*>(target)->SetMemoText(step.Value.WideText);
      }
    });
    if (i < end) ++i;  // past the step whose error was reported
  }
}

bool TfrxXMLSerializer::MakePrototype(TfrxCompiledObjectText& compiled, TfrxComponent& parent) const {
  const TfrxClassInfo* cls = compiled.Class();
  if (!cls || !cls->Factory()) return false;
  // Read as the first object of the text would be, under the same parent, by a reader of
  // its own: an error it meets is for the objects read each time to report.
  TfrxXMLSerializer reader;
  reader.LegacyText = LegacyText;
  std::unique_ptr<TfrxComponent> prototype(reader.NewObject(cls, {}, &parent));
  if (compiled.resolvedFor_ != &prototype->ClassInfo() || compiled.resolvedLegacyText_ != LegacyText)
    reader.Resolve(compiled, *prototype);
  if (!compiled.copyable_) return false;
  reader.ApplyCompiled(compiled, *prototype, 0, compiled.textTail_);
  prototype->SetParent(nullptr);
  if (reader.HasErrors()) {
    compiled.copyable_ = false;
    return false;
  }
  compiled.prototype_ = std::move(prototype);
  compiled.prototypeParentFont_ = parent.Font();
  return true;
}

TfrxComponent* TfrxXMLSerializer::CopyPrototype(TfrxCompiledObjectText& compiled, TfrxComponent* owner) {
  // Objects of a report are owned and named in it, and may refer to its other objects.
  if (!owner || owner->OwningReport()) return nullptr;
  if (compiled.prototype_ &&
      (compiled.resolvedLegacyText_ != LegacyText || compiled.prototypeParentFont_ != owner->Font()))
    compiled.prototype_.reset();
  if (!compiled.prototype_) {
    const bool resolved = compiled.resolvedFor_ && compiled.resolvedLegacyText_ == LegacyText;
    if ((resolved && !compiled.copyable_) || !MakePrototype(compiled, *owner)) return nullptr;
  }
  TfrxComponent* copy = compiled.prototype_->NewCopy(owner);
  if (!copy) {
    compiled.copyable_ = false;
    compiled.prototype_.reset();
    return nullptr;
  }
  RootOwner = owner;  // as NewObject
  return copy;
}

TfrxComponent* TfrxXMLSerializer::LoadObjectFromText(TfrxCompiledObjectText& base, std::string_view differences,
                                                     TfrxComponent* owner) {
  TAttributeList list;
  const bool split = list.Split(differences);
  // A memo text the differences replace (SetMemoText sets the whole text) before
  // anything could read it is not set.
  const bool textReplaced = split && list.ReplacesMemoTextFirst();
  TfrxComponent* object = CopyPrototype(base, owner);
  if (object) {
    if (!textReplaced) ApplyCompiled(base, *object, base.textTail_, base.steps_.size());
  } else {
    const TfrxClassInfo* cls = base.Class();
    // The class name is wanted only for the error of a class that makes no objects.
    object = NewObject(cls, cls && cls->Factory() ? std::string_view() : base.ClassName(), owner);
    if (base.resolvedFor_ != &object->ClassInfo() || base.resolvedLegacyText_ != LegacyText) Resolve(base, *object);
    ApplyCompiled(base, *object, 0, textReplaced ? base.textTail_ : base.steps_.size());
  }
  if (split) {
    std::string_view previous;
    for (size_t i = 0; i < list.Count; ++i) {
      const std::string_view name = list.Items[i].name(), value = list.Items[i].value();
      // The object is a component: the single-letter attributes need no cast to find it.
      if (frxIsCompactAttribute(name))
        frxReportingErrors(*this, [&] { ApplyCompactAttribute(*object, name[0], value); });
      else
        ReadAttribute(*object, name, value, previous);
      previous = name;
    }
  } else {
    AttributesToProperties(differences, *object);
  }
  fixups_.clear();
  FinishObject(*object);
  return object;
}
