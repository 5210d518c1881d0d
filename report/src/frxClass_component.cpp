/*
 * Implements two linked trees. TComponent keeps an ownership list with a case-insensitive name
 * index, plus mutual free-notification links that tell each partner when the other is destroyed.
 * TfrxComponent adds a parent/child object tree with font inheritance, designer restrictions on
 * its bounds and unique naming; its TComponent owner is the report found above its parent, so
 * every object under one report shares one name index. TfrxReportComponent saves its bounds before
 * printing and restores them after.
 */
#include <algorithm>

#include "frxClass_copy.h"
#include "platform/CodePage.h"
#include "report/frxClassComponent.h"
#include "report/frxRes.h"

// ---------------------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* owner) {
  // The name is still empty at this point, so InsertComponent's indexing step records nothing
  // until SetName runs.
  if (owner) owner->InsertComponent(this);
}

// destroying_ is set first so that Notification calls reaching this object during teardown do not
// fan out to its components. Each partner is unlinked before it is notified, so it never calls
// back into this list. Each owned component's destructor removes itself through RemoveComponent,
// which is what shrinks components_ and ends the second loop.
TComponent::~TComponent() {
  destroying_ = true;
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    auto& theirs = other->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
  while (!components_.empty()) delete components_.back();
  if (owner_) owner_->RemoveComponent(this);
}

// Tag defaults to 0; Name has no default, so it is stored whenever it is set.
const TfrxClassInfo& TComponent::StaticClassInfo() {
  static const TfrxClassInfo info("TComponent", nullptr, nullptr, [](TfrxClassInfo& c) {
    TfrxPublish<TComponent> p(c);
    p.String("Name", &TComponent::Name, &TComponent::SetName);
    p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
  });
  return info;
}

// Accepts ASCII letters or underscore first, then letters, digits or underscores. "_a1" passes,
// while "1abc" and "" fail.
bool TComponent::IsValidIdent(std::string_view name) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !alpha(name[0])) return false;
  for (char c : name)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// An empty name is allowed and skips both checks. A case-only change, such as "Memo1" to "MEMO1",
// skips the duplicate search. The old index entry must be removed before name_ changes, because
// IndexName keys on c->name_.
void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  if (owner_ && !name.empty() && !frxSameText(name, name_)) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  if (owner_) owner_->IndexName(this, false);
  name_ = name;
  if (owner_) owner_->IndexName(this, true);
}

// With an owner, the name goes through SetName's validation and index update; without one, it is
// copied as it is.
void TComponent::TakeNameOf(const TComponent& other) {
  if (owner_)
    SetName(other.name_);
  else
    name_ = other.name_;
}

// Lowers ASCII only: adding 32 maps 'A'..'Z' to 'a'..'z', and every other byte is kept.
static std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return lower;
}

// The index holds one component per lowercased name. Adding never replaces an existing entry, so
// the first holder keeps it. Removing happens only if the entry belongs to c, after which another
// owned component with the same name in a different case is promoted. Unnamed components are never
// indexed.
void TComponent::IndexName(TComponent* c, bool add) {
  if (c->name_.empty()) return;
  std::string key = LowerName(c->name_);
  auto found = namesIndex_.find(key);
  if (add) {
    if (found == namesIndex_.end()) namesIndex_.emplace(std::move(key), c);
  } else if (found != namesIndex_.end() && found->second == c) {
    namesIndex_.erase(found);
    // Another owned component of the same name (possible only by case) takes its place.
    for (TComponent* other : components_)
      if (other != c && frxSameText(other->name_, c->name_)) {
        namesIndex_.emplace(LowerName(other->name_), other);
        break;
      }
  }
}

// The lookup is case-insensitive because both sides are lowered; an empty name finds nothing.
TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  auto found = namesIndex_.find(LowerName(name));
  return found == namesIndex_.end() ? nullptr : found->second;
}

void TComponent::InsertComponent(TComponent* c) {
  c->owner_ = this;
  components_.push_back(c);
  IndexName(c, true);
}

// The list is searched from the back, and std::next(it).base() converts the reverse iterator into
// the forward position of c itself. The final Notification lets the owner and its other components
// drop pointers to c.
void TComponent::RemoveComponent(TComponent* c) {
  IndexName(c, false);
  // Removal from the end is the common case while an owner destroys its components.
  auto it = std::find(components_.rbegin(), components_.rend(), c);
  if (it != components_.rend()) components_.erase(std::next(it).base());
  c->owner_ = nullptr;
  Notification(c, opRemove);
}

