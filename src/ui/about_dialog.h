#pragma once

#include <QDialog>

#include "version_info.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace recedit {

// The "About" box: the program's icon and the about text of versions. Version information that
// cannot be had is said in the text box instead. Closes with "&Ok", Escape or the close box.
// Create it for one use; versions outlives it, so the settled string table stays in use.
class TForm5 : public QDialog {
  Q_OBJECT

 public:
  TForm5(VersionInfo& versions, QWidget* parent);

  QLabel* Image1;
  QPlainTextEdit* Memo1;
  QPushButton* BitBtn1;

  void FormCreate();

 protected:
  // Escape with any modifier keys closes the box, whichever control has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  VersionInfo& versions_;
};

// The version information of the running executable, kept for the whole run.
[[nodiscard]] VersionInfo& RunningVersionInfo();

// The program's 32 by 32 icon.
[[nodiscard]] QPixmap ProgramIcon();

}  // namespace recedit
