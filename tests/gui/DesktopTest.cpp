// The desktop program driven the way a user drives it: clicks, keys and menus on the Qt views,
// over two temporary drives. What the program does is tested without Qt; these tests check
// that the views show it and hand the user's actions to it.

#include "Desktop.h"
#include "MainWindowView.h"
#include "QtHelp.h"
#include "QtSingleInstance.h"
#include "WorkingFolderDialogView.h"
#include "controls/TimerDriver.h"

#include "platform/FileWorker.h"
#include "platform/Pause.h"
#include "platform/Text.h"
#include "platform/WinPath.h"

#include "support/FakeClock.h"
#include "support/Gate.h"
#include "support/MeetingPictures.h"
#include "support/ProgramHarness.h"
#include "support/TempDrives.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

using namespace passerelle;

namespace {

QString q(const std::string& utf8) {
    return QString::fromUtf8(utf8.c_str());
}

template <class T = QWidget> T* child(QObject& root, const char* name) {
    auto* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget named %s", name);
    return found;
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The journal's newest row, as shown.
QString lastRow(QWidget& window) {
    auto* journal = child<QListWidget>(window, "journalList");
    return journal->count() ? journal->item(journal->count() - 1)->text() : QString();
}

void clickItem(QListWidget* list, const QString& text, bool twice = false) {
    auto found = list->findItems(text, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("no single entry %s", qPrintable(text));
    list->doItemsLayout(); // a list just shown lays its entries out later
    list->scrollToItem(found.front());
    QPoint at = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) // QTest's double click is the second press alone
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// One run of the program: drives "c:" and "d:", a clock that moves only when told, the
// program's folder "c:\prog", and conversions that write a traceable file and record what
// they were asked.
struct Session {
    test::TempDrives drives;
    test::HarnessFileSystem fs{drives.fs()};
    test::FakeClock clock;
    int quits = 0;
    std::vector<StartListInputs> startLists;
    std::vector<ResultInputs> results;
    // What a start-list run could see of its run window while it ran.
    QStringList runWindowLabels;
    // Run inside the stand-in start-list conversion, when set.
    std::function<void(const StartListInputs&)> duringStartList;
    // The system's own notifications of the camera folder, when a test asks for them.
    std::unique_ptr<FolderWatcher> watcher;
    // The guide is never opened in a real browser here.
    test::RecordedHelp help;
    // The program's own conversions instead of the recording stand-ins.
    bool realConversions = false;
    // The program's folder, which holds TmpOmega.
    std::string appFolder = "c:\\prog";
    // Where a test holds the worker, as a share whose PC went down would: it outlives it.
    test::Gate share;
    // The file work on a thread of its own, as in the program, when a test asks for it; at once
    // on the window's thread otherwise.
    std::unique_ptr<FileWorker> worker;
    std::unique_ptr<gui::Desktop> desktop;

    Session() { drives.makeFolder("c:\\prog"); }

    gui::MainWindowView& start() {
        desktop = std::make_unique<gui::Desktop>(
            gui::Desktop::Options{fs, clock, appFolder, conversions(), [this] { ++quits; },
                                  watcher.get(), nullptr, worker.get(), &help});
        desktop->start();
        return desktop->window();
    }

    void putSettings(const std::string& line) {
        drives.put("c:\\prog\\TmpOmega\\TempDir.ini", line + "\r\n");
    }
    std::string settings() const { return drives.get("c:\\prog\\TmpOmega\\TempDir.ini"); }

    // A file the automatic mode takes as complete: last written ten seconds ago.
    void putSettled(const std::string& path, const std::string& bytes) {
        drives.put(path, bytes);
        test::setModifiedNs(drives.native(path), clock.now - 10 * test::FakeClock::kSecond);
    }

    // A meeting's folders, restored at start-up: start lists in c:\evt, the camera's start list
    // in c:\cam, its results in d:\cl, LOGICA's in d:\lif, the working folder c:\work.
    void meeting() {
        for (const char* folder : {"c:\\evt", "c:\\cam", "d:\\cl", "d:\\lif", "c:\\work"})
            drives.makeFolder(folder);
        drives.put("c:\\evt\\b.evt", "b\r\n");
        drives.put("c:\\evt\\a.evt", "1,1,1,Haies\r\n12,3,MARTIN,Léa,ASPTT\r\n");
        drives.put("c:\\evt\\notes.txt", "not a start list");
        putSettings(";c:\\evt;c:\\cam;d:\\cl;d:\\lif;c:\\work;1;");
    }

    Conversions conversions() {
        if (realConversions)
            return passerelle::realConversions();
        Conversions c;
        c.startList = [this](FileSystem& files, const StartListInputs& in) {
            startLists.push_back(in);
            // Widgets are looked at from the window's thread only (not from the file worker's).
            if (QThread::currentThread() == qApp->thread())
                for (auto* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "runWindow" && w->isVisible())
                        for (auto* label : w->findChildren<QLabel*>())
                            runWindowLabels << label->text();
            if (duringStartList)
                duringStartList(in);
            StartListOutcome out;
            auto bytes = files.readFile(in.evtPath);
            if (!bytes) {
                out.report.error(0, bytes.message());
                return out;
            }
            out.begun = true;
            for (auto line : text::splitLines(*bytes)) {
                out.startListLines.emplace_back(line);
                out.csvLines.emplace_back(line);
            }
            auto path = winpath::join(in.cameraFolder, "Startlist.csv");
            if (auto s = writeFileAtomically(files, path, "\r\n\r\n" + *bytes, Durability::Flushed))
                out.report.written.push_back(path);
            return out;
        };
        c.result = [this](FileSystem& files, const ResultInputs& in) {
            results.push_back(in);
            return test::fakeResultConversion(files, in, "lif:");
        };
        return c;
    }
};

} // namespace

// Takes the file URLs the program hands to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class DesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { session_ = std::make_unique<Session>(); }
    void cleanup() { session_.reset(); }

    void startUpDrawsTheWindowAndTheRestoredFolders();
    void ctrlTabSwitchesTabsAndNoOtherTabKeyDoes();
    void versionMessageKeepsTheAutomaticModeTicking();
    void convertStartListButtonRunsTheChosenFile();
    void automaticModeConvertsACameraFileThatAppears();
    void logicaFolderShownIsTheOneWrittenToWhateverTheRestoreDid();
    void cameraFolderNotificationsWakeTheAutomaticMode();
    void optionsThenValidationSavesTheSettingsLine();
    void closeBoxSavesTheSettingsAndEnds();
    void journalShowsEachOutcomeWholeMarkedAndCopyable();
    void aClickBesideTheNamesKeepsTheChosenStartList();
    void doubleClickOpensTheFolderUnderThePointerInAListScrolledAsAtFirstStart();
    void escapeAndTheCloseBoxOfTheWorkingFolderDialogPutTheSavedFolderBack();
    void runWindowShowsHowFarTheRunHasCome();
    void waitForAHeldFileRepaintsAndRunsNothingElse();
    void accentedNamesShowAsTheyAreWrittenOnTheDisk();
    void aGrownWindowGivesTheJournalTheRoomAndNeverShrinksBelowTheLayout();
    void anUnreadFailureStaysMarkedUntilTheOperatorLooksAtIt();
    void f1AndTheHelpMenuOpenTheGuideInTheBrowser();
    void pictures();
    void startListSavedAgainReachesTheCameraWithoutAWindow();
    void closeBoxAsksFirstWhileTheModeRuns();
    void aStartListThatWouldTakeRacesFromTheCameraIsAskedForNoByDefault();
    void windowAnswersWhileAShareHoldsTheFileWorker();
    void aSecondProgramOnTheSameSettingsCallsTheFirst();

private:
    std::unique_ptr<Session> session_;
};

void DesktopTest::startUpDrawsTheWindowAndTheRestoredFolders() {
    session_->meeting();
    auto& window = session_->start();

    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Programme de Conversion LOGICA -> OMEGA"));
    QCOMPARE(window.centralWidget()->size(), QSize(528, 728)); // 7920 x 10920 twips
    // Centred on the whole screen, by its outer size; a screen smaller than the window leaves
    // it where the centring puts it.
    QRect screen = window.screen()->geometry();
    QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);

