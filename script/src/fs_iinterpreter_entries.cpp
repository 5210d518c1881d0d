// The entry classes of the symbol table: variables, parameters, procedures, members
// of host classes and the classes themselves.
#include <cctype>
#include <mutex>
#include <unordered_set>

#include "fs_limits.h"
#include "script/fs_iexpression.h"
#include "script/fs_iinterpreter.h"

namespace {

// Both names are upper-cased with fsUpperName, which keeps the length, so the size check only
// gives an early exit for names that cannot match.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && fsUpperName(a) == fsUpperName(b);
}

// Every live host object, so that an integer from a script is taken as an object only
// when it is one.
std::mutex liveObjectsLock;
// The set is allocated once and never freed, so TfsHostObject destructors that run during static
// destruction still find it. Every read and write of the set happens under liveObjectsLock.
std::unordered_set<const TfsHostObject*>& LiveObjects() {
  static auto* objects = new std::unordered_set<const TfsHostObject*>();  // outlives static objects
  return *objects;
}

}  // namespace

// Only Integer, Boolean and Float targets are coerced; String, Char, Class, Variant and other
// codes return the value unchanged, and arrays are never converted element by element.
Variant fsConvertToType(ScriptType type, const Variant& value) {
  // Null and Empty stay what they are: a variable may be cleared whatever its type.
  if (value.isArray() || value.isNull() || value.isEmpty()) return value;
  switch (type) {
    case stInteger: return Variant(fsVarToInteger(value));
    case stBoolean: return Variant(fsVarToBoolean(value));
    case stFloat: return Variant(fsVarToFloat(value));
    default: return value;
  }
}

// Class and enum entries report their declared type name when one is given, so (stClass, "") gives
// "Class". A float reports "Extended", and any code not listed falls back to "Variant".
std::string TypeCodeToName(ScriptType code, std::string_view typeName) {
  if ((code == stClass || code == stEnum) && !typeName.empty()) return std::string(typeName);
  switch (code) {
    case stInteger: return "Integer";
    case stBoolean: return "Boolean";
    case stFloat: return "Extended";
    case stChar: return "Char";
    case stString: return "String";
    case stClass: return "Class";
    case stArray: return "Array";
    case stEnum: return "Enum";
    default: return "Variant";
  }
}

// The type name is looked up as a symbol through the script and its parents, and that entry's
// TypeCode is used. With no script, or with no symbol of that name, the name is taken to be a
// class.
ScriptType TypeNameToCode(std::string_view name, const TfsScript* script) {
  const TfsCustomVariable* entry = script ? script->FindSymbol(name) : nullptr;
  return entry ? entry->TypeCode : stClass;
}

// The walk starts at this class, so a class inherits from itself. A null other never matches
// because the loop stops when c becomes null.
bool TfsHostClass::InheritsFrom(const TfsHostClass* other) const {
  for (const TfsHostClass* c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

// Same walk as above, comparing each class name with className regardless of letter case.
bool TfsHostClass::InheritsFrom(std::string_view className) const {
  for (const TfsHostClass* c = this; c; c = c->parent_)
    if (SameText(c->name_, className)) return true;
  return false;
}

// Registering the address here lets fsVariantToObject accept an integer only while the object it
// points to is alive.
TfsHostObject::TfsHostObject() {
  std::lock_guard<std::mutex> lock(liveObjectsLock);
  LiveObjects().insert(this);
}

// A copy registers its own address through the default constructor and shares nothing with the
// source's registration.
TfsHostObject::TfsHostObject(const TfsHostObject&) : TfsHostObject() {}

TfsHostObject::~TfsHostObject() {
  std::lock_guard<std::mutex> lock(liveObjectsLock);
  LiveObjects().erase(this);
}

// The object's address is stored as a 64-bit integer; fsVariantToObject turns it back. A null
// object gives 0.
Variant fsObjectToVariant(const TfsHostObject* object) {
  return Variant(static_cast<int64_t>(reinterpret_cast<std::intptr_t>(object)));
}

// Booleans are ordinal but are rejected so that True and False are never read as addresses. The
// integer is returned as an object only if that address is in the live set, so a stale or
// arbitrary number yields nullptr.
TfsHostObject* fsVariantToObject(const Variant& value) {
  if (value.isArray() || !value.isOrdinal() || value.kind() == VarKind::Boolean) return nullptr;
  auto* object = reinterpret_cast<TfsHostObject*>(static_cast<std::intptr_t>(value.toInt64()));
  std::lock_guard<std::mutex> lock(liveObjectsLock);
  return LiveObjects().count(object) ? object : nullptr;
}

// The list takes ownership and returns a reference to the stored item.
TfsItemList& TfsItemList::Add(std::unique_ptr<TfsItemList> item) {
  items_.push_back(std::move(item));
  return *items_.back();
}

// Linear search by identity. The first match is handed back to the caller with ownership; an item
// not in the list gives nullptr and leaves the list unchanged.
std::unique_ptr<TfsItemList> TfsItemList::Remove(TfsItemList* item) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() != item) continue;
    std::unique_ptr<TfsItemList> taken = std::move(*it);
    items_.erase(it);
    return taken;
  }
  return nullptr;
}

