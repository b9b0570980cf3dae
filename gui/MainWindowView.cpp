#include "MainWindowView.h"

#include "JournalView.h"
#include "QtText.h"
#include "RunWindowView.h"
#include "Twips.h"
#include "WorkingFolderDialogView.h"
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
#ifdef _WIN32
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

namespace passerelle::gui {

namespace {

QAction* menuEntry(QMenuBar& bar, MenuItem& item, std::vector<ScopedConnection>& connections) {
    auto* action = bar.addAction(caption(item.caption()));
    action->setObjectName(QString::fromStdString(item.name()));
    QObject::connect(action, &QAction::triggered, action, [&item] { item.click(); });
    connections.emplace_back(
        item.captionChanged.connect([action, &item] { action->setText(caption(item.caption())); }));
    return action;
}

Modifiers modifiersOf(const QKeyEvent& key) {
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

int MainWindowView::menuBarHeight() {
    QMenuBar bar;
    bar.addAction(QStringLiteral("&Fichier"));
    return bar.sizeHint().height();
}

MainWindowView::MainWindowView(MainWindow& program) : QMainWindow(nullptr), program_(program) {
    setObjectName(QString::fromStdString(program.name()));
    setWindowTitle(caption(program.caption()));
    failures_ = [this](const Status& status) {
        program_.failures.record(status);
    };

    buildMenus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The controls are laid out to the pixel in the smallest window; a larger one gives its
    // extra room to the journal.
    client->setMinimumSize(twipsSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    setCentralWidget(client);

    // The tab strip first, so that the panels lie over its page.
    new TabStripView(program.tabs, client);
    auto* startListPanel = new PanelView(program.tabPanels[0], client);
    auto* resultPanel = new PanelView(program.tabPanels[1], client);
    buildStartListPanel(startListPanel);
    buildResultPanel(resultPanel);

    new LabelView(program.chosenCameraName, TextKind::Path, client, Qt::ElideMiddle);
    new LabelView(program.cameraModelLabel, TextKind::Caption, client);
    new LabelView(program.autoMode.pollTimeLabel, TextKind::Path, client);
    new ButtonView(program.autoMode.autoModeButton, client);
    new ButtonView(program.exitButton, client);
    new CheckBoxView(program.cameraModelBox, client);
    new LabelView(program.bannerLabel, TextKind::Caption, client);
    auto* mark = new ButtonView(program.unreadMark, client);
    // A mark, not a button among the others: red and bold on the window's background.
    mark->setFlat(true);
    mark->setStyleSheet(QStringLiteral(
        "QPushButton { color: #B00000; font-weight: bold; text-align: left; border: none; }"));
    mark->setCursor(Qt::PointingHandCursor);
    journal_ = new JournalView(
        program.journal, program.journalList, client,
        [this](std::size_t first, std::size_t last) { program_.journalRowsSeen(first, last); });

    timer_ = new TimerDriver(program.autoMode.pollTimer, this);
    settleTimer_ = new TimerDriver(program.autoMode.settleTimer, this);
    new TimerDriver(program.autoMode.lookTimer, this);
    new TimerDriver(program.startListChoice.askTimer, this);
    followFileWorker();
    dialog_ = new WorkingFolderDialogView(program.workingFolderDialog, failures_, this);

    connections_.emplace_back(program.stateChanged.connect([this] { follow(); }));
    connections_.emplace_back(program.frontRequested.connect([this] {
        repaint();
        raise();
        activateWindow();
    }));
    connections_.emplace_back(
        program.runWindowOpened.connect([this](RunWindow& run) { openRunWindow(run); }));
    connections_.emplace_back(
        program.journalRowRequested.connect([this](std::size_t row) { journal_->showRow(row); }));
    connections_.emplace_back(
        program.attentionRequested.connect([this] { QApplication::alert(this); }));
    connections_.emplace_back(program.broughtToFront.connect([this] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }));

    resize(twipsSize(program.clientWidth(), program.clientHeight()) + QSize(0, menuRoom()));
    qApp->installEventFilter(this);
}

MainWindowView::~MainWindowView() {
    qApp->removeEventFilter(this);
}

// What the file workers hand back (the outcomes of file work, the folders' notifications)
// reaches the program through the event loop, on this thread like everything else; a message
// box's own loop delivers it too.
void MainWindowView::followFileWorker() {
    std::vector<FileWorker*> workers{&program_.fileWorker()};
    if (&program_.resultWorker() != &program_.fileWorker())
        workers.push_back(&program_.resultWorker());
    for (auto* worker : workers) {
        auto handle = worker->readyHandle();
        if (handle == -1)
            continue;
#ifdef _WIN32
        auto* notifier = new QWinEventNotifier(reinterpret_cast<HANDLE>(handle), this);
        connect(notifier, &QWinEventNotifier::activated, this, [worker] { worker->deliver(); });
#else
        auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [worker] { worker->deliver(); });
#endif
    }
}

void MainWindowView::buildMenus() {
    auto* bar = menuBar();
    menuEntry(*bar, program_.fileMenu, connections_);
    menuEntry(*bar, program_.optionsMenu, connections_);
    menuEntry(*bar, program_.versionMenu, connections_);
    auto* help = menuEntry(*bar, program_.helpMenu, connections_);
    help->setToolTip(QStringLiteral("Guide de l'opérateur (F1)"));
}

void MainWindowView::buildStartListPanel(QWidget* panel) {
    auto& side = program_.startListPanel;
    auto* evt = new FrameView(side.startListFrame, panel);
    new DriveListView(side.startListDrive, failures_, evt);
    new FolderListView(side.startListFolder, failures_, evt);
    new FileListView(side.startListFiles, failures_, evt);
    new LabelView(side.startListPath, TextKind::Path, evt, Qt::ElideMiddle);
    auto* csv = new FrameView(side.csvFrame, panel);
    new DriveListView(side.csvDrive, failures_, csv);
    new FolderListView(side.csvFolder, failures_, csv);
    new LabelView(side.csvFolderLabel, TextKind::Path, csv, Qt::ElideMiddle);
    new ButtonView(side.convertStartListButton, panel);
}

void MainWindowView::buildResultPanel(QWidget* panel) {
    auto& side = program_.resultPanel;
    auto* cl = new FrameView(side.cameraFrame, panel);
    new DriveListView(side.cameraDrive, failures_, cl);
    new FolderListView(side.cameraFolder, failures_, cl);
    new FileListView(side.cameraFiles, failures_, cl);
    new LabelView(side.chosenCameraFile, TextKind::Path, cl, Qt::ElideMiddle);
    auto* lif = new FrameView(side.lifFrame, panel);
    new DriveListView(side.lifDrive, failures_, lif);
    new FolderListView(side.lifFolder, failures_, lif);
    new FileListView(side.lifFiles, failures_, lif);
    new LabelView(side.lifFolderLabel, TextKind::Path, lif, Qt::ElideMiddle);
    new ButtonView(side.convertResultButton, panel);
}

void MainWindowView::follow() {
    const Rect& r = program_.geometry();
    QPoint at = twipsPoint(r.left, r.top);
    // A maximised window stays where the system put it, at the size it gave.
    if (!isMaximized()) {
        // Only where the program moved it: the user may have moved it since.
        if (!placedAt_ || *placedAt_ != at) {
            placedAt_ = at;
            move(at);
        }
        const QSize client = twipsSize(program_.clientWidth(), program_.clientHeight());
        // Also before showing it maximised: the size it comes back to.
        if (centralWidget()->size() != client)
            resize(client + QSize(0, menuRoom()));
    }
    if (program_.visible() && !isVisible()) {
        if (program_.maximised())
            showMaximized();
        else
            show();
    } else if (!program_.visible() && isVisible()) {
        hide();
    }
}

int MainWindowView::menuRoom() {
    // Until the window is shown its client area may not have its size yet.
    return isVisible() ? height() - centralWidget()->height() : menuBar()->sizeHint().height();
}

void MainWindowView::reportSize() {
    const QSize client = centralWidget()->size();
    // The size the window comes back to: the system's normal geometry, without the menu bar.
    QSize normal = normalGeometry().size() - QSize(0, menuRoom());
    if (!isMaximized() || normal.isEmpty())
        normal = client;
    program_.resizeClient(toTwips(client.width()), toTwips(client.height()), isMaximized(),
                          toTwips(normal.width()), toTwips(normal.height()));
}

void MainWindowView::recentreOnRealFrame() {
    // The start-up centred the window on an outer size that could not yet count the title bar
    // and borders the window manager adds. Once they are known, centre it again the same way.
    QRect outer = frameGeometry();
    if (recentred_ || outer.size() == size() || !screen())
        return;
    recentred_ = true;
    QRect full = screen()->geometry();
    Rect r = program_.geometry();
    r.width = toTwips(outer.width());
    r.height = toTwips(outer.height());
    r.left = (toTwips(full.width()) - r.width) / 2 + toTwips(full.left());
    r.top = (toTwips(full.height()) - r.height) / 2 + toTwips(full.top());
    program_.setGeometry(r);
}

void MainWindowView::openRunWindow(RunWindow& run) {
    auto* window = new RunWindowView(run, this);
    if (run.visible())
        window->show();
}

bool MainWindowView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        program_.activate();
        break;
    case QEvent::WindowDeactivate:
        program_.deactivate();
        break;
    case QEvent::WindowStateChange:
        if (!isMinimized())
            reportSize();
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

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize && !isMinimized()) {
        reportSize();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // The guide, from the main window and the working-folder dialog alike.
    if (key->key() == Qt::Key_F1 && (widget->window() == this || widget->window() == dialog_))
        return program_.keyDown(Key::F1, modifiersOf(*key));
    if (widget->window() != this)
        return false;
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    bool handled = program_.keyDown(Key::Tab, modifiersOf(*key));
    // With Ctrl held, Tab belongs to the window alone: no widget adds a meaning of its own.
    return handled || (key->modifiers() & Qt::ControlModifier);
}

void MainWindowView::closeEvent(QCloseEvent* event) {
    // With the automatic mode on, the program asks first; the window stays if the user says so.
    if (program_.requestClose())
        event->accept();
    else
        event->ignore();
}

} // namespace passerelle::gui