    QStringList menus;
    for (auto* action : window.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&Fichier", "&Options", "&Version", "A&ide"}));

    auto* tabs = child<QTabBar>(window, "tabsBar");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Fichier LOGICA -> OMEGA"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Fichier OMEGA -> LOGICA"));
    QCOMPARE(tabs->tabToolTip(0), q("Définir les options du Fichier *.evt et Startlist.csv"));
    QCOMPARE(tabs->tabToolTip(1), q("Définir les options du Fichier *.cl et *.lif"));
    auto* shown = child(window, "tabPanels(0)");
    auto* hidden = child(window, "tabPanels(1)");
    QCOMPARE(shown->pos(), QPoint(14, 32)); // left 210, top 480
    QVERIFY(shown->isEnabled());
    QCOMPARE(hidden->pos(), QPoint(-1333, 32)); // left -20000
    QVERIFY(!hidden->isEnabled());

    // Positions in twips within their containers, 15 twips to a pixel.
    QCOMPARE(child(window, "tabs")->geometry(), QRect(16, 8, 441, 475));
    QCOMPARE(child(window, "startListFrame")->geometry(), QRect(32, 0, 400, 231));
    QCOMPARE(child(window, "startListFiles")->geometry(), QRect(168, 24, 209, 162));
    QCOMPARE(child(window, "convertStartListButton")->geometry(), QRect(168, 432, 129, 25));
    QCOMPARE(child(window, "cameraModelBox")->geometry(), QRect(112, 536, 209, 41));
    QCOMPARE(child<QGroupBox>(window, "csvFrame")->title(), q("Répertoire Fichier Starlist.csv"));
    QCOMPARE(child(window, "startListFolder")->toolTip(), q("Cliquer une fois pour raffraichir"));
    QCOMPARE(child(window, "cameraFiles")->toolTip(), q("Liste des fichiers Résultats Omega *.cl"));

    // The restored folders, as the lists show them.
    QCOMPARE(itemsOf(child<QListWidget>(window, "startListFiles")),
             (QStringList{"a.evt", "b.evt"}));
    QCOMPARE(child<QLabel>(window, "startListPath")->text(), QStringLiteral("c:\\evt\\"));
    QCOMPARE(child<QLabel>(window, "csvFolderLabel")->text(), QStringLiteral("c:\\cam"));
    QCOMPARE(child<QComboBox>(window, "cameraDrive")->currentText(), QStringLiteral("d:"));
    auto* cameraFolders = child<QListWidget>(window, "cameraFolder");
    QCOMPARE(itemsOf(cameraFolders), (QStringList{"d:\\", "cl"}));
    QCOMPARE(cameraFolders->currentRow(), 1);
    QCOMPARE(child<QLabel>(window, "lifFolderLabel")->text(), QStringLiteral("d:\\lif\\"));

    // Camera field "1": the box ticked and said in words; the automatic mode off.
    QCOMPARE(child<QCheckBox>(window, "cameraModelBox")->checkState(), Qt::Checked);
    QCOMPARE(child<QCheckBox>(window, "cameraModelBox")->text(), q("StartList pour Caméra Star"));
    QCOMPARE(child<QLabel>(window, "cameraModelLabel")->text(),
             q(" StartList pour Caméra OSV STAR"));
    auto* autoButton = child<QPushButton>(window, "autoModeButton");
    QCOMPARE(autoButton->text(), QStringLiteral("&Marche"));
    QCOMPARE(autoButton->toolTip(), q("Enclenche la Fonction Auto pour les *.cl et *.lif"));
    QVERIFY(!window.timerDriver().qtimer().isActive());
    QCOMPARE(child<QPushButton>(window, "exitButton")->toolTip(),
             QStringLiteral("Fermeture du Programme"));

    // A click on the box: the label follows at once.
    QTest::mouseClick(child<QCheckBox>(window, "cameraModelBox"), Qt::LeftButton);
    QCOMPARE(child<QCheckBox>(window, "cameraModelBox")->checkState(), Qt::Unchecked);
    QCOMPARE(child<QLabel>(window, "cameraModelLabel")->text(),
             q("StartList pour Caméra Scan 'O' Vision"));
}