// upperName_ is derived from the member name_, which already holds the moved-in text, not from the
// moved-from parameter.
TfsCustomVariable::TfsCustomVariable(std::string name, ScriptType type, std::string declaredType)
    : TypeCode(type), DeclaredType(std::move(declaredType)), name_(std::move(name)), upperName_(fsUpperName(name_)) {}

// The cast is unchecked, so every child of a variable must have been added as a TfsParamItem
// through AddParam.
TfsParamItem& TfsCustomVariable::Param(int index) const { return static_cast<TfsParamItem&>(*Get(index)); }

TfsParamItem& TfsCustomVariable::AddParam(std::unique_ptr<TfsParamItem> param) {
  return static_cast<TfsParamItem&>(Add(std::move(param)));
}

// A locked entry ignores writes without any error.
void TfsCustomVariable::WriteValue(const Variant& value) {
  if (!Locked) value_ = value;
}

Variant TfsCustomVariable::ReadValue() { return value_; }

// The value is stored already coerced, so an Integer variable holds fsVarToInteger of whatever was
// assigned.
void TfsVariable::WriteValue(const Variant& value) {
  if (!Locked) value_ = fsConvertToType(TypeCode, value);
}

// The hook may replace the stored value. A Null answer means "no override", so the hook cannot
// make the variable read as Null.
Variant TfsVariable::ReadValue() {
  if (OnGetVarValue) {
    Variant answer = OnGetVarValue(Name(), TypeCode, value_);
    if (!answer.isNull()) return answer;
  }
  return value_;
}

// The value is kept as text. A Char variable keeps only the first character: "abc" is stored as
// "a", and an empty text stays empty.
void TfsStringVariable::WriteValue(const Variant& value) {
  if (Locked) return;
  text_ = fsVarToText(value);
  if (TypeCode == stChar && text_.size() > 1) text_.resize(1);
}

Variant TfsStringVariable::ReadValue() {
  if (OnGetVarValue) {
    Variant answer = OnGetVarValue(Name(), TypeCode, Variant(text_));
    if (!answer.isNull()) return answer;
  }
  return Variant(text_);
}

TfsParamItem::TfsParamItem(std::string name, ScriptType type, std::string declaredType, bool mayOmit, bool byReference)
    : TfsCustomVariable(std::move(name), type, std::move(declaredType)), MayOmit(mayOmit), ByReference(byReference) {}

// A procedure entry is locked, so assignments to its name are ignored. Its body gets its own
// script whose ParentScript is the enclosing one, so lookups fall back to outer symbols, and it
// uses the same syntax. A function also declares "Result" in that local scope, typed by its
// declared return type or Variant, and TargetEntry points at it.
TfsProcVariable::TfsProcVariable(std::string name, ScriptType type, std::string declaredType, TfsScript& parent,
                                 bool isFunction)
    : TfsCustomVariable(std::move(name), type, std::move(declaredType)),
      isFunction_(isFunction),
      program_(std::make_unique<TfsScript>()) {
  Locked = true;
  program_->ParentScript = &parent;
  program_->SyntaxType = parent.SyntaxType;
  if (isFunction_) TargetEntry = program_->DeclareVariable("Result", DeclaredType.empty() ? "Variant" : DeclaredType, Variant::Null());
}

