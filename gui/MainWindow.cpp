/*
 * Builds the whole widget tree of the frmOptions window once, in the constructor, each view given
 * the program object it shows and the failures_ sink, which records a status on the program's
 * failures. After that the window follows the program: stateChanged moves, shows or hides it,
 * frontRequested repaints and raises it, runWindowOpened makes a run window. Events go the other
 * way: activation, closing and Tab presses are handed to the program's methods, the keys through
 * an application-wide event filter installed at the end of the constructor and removed in the
 * destructor. Sizes and positions are kept in twips and turned into pixels through the Twips
 * helpers.
 */
#include "MainWindow.h"

#include "JournalView.h"
#include "QtText.h"
#include "RunWindow.h"
#include "Twips.h"
#include "WorkingFolderDialog.h"
#include "controls/ButtonView.h"
#include "controls/CheckBoxView.h"
#include "controls/DriveListView.h"
#include "controls/FileListView.h"
#include "controls/FolderListView.h"
#include "controls/FrameView.h"
#include "controls/LabelView.h"
#include "controls/PanelView.h"
#include "controls/TabStripView.h"
#include "controls/TimerDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

namespace passerelle::gui {

namespace {

// The triggered connection has the action as its context, so it ends with the action; the caption
// connection is kept in `connections` so it ends with its owner. Both hold the item by reference,
// so it must outlive them.
QAction* menuEntry(QMenuBar& bar, MenuItem& item, std::vector<ScopedConnection>& connections) {
    auto* action = bar.addAction(caption(item.caption()));
    action->setObjectName(QString::fromStdString(item.name()));
    QObject::connect(action, &QAction::triggered, action, [&item] { item.click(); });
    connections.emplace_back(
        item.captionChanged.connect([action, &item] { action->setText(caption(item.caption())); }));
    return action;
}

Modifiers modifiersOf(const QKeyEvent& key) {
    // Flags are OR'ed, so Ctrl+Shift+Tab gives ShiftModifier | ControlModifier.
    Modifiers out = NoModifier;
    // Qt reports Shift+Tab as the key Backtab; the window sees Tab with Shift held.
    if ((key.modifiers() & Qt::ShiftModifier) || key.key() == Qt::Key_Backtab)
        out = out | ShiftModifier;
    if (key.modifiers() & Qt::ControlModifier)
        out = out | ControlModifier;
    if (key.modifiers() & Qt::AltModifier)
        out = out | AltModifier;
    return out;
}

} // namespace

int MainWindow::menuBarHeight() {
    // A throwaway bar with one entry, measured and discarded: its size hint is the height a real
    // menu bar will take.
    QMenuBar bar;
    bar.addAction(QStringLiteral("&Fichier"));
    return bar.sizeHint().height();
}

MainWindow::MainWindow(frmOptions& program)
    // Laid out to the pixel: it can be minimised, never enlarged.
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      program_(program) {
    setObjectName(QString::fromStdString(program.name()));
    setWindowTitle(caption(program.caption()));
    // Set before the views below are made, since they are handed it.
    failures_ = [this](const Status& status) {
        program_.failures.record(status);
    };

    buildMenus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Fixed to the frmOptions constants, so the controls placed in twips always fit.
    client->setFixedSize(twipsSize(frmOptions::kClientWidth, frmOptions::kClientHeight));
    setCentralWidget(client);

    // The tab strip first, so that the panels lie over its page.
    new TabStripView(program.tbsOptions, client);
    auto* startListPanel = new PanelView(program.picOptions[0], client);
    auto* resultPanel = new PanelView(program.picOptions[1], client);
    buildStartListPanel(startListPanel);
    buildResultPanel(resultPanel);

    new LabelView(program.NomFic3, TextKind::Path, client, Qt::ElideMiddle);
    new LabelView(program.StyleCamera, TextKind::Caption, client);
    new LabelView(program.autoMode.Heure, TextKind::Path, client);
    new ButtonView(program.autoMode.fonctionauto, client);
    new ButtonView(program.cmdCancel, client);
    new CheckBoxView(program.StarFormat, client);
    new LabelView(program.Label1, TextKind::Caption, client);
    new JournalView(program.journal, program.journalList, client);

    // Parented to the window, so the driver is deleted with it.
    timer_ = new TimerDriver(program.results.Timer1, this);
    dialog_ = new WorkingFolderDialog(program.form2, failures_, this);

    // Kept in connections_, so these end with the window and never reach a deleted one.
    connections_.emplace_back(program.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(program.frontRequested.connect([this] {
        repaint();
        raise();
        activateWindow();
    }));
    connections_.emplace_back(
        program.runWindowOpened.connect([this](MSOmega& run) { openRunWindow(run); }));

    // Sized to the menu bar and client, then fixed there, matching the flags that offer no
    // maximise button.
    adjustSize();
    setFixedSize(size());
    // Application-wide, so Tab reaches the program before the focused widget uses it to move
    // focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::buildMenus() {
    auto* bar = menuBar();
    menuEntry(*bar, program_.mnu_Fichier, connections_);
    menuEntry(*bar, program_.mnu_Options, connections_);
    menuEntry(*bar, program_.mnu_Version, connections_);
}

void MainWindow::buildStartListPanel(QWidget* panel) {
    auto& side = program_.startList;
    auto* evt = new FrameView(side.fraSample1, panel);
    new DriveListView(side.Unite, failures_, evt);
    new FolderListView(side.Repertoire, failures_, evt);
    new FileListView(side.Fichier, failures_, evt);
    new LabelView(side.NomFic, TextKind::Path, evt, Qt::ElideMiddle);
    auto* csv = new FrameView(side.Frame1, panel);
    new DriveListView(side.Drivecsv, failures_, csv);
    new FolderListView(side.Dircsv, failures_, csv);
    new LabelView(side.Fcsv, TextKind::Path, csv, Qt::ElideMiddle);
    new ButtonView(side.evtcsv, panel);
}

void MainWindow::buildResultPanel(QWidget* panel) {
    auto& side = program_.results;
    auto* cl = new FrameView(side.fraSample2, panel);
    new DriveListView(side.Unite2, failures_, cl);
    new FolderListView(side.Repertoire2, failures_, cl);
    new FileListView(side.Fichier2, failures_, cl);
    new LabelView(side.NomFic2, TextKind::Path, cl, Qt::ElideMiddle);
    auto* lif = new FrameView(side.Frame2, panel);
    new DriveListView(side.Drivelif, failures_, lif);
    new FolderListView(side.Dirlif, failures_, lif);
    new FileListView(side.Filelif, failures_, lif);
    new LabelView(side.Flif, TextKind::Path, lif, Qt::ElideMiddle);
    new ButtonView(side.cllif, panel);
}

void MainWindow::follow() {
    const Rect& r = program_.geometry();
    QPoint at = twipsPoint(r.left, r.top);
    // Moved only on a change, which spares a needless Move event.
    if (pos() != at)
        move(at);
    if (program_.visible() && !isVisible())
        show();
    else if (!program_.visible() && isVisible())
        hide();
}

void MainWindow::recentreOnRealFrame() {
    // The start-up centred the window on an outer size that could not yet count the title bar
    // and borders the window manager adds. Once they are known, centre it again the same way.
    QRect outer = frameGeometry();
    // Runs once; it waits while the frame adds nothing to the size (outer equals inner) or no
    // screen is known.
    if (recentred_ || outer.size() == size() || !screen())
        return;
    recentred_ = true;
    QRect full = screen()->geometry();
    Rect r = program_.geometry();
    r.width = toTwips(outer.width());
    r.height = toTwips(outer.height());
    // Example in twips: a screen 28800 wide at left 0 and an outer width 9000 give left (28800 -
    // 9000) / 2 + 0 = 9900.
    r.left = (toTwips(full.width()) - r.width) / 2 + toTwips(full.left());
    r.top = (toTwips(full.height()) - r.height) / 2 + toTwips(full.top());
    // Only the program's geometry changes here; the window itself is moved by follow.
    program_.setGeometry(r);
}

void MainWindow::openRunWindow(MSOmega& run) {
    // Parented to the main window, which owns it; it is shown only if the run asks to be visible.
    auto* window = new RunWindow(run, this);
    if (run.visible())
        window->show();
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The program hears of activation before the base handles the event.
        program_.activate();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        recentreOnRealFrame();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Other events and non-widget objects pass untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys of other windows, such as the dialog or a run window, are left to them.
    if (widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    bool handled = program_.keyDown(Key::Tab, modifiersOf(*key));
    // With Ctrl held, Tab belongs to the window alone: no widget adds a meaning of its own.
    return handled || (key->modifiers() & Qt::ControlModifier);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    program_.requestClose();
    // Always accepted; what closing does is up to requestClose.
    event->accept();
}

} // namespace passerelle::gui