void DesktopTest::ctrlTabSwitchesTabsAndNoOtherTabKeyDoes() {
    session_->meeting();
    auto& window = session_->start();
    auto* tabs = child<QTabBar>(window, "tabsBar");
    auto* files = child<QListWidget>(window, "startListFiles");
    auto* first = child(window, "tabPanels(0)");
    auto* second = child(window, "tabPanels(1)");
    files->setFocus();

    QTest::keyClick(files, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(second->x(), 14);
    QCOMPARE(first->x(), -1333);
    QVERIFY(!first->isEnabled());

    // Ctrl+Shift+Tab: neither the window nor Qt does anything with it.
    auto* focused = QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                    Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), focused);

    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(first->x(), 14);
    QVERIFY(first->isEnabled());

    // The mouse on a tab, and the wheel over the strip, which changes nothing.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(second->x(), 14);
    QWheelEvent wheel(tabs->tabRect(1).center(), tabs->mapToGlobal(tabs->tabRect(1).center()), {},
                      {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &wheel);
    QCOMPARE(tabs->currentIndex(), 1);
}

void DesktopTest::versionMessageKeepsTheAutomaticModeTicking() {
    session_->meeting();
    auto& window = session_->start();
    auto& program = window.program();
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    QCOMPARE(child<QPushButton>(window, "autoModeButton")->text(), q("&Arrêt"));
    QCOMPARE(window.timerDriver().qtimer().interval(), 4000);
    int ticks = 0;
    auto counting = program.autoMode.pollTimer.ticked.connect([&ticks] { ++ticks; });
    // Not four seconds in a test: the first tick comes sooner, then every second.
    program.autoMode.pollTimer.setInterval(20);

    QString title, textShown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int ticksWhenShown = -1, ticksWhenClosed = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        textShown = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        ticksWhenShown = ticks;
        QTimer::singleShot(300, box, [&, box] {
            ticksWhenClosed = ticks;
            box->button(QMessageBox::Cancel)->click();
        });
    });
    child<QAction>(window, "versionMenu")->trigger();

    QCOMPARE(title, QStringLiteral("Version Soft Pontavel"));
    QCOMPARE(textShown, QStringLiteral("Version 3.65.00 Mai 2019"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY2(ticksWhenClosed > ticksWhenShown, "no tick while the message was open");
    QCOMPARE(window.timerDriver().qtimer().interval(), 1000);
    // Cancel did nothing more than OK would: the mode is still on.
    QCOMPARE(child<QPushButton>(window, "autoModeButton")->text(), q("&Arrêt"));
    QVERIFY(window.timerDriver().qtimer().isActive());
}

void DesktopTest::convertStartListButtonRunsTheChosenFile() {
    session_->meeting();
    auto& window = session_->start();
    auto* files = child<QListWidget>(window, "startListFiles");

    clickItem(files, "a.evt");
    QCOMPARE(child<QLabel>(window, "startListPath")->text(), QStringLiteral("c:\\evt\\a.evt"));
    // Choosing a start list leaves the automatic mode as it was.
    QCOMPARE(child<QLabel>(window, "pollTimeLabel")->text(), QString());
    QTest::mouseClick(child<QPushButton>(window, "convertStartListButton"), Qt::LeftButton);

    QCOMPARE(session_->startLists.size(), std::size_t{1});
    const auto& in = session_->startLists.front();
    QCOMPARE(q(in.evtPath), QStringLiteral("c:\\evt\\a.evt"));
    QCOMPARE(q(in.cameraFolder), QStringLiteral("c:\\cam"));
    QCOMPARE(q(in.workFolder), QStringLiteral("c:\\work"));
    QVERIFY(in.star);
    QCOMPARE(q(session_->drives.get("c:\\cam\\Startlist.csv")),
             q("\r\n\r\n1,1,1,Haies\r\n12,3,MARTIN,Léa,ASPTT\r\n"));
    // The run window was there, with its labelled lists, while the run lasted; then it went.
    QCOMPARE(session_->runWindowLabels,
             (QStringList{"Liste Fichier evt Logica", "Liste Fichier Startlist.csv",
                          "Liste Fichier Tmp", ""}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != "runWindow");
    QCOMPARE(lastRow(window),
             q("\u2714 13:20:00  Startlist.csv écrit dans c:\\cam (4 lignes, 0 fichier Temp)"));
}

void DesktopTest::automaticModeConvertsACameraFileThatAppears() {
    session_->meeting();
    session_->putSettled("d:\\cl\\1F1.cl", "first\r\n");
    auto& window = session_->start();
    auto* tabs = child<QTabBar>(window, "tabsBar");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());

    auto& mode = window.program().autoMode;
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window, "pollTimeLabel")->text(), QStringLiteral("13:20:00"));
    // The settle timer's wake-up, once two looks 2.2 s apart can agree.
    session_->clock.advanceMs(2200);
    QTRY_COMPARE(itemsOf(child<QListWidget>(window, "lifFiles")), (QStringList{"1F1.lif"}));

    session_->putSettled("d:\\cl\\2F1.cl", "second\r\n");
    session_->clock.advanceMs(1000);
    mode.pollTimer.setInterval(20); // the first tick sooner than in 4 s
    QTRY_COMPARE(mode.waitingFiles().size(), std::size_t{1});
    session_->clock.advanceMs(2200);
    QTRY_COMPARE(itemsOf(child<QListWidget>(window, "lifFiles")),
                 (QStringList{"1F1.lif", "2F1.lif"}));

    QCOMPARE(session_->drives.get("d:\\lif\\2F1.lif"), std::string("lif:second\r\n"));
    QCOMPARE(q(session_->results.back().clPath), QStringLiteral("d:\\cl\\2F1.cl"));
    QCOMPARE(itemsOf(child<QListWidget>(window, "cameraFiles")), (QStringList{"1F1.cl", "2F1.cl"}));
    QCOMPARE(lastRow(window), q("\u2714 13:20:05  2F1.cl : d:\\lif\\2F1.lif écrit"));
    QCOMPARE(window.timerDriver().qtimer().interval(), 1000);
}