TfsProcVariable::~TfsProcVariable() = default;

// Writes are dropped when the property is locked or has no setter. The upper-cased name is passed
// so one callback can serve several properties.
void TfsPropertyHelper::WriteValue(const Variant& value) {
  if (Locked || !OnSetValue) return;
  OnSetValue(Instance(), HostClass, value, UpperName());
}

// With no getter the property reads as integer 0. Boolean properties are normalised: numeric zero
// or Empty gives false, and any other non-array result gives true; arrays pass through unchanged.
Variant TfsPropertyHelper::ReadValue() {
  if (!OnGetValue) return Variant(int32_t{0});
  Variant result = OnGetValue(Instance(), HostClass, UpperName());
  if (TypeCode == stBoolean && !result.isArray()) {
    bool isZero = (result.isNumeric() && result.toDouble() == 0.0) || result.isEmpty();
    return Variant(!isZero);
  }
  return result;
}

// The declaration is parsed into a temporary variable first, and its parts are then moved into
// this helper.
TfsMethodHelper::TfsMethodHelper(const std::string& declaration, const TfsScript* script)
    : TfsMethodHelper(ParseDeclaration(declaration, script), declaration) {}

// Taking element 0 each time keeps the parameters in declaration order. Remove hands back the base
// type, so each one is cast back to TfsParamItem. The helper is locked so that assigning to a
// method name does nothing.
TfsMethodHelper::TfsMethodHelper(std::unique_ptr<TfsCustomVariable> parsed, const std::string& declaration)
    : TfsCustomHelper(parsed->Name(), parsed->TypeCode, parsed->DeclaredType), DeclarationText(declaration) {
  SourceArgs = parsed->SourceArgs;
  while (parsed->Count() > 0) {
    auto param = parsed->Remove(parsed->Get(0));
    AddParam(std::unique_ptr<TfsParamItem>(static_cast<TfsParamItem*>(param.release())));
  }
  Locked = true;
}

// While a setter call is running, the assigned value appears as one extra trailing parameter. For
// example, with two parameters, index 2 returns the assigned value; any other index out of range
// returns Null.
Variant TfsMethodHelper::GetParam(int index) const {
  if (index == ParamCount() && assigning_) return assigned_;
  if (index < 0 || index >= ParamCount()) return Variant::Null();
  return Param(index).ReadValue();
}

// An index out of range is ignored.
void TfsMethodHelper::SetParam(int index, const Variant& value) {
  if (index >= 0 && index < ParamCount()) Param(index).WriteValue(value);
}

// OnCallEx takes priority and receives this helper, so it reads arguments with GetParam and writes
// them with SetParam. The Reset guard clears the assigned state on return or on exception, so a
// later plain read never sees a stale value. The OnCall path passes plain values instead; with
// neither callback the call yields 0.
Variant TfsMethodHelper::Call(const std::string& name, const Variant* assigned) {
  if (OnCallEx) {
    assigning_ = assigned != nullptr;
    if (assigned) assigned_ = *assigned;
    struct Reset {
      TfsMethodHelper& m;
      ~Reset() { m.assigning_ = false; m.assigned_ = Variant(); }
    } reset{*this};
    return OnCallEx(Instance(), HostClass, name, *this);
  }
  if (!OnCall) return Variant(int32_t{0});
  std::vector<Variant> params;
  // One extra slot is reserved for the assigned value of a setter call.
  params.reserve(static_cast<size_t>(ParamCount()) + 1);
  for (int i = 0; i < ParamCount(); ++i) params.push_back(Param(i).ReadValue());
  if (assigned) params.push_back(*assigned);
  Variant result = OnCall(Instance(), HostClass, name, params);
  // The callback may change the vector. Only by-reference parameters get their new values back;
  // the trailing assigned value is never written back.
  for (int i = 0; i < ParamCount(); ++i)
    if (Param(i).ByReference) Param(i).WriteValue(params[static_cast<size_t>(i)]);
  return result;
}

// Index properties call their getter as NAME.GET, for example "ITEMS.GET"; plain methods are
// called under their upper-cased name.
Variant TfsMethodHelper::ReadValue() { return Call(IsIndexProperty ? UpperName() + ".GET" : UpperName(), nullptr); }