// Links both sides and skips duplicates, so calling it twice is harmless. Null and self are
// ignored.
void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
    freeNotifies_.push_back(other);
  auto& theirs = other->freeNotifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

// Unlinks both directions, so neither side will be told of the other's destruction.
void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
  auto& theirs = other->freeNotifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

// Dropping the removed component from freeNotifies_ keeps this object from calling into it later.
// The loop is skipped while destroying, and it skips the removed component itself.
void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove)
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
  // Every component of an owner hears of the removal of any of them.
  if (destroying_) return;
  for (TComponent* c : components_)
    if (c != component) c->Notification(component, operation);
}

// ---------------------------------------------------------------------------------------
// TfrxFontProps

// Rounded a * b / c, halves away from zero.
static int MulDiv(int a, int b, int c) {
  // The 64-bit product keeps a * b from overflowing. For example, MulDiv(10, 96, 72) computes (960
  // + 36) / 72 = 13, and MulDiv(-13, 72, 96) gives -((936 + 48) / 96) = -10.
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  long long q = product >= 0 ? (product + half) / c : -((-product + half) / c);
  return static_cast<int>(q);
}

// Height is the negated pixel height at 96 per inch, derived from a size in points: size 10 gives
// -13, and SetHeight(-13) sets size 10 again.
int TfrxFontProps::Height() const { return -MulDiv(font_.Size, 96, 72); }
void TfrxFontProps::SetHeight(int v) { SetSize(-MulDiv(v, 72, 96)); }