void DesktopTest::logicaFolderShownIsTheOneWrittenToWhateverTheRestoreDid() {
    struct Case {
        const char* what;
        const char* settings; // null: no settings file
        const char* cameraFolder;
    };
    // The program starts in d:\lif each time.
    const Case cases[] = {
        {"saved LOGICA folder is the start folder", ";c:\\evt;c:\\cam;d:\\cl;d:\\lif;c:\\work;0;",
         "d:\\cl"},
        {"no settings file", nullptr, "d:\\lif"},
        {"restore stopped by a missing drive", ";c:\\evt;q:\\cam;d:\\cl;d:\\lif;c:\\work;0;",
         "d:\\lif"},
    };
    for (const auto& c : cases) {
        session_ = std::make_unique<Session>();
        session_->meeting();
        session_->fs.startFolder = "d:\\lif";
        std::filesystem::remove(session_->drives.native("c:\\prog\\TmpOmega\\TempDir.ini"));
        if (c.settings)
            session_->putSettings(c.settings);
        session_->putSettled(winpath::join(c.cameraFolder, "1F1.cl"), "first\r\n");
        auto& window = session_->start();

        QCOMPARE(child<QLabel>(window, "lifFolderLabel")->text(), QStringLiteral("d:\\lif\\"));
        QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
        session_->clock.advanceMs(2200);
        QTRY_VERIFY2(session_->drives.exists("d:\\lif\\1F1.lif"), c.what);
        QVERIFY2(itemsOf(child<QListWidget>(window, "lifFiles")).contains("1F1.lif"), c.what);
    }
}

// The window's event loop waits on the camera folder's notifications: a file the camera writes
// and closes is converted one quiet period later, long before the first tick (4 s away).
void DesktopTest::cameraFolderNotificationsWakeTheAutomaticMode() {
    session_->meeting();
    session_->watcher = makeSystemFolderWatcher(
        [this](const std::string& path) { return session_->drives.native(path); });
    QVERIFY(session_->watcher);
    session_->worker = makeThreadFileWorker();
    auto& window = session_->start();
    auto& mode = window.program().autoMode;
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    QTRY_VERIFY(mode.followingNotifications());
    QTRY_VERIFY(!mode.settleTimer.enabled());
    QCOMPARE(window.timerDriver().qtimer().interval(), 4000);

    session_->drives.put("d:\\cl\\1F1.cl", "first\r\n");
    // Heard through the socket notifier: the mode asks to be woken to look at it.
    QTRY_VERIFY_WITH_TIMEOUT(mode.settleTimer.enabled(), 2000);
    QVERIFY(window.settleTimerDriver().qtimer().isActive());
    QTRY_COMPARE_WITH_TIMEOUT(mode.waitingFiles().size(), std::size_t{1}, 2000);
    // A look registers it; two looks 2.2 s apart on the test's clock make it whole.
    QTest::qWait(200);
    session_->clock.advanceMs(2300);
    QTest::qWait(1200);
    session_->clock.advanceMs(2300);
    QTRY_COMPARE_WITH_TIMEOUT(itemsOf(child<QListWidget>(window, "lifFiles")),
                              (QStringList{"1F1.lif"}), 3000);
    QCOMPARE(session_->drives.get("d:\\lif\\1F1.lif"), std::string("lif:first\r\n"));
    QVERIFY(!mode.settleTimer.enabled());
}

void DesktopTest::optionsThenValidationSavesTheSettingsLine() {
    for (const char* folder : {"c:\\work", "c:\\other"})
        session_->drives.makeFolder(folder);
    auto& window = session_->start(); // no TmpOmega yet: nothing restored
    auto& dialog = window.workingFolderDialog();
    QVERIFY(!dialog.isVisible());

    child<QAction>(window, "optionsMenu")->trigger();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sauvegarde Fichier StarlistTemp"));
    QCOMPARE(dialog.size(), QSize(319, 260)); // 4785 x 3900 twips
    // The first opening found no settings: the default line, written once.
    QCOMPARE(session_->settings(), std::string(";c:\\;c:\\;c:\\;c:\\;c:\\;;\r\n"));

    // Each return to the dialog from the main window reads the saved working folder again.
    session_->putSettings(";c:\\;c:\\;c:\\;c:\\;c:\\other;;");
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    dialog.activateWindow();
    QTRY_COMPARE(child<QLabel>(dialog, "workingFolderLabel")->text(), QStringLiteral("c:\\other"));

    auto* folders = child<QListWidget>(dialog, "workingFolder");
    clickItem(folders, "c:\\", true);
    clickItem(folders, "work", true);
    QCOMPARE(child<QLabel>(dialog, "workingFolderLabel")->text(), QStringLiteral("c:\\work"));
    QTest::mouseClick(child<QPushButton>(dialog, "validateButton"), Qt::LeftButton);

    QCOMPARE(session_->settings(), std::string(";c:\\;c:\\;c:\\;c:\\;c:\\work;0;\r\n"));
    QVERIFY(!dialog.isVisible());
    QVERIFY(window.isVisible());
    QCOMPARE(session_->quits, 0);
}

