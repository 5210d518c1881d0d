// TfrxReport: loading and saving templates, the report's own raw-data records, and
// template inheritance.
#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "report/frxClassReport.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"

namespace {

// How deep ancestors may name ancestors (a template naming itself would never end).
constexpr int kMaxAncestorDepth = 16;

// The password is stored with every character code lowered by 10.
std::string ShiftPassword(std::string text, int by) {
  // The sum wraps modulo 256 through the char conversion, so for example 'k' (107) shifted by -10
  // becomes 'a' (97) and shifting back by 10 restores it.
  for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) + by);
  return text;
}

bool IsAbsolutePath(const std::string& path) {
  // A drive letter followed by ':' counts as absolute even without a separator after it, as in
  // "C:name"; a leading '/' or '\' also counts.
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

std::string FolderOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of("/\\");
  // The trailing separator is kept so a name can be appended directly: "dir/a.fr3" gives "dir/",
  // and a bare "a.fr3" gives an empty string.
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// Every element of the tree below `item`, depth first.
void CollectElements(TfrxXMLItem& item, std::vector<TfrxXMLItem*>& out) {
  // Only descendants are collected, not `item` itself; each parent precedes its children.
  for (int i = 0; i < item.Count(); ++i) {
    out.push_back(item.Items(i));
    CollectElements(*item.Items(i), out);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Loading

bool TfrxReport::LoadFromFile(const std::string& fileName, bool raiseIfMissing) {
  // The report is cleared even when the file is missing, so a missing file with raiseIfMissing
  // false leaves an empty report and returns false; the result reports existence, not load
  // success.
  Clear();
  fileName_.clear();
  bool exists = fsys::FileExists(fileName);
  if (exists || raiseIfMissing) {
    TFileStream file(fileName, TFileMode::OpenRead, TFileShare::DenyWrite);
    // fileName_ is set before reading, so ancestor names met during the load are looked for beside
    // this file by FindAncestorFile.
    fileName_ = fileName;
    LoadFromStream(file);
  }
  return exists;
}

// Parse failures derived from std::exception become entries in errors_ rather than propagating;
// other exceptions still escape.
void TfrxReport::LoadFromStream(TStream& stream) {
  errors_.Clear();
  // The host decides these; the template only the few taken back below.
  TfrxEngineOptions engineOptions = engineOptions_;
  TfrxPreviewOptions previewOptions = previewOptions_;
  std::string iniFile = iniFile_;
  TfrxCustomPreview* preview = preview_;
  bool oldStyleProgress = oldStyleProgress_, showProgress = showProgress_, storeInDFM = storeInDFM_;

  try {
    TfrxComponent::LoadFromStream(stream);
  } catch (const std::exception& e) {
    errors_.Add(e.what());
  }

  // Only ConvertNulls, IgnoreDevByZero and DoublePass are taken from the template; the rest of the
  // host's engine options are restored. These are exactly the fields TfrxEngineOptions::Clear
  // resets.
  bool convertNulls = engineOptions_.ConvertNulls, ignoreDevByZero = engineOptions_.IgnoreDevByZero,
       doublePass = engineOptions_.DoublePass;
  engineOptions_ = engineOptions;
  engineOptions_.ConvertNulls = convertNulls;
  engineOptions_.IgnoreDevByZero = ignoreDevByZero;
  engineOptions_.DoublePass = doublePass;

  // Likewise only the five outline, cache and thumbnail settings come from the template, matching
  // what TfrxPreviewOptions::Clear resets.
  TfrxPreviewOptions read = previewOptions_;
  previewOptions_ = previewOptions;
  previewOptions_.OutlineVisible = read.OutlineVisible;
  previewOptions_.OutlineWidth = read.OutlineWidth;
  previewOptions_.OutlineExpand = read.OutlineExpand;
  previewOptions_.PagesInCache = read.PagesInCache;
  previewOptions_.ThumbnailVisible = read.ThumbnailVisible;

  iniFile_ = iniFile;
  preview_ = preview;
  oldStyleProgress_ = oldStyleProgress;
  showProgress_ = showProgress;
  storeInDFM_ = storeInDFM;

  // The stored form has every code lowered by 10; raising by 10 gives back the real password.
  reportOptions_.Password = ShiftPassword(reportOptions_.Password, 10);

  // The prompt is skipped once the password was entered and during a reload, so reloading
  // Prepare's copy never asks again.
  if (!reportOptions_.Password.empty() && !reportOptions_.PasswordEntered && !reloading_) {
    std::string entered;
    if (frxAskPassword(entered) && entered == reportOptions_.Password) {
      reportOptions_.PasswordEntered = true;
    } else {
      errors_.Add("Invalid password");
      ShowErrors(ErrorsReport());
      // A wrong or cancelled password empties the report after showing the errors, and the later
      // error display is skipped by returning.
      Clear();
      return;
    }
  }
  // A reload of Prepare's copy leaves its errors to Prepare, which reports once.
  if (!errors_.Empty() && !reloading_) ShowErrors(ErrorsReport());
}

// ---------------------------------------------------------------------------------------
// Saving

void TfrxReport::SaveToStream(TStream& stream, bool saveChildren, bool saveAsClassName, bool saveDefaults) {
  std::string password = reportOptions_.Password;
  // The lowered form is only held while writing; both the normal and the exception path put the
  // real password back.
  reportOptions_.Password = ShiftPassword(password, -10);
  try {
    TfrxXMLSerializer serializer(&stream);
    serializer.RootOwner = this;
    serializer.WriteDefaults = saveDefaults;
    // Against the ancestor, only what this template changes is written, so that later
    // changes of the ancestor reach it.
    std::unique_ptr<TfrxReport> ancestor;
    if (!parentReport_.empty()) {
      // A fresh ancestor is loaded on every save and shares this report's fileName_ and
      // OnLoadTemplate, so relative ancestor names and custom loading resolve the same way as for
      // this report.
      ancestor = std::make_unique<TfrxReport>();
      ancestor->EngineOptions().NewSilentMode = simSilent;
      ancestor->fileName_ = fileName_;
      ancestor->OnLoadTemplate = OnLoadTemplate;
      ancestor->SetParentReport(parentReport_);
      ancestor->parentReport_.clear();  // compared, our own ParentReport is always written
      // An empty name stands for the root and maps to the ancestor report itself; any other name
      // is looked up among its objects. The lambda captures `ancestor` by reference, which lives
      // until the end of the try block, as long as the serializer.
      serializer.AncestorLookup = [&ancestor](const std::string& name) -> TfrxComponent* {
        return name.empty() ? ancestor.get() : ancestor->FindObject(name);
      };
    }
    serializer.SaveRoot(this, saveChildren, saveAsClassName);
  } catch (...) {
    reportOptions_.Password = password;
    throw;
  }
  reportOptions_.Password = password;
}

void TfrxReport::SaveToFile(const std::string& fileName) {
  // An absolute ancestor path is rewritten relative to the target's folder: saving "/r/out/a.fr3"
  // with parent "/r/base.fr3" gives "../base.fr3". An empty result, as across drives, keeps the
  // absolute path. This change happens before the file is created, so it stays even if creating
  // fails.
  if (IsAbsolutePath(parentReport_)) {
    std::filesystem::path folder = fsys::NativePath(FolderOf(fileName).empty() ? "." : FolderOf(fileName));
    std::filesystem::path relative = fsys::NativePath(parentReport_).lexically_relative(
        std::filesystem::absolute(folder).lexically_normal());
    if (!relative.empty()) parentReport_ = relative.generic_string();
  }
  TFileStream file(fileName, TFileMode::Create);
  fileName_ = fileName;  // relative ancestor names are found beside it from now on
  SaveToStream(file);
}

// ---------------------------------------------------------------------------------------
// Raw-data records

void TfrxReport::ReadCollection(TfrxPropReader& reader, TfrxXMLSerializer& serializer,
                                const std::function<TPersistent&()>& newItem) {
  // The outer list holds one inner list per item; every string in an inner list is loaded into the
  // same newly added item.
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    reader.ReadListBegin();
    TPersistent& item = newItem();
    while (!reader.EndOfList()) serializer.LoadPersistentFromText(this, item, reader.ReadString());
    reader.ReadListEnd();
  }
  reader.ReadListEnd();
}

void TfrxReport::WriteCollection(TfrxPropWriter& writer, TfrxXMLSerializer& serializer, int count,
                                 const std::function<TPersistent&(int)>& item) const {
  writer.WriteListBegin();
  for (int i = 0; i < count; ++i) {
    writer.WriteListBegin();
    // Each item is written as a single attribute string, the form ReadCollection reads back into
    // one item.
    writer.WriteLongString(serializer.PropertiesToAttributes(item(i)));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TfrxReport::ReadCollectionElement(const TfrxXMLItem& element, TfrxXMLSerializer& serializer,
                                       const std::function<TPersistent&()>& newItem) {
  for (int i = 0; i < element.Count(); ++i) {
    const TfrxXMLItem& child = *element.Items(i);
    // Only children named "item" (compared by frxSameText) create items; any other child is
    // skipped.
    if (frxSameText(child.Name, "item")) serializer.LoadPersistentFromText(this, newItem(), child.Text);
  }
}

void TfrxReport::WriteCollectionElement(TfrxXMLItem& element, TfrxXMLSerializer& serializer, int count,
                                        const std::function<TPersistent&(int)>& item) const {
  for (int i = 0; i < count; ++i) {
    TfrxXMLItem* child = element.Add();
    child->Name = "item";
    child->Text = serializer.PropertiesToAttributes(item(i));
  }
}

void TfrxReport::DefineProperties(TfrxFiler& filer) {
  TfrxXMLSerializer& serializer = filer.Serializer();
  filer.DefineProperty(
      "Left", [this](TfrxPropReader& r) { designLeft_ = static_cast<int32_t>(r.ReadInteger()); },
      [this](TfrxPropWriter& w) { w.WriteInteger(designLeft_.value_or(0)); }, designLeft_.has_value());
  filer.DefineProperty(
      "Top", [this](TfrxPropReader& r) { designTop_ = static_cast<int32_t>(r.ReadInteger()); },
      [this](TfrxPropWriter& w) { w.WriteInteger(designTop_.value_or(0)); }, designTop_.has_value());
  filer.DefineProperty(
      "Datasets",
      [this, &serializer](TfrxPropReader& r) {
        dataSets_.Clear();
        // Reading the property form drops any recorded element position, so the collection is
        // written back as this property.
        dataSetsElementAt_.reset();
        ReadCollection(r, serializer, [this]() -> TPersistent& { return dataSets_.Add(); });
      },
      [this, &serializer](TfrxPropWriter& w) {
        WriteCollection(w, serializer, dataSets_.Count(), [this](int i) -> TPersistent& { return dataSets_.Items(i); });
      },
      dataSets_.Count() > 0);
  filer.DefineProperty(
      "Variables",
      [this, &serializer](TfrxPropReader& r) {
        variables_.Clear();
        variablesElementAt_.reset();
        ReadCollection(r, serializer, [this]() -> TPersistent& { return variables_.Add(); });
      },
      [this, &serializer](TfrxPropWriter& w) {
        WriteCollection(w, serializer, variables_.Count(),
                        [this](int i) -> TPersistent& { return variables_.Items(i); });
      },
      variables_.Count() > 0);
  // Styles have only this property form; no element form is defined for them.
  filer.DefineProperty(
      "Style",
      [this, &serializer](TfrxPropReader& r) {
        styles_.Clear();
        ReadCollection(r, serializer, [this]() -> TPersistent& { return styles_.Add(); });
      },
      [this, &serializer](TfrxPropWriter& w) {
        WriteCollection(w, serializer, styles_.Count(), [this](int i) -> TPersistent& { return styles_.Items(i); });
      },
      styles_.Count() > 0);

  // Newer templates keep the datasets and variables as child elements; they are written
  // back in the form they were read in.
  auto defineCollection = [this, &filer, &serializer](const char* name, auto& collection, std::optional<int>& elementAt) {
    filer.DefineElement(
        name, name,
        [this, &collection, &serializer, &elementAt](const TfrxXMLItem& e, int before) {
          collection.Clear();
          // The `before` value given with the element is kept in the same optional that is passed
          // as DefineElement's last argument.
          elementAt = before;
          ReadCollectionElement(e, serializer, [&collection]() -> TPersistent& { return collection.Add(); });
        },
        [this, &collection, &serializer](TfrxXMLItem& e) {
          WriteCollectionElement(e, serializer, collection.Count(),
                                 [&collection](int i) -> TPersistent& { return collection.Items(i); });
        },
        elementAt);
  };
  defineCollection("Datasets", dataSets_, dataSetsElementAt_);
  defineCollection("Variables", variables_, variablesElementAt_);
}

// ---------------------------------------------------------------------------------------
// Template inheritance

void TfrxReport::SetParentReport(const std::string& name) {
  // Only an empty name clears without loading; any other name loads the ancestor at once, even if
  // it equals the current one.
  if (name.empty())
    parentReport_.clear();
  else
    LoadAncestor(name);
}

std::string TfrxReport::FindAncestorFile(const std::string& name) const {
  // An absolute name is returned unchecked; a relative one is tried beside the current template,
  // then in the program folder; an empty result means neither holds it.
  if (IsAbsolutePath(name)) return name;
  for (const std::string& folder : {FolderOf(fileName_), fsys::ProgramFolder()}) {
    std::string candidate = folder + name;
    if (fsys::FileExists(candidate)) return candidate;
  }
  return {};
}

void TfrxReport::LoadAncestor(const std::string& name) {
  // ancestorDepth_ counts nested LoadAncestor calls on this report, since loading an ancestor into
  // `this` may set ParentReport again; a self-naming template stops after 16 levels with an error
  // entry, not an exception.
  if (ancestorDepth_ >= kMaxAncestorDepth) {
    errors_.Add("Too many parent reports (limit is " + std::to_string(kMaxAncestorDepth) + "): " + name);
    return;
  }
  // Objects of the current template, kept aside when the ancestor is set on a report
  // that already has some (the designer's case); when loading, the template's elements
  // follow and fill the ancestor's objects by name.
  std::unique_ptr<TfrxXMLDocument> current;
  // Only a report that is not loading and already has objects keeps them aside; during a load
  // there is nothing to merge yet.
  if (!IsLoading() && !Objects().empty()) {
    TMemoryStream saved;
    parentReport_.clear();  // read back, it would load an ancestor again
    TfrxComponent::SaveToStream(saved);
    saved.SetPosition(0);
    current = std::make_unique<TfrxXMLDocument>();
    current->LoadFromStream(saved);
    // The report is emptied so the ancestor loads into a clean object tree.
    TfrxComponent::Clear();
  }

  ++ancestorDepth_;
  try {
    if (OnLoadTemplate) {
      // A handler replaces the file search entirely and must fill the report itself.
      OnLoadTemplate(*this, name);
    } else {
      std::string path = FindAncestorFile(name);
      // The thrown error is turned into an entry in errors_ by the catch below, so a missing
      // ancestor leaves the report as loaded so far.
      if (path.empty()) throw EfrxReportError("Cannot find the parent report " + name);
      TFileStream file(path, TFileMode::OpenRead, TFileShare::DenyWrite);
      TfrxXMLDocument doc;
      doc.LoadFromStream(file);
      TfrxXMLSerializer serializer;
      serializer.LoadRoot(this, doc.Root());
      errors_.AddAll(serializer.ErrorTexts());
    }
  } catch (const std::exception& e) {
    errors_.Add(e.what());
  }
  --ancestorDepth_;
  parentReport_ = name;  // the ancestor's own ParentReport must not replace ours
  // Every object present now came from the ancestor, since the report was emptied or was loading.
  for (TfrxComponent* c : AllObjects()) c->SetFromAncestor(true);

  if (!current) return;
  std::vector<TfrxXMLItem*> elements;
  CollectElements(*current->Root(), elements);
  // The set compares names with frxCompareText, so "Memo1" and "memo1" count as the same name.
  std::set<std::string, decltype([](const std::string& x, const std::string& y) { return frxCompareText(x, y) < 0; })>
      taken;
  std::vector<std::string> duplicates;
  for (TfrxXMLItem* e : elements) {
    std::string objectName = e->Prop("Name");
    // Every saved name, clashing or not, is reserved so that renames below never collide with a
    // sibling in the kept objects.
    taken.insert(objectName);
    if (!objectName.empty() && FindObject(objectName)) duplicates.push_back(objectName);
  }
  // The user is asked only when some saved name clashes with an ancestor object; any answer other
  // than Delete renames the clashing elements.
  if (!duplicates.empty() && frxAskDuplicates(duplicates) == TfrxDuplicatesAnswer::Delete) {
    // Deleting an element takes its subtree with it: look again after each one.
    for (;;) {
      // The list is rebuilt each round because it holds pointers into the subtree just freed.
      elements.clear();
      CollectElements(*current->Root(), elements);
      auto it = std::find_if(elements.begin(), elements.end(),
                             [this](const TfrxXMLItem* e) {
                               std::string objectName = e->Prop("Name");
                               return !objectName.empty() && FindObject(objectName) != nullptr;
                             });
      if (it == elements.end()) break;
      delete *it;
    }
  } else if (!duplicates.empty()) {
    for (TfrxXMLItem* e : elements) {
      std::string objectName = e->Prop("Name");
      if (objectName.empty() || !FindObject(objectName)) continue;
      // The smallest free suffix from 1 is appended: with "Memo1" in the ancestor and "Memo11"
      // taken, "Memo1" becomes "Memo12".
      int n = 1;
      while (FindObject(objectName + std::to_string(n)) || taken.count(objectName + std::to_string(n))) ++n;
      e->SetProp("Name", objectName + std::to_string(n));
      taken.insert(objectName + std::to_string(n));
    }
  }
  TfrxXMLSerializer serializer;
  // The kept objects load on top of the ancestor's; any that still share a name fill the
  // ancestor's object of that name.
  serializer.LoadRoot(this, current->Root());
  errors_.AddAll(serializer.ErrorTexts());
  parentReport_ = name;
}