// Only an index property that is not read-only accepts writes, calling NAME.SET with the value as
// the trailing parameter. A plain method ignores assignments.
void TfsMethodHelper::WriteValue(const Variant& value) {
  if (IsIndexProperty && !Locked) Call(UpperName() + ".SET", &value);
}

// The member is named by the component's HostName and typed by its host class. It is read-only,
// and reading it yields the component's encoded address.
TfsComponentHelper::TfsComponentHelper(TfsHostObject& component)
    : TfsCustomHelper(component.HostName(), stClass, component.HostClass().Name()), component_(&component) {
  Locked = true;
}

Variant TfsComponentHelper::ReadValue() { return fsObjectToVariant(component_); }

TfsEventHelper::TfsEventHelper(std::string name, TfsEventAdapterClass adapterClass, TfsSetEvent setEvent)
    : TfsCustomHelper(std::move(name), stString, "String"),
      adapterClass_(std::move(adapterClass)),
      setEvent_(std::move(setEvent)) {}

// The text "0" detaches the event by passing nullptr. Any other text must name a procedure visible
// from HomeScript, otherwise an error is raised. The adapter is stored in HomeScript's table under
// an empty name, so the script owns it, and only its raw pointer goes to setEvent_. Without an
// adapter class the name is validated but nothing is hooked.
void TfsEventHelper::WriteValue(const Variant& value) {
  std::string handlerName = fsVarToText(value);
  if (handlerName == "0") {
    if (setEvent_) setEvent_(Instance(), Name(), nullptr);
    return;
  }
  auto* handler = dynamic_cast<TfsProcVariable*>(HomeScript ? HomeScript->FindSymbol(handlerName) : nullptr);
  if (!handler) throw EfsScriptError(fs_messages::EventHandlerProcedure);
  if (!adapterClass_) return;
  std::unique_ptr<TfsCustomEvent> adapter = adapterClass_(Instance(), *handler);
  // The raw pointer is taken before the adapter is moved into the table, because the unique_ptr is
  // empty afterwards.
  TfsCustomEvent* hooked = adapter.get();
  HomeScript->AddEntry("", std::move(adapter));
  if (setEvent_) setEvent_(Instance(), Name(), hooked);
}

// The single hidden optional Variant parameter is what ReadValue checks for a held value.
TfsClassVariable::TfsClassVariable(const TfsHostClass& hostClass, std::string ancestorName)
    : TfsCustomVariable(hostClass.Name(), stClass, hostClass.Name()),
      hostClass_(&hostClass),
      ancestorName_(std::move(ancestorName)) {
  AddParam(std::make_unique<TfsParamItem>("", stVariant, "Variant", true, false));
}

// Every member carries this class's host class and owner tag, so its callbacks receive the class
// it was declared on.
template <class T>
T& TfsClassVariable::AddMember(std::unique_ptr<T> member) {
  member->HostClass = hostClass_;
  member->OwnerTag = OwnerTag;
  return static_cast<T&>(members_.Add(std::move(member)));
}

TfsMethodHelper& TfsClassVariable::DeclareMethod(const std::string& declaration, TfsCallMethodEx call) {
  auto method = std::make_unique<TfsMethodHelper>(declaration, HomeScript);
  method->OnCallEx = std::move(call);
  return AddMember(std::move(method));
}

// The first word is dropped and replaced by "function", with ": Constructor" as the return type.
// For example, "constructor Create(X: Integer)" becomes "function Create(X: Integer):
// Constructor"; the kept tail starts with the space after the word.
TfsMethodHelper& TfsClassVariable::DeclareConstructor(const std::string& declaration, TfsCallMethodEx call) {
  size_t word = 0;
  while (word < declaration.size() && declaration[word] == ' ') ++word;
  while (word < declaration.size() && declaration[word] != ' ' && declaration[word] != '(') ++word;
  return DeclareMethod("function" + declaration.substr(word) + ": Constructor", std::move(call));
}