void DesktopTest::closeBoxSavesTheSettingsAndEnds() {
    session_->meeting();
    auto& window = session_->start();
    QTest::mouseClick(child<QCheckBox>(window, "cameraModelBox"), Qt::LeftButton);

    window.close();

    QCOMPARE(session_->settings(), std::string(";c:\\evt;c:\\cam;d:\\cl;d:\\lif;c:\\work;0;\r\n"));
    QCOMPARE(session_->quits, 1);
    QVERIFY(!window.isVisible());
}

// A click on the empty space below the start lists keeps the one chosen, in the list and in
// the program (Qt alone would clear the highlight).
void DesktopTest::aClickBesideTheNamesKeepsTheChosenStartList() {
    session_->meeting();
    auto& window = session_->start();
    auto* files = child<QListWidget>(window, "startListFiles");
    clickItem(files, "a.evt");
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      QPoint(5, files->viewport()->height() - 3));
    QCOMPARE(files->currentRow(), 0);
    QVERIFY(files->item(0)->isSelected());
    QCOMPARE(window.program().startListPanel.startListFiles.fileName(), std::string("a.evt"));
}

void DesktopTest::journalShowsEachOutcomeWholeMarkedAndCopyable() {
    session_->meeting();
    auto& window = session_->start();
    auto& journal = window.program().journal;
    auto* list = child<QListWidget>(window, "journalList");
    // Under everything else, across the whole window (7920 twips wide, 528 pixels).
    QCOMPARE(list->geometry(), QRect(8, 600, 512, 120));
    QCOMPARE(
        itemsOf(list),
        QStringList{
            q("\u2139 13:20:00  Démarrage : réglages lus dans c:\\prog\\TmpOmega\\TempDir.ini")});

    // A failure says all it has to say, on as many lines as it needs, and stands out.
    const std::string why(40, 'x');
    journal.add(JournalKind::Done, "12F1.cl : d:\\lif\\12F1.lif écrit");
    journal.add(JournalKind::Failed,
                "13F1.cl : aucun fichier *.lif écrit : " + why + " " + why + " " + why + " fin");
    auto* failed = list->item(list->count() - 1);
    QVERIFY(failed->text().endsWith(QStringLiteral(" fin")));
    list->doItemsLayout();
    QVERIFY(list->visualItemRect(failed).height() >= 2 * list->fontMetrics().height());
    auto* done = list->item(list->count() - 2);
    // Each kind with the sign, colour and weight of the journal's one design.
    QVERIFY(failed->text().startsWith(q("\u2716 ")));
    QVERIFY(done->text().startsWith(q("\u2714 ")));
    QCOMPARE(failed->foreground().color(), QColor(0xB0, 0x00, 0x00));
    QCOMPARE(done->foreground().color(), QColor(0x1A, 0x7F, 0x37));
    QVERIFY(failed->font().bold());
    QVERIFY(!done->font().bold());

    // The newest row stays in view as entries come, unless the user scrolled back.
    for (int i = 0; i < 40; ++i)
        journal.add(JournalKind::Done, "entrée " + std::to_string(i));
    auto* bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(0);
    journal.add(JournalKind::Warning, "une de plus");
    QCOMPARE(bar->value(), 0);

    // Ctrl+C copies the rows chosen, the context menu one or all, as the journal file has them.
    list->clearSelection();
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             q("2019-06-08 13:20:00  OK         12F1.cl : d:\\lif\\12F1.lif écrit\n"
               "2019-06-08 13:20:00  Échec      13F1.cl : aucun fichier *.lif écrit : " +
               why + " " + why + " " + why + " fin\n"));
    QStringList menuEntries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (auto* action : menu->actions())
            menuEntries << action->text();
        menu->actions().back()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            list->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(list->viewport(), &event);
    QCOMPARE(menuEntries, (QStringList{"Copier", "Tout copier"}));
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), list->count());
}

void DesktopTest::doubleClickOpensTheFolderUnderThePointerInAListScrolledAsAtFirstStart() {
    // A first start in a deep folder: the list shows the path from the root down, scrolled so
    // that the current folder shows, with its sub-folders below.
    const std::string deep = "c:\\d1\\d2\\d3\\d4\\d5\\d6";
    for (int i = 1; i <= 12; ++i)
        session_->drives.makeFolder(deep + "\\s" + (i < 10 ? "0" : "") + std::to_string(i));
    session_->fs.startFolder = deep;
    auto& window = session_->start();
    auto* folders = child<QListWidget>(window, "startListFolder");
    folders->doItemsLayout();
    QVERIFY(folders->verticalScrollBar()->value() > 0);

    // The row cut by the list's lower edge, where a click that scrolls would move another
    // folder under the pointer.
    const QPoint at(20, folders->viewport()->height() - 3);
    const auto target = folders->indexAt(at);
    QVERIFY(target.isValid());
    const auto name = target.data().toString();
    QVERIFY(name.startsWith(QLatin1Char('s')));
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(q(window.program().startListPanel.startListFolder.path()), q(deep));
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(q(window.program().startListPanel.startListFolder.path()), q(deep + "\\") + name);
}

void DesktopTest::escapeAndTheCloseBoxOfTheWorkingFolderDialogPutTheSavedFolderBack() {
    session_->drives.makeFolder("c:\\work");
    session_->putSettings(";c:\\;c:\\;c:\\;c:\\;c:\\work;0;");
    auto& window = session_->start();
    auto& dialog = window.workingFolderDialog();
    auto& program = window.program();
    // The keyboard is at the first control of the shown tab from the start.
    QCOMPARE(window.focusWidget(), child(window, "startListDrive"));

    for (bool escape : {true, false}) {
        child<QAction>(window, "optionsMenu")->trigger();
        QVERIFY(dialog.isVisible());
        clickItem(child<QListWidget>(dialog, "workingFolder"), "c:\\", true);
        QCOMPARE(q(program.workingFolderDialog.workingFolder.path()), QStringLiteral("c:\\"));
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(q(program.workingFolderDialog.workingFolder.path()), QStringLiteral("c:\\work"));
        QCOMPARE(child<QLabel>(dialog, "workingFolderLabel")->text(), QStringLiteral("c:\\work"));
    }
    QCOMPARE(session_->settings(), std::string(";c:\\;c:\\;c:\\;c:\\;c:\\work;0;\r\n"));
}

