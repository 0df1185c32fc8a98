/*
 * Shows a modal dialog in which the user picks one of several proposed record layouts, and returns
 * the index picked. List rows are added in the order of choices, so a row number serves as the
 * index. Moving to another row makes ShowChoice refill the preview table and the layout text. The
 * answer is read from the list after exec returns, while the dialog, a local object, still exists.
 */
#include "guess_layout_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "text_codec.h"

namespace recedit {
namespace {

// clear() drops the old cells and headers but keeps the table's dimensions, so both counts are set
// again. The table owns the items it is given; a record with fewer values than there are titles
// leaves its last cells empty.
void ShowChoice(const GuessChoice& choice, QTableWidget& preview, QPlainTextEdit& text) {
  preview.clear();
  preview.setColumnCount(static_cast<int>(choice.titles.size()));
  preview.setRowCount(static_cast<int>(choice.preview.size()));
  QStringList titles;
  for (const std::string& t : choice.titles) titles.push_back(CellTextToQString(t));
  preview.setHorizontalHeaderLabels(titles);
  for (std::size_t r = 0; r < choice.preview.size(); ++r) {
    for (std::size_t c = 0; c < choice.preview[r].size(); ++c) {
      preview.setItem(static_cast<int>(r), static_cast<int>(c),
                      new QTableWidgetItem(CellTextToQString(choice.preview[r][c])));
    }
  }
  preview.resizeColumnsToContents();
  text.setPlainText(MessageToQString(choice.text));
}

}  // namespace

std::optional<std::size_t> RunGuessLayoutDialog(QWidget* parent, const std::string& path,
                                                const std::vector<GuessChoice>& choices) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("GuessLayoutDialog"));
  dialog.setWindowTitle(QStringLiteral("Guess layout"));
  dialog.resize(760, 560);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(MessageToQString("Layouts proposed for " + path), &dialog));

  auto* lengths = new QListWidget(&dialog);
  lengths->setObjectName(QStringLiteral("Lengths"));
  for (const GuessChoice& c : choices) lengths->addItem(MessageToQString(c.summary));
  // Room for five rows, measured on the first one, so the items must be in by now: rows of 18
  // pixels and a 1 pixel frame give 90 + 2 + 4 = 96.
  lengths->setMaximumHeight(lengths->sizeHintForRow(0) * 5 + 2 * lengths->frameWidth() + 4);
  layout->addWidget(new QLabel(QStringLiteral("&Record length:"), &dialog));
  layout->addWidget(lengths);

  auto* preview = new QTableWidget(&dialog);
  preview->setObjectName(QStringLiteral("Preview"));
  preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(new QLabel(QStringLiteral("First records:"), &dialog));
  layout->addWidget(preview, 2);

  auto* text = new QPlainTextEdit(&dialog);
  text->setObjectName(QStringLiteral("LayoutText"));
  text->setReadOnly(true);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(new QLabel(QStringLiteral("Layout:"), &dialog));
  layout->addWidget(text, 1);

  QObject::connect(lengths, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < choices.size()) {
      ShowChoice(choices[static_cast<std::size_t>(row)], *preview, *text);
    }
  });
  // Selected only after the connection is made, so that this first change already fills the
  // preview and the text.
  lengths->setCurrentRow(0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(lengths, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);

  // With no choices the current row is -1, and even OK gives nullopt.
  if (dialog.exec() != QDialog::Accepted || lengths->currentRow() < 0) return std::nullopt;
  return static_cast<std::size_t>(lengths->currentRow());
}

}  // namespace recedit
