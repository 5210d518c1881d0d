#pragma once
// The print dialog window ("Drukuj"): the printer, the pages, the copies, the print
// mode and the other options of one print. It shows the report's PrintOptions and, on
// OK, writes the choices back (see output/frxPrintDialog.h for who puts them back).

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TfrxReport;

class TfrxPrintDialog final : public QDialog {
 public:
  explicit TfrxPrintDialog(TfrxReport& report, QWidget* parent = nullptr);

  // The file to print into, asked for on OK when "Drukuj do pliku" is checked.
  const std::string& FileName() const { return fileName_; }

  // Controls, for the tests.
  QComboBox* PrinterList() const { return printers_; }
  QRadioButton* AllPages() const { return all_; }
  QRadioButton* CurrentPage() const { return current_; }
  QRadioButton* PageRange() const { return range_; }
  QLineEdit* PageNumbers() const { return pageNumbers_; }
  QSpinBox* Copies() const { return copies_; }
  QCheckBox* Collate() const { return collate_; }
  QCheckBox* PrintToFile() const { return toFile_; }
  QComboBox* PrintMode() const { return mode_; }
  QComboBox* Sheet() const { return sheet_; }
  QComboBox* Pages() const { return pages_; }
  QComboBox* Order() const { return order_; }
  QComboBox* Duplex() const { return duplex_; }

  void accept() override;
  void reject() override;

 private:
  void PrinterChosen(int index);
  void FillPapers();
  void ModeChosen(int mode);
  // Asks for the print file; false when the question was cancelled.
  bool AskFileName();

  TfrxReport& report_;
  int selected_;  // the printer selected before the dialog
  std::string fileName_;
  QComboBox* printers_;
  QLabel* port_;
  QLabel* name_;
  QCheckBox* toFile_;
  QRadioButton *all_, *current_, *range_;
  QLineEdit* pageNumbers_;
  QSpinBox* copies_;
  QCheckBox* collate_;
  QComboBox *mode_, *sheet_, *pages_, *order_, *duplex_;
};