// The conversion runs on the file worker: the window answers and repaints while it goes on,
// and shows how far it has come.
void DesktopTest::runWindowShowsHowFarTheRunHasCome() {
    session_->meeting();
    session_->worker = makeThreadFileWorker();
    auto& window = session_->start();
    std::promise<void> looked;
    auto lookedAt = looked.get_future();
    session_->duringStartList = [&](const StartListInputs& in) {
        in.progress(15'000, 30'000);
        // Held here until the window has shown it, as a slow share would hold the run.
        lookedAt.wait_for(std::chrono::seconds(10));
        in.progress(30'000, 30'000);
    };
    clickItem(child<QListWidget>(window, "startListFiles"), "a.evt");
    QTest::mouseClick(child<QPushButton>(window, "convertStartListButton"), Qt::LeftButton);
    QWidget* run = nullptr;
    QTRY_VERIFY((run = [] {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->objectName() == "runWindow" && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    }()));
    QTRY_COMPARE(child<QLabel>(*run, "progressLabel")->text(),
                 QStringLiteral("Ligne 15000 sur 30000"));
    auto* bar = child<QProgressBar>(*run, "progressBar");
    QCOMPARE(bar->value(), 15000);
    QCOMPARE(bar->maximum(), 30000);
    // The main window answers meanwhile: its menu opens.
    auto* menu = window.menuBar();
    QVERIFY(menu->isEnabled());
    looked.set_value();
    QTRY_COMPARE(lastRow(window),
                 q("\u2714 13:20:00  Startlist.csv écrit dans c:\\cam (4 lignes, 0 fichier Temp)"));
}

// With the mode on, LOGICA's new save of the chosen start list reaches the camera by itself:
// no run window opens, the journal says what changed.
void DesktopTest::startListSavedAgainReachesTheCameraWithoutAWindow() {
    session_->meeting();
    auto& window = session_->start();
    auto& program = window.program();
    clickItem(child<QListWidget>(window, "startListFiles"), "a.evt");
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    session_->clock.advanceMs(2200);
    QTRY_COMPARE(session_->drives.get("c:\\cam\\Startlist.csv"),
                 std::string("\r\n\r\n1,1,1,Haies\r\n12,3,MARTIN,Léa,ASPTT\r\n"));

    session_->drives.put("c:\\evt\\a.evt",
                         "1,1,1,Haies\r\n12,3,MARTIN,Léa,ASPTT\r\n13,4,X,Y,Z\r\n");
    bool runWindowSeen = false;
    auto watching = program.runWindowOpened.connect([&](RunWindow&) { runWindowSeen = true; });
    for (int look = 0; look < 4; ++look) {
        session_->clock.advanceMs(1000);
        program.autoMode.pollTimer.fire();
    }
    QTRY_VERIFY2(lastRow(window).startsWith(q("\u2714 13:20:06  a.evt enregistré à nouveau : "
                                              "Startlist.csv réécrit dans c:\\cam\\")),
                 qPrintable(lastRow(window)));
    QCOMPARE(session_->drives.get("c:\\cam\\Startlist.csv"),
             std::string("\r\n\r\n1,1,1,Haies\r\n12,3,MARTIN,Léa,ASPTT\r\n13,4,X,Y,Z\r\n"));
    QVERIFY(!runWindowSeen);
    QCOMPARE(child<QPushButton>(window, "autoModeButton")->text(), q("&Arrêt"));
}

void DesktopTest::closeBoxAsksFirstWhileTheModeRuns() {
    session_->meeting();
    auto& window = session_->start();
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            byDefault = box->standardButton(box->defaultButton());
            box->button(answer)->click();
        });
        window.close();
        QCOMPARE(asked, q("Le mode automatique est en marche. Quitter quand même ?"));
        QCOMPARE(byDefault, QMessageBox::No);
        QCOMPARE(session_->quits, answer == QMessageBox::Yes ? 1 : 0);
        QCOMPARE(window.isVisible(), answer == QMessageBox::No);
    }
}

// Another start list chosen while the mode follows one, that would take races from the camera:
// the question shows with No as its default, Escape answers No, and the list highlights the
// followed one again.
void DesktopTest::aStartListThatWouldTakeRacesFromTheCameraIsAskedForNoByDefault() {
    session_->realConversions = true;
    session_->meeting();
    session_->drives.put("c:\\evt\\a.evt", "12,1,2,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n"
                                           "13,4,1,200m CAM\r\n,21,2,DURAND,Luc,US METZ\r\n");
    session_->drives.put("c:\\evt\\b.evt", "12,1,2,100m CAF\r\n,11,3,DUPONT,Marie,ES LYON\r\n");
    auto& window = session_->start();
    auto* files = child<QListWidget>(window, "startListFiles");
    clickItem(files, "a.evt");
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    session_->clock.advanceMs(2200);
    QTRY_VERIFY(session_->drives.exists("c:\\cam\\Startlist.csv"));
    const auto camera = session_->drives.get("c:\\cam\\Startlist.csv");

    QString asked;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton, byEscape = QMessageBox::NoButton;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !asked.isEmpty())
            return;
        asked = box->text();
        byDefault = box->standardButton(box->defaultButton());
        byEscape = box->standardButton(box->escapeButton());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    look.start(20);
    clickItem(files, "b.evt");
    QTRY_COMPARE(asked, q("Remplacer la liste de la caméra (2 courses) par b.evt (1 course) ?"));
    QCOMPARE(byDefault, QMessageBox::No);
    QCOMPARE(byEscape, QMessageBox::No);
    QTRY_COMPARE(files->currentItem()->text(), QStringLiteral("a.evt"));
    QCOMPARE(child<QLabel>(window, "startListPath")->text(), QStringLiteral("c:\\evt\\a.evt"));
    QVERIFY2(lastRow(window).endsWith(q("Liste de la caméra gardée (2 courses) : la liste de "
                                        "départ suivie reste c:\\evt\\a.evt")),
             qPrintable(lastRow(window)));
    QCOMPARE(session_->drives.get("c:\\cam\\Startlist.csv"), camera);
}

