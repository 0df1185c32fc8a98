/*
 * Builds the main window around the editor core and routes user actions into it. Menus come from a
 * table; commands, shortcuts and drops run inside RunGuarded, whose result tells whether the
 * action went through. An event filter on menu actions, the status bar and the grid's viewport
 * checks shortcuts, lays out the status panels, keeps the bytes pane current and opens the
 * start-up file after the first paint. The core reports back through two callbacks, for read
 * failures and for finished files. Construction order matters, since later steps look up menus and
 * actions by object name.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app_settings.h"
#include "compare_dialog.h"
#include "error_box.h"
#include "field_codec.h"
#include "grid_view.h"
#include "qt_platform.h"
#include "recent_files.h"
#include "record_bytes_pane.h"
#include "statistics_window.h"

namespace recedit {

namespace {

// Holds until the status bar is first resized; from then on FormResize sets the width.
constexpr int kInitialPanel0Width = 300;

// One menu line. The name becomes the action's object name, by which other code here finds it
// ("Redo1", "RecordBytes1"), so renaming an item means changing those lookups too.
struct MenuItemDef {
  const char* name;
  const char* caption;  // null: a separator line
  QKeySequence shortcut;
  // A plain function pointer, so the lambdas in the table cannot capture; they reach everything
  // through the window passed in. Null for separators.
  void (*run)(TForm1&);
  // The flag that the menu's opening handler sets for this item; null when no flag governs it and
  // it stays enabled.
  bool MenuState::*enabled = nullptr;
  // Its shortcut runs without the menu's handler: the item needs nothing from that handler, or
  // checks for itself whether it can run (the Edit menu's handler looks at the clipboard, which
  // only Paste may do).
  bool standalone = false;
};

struct MenuDef {
  const char* name;
  const char* caption;
  void (MenuState::*opening)();  // enables the items; null when all stay enabled
  std::vector<MenuItemDef> items;
};

// Returned by value and used once, by CreateMenus. What must outlive that loop is copied into the
// connections and guardedItems_.
std::vector<MenuDef> MenuTable() {
  using Key = QKeySequence;
  return {
      {"File1",
       "&File",
       &MenuState::FileMenuOpening,
       {{"Format1", "&Format...", {}, [](TForm1& w) { w.Format1Click(); }},
        {"N1", nullptr, {}, nullptr},
        {"Open1", "&Open...", Key(Qt::CTRL | Qt::Key_O),
         [](TForm1& w) { w.core().files.OpenChosen(); }},
        {"Saveas1", "&Save as...", Key(Qt::CTRL | Qt::Key_S),
         [](TForm1& w) { w.core().files.SaveAs(); }},
        {"Save1", "Sa&ve", {}, [](TForm1& w) { w.core().files.Save(); }, &MenuState::save}}},
      {"Edit1",
       "&Edit",
       &MenuState::EditMenuOpening,
       {{"Undo1", "&Undo", Key(Qt::CTRL | Qt::Key_Z), [](TForm1& w) { w.core().history.Undo(); },
         &MenuState::undo, true},
        {"Redo1", "&Redo", Key(Qt::CTRL | Qt::Key_Y), [](TForm1& w) { w.core().history.Redo(); },
         &MenuState::redo, true},
        {"N2", nullptr, {}, nullptr},
        {"Cut1", "C&ut", Key(Qt::CTRL | Qt::Key_X), [](TForm1& w) { w.core().clipboard.Cut(); },
         nullptr, true},
        {"Copy1", "&Copy", Key(Qt::CTRL | Qt::Key_C), [](TForm1& w) { w.core().clipboard.Copy(); },
         nullptr, true},
        {"Paste1", "&Paste", Key(Qt::CTRL | Qt::Key_V),
         [](TForm1& w) { w.core().clipboard.PasteIfEnabled(); }, &MenuState::paste, true},
        {"Clear1", "C&lear", Key(Qt::CTRL | Qt::Key_Delete),
         [](TForm1& w) { w.core().clipboard.Clear(); }, nullptr, true},
        {"N3", nullptr, {}, nullptr},
        {"Find1", "&Find...", Key(Qt::CTRL | Qt::Key_F), [](TForm1& w) { w.Find1Click(); }, nullptr,
         true},
        {"Replace1", "R&eplace...", Key(Qt::CTRL | Qt::Key_H), [](TForm1& w) { w.Replace1Click(); },
         nullptr, true},
        {"GoTo1", "&Go to record...", Key(Qt::CTRL | Qt::Key_G), [](TForm1& w) { w.GoTo1Click(); },
         nullptr, true}}},
      {"Table1",
       "&Table",
       nullptr,
       {{"Select3", "&Select", {}, [](TForm1& w) { w.core().selection.SelectTable(); }},
        {"Size1", "Size...", {}, [](TForm1& w) { w.Size1Click(); }},
        {"LoadLayout1", "&Load layout...", Key(Qt::CTRL | Qt::Key_L),
         [](TForm1& w) { w.core().layouts.LoadChosen(); }},
        {"SaveLayout1", "Save la&yout...", {}, [](TForm1& w) { w.core().layouts.SaveChosen(); }},
        {"GuessLayout1",
         "&Guess layout...",
         {},
         [](TForm1& w) { w.core().guesses.GuessChosen(); }}}},
      {"Constructor1",
       "&Column",
       &MenuState::ColumnMenuOpening,
       {{"Select2", "&Select", {}, [](TForm1& w) { w.core().selection.SelectColumn(); }},
        {"Insert1",
         "&Insert",
         {},
         [](TForm1& w) { w.core().rowsColumns.InsertSelected(); },
         &MenuState::insertColumns},
        {"Delete1",
         "&Delete",
         {},
         [](TForm1& w) { w.core().rowsColumns.DeleteSelected(); },
         &MenuState::deleteColumns},
        {"Size2", "&Type...", Key(Qt::CTRL | Qt::Key_T), [](TForm1& w) { w.Size2Click(); },
         &MenuState::columnType},
        {"N4", nullptr, {}, nullptr},
        {"SortAscending1",
         "Sort &ascending",
         {},
         [](TForm1& w) { w.core().dataView.SortBySelectedColumns(SortDirection::Ascending); }},
        {"SortDescending1",
         "Sort descendin&g",
         {},
         [](TForm1& w) { w.core().dataView.SortBySelectedColumns(SortDirection::Descending); }},
        {"Statistics1", "Statisti&cs...", Key(Qt::CTRL | Qt::Key_I),
         [](TForm1& w) { w.Statistics1Click(); }, nullptr, true}}},
      {"Row1",
       "&Row",
       &MenuState::RowMenuOpening,
       {{"Select1", "&Select", {}, [](TForm1& w) { w.core().selection.SelectRow(); }},
        {"Insert2",
         "&Insert",
         {},
         [](TForm1& w) { w.core().rowsColumns.InsertSelected(); },
         &MenuState::insertRows},
        {"Delete2",
         "&Delete",
         {},
         [](TForm1& w) { w.core().rowsColumns.DeleteSelected(); },
         &MenuState::deleteRows}}},
      {"View1",
       "&View",
       nullptr,
       {{"RecordBytes1", "Record &bytes", Key(Qt::Key_F9),
         [](TForm1& w) { w.RecordBytes1Click(); }}}},
      {"About1", "&Help", nullptr, {{"About2", "&About", {}, [](TForm1& w) { w.About2Click(); }}}},
  };
}

// The name a file is listed under: absolute, so that it opens from anywhere.
std::string ListedName(const std::string& name) {
  // The error_code overload does not throw on a file system error; the name is then listed as
  // given. Normalising is purely textual: "../a/./b.dat" seen from /home/x becomes /home/a/b.dat,
  // and symbolic links are not resolved.
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(name, ec);
  return ec ? name : path.lexically_normal().string();
}

// The widest text the column's field shows, which the column must fit.
std::string WidestValueText(const Document& document, int col) {
  // Grid column 0 is the header, so column 1 shows field 0. A column with no field behind it gives
  // an empty text, which means no extra width to fit.
  const auto& descs = document.Fields();
  if (col < 1 || static_cast<std::size_t>(col) > descs.size()) return {};
  const FieldDesc& desc = descs[static_cast<std::size_t>(col) - 1];
  return CodecOrString(desc).WidestText(desc.length);
}

}  // namespace

// The core is built on the platform object, and the grid on the core's model. The widgets are then
// attached to the platform and the callbacks set, all before the core starts.
TForm1::TForm1(std::string exePath, std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent),
      platform_(std::make_unique<QtPlatform>(this)),
      core_(std::make_unique<EditorWindow>(*platform_, std::move(exePath), std::move(args))) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Binary record editor"));

  grid_ = new GridView(core_->grid, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setColumnFitText([this](int col) { return WidestValueText(core_->document, col); });
  setCentralWidget(grid_);
  setAcceptDrops(true);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  // Panel 0 has a set width; panel 1 is added with a stretch factor and takes the rest of the bar.
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  panels_[0]->setFixedWidth(kInitialPanel0Width);
  bar->addWidget(panels_[0]);
  bar->addWidget(panels_[1], 1);
  // Installed after the panels exist, because a resize of the bar reaches FormResize, which uses
  // panel 0.
  bar->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);

  platform_->Attach(grid_, panels_[0], panels_[1]);
  // Must precede CreateRecentMenu, which looks up the "File1" menu, and CreateRecordBytesPane,
  // which looks up the "RecordBytes1" action.
  CreateMenus();
  AddCompareItems(*this);
  CreateRecentMenu();
  CreateFindAgainKeys();
  CreateRecordBytesPane();
  // A record that can no longer be read is met while painting, maybe on a worker thread: the
  // box waits for the event loop.
  core_->document.onReadFailure = [this] {
    // Queued, so the call returns at once on whatever thread it is made and the box runs in the
    // window's thread. With the window as context, Qt drops a pending call if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { (void)RunGuarded(this, [&] { core_->files.ReportReadFailure(); }); },
        Qt::QueuedConnection);
  };
  // The list is loaded, changed and stored in one go rather than kept in memory, as other windows
  // share it. The layout is noted under the same absolute name; nullopt stands for no applied
  // layout or one without a file path.
  core_->files.onFileDone = [this](const std::string& name) {
    RecentFiles recent = LoadRecentFiles();
    recent.Add(ListedName(name));
    StoreRecentFiles(recent);
    const auto& layout = core_->layouts.applied;
    RememberLayoutOfRecentFile(
        ListedName(name),
        layout && !layout->path.empty()
            ? std::optional(RememberedLayout{ListedName(layout->path), layout->options})
            : std::nullopt);
  };
  // Comes after the callbacks and widgets are in place, so that whatever starting sets off finds
  // them. The window is completed even if this fails.
  RunGuarded(this, [this] { core_->Start(); });
  grid_->setFocus();
}

// The grid observes the core's model: it must go before the core does.
TForm1::~TForm1() {
  // Left to Qt, the grid would be deleted as a child in the base class destructor, after the
  // members, core_ included, are gone.
  delete grid_;
  // eventFilter tests this pointer before it touches the viewport.
  grid_ = nullptr;
}

void TForm1::CreateMenus() {
  for (const MenuDef& def : MenuTable()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(def.caption));
    menu->setObjectName(QString::fromLatin1(def.name));
    for (const MenuItemDef& item : def.items) {
      if (!item.caption) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(item.name));
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(item.caption));
      action->setObjectName(QString::fromLatin1(item.name));
      action->setShortcut(item.shortcut);
      // setShortcuts replaces the whole list, so the Ctrl+Y from the table is passed again beside
      // Ctrl+Shift+Z.
      if (action->objectName() == QStringLiteral("Redo1")) {
        action->setShortcuts({item.shortcut, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
      }
      // The function pointer is copied because the table is a temporary that is gone once the loop
      // ends.
      connect(action, &QAction::triggered, this,
              [this, run = item.run] { RunGuarded(this, [&] { run(*this); }); });
      // Standalone items are entered too, since ApplyMenuEnabling needs their flag when the menu
      // opens. They only go without the event filter, so their shortcuts run the command directly.
      if (def.opening) guardedItems_[action] = {def.opening, item.enabled};
      if (def.opening && !item.standalone) action->installEventFilter(this);
    }
    if (!def.opening) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, menu, opening = def.opening] {
      // If the handler fails, the flags may be stale, so the items are left as they are.
      if (RunGuarded(this, [&] { (core_->menus.*opening)(); })) ApplyMenuEnabling(menu);
    });
    // A closed menu keeps its items enabled, so that their shortcuts reach eventFilter, which
    // asks the menu's handler first.
    connect(menu, &QMenu::aboutToHide, this, [menu] {
      // Qt does not deliver the shortcut of a disabled action, so an item left disabled would stay
      // dead until its menu was opened again.
      for (QAction* action : menu->actions()) action->setEnabled(true);
    });
  }
}

void TForm1::CreateFindAgainKeys() {
  struct FindKey {
    const char* name;
    QKeySequence key;
    SearchDirection direction;
  };
  for (const FindKey& k :
       {FindKey{"FindNextKey", QKeySequence(Qt::Key_F3), SearchDirection::Forward},
        FindKey{"FindPreviousKey", QKeySequence(Qt::SHIFT | Qt::Key_F3),
                SearchDirection::Backward}}) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(k.name));
    action->setShortcut(k.key);
    connect(action, &QAction::triggered, this,
            [this, d = k.direction] { RunGuarded(this, [&] { FindAgain(d); }); });
    // These actions are in no menu; adding them to the window is what makes their shortcuts work.
    addAction(action);
  }
}

void TForm1::CreateRecordBytesPane() {
  auto* dock = new QDockWidget(QStringLiteral("Record bytes"), this);
  dock->setObjectName(QStringLiteral("RecordBytesPane"));
  dock->setAllowedAreas(Qt::BottomDockWidgetArea);
  dock->setFeatures(QDockWidget::DockWidgetClosable);
  recordBytesView_ = new RecordBytesView(core_->document, core_->grid, core_->status, dock);
  recordBytesView_->setObjectName(QStringLiteral("RecordBytesView"));
  dock->setWidget(recordBytesView_);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  dock->hide();
  auto* item = findChild<QAction*>(QStringLiteral("RecordBytes1"));
  item->setCheckable(true);
  // isHidden is asked instead of using the signal's argument, which is also false when the dock is
  // merely out of sight, as in a minimised window. setChecked does not emit triggered, so this
  // cannot loop back into RecordBytes1Click.
  connect(dock, &QDockWidget::visibilityChanged, item,
          [item, dock] { item->setChecked(!dock->isHidden()); });
}

void TForm1::RecordBytes1Click() {
  auto* dock = findChild<QDockWidget*>(QStringLiteral("RecordBytesPane"));
  // The click has already flipped the item's tick; visibilityChanged then sets it to match the
  // dock.
  dock->setVisible(dock->isHidden());
}

void TForm1::Statistics1Click() {
  // Created on first use and kept, so an earlier report is still there on the next call.
  if (!statisticsWindow_) {
    statisticsWindow_ = new StatisticsWindow(core_->grid, core_->dataView, this);
  }
  // If the current column cannot be shown, an earlier report still brings the window up; without
  // one nothing happens.
  if (!statisticsWindow_->ShowColumn(core_->grid.Col()) && !statisticsWindow_->Report()) {
    return;
  }
  statisticsWindow_->show();
  statisticsWindow_->raise();
  statisticsWindow_->activateWindow();
}

void TForm1::CreateRecentMenu() {
  auto* file = menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
  recentMenu_ = file->addMenu(QStringLiteral("&Recent files"));
  recentMenu_->setObjectName(QStringLiteral("Recent1"));
  recentMenu_->menuAction()->setObjectName(QStringLiteral("Recent1"));
  // Read when shown: another window of the program may have changed the list.
  connect(recentMenu_, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
  FillRecentMenu();
}

void TForm1::FillRecentMenu() {
  // clear() also deletes the actions this menu owns, along with their connections, so refilling
  // leaves no old entries behind.
  recentMenu_->clear();
  const RecentFiles recent = LoadRecentFiles();
  int index = 0;
  for (const std::string& path : recent.Paths()) {
    QString caption = QFile::decodeName(QByteArray::fromStdString(path));
    // A single & would mark a shortcut letter: "R&D.dat" is passed as "R&&D.dat" and shown with
    // one &.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = recentMenu_->addAction(caption);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(index++));
    // The path is copied into the lambda, as the list is local. It keeps the original bytes, not
    // the caption decoded for display.
    connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
  recentMenu_->addSeparator();
  QAction* clear = recentMenu_->addAction(QStringLiteral("&Clear list"));
  clear->setObjectName(QStringLiteral("ClearRecent1"));
  clear->setEnabled(!recent.Paths().empty());
  connect(clear, &QAction::triggered, this, &TForm1::ClearRecentFiles);
}

void TForm1::OpenRecentFile(const std::string& path) {
  RunGuarded(this, [&] {
    const std::optional<RememberedLayout> layout = LayoutOfRecentFile(path);
    // A file with a remembered layout is opened with it, others plainly. A false result from
    // either ends here and leaves the list alone.
    if (layout ? !core_->files.OpenWithLayout(path, layout->path, layout->options)
               : !core_->files.Open(path)) {
      return;
    }
    std::error_code ec;
    // exists() gives false with no error only when the file is really absent. If the check itself
    // fails, for instance for lack of access rights, ec is set and the entry stays.
    if (!std::filesystem::exists(path, ec) && !ec) {
      RecentFiles recent = LoadRecentFiles();
      recent.Remove(path);
      StoreRecentFiles(recent);
    }
  });
}

void TForm1::ClearRecentFiles() { StoreRecentFiles(RecentFiles()); }

// Takes the first local file among the URLs; further files and remote addresses are ignored. The
// name is returned in the file system's encoding, as bytes.
std::optional<std::string> TForm1::DroppedFile(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
  }
  return std::nullopt;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Without this acceptance Qt would not deliver the drop to the window.
  if (event->mimeData() && DroppedFile(*event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const auto path = event->mimeData() ? DroppedFile(*event->mimeData()) : std::nullopt;
  if (!path) return;
  event->acceptProposedAction();
  // Opened once the drop is over: the dragging program waits for it, and boxes may show.
  QTimer::singleShot(
      0, this, [this, name = *path] { RunGuarded(this, [&] { (void)core_->files.Open(name); }); });
}

// Reads the flags as the menu's opening handler left them, so that handler must have run just
// before. Actions without an entry or a flag, such as separators, are not touched.
void TForm1::ApplyMenuEnabling(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    // The history items name the step they would undo or redo.
    if (action->objectName() == QStringLiteral("Undo1")) {
      action->setText(QString::fromLatin1(UndoItemText(core_->document)));
    } else if (action->objectName() == QStringLiteral("Redo1")) {
      action->setText(QString::fromLatin1(RedoItemText(core_->document)));
    }
    const auto it = guardedItems_.find(action);
    if (it != guardedItems_.end() && it->second.enabled) {
      action->setEnabled(core_->menus.*(it->second.enabled));
    }
  }
}

// Returning true consumes the event; leaving the switch passes it on to its target.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Shortcut: {
      // An item's shortcut runs its menu's handler first; an item that is then disabled does
      // not run, and its key is used up.
      const auto it = guardedItems_.find(watched);
      if (it == guardedItems_.end()) break;
      const GuardedItem item = it->second;
      // Ctrl+T, for example, runs ColumnMenuOpening and then tests columnType: if that is false
      // the key is swallowed, otherwise the action gets the event and triggers. A handler that
      // fails swallows the key as well.
      if (!RunGuarded(this, [&] { (core_->menus.*item.opening)(); })) return true;
      if (item.enabled && !(core_->menus.*item.enabled)) return true;
      break;
    }
    case QEvent::Resize:
      if (watched == statusBar()) FormResize();
      break;
    case QEvent::Paint:
      // The bytes pane follows whatever the grid shows anew: the cursor, the record's texts.
      if (grid_ && watched == grid_->viewport() && recordBytesView_ &&
          recordBytesView_->isVisible()) {
        // update() only schedules a repaint, so it can be called during the grid's own paint.
        recordBytesView_->update();
      }
      if (grid_ && watched == grid_->viewport() && !firstPaintSeen_) {
        // Set before the timer is started, so that later paints cannot open the start-up file
        // again.
        firstPaintSeen_ = true;
        // Not inside the paint: the start-up open may show boxes.
        QTimer::singleShot(0, this,
                           [this] { RunGuarded(this, [this] { core_->OpenStartupFile(); }); });
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() {
  // Only panel 0 needs a width; the stretch factor lets panel 1 follow.
  panels_[0]->setFixedWidth(StatusBar::MessagePanelWidth(statusBar()->width()));
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Starts as false, so the window stays open with its data if the check fails before giving an
  // answer.
  bool canClose = false;
  RunGuarded(this, [&] { canClose = core_->CanClose(); });
  event->setAccepted(canClose);
}

}  // namespace recedit
