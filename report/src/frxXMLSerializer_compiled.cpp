// Object texts read once and applied to many objects (TfrxCompiledObjectText).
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
  compiled.resolvedFor_ = &sample.ClassInfo();
  compiled.resolvedLegacyText_ = LegacyText;
  const std::string& text = compiled.text_;
  const size_t space = text.find(' ');
  if (space == std::string::npos) return;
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
}

void TfrxXMLSerializer::ApplyCompiled(const TfrxCompiledObjectText& compiled, TPersistent& object) {
  using TStep = TfrxCompiledObjectText::TStep;
  for (const TStep& step : compiled.steps_) {
    frxReportingErrors(*this, [&] {
      // The sub-objects met must be those the text was resolved against; an object that
      // holds others goes the reader's way.
      TPersistent* target = step.Kind == TStep::TKind::Text ? nullptr : &object;
      for (size_t i = 0; target && i < step.Path.size(); ++i)
        target = &target->ClassInfo() == step.Classes[i] ? step.Path[i]->GetObject(*target) : nullptr;
      if (!target || &target->ClassInfo() != step.Classes.back())
        ApplyAttribute(object, step.Name, step.RawValue);
      else if (step.Kind == TStep::TKind::Property)
        SetConverted(*target, *step.Prop, step.Value);
      else if (step.Kind == TStep::TKind::MemoText)
        static_cast<TfrxComponent*>(target)->SetMemoText(step.Value.WideText);
    });
  }
}

TfrxComponent* TfrxXMLSerializer::LoadObjectFromText(TfrxCompiledObjectText& base, std::string_view differences,
                                                     TfrxComponent* owner) {
  TfrxComponent* object = NewObject(base.Class(), base.ClassName(), owner);
  if (base.resolvedFor_ != &object->ClassInfo() || base.resolvedLegacyText_ != LegacyText) Resolve(base, *object);
  ApplyCompiled(base, *object);
  AttributesToProperties(differences, *object);
  fixups_.clear();
  FinishObject(*object);
  return object;
}