// The order of the names gives each style its ordinal in the set.
const TfrxEnumType& frxFontStylesType() {
  static const TfrxEnumType type{"TFontStyles", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return type;
}

const TfrxEnumType& frxFontPitchType() {
  static const TfrxEnumType type{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
  return type;
}

// Size is not stored; Height is the stored form and SetHeight converts it back to Size on load.
const TfrxClassInfo& TfrxFontProps::StaticClassInfo() {
  static const TfrxClassInfo info("TFont", nullptr, nullptr, [](TfrxClassInfo& c) {
    using F = TfrxFontProps;
    TfrxPublish<F> p(c);
    p.Integer("Charset", &F::Charset, &F::SetCharset);
    p.Integer("Color", &F::Color, &F::SetColor);
    p.Integer("Height", &F::Height, &F::SetHeight);
    p.String("Name", &F::Name, &F::SetName);
    p.Enum("Pitch", frxFontPitchType(), &F::Pitch, &F::SetPitch).Default(0);
    p.Integer("Size", &F::Size, &F::SetSize).Stored(false);
    p.Set("Style", frxFontStylesType(), &F::Style, &F::SetStyle);
  });
  return info;
}

// ---------------------------------------------------------------------------------------
// TfrxComponent

const TfrxEnumType& frxRestrictionsType() {
  // The bounds setters test bit 1 << rfDontMove and bit 1 << rfDontSize, so this set holds one bit
  // per enumerator.
  static const TfrxEnumType type{"TfrxRestrictions",
                                 {"rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete", "rfDontEdit"}};
  return type;
}

// The TComponent owner is the owner's report rather than the owner itself, so the name index spans
// the whole report; the tree shape lives in parent_ and objects_. SetParentFont(true) runs while
// parent_ is still null, so it only sets the flag, and SetParent then copies the owner's font.
TfrxComponent::TfrxComponent(TfrxComponent* owner)
    : TComponent(owner ? owner->OwningReport() : nullptr), fontProps_(font_, [this] { FontChanged(); }) {
  SetParentFont(true);
  if (owner) SetParent(owner);
}

// Copies geometry, flags and optional strings, but neither the name nor the children. When
// parentFont_ is copied as true, SetParent(owner) replaces the copied font with the owner's.
TfrxComponent::TfrxComponent(const TfrxComponent& source, TfrxComponent* owner)
    : TComponent(owner ? owner->OwningReport() : nullptr),
      font_(source.font_),
      fontProps_(font_, [this] { FontChanged(); }),
      left_(source.left_),
      top_(source.top_),
      width_(source.width_),
      height_(source.height_),
      parentFont_(source.parentFont_),
      groupIndex_(source.groupIndex_),
      designing_(source.designing_),
      loading_(source.loading_),
      printing_(source.printing_),
      writing_(source.writing_),
      restrictions_(source.restrictions_),
      visible_(source.visible_),
      fromAncestor_(source.fromAncestor_),
      styleFlags_(source.styleFlags_),
      sourceObject_(source.sourceObject_),
      sourceBand_(source.sourceBand_),
      savedBounds_(source.savedBounds_) {
  frxCopyIfSet(description_, source.description_);
  frxCopyIfSet(outputAlias_, source.outputAlias_);
  frxCopyIfSet(nameStem_, source.nameStem_);
  frxCopyIfSet(keptAttributes_, source.keptAttributes_);
  SetTag(source.Tag());
  SetComponentLoading(source.IsComponentLoading());
  SetInherited(source.IsInherited());
  // As a new object placed under `owner`: it takes the parent's font when it inherits it.
  if (owner) SetParent(owner);
}

// shiftDependents_ is not copied; the copy starts with no dependents.
TfrxReportComponent::TfrxReportComponent(const TfrxReportComponent& source, TfrxComponent* owner)
    : TfrxComponent(source, owner), ExtraHeight(source.ExtraHeight), shiftDistance_(source.shiftDistance_) {
  frxCopyIfSet(onAfterData_, source.onAfterData_);
  frxCopyIfSet(onAfterPrint_, source.onAfterPrint_);
  frxCopyIfSet(onBeforePrint_, source.onBeforePrint_);
  frxCopyIfSet(onPreviewClick_, source.onPreviewClick_);
  frxCopyIfSet(onPreviewDblClick_, source.onPreviewDblClick_);
}

// Clear deletes the children that are not inherited. Inherited children that remain are
// unparented, and only those without a TComponent owner are deleted here; the rest are deleted
// through their report's components_ list.
TfrxComponent::~TfrxComponent() {
  BeginDestroy();
  DetachFromParent();
  Clear();
  // Children kept by Clear (inherited ones) belong to the report, which destroys them.
  for (TfrxComponent* c : objects_) {
    c->parent_ = nullptr;
    if (!c->Owner()) delete c;
  }
  objects_.clear();
}

const TfrxClassInfo& TfrxComponent::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxComponent", &TComponent::StaticClassInfo(), nullptr, [](TfrxClassInfo& c) {
    using C = TfrxComponent;
    TfrxPublish<C> p(c);
    p.Object("Font", "TFont", &C::FontProps).Stored(&C::IsFontStored).Protected();
    p.Float("Left", &C::Left, &C::SetLeft).Protected();
    p.Float("Top", &C::Top, &C::SetTop).Protected();
    p.Float("Width", &C::Width, &C::SetWidth).Protected();
    p.Float("Height", &C::Height, &C::SetHeight).Protected();
    p.Boolean("ParentFont", &C::ParentFont, &C::SetParentFont).Default(1).Protected();
    p.Integer("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0).Protected();
    p.Set("Restrictions", frxRestrictionsType(), &C::Restrictions, &C::SetRestrictions).Default(0).Protected();
    p.Boolean("Visible", &C::Visible, &C::SetVisible).Default(1).Protected();
  });
  return info;
}

// Returns nullptr for classes registered without a factory, such as TfrxBand and TfrxDataBand.
// designing_ is set after construction, so restrictions do not apply while the constructor runs.
TfrxComponent* TfrxComponent::CreateForDesigner(const TfrxClassInfo& cls, TfrxComponent* owner, int flags) {
  if (!cls.Factory()) return nullptr;
  TfrxComponent* c = cls.Factory()(owner);
  c->designing_ = true;
  c->DesignerFlags(flags);
  return c;
}

void TfrxComponent::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->objects_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it != siblings.end()) siblings.erase(it);
  parent_ = nullptr;
}

// Re-parenting appends the object at the end of the new parent's list. Even when the parent is
// unchanged, the font is re-applied if it is inherited.
void TfrxComponent::SetParent(TfrxComponent* parent) {
  if (parent != parent_) {
    DetachFromParent();
    if (parent) parent->objects_.push_back(this);
  }
  parent_ = parent;
  // A node moved under a new parent takes that parent's font when it inherits it.
  if (parent_) SetParentFont(parentFont_);
}