// The property is read-only exactly when no setter is given. Its type code comes from looking up
// typeName as a symbol.
TfsPropertyHelper& TfsClassVariable::DeclareProperty(const std::string& name, const std::string& typeName,
                                                     TfsGetValue getter, TfsSetValue setter) {
  auto property = std::make_unique<TfsPropertyHelper>(name, TypeNameToCode(typeName, HomeScript), typeName);
  property->Locked = !setter;
  property->OnGetValue = std::move(getter);
  property->OnSetValue = std::move(setter);
  return AddMember(std::move(property));
}

// A function declaration is built with one parameter per comma-separated index type, each named
// "p" plus the type. For example, name "Items", indexTypes "Integer, String" and typeName
// "Variant" give "function Items(pInteger: Integer; pString: String): Variant". Spaces around each
// type are trimmed.
TfsMethodHelper& TfsClassVariable::DeclareIndexProperty(const std::string& name, const std::string& indexTypes,
                                                        const std::string& typeName, TfsCallMethodEx call,
                                                        bool readOnly) {
  std::string declaration = "function " + name + "(";
  size_t from = 0;
  bool first = true;
  for (;;) {
    size_t comma = indexTypes.find(',', from);
    std::string type = indexTypes.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    while (!type.empty() && type.front() == ' ') type.erase(0, 1);
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (!first) declaration += "; ";
    declaration += "p" + type + ": " + type;
    first = false;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  declaration += "): " + typeName;
  TfsMethodHelper& method = DeclareMethod(declaration, std::move(call));
  method.IsIndexProperty = true;
  method.Locked = readOnly;
  return method;
}

// Each call makes the new property the class's DefaultMember, replacing any earlier one.
TfsMethodHelper& TfsClassVariable::DeclareDefaultProperty(const std::string& name, const std::string& indexTypes,
                                                          const std::string& typeName, TfsCallMethodEx call,
                                                          bool readOnly) {
  TfsMethodHelper& method = DeclareIndexProperty(name, indexTypes, typeName, std::move(call), readOnly);
  DefaultMember = &method;
  return method;
}

TfsEventHelper& TfsClassVariable::DeclareEvent(const std::string& name, TfsEventAdapterClass adapterClass,
                                               TfsSetEvent setEvent) {
  return AddMember(std::make_unique<TfsEventHelper>(name, std::move(adapterClass), std::move(setEvent)));
}

TfsComponentHelper& TfsClassVariable::DeclareComponentMember(TfsHostObject& component) {
  return AddMember(std::make_unique<TfsComponentHelper>(component));
}

// Ancestors are resolved by name at each call, so they follow whatever the script currently
// defines. Cycles longer than one class are cut only by the depth limit in LookupMember.
const TfsClassVariable* TfsClassVariable::Ancestor() const {
  // Ancestors are followed by name; a class that names itself as ancestor ends the walk.
  const TfsClassVariable* next = HomeScript ? HomeScript->FindClassSymbol(ancestorName_) : nullptr;
  return next == this ? nullptr : next;
}

// The match ignores letter case. A class's own members are searched before its ancestors', so a
// member hides an inherited one of the same name. At most kMaxClassAncestry classes are searched.
TfsCustomHelper* TfsClassVariable::LookupMember(std::string_view name) const {
  std::string upper = fsUpperName(name);
  const TfsClassVariable* cls = this;
  for (int depth = 0; cls && depth < fs_limits::kMaxClassAncestry; ++depth, cls = cls->Ancestor()) {
    for (int i = 0; i < cls->members_.Count(); ++i) {
      // The cast relies on every member having been added through AddMember as a TfsCustomHelper.
      auto* member = static_cast<TfsCustomHelper*>(cls->members_.Get(i));
      if (member->UpperName() == upper) return member;
    }
  }
  return nullptr;
}

// A value written into the hidden parameter is returned once and cleared. Otherwise each read
// creates a new host instance and returns its encoded address.
Variant TfsClassVariable::ReadValue() {
  TfsParamItem& hidden = Param(0);
  Variant held = hidden.ReadValue();
  hidden.WriteValue(Variant::Null());
  if (!held.isNull()) return held;
  return fsObjectToVariant(hostClass_->NewInstance());
}

// Each byte is upper-cased through unsigned char, which avoids undefined behaviour for negative
// chars. Multi-byte text is changed byte by byte and keeps its length.
std::string fsUpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
