// The report's dataset list.
#include <algorithm>
#include <exception>

#include "report/frxClassReport.h"

// ---------------------------------------------------------------------------------------
// TfrxDataSetItem

const TfrxClassInfo& TfrxDataSetItem::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxDataSetItem", nullptr, nullptr, [](TfrxClassInfo& c) {
    using I = TfrxDataSetItem;
    TfrxPublish<I> p(c);
    p.Reference("DataSet", "TfrxDataSet", &I::DataSetRef, &I::SetDataSetRef);
    p.String("DataSetName", &I::DataSetName, &I::SetDataSetName);
  });
  return info;
}

TfrxComponent* TfrxDataSetItem::DataSetRef() const { return dataSet_; }

// dynamic_cast turns any component that is not a TfrxDataSet into nullptr, so assigning such a
// component clears the item instead of storing it.
void TfrxDataSetItem::SetDataSetRef(TfrxComponent* c) { SetDataSet(dynamic_cast<TfrxDataSet*>(c)); }

void TfrxDataSetItem::SetDataSet(TfrxDataSet* dataSet) {
  dataSet_ = dataSet;
  // Listeners hear about the change even when the item is only being cleared.
  frxDataSetNamesChanged();
  if (dataSet) {
    // The name is copied, so DataSetName still answers after a later SetDataSet(nullptr) from
    // Forget, because a null argument leaves dataSetName_ untouched.
    dataSetName_ = dataSet->UserName();
    owner_.Report().FreeNotification(dataSet);
  }
}

// A bound dataset's current UserName wins; the stored name is only the answer while nothing is
// bound.
std::string TfrxDataSetItem::DataSetName() const { return dataSet_ ? dataSet_->UserName() : dataSetName_; }

// The name is kept even when no dataset of that name exists or the one found is not a TfrxDataSet;
// then dataSet_ stays null and DataSetName returns this text. Unlike SetDataSet, this path does
// not call frxDataSetNamesChanged.
void TfrxDataSetItem::SetDataSetName(const std::string& name) {
  dataSetName_ = name;
  dataSet_ = nullptr;
  if (TfrxComponent* found = owner_.Report().FindDataSetByName(name)) {
    dataSet_ = dynamic_cast<TfrxDataSet*>(found);
    if (dataSet_) owner_.Report().FreeNotification(dataSet_);
  }
}

// ---------------------------------------------------------------------------------------
// TfrxReportDataSets

TfrxDataSetItem& TfrxReportDataSets::Add() {
  // Items are held by unique_ptr, so the returned reference stays valid when the vector grows;
  // each item keeps a reference to this list to reach the report.
  return *items_.emplace_back(std::make_unique<TfrxDataSetItem>(*this));
}

void TfrxReportDataSets::Add(TfrxDataSet* dataSet) { Add().SetDataSet(dataSet); }

void TfrxReportDataSets::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The dataset is detached from the report before its item goes; an index outside 0..Count()-1 is
  // ignored silently.
  if (TfrxDataSet* d = Items(index).DataSet()) d->SetReport(nullptr);
  items_.erase(items_.begin() + index);
  frxDataSetNamesChanged();
}

void TfrxReportDataSets::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

TfrxDataSetItem* TfrxReportDataSets::Find(const TfrxDataSet* dataSet) const {
  // A null argument never matches, not even items that have no dataset.
  for (const auto& item : items_)
    if (dataSet && item->DataSet() == dataSet) return item.get();
  return nullptr;
}

TfrxDataSet* TfrxReportDataSets::FindByAlias(std::string_view alias) const {
  // The first item whose dataset's Alias matches by frxSameText is returned; items without a
  // dataset are skipped.
  for (const auto& item : items_)
    if (item->DataSet() && frxSameText(item->DataSet()->Alias(), alias)) return item->DataSet();
  return nullptr;
}

void TfrxReportDataSets::Initialize() {
  // Any datasets still in use from an earlier run are ended first, so Initialize can be called
  // repeatedly.
  Finalize();
  try {
    for (const auto& item : items_) {
      TfrxDataSet* d = item->DataSet();
      // A dataset listed twice is begun (and ended) once.
      if (!d || std::find(inUse_.begin(), inUse_.end(), d) != inUse_.end()) continue;
      d->SetReport(&report_);
      // The dataset is recorded before BeginUse, so Finalize also ends one whose BeginUse threw.
      inUse_.push_back(d);
      d->BeginUse();
    }
  } catch (...) {
    // Those begun so far end again, so no dataset stays hooked to its table.
    Finalize();
    throw;
  }
}

void TfrxReportDataSets::Finalize() {
  std::vector<TfrxDataSet*> inUse;
  // Swapping first leaves inUse_ empty even if an EndUse throws, and a Forget triggered during
  // EndUse cannot change the list being walked.
  inUse.swap(inUse_);
  std::exception_ptr firstError;
  for (TfrxDataSet* d : inUse) {
    try {
      d->EndUse();
    } catch (...) {
      // Only the first error is kept; the loop goes on, so every dataset gets EndUse and is
      // detached before that error is rethrown.
      if (!firstError) firstError = std::current_exception();
    }
    d->SetReport(nullptr);
  }
  if (firstError) std::rethrow_exception(firstError);
}

void TfrxReportDataSets::Forget(const TComponent* dataSet) {
  // Dropping the dataset from inUse_ keeps Finalize from calling EndUse on it; matching items are
  // unbound but keep their stored name.
  std::erase_if(inUse_, [dataSet](TfrxDataSet* d) { return static_cast<const TComponent*>(d) == dataSet; });
  for (const auto& item : items_)
    if (item->DataSet() && static_cast<const TComponent*>(item->DataSet()) == dataSet) item->SetDataSet(nullptr);
}