// Walks depth first, each node before its children, and leaves this object out. A page holding
// band B that holds memo M yields [B, M].
std::vector<TfrxComponent*> TfrxComponent::AllObjects() const {
  std::vector<TfrxComponent*> all;
  // Depth first, a node before its children, children in list order.
  std::function<void(const TfrxComponent*)> walk = [&](const TfrxComponent* node) {
    for (TfrxComponent* child : node->Objects()) {
      all.push_back(child);
      walk(child);
    }
  };
  walk(this);
  return all;
}

// Searches depth first and compares names case-insensitively; the first match wins.
static TfrxComponent* FindBelow(const TfrxComponent* node, std::string_view name) {
  for (TfrxComponent* child : node->Objects()) {
    if (frxSameText(child->Name(), name)) return child;
    if (TfrxComponent* found = FindBelow(child, name)) return found;
  }
  return nullptr;
}

TfrxComponent* TfrxComponent::FindObject(std::string_view name) const { return FindBelow(this, name); }

// The walk includes this object, so a page object returns itself; if no page object is found, it
// returns nullptr.
TfrxComponent* TfrxComponent::Page() const {
  for (const TfrxComponent* c = this; c; c = c->parent_)
    if (c->IsPageObject()) return const_cast<TfrxComponent*>(c);
  return nullptr;
}

TfrxComponent* TfrxComponent::OwningReport() const {
  for (const TfrxComponent* c = this; c; c = c->parent_)
    if (c->IsReportObject()) return const_cast<TfrxComponent*>(c);
  return nullptr;
}

TfrxComponent* TfrxComponent::FindDataSet(const std::string& name) const {
  TfrxComponent* report = OwningReport();
  return report ? report->FindDataSetByName(name) : nullptr;
}

// The index advances only past inherited children, which are kept but emptied recursively.
// Deleting a child erases it from objects_ through DetachFromParent, which moves the next child
// into the same slot.
void TfrxComponent::Clear() {
  size_t i = 0;
  while (i < objects_.size()) {
    TfrxComponent* child = objects_[i];
    if (child->IsInherited()) {
      child->Clear();
      ++i;
    } else {
      delete child;  // removes itself from the list
    }
  }
}

// Restrictions apply only in the designer, and a blocked change is dropped without an error.
void TfrxComponent::SetLeft(double v) {
  if (designing_ && (restrictions_ & (1 << rfDontMove))) return;
  left_ = v;
}
void TfrxComponent::SetTop(double v) {
  if (designing_ && (restrictions_ & (1 << rfDontMove))) return;
  top_ = v;
}
void TfrxComponent::SetWidth(double v) {
  if (designing_ && (restrictions_ & (1 << rfDontSize))) return;
  width_ = v;
}
void TfrxComponent::SetHeight(double v) {
  if (designing_ && (restrictions_ & (1 << rfDontSize))) return;
  height_ = v;
}

// Each part is applied through its own setter, so an object marked rfDontMove can still be
// resized.
void TfrxComponent::SetBounds(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  SetWidth(width);
  SetHeight(height);
}

// Adds each parent's offset up the chain, stopping below a dialog page. A memo at 5 in a band at
// 20 on a page at 0 gives 25.
double TfrxComponent::AbsLeft() const {
  if (parent_ && !parent_->IsDialogPageObject()) return left_ + parent_->AbsLeft();
  return left_;
}

double TfrxComponent::AbsTop() const {
  if (parent_ && !parent_->IsDialogPageObject()) return top_ + parent_->AbsTop();
  return top_;
}

void TfrxComponent::FontChanged() { PropagateFont(); }

void TfrxComponent::SetFont(const TFont& font) {
  font_ = font;
  FontChanged();
  parentFont_ = false;
}

// FontChanged clears parentFont_ through PropagateFont, so the flag is assigned only afterwards to
// keep the inheritance alive.
void TfrxComponent::SetParentFont(bool value) {
  if (value && parent_) {
    font_ = parent_->font_;
    FontChanged();
  }
  parentFont_ = value;
}

// Any explicit font change ends this object's inheritance, then pushes the font to every child
// that still inherits it, and on down the tree.
void TfrxComponent::PropagateFont() {
  parentFont_ = false;
  for (TfrxComponent* child : Objects())
    if (child->ParentFont()) child->SetParentFont(true);
}