// A camera folder on a share whose PC went down: every call on it blocks. The file work waits,
// the window does not: its menu and its message box still work.
void DesktopTest::windowAnswersWhileAShareHoldsTheFileWorker() {
    session_->meeting();
    session_->worker = makeThreadFileWorker();
    session_->fs.beforeListing = [&share = session_->share](const std::string& folder) {
        if (folder == "d:\\cl")
            share.pass();
    };
    auto& window = session_->start();
    auto& program = window.program();
    QTRY_VERIFY(program.fileWorker().idle());
    session_->share.close();
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    // Held at the share, not merely busy: the start list's look may come first.
    QTRY_VERIFY(session_->share.held > 0);

    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    child<QAction>(window, "versionMenu")->trigger();
    QCOMPARE(shown, QStringLiteral("Version 3.65.00 Mai 2019"));
    QVERIFY(program.fileWorker().busy().has_value()); // still held: the window did not wait
    session_->share.open();
    QTRY_VERIFY(program.fileWorker().idle());
}

void DesktopTest::aGrownWindowGivesTheJournalTheRoomAndNeverShrinksBelowTheLayout() {
    session_->meeting();
    auto& window = session_->start();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = child<QListWidget>(window, "journalList");
    auto* files = child(window, "startListFiles");
    const QRect filesBefore = files->geometry();
    const int menu = window.height() - window.centralWidget()->height();

    window.resize(800, 900 + menu);
    QTRY_COMPARE(window.centralWidget()->size(), QSize(800, 900));
    QCOMPARE(list->geometry(), QRect(8, 600, 784, 292));
    QCOMPARE(files->geometry(), filesBefore);
    QCOMPARE(window.program().clientWidth(), 12000);
    QCOMPARE(window.program().clientHeight(), 13500);

    // Never smaller than the layout of the controls.
    window.resize(300, 300);
    QTRY_COMPARE(window.centralWidget()->size(), QSize(528, 728));
    QCOMPARE(list->geometry(), QRect(8, 600, 512, 120));

    // Maximised, the journal takes the screen; the size to come back to is kept.
    window.resize(700, 800 + menu);
    QTRY_COMPARE(window.centralWidget()->size(), QSize(700, 800));
    window.showMaximized();
    QTRY_VERIFY(window.program().maximised());
    QTRY_VERIFY(list->width() > 700 - 16);
    QCOMPARE(window.program().clientWidth(), 10500);
    QCOMPARE(window.program().clientHeight(), 12000);

    // The next start comes back maximised, and to that width once the user brings it back
    // (its height depends on the menu bar's, which a window not yet shown can only guess).
    window.close();
    auto& again = session_->start();
    QTRY_VERIFY(again.isMaximized());
    again.showNormal();
    QTRY_COMPARE(again.centralWidget()->width(), 700);
}

void DesktopTest::anUnreadFailureStaysMarkedUntilTheOperatorLooksAtIt() {
    session_->meeting();
    auto& window = session_->start();
    auto& journal = window.program().journal;
    auto* list = child<QListWidget>(window, "journalList");
    auto* mark = child<QPushButton>(window, "unreadMark");
    QVERIFY(!mark->isVisible());

    // A failure, then enough good news to push it out of the journal's view.
    journal.add(JournalKind::Failed, "13F1.cl : aucun fichier *.lif écrit : dossier absent");
    const int failed = list->count() - 1;
    for (int i = 0; i < 20; ++i)
        journal.add(JournalKind::Done, std::to_string(20 + i) + "F1.cl : d:\\lif écrit");
    list->doItemsLayout();
    QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->item(failed))));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), q("\u26A0 1 échec non lu"));
    QVERIFY(mark->geometry().bottom() < list->geometry().top());

    // A click on the mark brings it into view and clears the mark.
    QTest::mouseClick(mark, Qt::LeftButton);
    QVERIFY(list->viewport()->rect().intersects(list->visualItemRect(list->item(failed))));
    QVERIFY(!mark->isVisible());

    // Scrolling to a failure with the wheel reads it too; passing by in view while newer
    // entries came did not.
    journal.add(JournalKind::Warning, "14F1.cl : pas de copie Temp14F1");
    list->scrollToBottom();
    QCOMPARE(mark->text(), q("\u26A0 1 avertissement non lu"));
    QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), {},
                      {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    QVERIFY(!mark->isVisible());
}

