/*
 * Registers the report's standard classes from one list: the report itself, its report, data,
 * dialog and dot-matrix pages, every band kind, frames, memo, line, shape, picture and gradient
 * views, subreports, highlights, styles and dot-matrix commands. Each entry is the class info
 * returned by the class's StaticClassInfo, and each is passed to frxRegisterClass in list order.
 */
#include "frxClass_standard.h"

#include "report/frxClassBand.h"
#include "report/frxClassDMP.h"
#include "report/frxClassGradient.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassPicture.h"
#include "report/frxClassReport.h"
#include "report/frxClassShapes.h"
#include "report/frxClassSubreport.h"

void frxRegisterStandardClasses() {
  // The lambda runs only on the first call: a function-local static is initialised once, even when
  // several threads call at the same time, so a class is not registered twice however often this
  // function is called.
  static const bool registered = [] {
    for (const TfrxClassInfo* cls : {
             &TfrxReport::StaticClassInfo(),        &TfrxReportPage::StaticClassInfo(),
             &TfrxDataPage::StaticClassInfo(),      &TfrxDialogPage::StaticClassInfo(),
             &TfrxReportTitle::StaticClassInfo(),   &TfrxReportSummary::StaticClassInfo(),
             &TfrxPageHeader::StaticClassInfo(),    &TfrxPageFooter::StaticClassInfo(),
             &TfrxHeader::StaticClassInfo(),        &TfrxFooter::StaticClassInfo(),
             &TfrxMasterData::StaticClassInfo(),    &TfrxDetailData::StaticClassInfo(),
             &TfrxSubdetailData::StaticClassInfo(), &TfrxDataBand4::StaticClassInfo(),
             &TfrxDataBand5::StaticClassInfo(),     &TfrxDataBand6::StaticClassInfo(),
             &TfrxGroupHeader::StaticClassInfo(),   &TfrxGroupFooter::StaticClassInfo(),
             &TfrxChild::StaticClassInfo(),         &TfrxColumnHeader::StaticClassInfo(),
             &TfrxColumnFooter::StaticClassInfo(),  &TfrxOverlay::StaticClassInfo(),
             &TfrxNullBand::StaticClassInfo(),      &TfrxFrame::StaticClassInfo(),
             &TfrxCustomMemoView::StaticClassInfo(), &TfrxMemoView::StaticClassInfo(),
             &TfrxSysMemoView::StaticClassInfo(),   &TfrxHighlight::StaticClassInfo(),
             &TfrxCustomLineView::StaticClassInfo(), &TfrxLineView::StaticClassInfo(),
             &TfrxShapeView::StaticClassInfo(),     &TfrxSubreport::StaticClassInfo(),
             &TfrxStyleItem::StaticClassInfo(),     &TfrxPictureView::StaticClassInfo(),
             &TfrxGradientView::StaticClassInfo(),  &TfrxDMPPage::StaticClassInfo(),
             &TfrxDMPMemoView::StaticClassInfo(),   &TfrxDMPLineView::StaticClassInfo(),
             &TfrxDMPCommand::StaticClassInfo(),
         })
      frxRegisterClass(*cls);
    // The value is never read; it only gives the static something to initialise.
    return true;
  }();
  (void)registered;
}