// A name that differs only by case counts as unchanged and returns early. The duplicate search
// covers the whole report tree, not just the owner's index. TComponent::SetName then validates the
// identifier and updates the index.
void TfrxComponent::SetName(const std::string& name) {
  if (frxSameText(name, Name())) return;
  if (!name.empty()) {
    if (TfrxComponent* report = OwningReport()) {
      TfrxComponent* found = report->FindObject(name);
      if (found && found != this) throw EComponentError(frxResources().Get("prDupl"));
      if (IsAncestor())
        throw EComponentError("Could not rename " + Name() + ", it was introduced in the ancestor report");
    }
  }
  TComponent::SetName(name);
}

void TfrxComponent::TakeNameOf(const TComponent& other) {
  if (OwningReport())
    SetName(other.Name());
  else
    TComponent::TakeNameOf(other);
}

// The stem is computed once and cached: the first "Tfrx" and first "View" are stripped, so
// "TfrxMemoView" becomes "Memo".
const std::string& TfrxComponent::NameStem() const {
  if (nameStem_.empty()) {
    std::string stem = ClassName();
    if (auto at = stem.find("Tfrx"); at != std::string::npos) stem.erase(at, 4);
    if (auto at = stem.find("View"); at != std::string::npos) stem.erase(at, 4);
    nameStem_ = stem;
  }
  return nameStem_;
}

// Collects every lowercased name under the report, or under the parent when there is no report,
// and sorts them for binary search. It then tries stem1, stem2 and so on; with Memo1 and memo2
// taken, it picks Memo3.
void TfrxComponent::MakeUniqueName() {
  const TfrxComponent* root = OwningReport();
  if (!root) root = parent_;
  std::vector<std::string> names;
  if (root) {
    for (TfrxComponent* c : root->AllObjects()) {
      std::string lower = c->Name();
      for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
      names.push_back(std::move(lower));
    }
  }
  std::sort(names.begin(), names.end());
  std::string stem = NameStem();
  std::string lowerStem = stem;
  for (char& ch : lowerStem)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  for (int n = 1;; ++n) {
    std::string candidate = lowerStem + std::to_string(n);
    if (!std::binary_search(names.begin(), names.end(), candidate)) {
      SetName(stem + std::to_string(n));
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// TfrxReportComponent

const TfrxClassInfo& TfrxReportComponent::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxReportComponent", &TfrxComponent::StaticClassInfo(), nullptr,
                                  [](TfrxClassInfo& c) {
                                    using C = TfrxReportComponent;
                                    TfrxPublish<C> p(c);
                                    p.String("Description", &C::Description, &C::SetDescription);
                                    p.String("OnAfterData", &C::OnAfterData, &C::SetOnAfterData).Protected();
                                    p.String("OnAfterPrint", &C::OnAfterPrint, &C::SetOnAfterPrint).Protected();
                                    p.String("OnBeforePrint", &C::OnBeforePrint, &C::SetOnBeforePrint).Protected();
                                    p.String("OnPreviewClick", &C::OnPreviewClick, &C::SetOnPreviewClick).Protected();
                                    p.String("OnPreviewDblClick", &C::OnPreviewDblClick, &C::SetOnPreviewDblClick)
                                        .Protected();
                                  });
  return info;
}

// BeforePrint saves the bounds and AfterPrint restores them through SetBounds, so size or position
// changes made while printing are undone.
void TfrxReportComponent::BeforePrint() { SaveBounds(); }

void TfrxReportComponent::AfterPrint() {
  const TfrxBounds& b = SavedBounds();
  SetBounds(b.Left, b.Top, b.Width, b.Height);
}

// Returns the left, top, right and bottom edges in absolute coordinates: AbsLeft 25, AbsTop 40,
// width 100 and height 20 give {25, 40, 125, 60}.
TfrxRectF TfrxReportComponent::OutputBounds() const {
  double x = AbsLeft(), y = AbsTop();
  return {x, y, x + Width(), y + Height()};
}

// Drops the removed component from shiftDependents_ so this object never reaches it again.
void TfrxReportComponent::Notification(TComponent* component, TOperation operation) {
  TfrxComponent::Notification(component, operation);
  if (operation == opRemove) {
    auto& deps = shiftDependents_;
    deps.erase(std::remove_if(deps.begin(), deps.end(),
                              [component](TfrxReportComponent* d) { return static_cast<TComponent*>(d) == component; }),
               deps.end());
  }
}