void DesktopTest::f1AndTheHelpMenuOpenTheGuideInTheBrowser() {
    session_->meeting();
    auto& window = session_->start();
    QTest::keyClick(child(window, "startListFiles"), Qt::Key_F1);
    QCOMPARE(session_->help.openings, 1);
    child<QAction>(window, "optionsMenu")->trigger();
    QTest::keyClick(child(window.workingFolderDialog(), "workingFolder"), Qt::Key_F1);
    QCOMPARE(session_->help.openings, 2);
    child<QAction>(window, "helpMenu")->trigger();
    QCOMPARE(session_->help.openings, 3);

    // The real opening: guide.html from the first folder that holds it, handed to the system
    // as a file URL (caught here instead of a browser); none found names where it should be.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTemporaryDir empty, installed;
    QFile guide(installed.filePath(QStringLiteral("guide.html")));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.close();

    auto missing = gui::QtHelp({empty.path()}).openGuide();
    QVERIFY(!missing.found);
    QCOMPARE(q(missing.where), QDir::toNativeSeparators(empty.filePath("guide.html")));
    auto found = gui::QtHelp({empty.path(), installed.path()}).openGuide();
    QVERIFY(found.found && found.opened);
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(guide.fileName())}));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Pictures of the windows for the operator's guide, frame and all, when PASSERELLE_SCREENSHOTS
// names a folder (./dev screenshots, on an X display with a window manager).
void DesktopTest::pictures() {
    const QString folder = qEnvironmentVariable("PASSERELLE_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("PASSERELLE_SCREENSHOTS names no folder");
    auto picture = [&folder](QWidget& window, const char* name) {
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300); // the window manager's frame
        const QRect outer = window.frameGeometry();
        const QPixmap shot =
            window.screen()->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height());
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("qt-%1.png").arg(name))));
    };
    auto& s = *session_;
    s.realConversions = true;
    s.clock.now = test::MeetingPictures::kAfternoon;
    test::MeetingPictures::write(s.drives, s.clock.now);
    s.appFolder = "c:\\Passerelle";
    s.drives.put("c:\\Passerelle\\TmpOmega\\TempDir.ini", test::MeetingPictures::settingsLine());
    auto& window = s.start();
    auto& program = window.program();
    clickItem(child<QListWidget>(window, "startListFiles"), "Meeting_ete.evt");
    picture(window, "onglet-listes");

    QTest::mouseClick(child<QPushButton>(window, "convertStartListButton"), Qt::LeftButton);
    auto* tabs = child<QTabBar>(window, "tabsBar");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    s.putSettled(std::string(test::MeetingPictures::kCamera) + "\\2S1CAM.cl",
                 test::MeetingPictures::menHundred());
    s.clock.advanceMs(61'000);
    program.autoMode.pollTimer.fire();
    s.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();

    // LOGICA's import folder is away when the next race comes; it is back a moment later.
    const std::string import = test::MeetingPictures::kImport;
    std::filesystem::rename(s.drives.native(import), s.drives.native(import + "-absent"));
    s.putSettled(std::string(test::MeetingPictures::kCamera) + "\\3F1SEF.cl",
                 test::MeetingPictures::womenFourHundred());
    s.clock.advanceMs(47'000);
    program.autoMode.pollTimer.fire();
    s.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();
    s.putSettled(std::string(test::MeetingPictures::kCamera) + "\\6S1MIF.cl",
                 test::MeetingPictures::raceNotInTheStartList());
    s.clock.advanceMs(28'000);
    program.autoMode.pollTimer.fire();
    s.clock.advanceMs(2'200); // whole: two looks 2.2 s apart
    program.autoMode.pollTimer.fire();
    // Enlarged, as the guide shows it: the journal takes the room.
    window.resize(window.width() + 320, window.height() + 200);
    QTRY_VERIFY(child(window, "journalList")->height() > 250);
    picture(window, "journal-echec");
    std::filesystem::rename(s.drives.native(import + "-absent"), s.drives.native(import));
}

// While the thread waits for a file another program holds, the windows are painted and nothing
// else runs: no timer, so no tick of the automatic mode in the middle of a conversion.
void DesktopTest::waitForAHeldFileRepaintsAndRunsNothingElse() {
    session_->meeting();
    auto& window = session_->start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    bool timerRan = false;
    QTimer timer;
    timer.setInterval(1);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
    timer.start();
    window.update();
    pauseFor(std::chrono::milliseconds(30));
    QVERIFY(counter.paints > 0);
    QVERIFY(!timerRan);
    QTRY_VERIFY(timerRan);
    window.removeEventFilter(&counter);
}

// A name made from Windows-1252 text is UTF-8 on the disk and shows with its accents in the
// lists and the journal.
void DesktopTest::accentedNamesShowAsTheyAreWrittenOnTheDisk() {
    session_->meeting();
    session_->putSettled("d:\\cl\\200M MIF S\xC9RIE 1.cl", "first\r\n");
    auto& window = session_->start();
    QTest::mouseClick(child<QPushButton>(window, "autoModeButton"), Qt::LeftButton);
    session_->clock.advanceMs(2200); // two looks that agree
    QTRY_COMPARE(itemsOf(child<QListWidget>(window, "lifFiles")),
                 (QStringList{q("200M MIF SÉRIE 1.lif")}));
    QCOMPARE(itemsOf(child<QListWidget>(window, "cameraFiles")),
             (QStringList{q("200M MIF SÉRIE 1.cl")}));
    QCOMPARE(lastRow(window),
             q("\u2714 13:20:02  200M MIF SÉRIE 1.cl : d:\\lif\\200M MIF SÉRIE 1.lif écrit"));
    QVERIFY(std::filesystem::exists(session_->drives.root('d') / "lif" / "200M MIF SÉRIE 1.lif"));
}

// Two programs on one settings folder, as two starts on one PC: the second is refused and calls
// the first, whose window comes to the front; another settings folder is another program.
void DesktopTest::aSecondProgramOnTheSameSettingsCallsTheFirst() {
    const std::string folder = "c:\\test-" + std::to_string(QCoreApplication::applicationPid());
    gui::QtSingleInstance first(folder);
    int calls = 0;
    QVERIFY(first.becomeTheOne([&] { ++calls; }));
    {
        gui::QtSingleInstance second(folder);
        QVERIFY(!second.becomeTheOne([] {}));
    }
    QTRY_COMPARE(calls, 1);
    gui::QtSingleInstance elsewhere(folder + "\\other");
    QVERIFY(elsewhere.becomeTheOne([] {}));

    // The window comes to the front, restored from the task bar.
    session_->meeting();
    auto& window = session_->start();
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    session_->desktop->program().broughtToFront.emit();
    QTRY_VERIFY(!window.isMinimized());
}

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
