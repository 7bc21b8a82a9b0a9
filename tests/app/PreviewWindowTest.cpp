// The print preview as a clerk works it, on a real X display: navigation and
// the page label, zoom, printing and closing from the keyboard, the first zoom
// on the screen at hand, the window's texts by locale and pages shown while
// the rest are still being generated.

#include "OutputFixtures.h"

#include "app/FailureReport.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/Units.h"
#include "job/JobError.h"
#include "jobrun/Translations.h"
#include "printing/PageView.h"
#include "printing/PreviewWindow.h"
#include "printing/PrintProgressWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSemaphore>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace slipforge::app {
namespace {

using printing::PageView;
using printing::PreviewWindow;
using testing::CountingReport;

// Upper bound for the waits, in milliseconds. They return as soon as their condition holds, so the
// length costs time just when something fails.
constexpr int WaitMs = 30000;

// Counts pages with a report of its own, so the counters of the test's report stay untouched and a
// test can still expect exactly one generation.
int pagesOf(int rows) {
    CountingReport report(rows);
    docframe::PageCollector collector;
    return docframe::generate(report, collector);
}

// Looks up by object name, which stays the same in both languages, unlike the button's text.
// ASSERT cannot be used in a function that returns a value, so a missing action is recorded by
// name and null is returned.
QAction* action(PreviewWindow& window, const char* name) {
    auto* found = window.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The same lookup for child widgets. Labels are the default; the page box has to be asked for as a
// QSpinBox.
template <typename Widget = QLabel>
Widget* part(PreviewWindow& window, const char* name) {
    auto* found = window.findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString pageLabel(PreviewWindow& window) { return part(window, "pageNumber")->text(); }

// Where each toolbar button is, by action.
std::map<QString, QRect> buttonPlaces(PreviewWindow& window) {
    std::map<QString, QRect> places;
    QToolBar* bar = window.findChild<QToolBar*>();
    // Separators and unnamed actions are left out: they would share the empty key and overwrite
    // one another in the map. The places are relative to the toolbar, so moving the window does
    // not change them.
    for (QAction* act : bar->actions())
        if (QWidget* button = bar->widgetForAction(act); button && !act->objectName().isEmpty())
            places[act->objectName()] = button->geometry();
    return places;
}

// Sends one wheel event to the middle of the pages. Positive notches scroll back or, with Ctrl,
// zoom in. Several notches travel as one event with a larger delta: -2 gives an angle of -240.
// sendEvent returns after the event is handled, so page and zoom can be read at once.
void wheel(PreviewWindow& window, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* viewport = window.pageView().viewport();
    const QPointF middle = QRectF(viewport->rect()).center();
    QWheelEvent event(middle, viewport->mapToGlobal(middle), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// Gives each test a fresh report, empty settings and English texts. Tests that switch the language
// rely on the destructor to switch it back, also after a failed ASSERT.
class PreviewWindowTest : public ::testing::Test {
protected:
    PreviewWindowTest() {
        // The preview keeps its zoom and its PDF folder here. Without clearing, a test would start
        // from what an earlier one chose. Windows opened within one test do share the settings.
        QSettings(QStringLiteral("slipforge"), QStringLiteral("slipforge")).clear();
        jobrun::useLanguage(jobrun::Language::English);
    }
    ~PreviewWindowTest() override { jobrun::useLanguage(jobrun::Language::English); }

    // The report's preview, shown, in front and with every page generated.
    static std::unique_ptr<PreviewWindow> open(docframe::Report& report) {
        // Keys go to the focus widget, so the window must be active before a test types, and the
        // total and the last page are known only after generation. The window works on the
        // caller's report, which therefore has to outlive it.
        auto window = std::make_unique<PreviewWindow>(report, QStringLiteral("test job"));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), WaitMs));
        EXPECT_TRUE(window->waitForAllPages(WaitMs));
        return window;
    }

    // Its counters add up over the windows opened on it, so a test that checks them opens one
    // window. The page total below comes from a separate report with the same number of rows.
    CountingReport report_{100};
    const int pages_ = pagesOf(100);
};

// One thing a clerk does to move through the pages.
struct Click {
    // Object name of the toolbar action, as taken by action().
    const char* action;
};
struct Key {
    Qt::Key key;
};
struct Wheel {
    // Negative turns go towards the end of the document, positive ones towards the start.
    int notches;
};
struct Bar {
    QAbstractSlider::SliderAction move;
};
using Step = std::variant<Click, Key, Wheel, Bar>;

// Carries out one step by the type the variant holds. Bar is the one left after the three checks,
// so std::get cannot throw in the last branch.
void perform(PreviewWindow& window, const Step& step) {
    if (const auto* click = std::get_if<Click>(&step)) {
        // Presses the real toolbar button instead of triggering the action, so the button itself
        // and what a click does to the focus are covered too.
        QWidget* button = window.findChild<QToolBar*>()->widgetForAction(action(window, click->action));
        // A failed ASSERT leaves perform() but not the test that called it, which goes on with its
        // next step.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (const auto* key = std::get_if<Key>(&step)) {
        // The focus widget is asked for at the moment of the key, because an earlier step may have
        // moved the focus.
        QTest::keyClick(window.focusWidget(), key->key);
    } else if (const auto* turn = std::get_if<Wheel>(&step)) {
        // Sends single notches, as a wheel does: Wheel{-200} becomes 200 events of one step, not
        // one event with a huge delta.
        for (int notch = 0; notch < std::abs(turn->notches); ++notch) wheel(window, turn->notches > 0 ? 1 : -1);
    } else {
        window.pageView().verticalScrollBar()->triggerAction(std::get<Bar>(step).move);
    }
}

TEST_F(PreviewWindowTest, PageLabelAndButtonsFollowEveryWayOfMoving) {
    // With four pages or more, page 3 is not the last one, so "Next twice" must still find Next
    // and Last enabled.
    ASSERT_GE(pages_, 4);
    const int last = pages_;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int page;
    };
    // The steps start on page 1. "Next twice" goes 1, 2, 3; "Page Down twice, Page Up" goes 2, 3,
    // 2. Moves beyond either end must stay where they are, as Page Up on page 1 does.
    const Case cases[] = {
        {"Next twice", {Click{"nextPage"}, Click{"nextPage"}}, 3},
        {"Last from page 2", {Click{"nextPage"}, Click{"lastPage"}}, last},
        {"Previous after Last", {Click{"lastPage"}, Click{"previousPage"}}, last - 1},
        {"First after Last", {Click{"lastPage"}, Click{"firstPage"}}, 1},
        {"Page Down", {Key{Qt::Key_PageDown}}, 2},
        {"Page Down twice, Page Up", {Key{Qt::Key_PageDown}, Key{Qt::Key_PageDown}, Key{Qt::Key_PageUp}}, 2},
        {"End", {Key{Qt::Key_End}}, last},
        {"Home after End", {Key{Qt::Key_End}, Key{Qt::Key_Home}}, 1},
        {"Page Up on page 1", {Key{Qt::Key_PageUp}}, 1},
        {"Page Down on the last page", {Key{Qt::Key_End}, Key{Qt::Key_PageDown}}, last},
        {"wheel to the end", {Wheel{-200}}, last},
        {"wheel to the end and back", {Wheel{-200}, Wheel{200}}, 1},
        {"scroll bar a screen down", {Bar{QAbstractSlider::SliderPageStepAdd}}, 2},
        {"scroll bar to the end", {Bar{QAbstractSlider::SliderToMaximum}}, last},
        {"scroll bar back to the start",
         {Bar{QAbstractSlider::SliderToMaximum}, Bar{QAbstractSlider::SliderToMinimum}},
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new window per case, so that no page or focus is carried over from the case before.
        auto window = open(report_);
        // At whole-page zoom a screen is a page, whatever the screen's size.
        action(*window, "zoomToFit")->trigger();
        for (const Step& step : test.steps) perform(*window, step);
        EXPECT_EQ(window->currentPage(), test.page);
        EXPECT_EQ(pageLabel(*window), QStringLiteral("Page %1 of %2").arg(test.page).arg(last));
        // On page 1 the two backward buttons are off, on the last page the two forward ones; in
        // between the four are on.
        for (const char* name : {"firstPage", "previousPage"})
            EXPECT_EQ(action(*window, name)->isEnabled(), test.page > 1) << name;
        for (const char* name : {"nextPage", "lastPage"})
            EXPECT_EQ(action(*window, name)->isEnabled(), test.page < last) << name;
    }
}

TEST_F(PreviewWindowTest, WheelScrollingMovesTheLabelPageByPage) {
    auto window = open(report_);
    action(*window, "zoomToFit")->trigger();
    int seen = 1;
    // Stops at the last page or after 200 notches, whichever comes first. A view that does not
    // scroll thus ends the loop and fails the check below instead of hanging the test.
    for (int notch = 0; notch < 200 && seen < pages_; ++notch) {
        wheel(*window, -1);
        const int page = window->currentPage();
        // Several notches may pass within one page, but a step over a page or back is an error.
        // From page 2, for example, the next notch may leave 2 or 3.
        ASSERT_TRUE(page == seen || page == seen + 1) << "jumped from page " << seen << " to " << page;
        seen = page;
        EXPECT_EQ(pageLabel(*window), QStringLiteral("Page %1 of %2").arg(page).arg(pages_));
    }
    EXPECT_EQ(seen, pages_);
}

TEST_F(PreviewWindowTest, ZoomKeysAndCtrlWheelZoomAndTheChoiceIsKeptForNextTime) {
    struct Case {
        const char* what;
        std::function<void(PreviewWindow&)> act;
        double ratio;
    };
    // Makes the action for a case. The key is captured by value because the returned function runs
    // later, when the case's window exists.
    const auto key = [](Qt::Key pressed) {
        return
            [pressed](PreviewWindow& window) { QTest::keyClick(window.focusWidget(), pressed, Qt::ControlModifier); };
    };
    // Zooming out is the inverse of zooming in: 1 / 1.25 = 0.8. The two notches down arrive in one
    // event and must count as two steps, 0.8 * 0.8 = 0.64. The zoom is kept from case to case, and
    // the five ratios multiply to 1, so the last case ends at the zoom the first began with.
    const Case cases[] = {
        {"Ctrl+plus", key(Qt::Key_Plus), 1.25},
        {"Ctrl+equals", key(Qt::Key_Equal), 1.25},
        {"Ctrl+minus", key(Qt::Key_Minus), 0.8},
        {"Ctrl+wheel up", [](PreviewWindow& window) { wheel(window, 1, Qt::ControlModifier); }, 1.25},
        {"Ctrl+wheel down two notches", [](PreviewWindow& window) { wheel(window, -2, Qt::ControlModifier); }, 0.64},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Declared outside the block so that it outlives the first window. That window is gone
        // before the next opens, so the zoom can reach the next one through the settings alone.
        double chosen;
        {
            auto window = open(report_);
            window->pageView().setCurrentPage(2);
            // The opening zoom depends on the screen, so the cases compare the ratio of after to
            // before and not fixed factors.
            const double before = window->pageView().zoomFactor();
            test.act(*window);
            chosen = window->pageView().zoomFactor();
            EXPECT_NEAR(chosen / before, test.ratio, 0.01);
            EXPECT_EQ(window->currentPage(), 2) << "zooming lost the page";
        }
        auto next = open(report_);
        // The new window must be in the mode of a chosen factor, not merely happen to have a
        // similar size from fitting the page to the screen.
        EXPECT_EQ(next->pageView().zoom(), PageView::Zoom::Factor);
        EXPECT_NEAR(next->pageView().zoomFactor(), chosen, 0.001);
    }
}

// A long statement, in both languages: from "Page 1 of ?" while the pages
// come to the last of some hundreds, no button moves and every text fits.
TEST_F(PreviewWindowTest, ButtonsStayPutFromTheFirstPageToTheLastOfALongStatement) {
    CountingReport longStatement(9000);
    for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(locale);
        jobrun::useLanguage(jobrun::languageOfLocale(QString::fromUtf8(locale)));
        // Built here and not by open(), which would wait for the pages: the button places are
        // wanted while the total may still be unknown.
        PreviewWindow window(longStatement, QStringLiteral("test job"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, WaitMs));
        const std::map<QString, QRect> first = buttonPlaces(window);
        // Shows that the map was really filled. Two empty maps would compare equal below and the
        // test would prove nothing.
        ASSERT_TRUE(first.count(QStringLiteral("close")));
        ASSERT_TRUE(window.waitForAllPages(WaitMs));
        ASSERT_GE(window.pageCount(), 300);
        // The pages sit on both sides of a change in digits, 9 to 10 and 99 to 100, where a label
        // that sizes itself by its text would push the buttons aside.
        for (const int page : {1, 9, 10, 99, 100, window.pageCount()}) {
            SCOPED_TRACE(page);
            window.pageView().setCurrentPage(page);
            // Lets a pending layout run first; otherwise the old places would be compared and a
            // later shift missed.
            QCoreApplication::processEvents();
            EXPECT_EQ(buttonPlaces(window), first);
            for (QLabel* label : {part(window, "pageNumber"), part(window, "zoomReadout")})
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << label->text().toStdString();
            QSpinBox* box = part<QSpinBox>(window, "pageBox");
            EXPECT_EQ(box->value(), page);
            // Measured against the line edit inside the box, since the arrows take part of the
            // box's own width.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->findChild<QLineEdit*>()->width());
        }
    }
}

// Ctrl+G puts the keyboard in the page box; the number typed and Enter show
// that page and hand the keyboard back to the pages.
TEST_F(PreviewWindowTest, CtrlGGoesToTheTypedPage) {
    ASSERT_GE(pages_, 4);
    struct Case {
        const char* what;
        QString typed;
        bool enter; // else the clerk clicks on the pages instead
        int page;
    };
    // The window stands on page 2 before typing, so 2 is the expected page where the input is
    // refused or abandoned. In the last case the typed 3 must also vanish from the box, which
    // shows 2 again.
    const Case cases[] = {
        {"a page in the middle", QStringLiteral("3"), true, 3},
        {"the last page", QString::number(pages_), true, pages_},
        {"the first page", QStringLiteral("1"), true, 1},
        {"not a number", QStringLiteral("x"), true, 2},
        {"a page, then a click on the pages", QStringLiteral("3"), false, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto window = open(report_);
        action(*window, "zoomToFit")->trigger();
        window->pageView().setCurrentPage(2);
        // The shortcut has to leave the old number ready to be replaced: typing 3 must give 3, not
        // a number made of the old 2 and the new 3.
        QTest::keyClick(window->focusWidget(), Qt::Key_G, Qt::ControlModifier);
        QSpinBox* box = part<QSpinBox>(*window, "pageBox");
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, test.typed);
        if (test.enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            window->pageView().setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(window->currentPage(), test.page);
        EXPECT_EQ(pageLabel(*window), QStringLiteral("Page %1 of %2").arg(test.page).arg(pages_));
        EXPECT_EQ(box->value(), test.page);
        EXPECT_TRUE(window->pageView().hasFocus());
        // Proves that keys reach the pages again and are not taken by the box. After page 3 this
        // gives page 4; on the last page it stays there.
        QTest::keyClick(window->focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(window->currentPage(), std::min(test.page + 1, pages_));
        EXPECT_EQ(box->value(), window->currentPage());
    }
}

TEST_F(PreviewWindowTest, ZoomReadoutFollowsTheZoom) {
    struct Case {
        const char* what;
        std::function<void(PreviewWindow&)> act;
        const char* shown; // empty: whatever the screen's size makes it
    };
    const auto trigger = [](const char* name) {
        return [name](PreviewWindow& window) { action(window, name)->trigger(); };
    };
    // Starting from 100% makes the results independent of the screen: one step in gives 125%, one
    // step out 80%, two wheel notches down 64%.
    const Case cases[] = {
        {"real size", trigger("zoomTo100"), "100%"},
        {"real size, zoomed in",
         [](PreviewWindow& window) {
             action(window, "zoomTo100")->trigger();
             QTest::keyClick(window.focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
         },
         "125%"},
        {"real size, zoomed out",
         [](PreviewWindow& window) {
             action(window, "zoomTo100")->trigger();
             action(window, "zoomOut")->trigger();
         },
         "80%"},
        {"Ctrl+wheel",
         [](PreviewWindow& window) {
             action(window, "zoomTo100")->trigger();
             wheel(window, -2, Qt::ControlModifier);
         },
         "64%"},
        {"whole page", trigger("zoomToFit"), ""},
        {"page width", trigger("zoomToWidth"), ""},
        {"as opened", [](PreviewWindow&) {}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto window = open(report_);
        test.act(*window);
        // Where the zoom follows the screen, the expected text is worked out from the view's own
        // factor, rounded to a whole percent: 0.876 would read 88%.
        const QString expected = *test.shown ? QString::fromUtf8(test.shown)
                                             : QStringLiteral("%1%").arg(qRound(window->pageView().zoomFactor() * 100));
        EXPECT_EQ(part(*window, "zoomReadout")->text(), expected);
    }
    // A zoom fitted to the window changes when the window does, with no zoom command given. The
    // readout has to follow that as well.
    auto window = open(report_);
    action(*window, "zoomToFit")->trigger();
    window->resize(window->width() / 2, window->height() / 2);
    window->showNormal();
    window->resize(window->width() / 2, window->height() / 2);
    // Without this the resize might still be waiting in the event queue when the readout is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(part(*window, "zoomReadout")->text(),
              QStringLiteral("%1%").arg(qRound(window->pageView().zoomFactor() * 100)));
}

// Printing from the preview knows the total from the start: the bar measures,
// and the title is whole with the program's name the window system adds.
TEST_F(PreviewWindowTest, PrintProgressCountsAgainstTheKnownTotal) {
    struct Case {
        const char* locale;
        int known;
        const char* text;
        int maximum;
    };
    // A known total of 0 means that the total is not known: the text then leaves it out and the
    // maximum stays 0, which a Qt progress bar shows as busy, without a measure.
    const Case cases[] = {
        {"zh_CN.UTF-8", 376, "第 35 页，共 376 页", 376},
        {"en_US.UTF-8", 376, "Page 35 of 376", 376},
        {"zh_CN.UTF-8", 0, "正在打印第 35 页", 0},
        {"en_US.UTF-8", 0, "Printing page 35", 0},
    };
    // The display name belongs to the whole process, so it is remembered here and put back after
    // the cases.
    const QString programName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("函递输出"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        SCOPED_TRACE(test.known);
        jobrun::useLanguage(jobrun::languageOfLocale(QString::fromUtf8(test.locale)));
        // A new owner per case, so that findChild finds this case's dialog. Declared before the
        // progress window, it is destroyed after it.
        QWidget owner;
        printing::PrintProgressWindow progress(&owner, test.known);
        // A total of 0 in the call leaves the known one in force. The later call with 377 replaces
        // it, also where the total was unknown before.
        progress.sending(35, 0);
        auto* dialog = owner.findChild<QProgressDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), QString::fromUtf8(test.text));
        EXPECT_EQ(dialog->maximum(), test.maximum);
        if (test.maximum) {
            EXPECT_EQ(dialog->value(), 35);
        }
        const QString title = dialog->windowTitle() + QStringLiteral(" \u2014 函递输出");
        // The window system adds the program's name to the title, so the dialog must be wider than
        // its own title needs, with 100 pixels to spare.
        EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance(title) + 100) << dialog->width();
        progress.sending(36, 377);
        EXPECT_EQ(dialog->maximum(), 377);
    }
    QGuiApplication::setApplicationDisplayName(programName);
}

// The text of a PDF as each of the three readers sees it.
QStringList readersText(const QString& pdf) {
    using testing::runTool;
    // The order is fixed: pdfText comes first, and the save test looks for the last row in that
    // entry. For mutool, "-o -" sends the text to standard output.
    return {testing::pdfText(pdf),
            runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                               QStringLiteral("-o"), QStringLiteral("-"), pdf}),
            runTool(QStringLiteral("pdf2txt"), {pdf})};
}

// Ctrl+S offers the folder chosen last time and a name from the job, and
// writes the PDF the renderer writes for the same pages, nothing else.
TEST_F(PreviewWindowTest, CtrlSSavesThePdfTheRendererWritesIntoTheFolderChosenLastTime) {
    // Three folders keep the roles apart: the offered folder differs from the chosen one, and the
    // reference PDF cannot show up in the listing of the chosen folder.
    QTemporaryDir lastFolder, chosenFolder, reference;
    QSettings(QStringLiteral("slipforge"), QStringLiteral("slipforge"))
        .setValue(QStringLiteral("preview/pdfFolder"), lastFolder.path());
    const QString saved = chosenFolder.filePath(QStringLiteral("copy.pdf"));
    auto window = open(report_);

    // Names the same file whatever form of its folder's path the dialog keeps.
    const auto isSaved = [&](const QString& path) {
        // The file does not exist until it is saved, and Qt gives an empty canonical path for a
        // missing file. So the folders are compared in canonical form and the names by themselves.
        const QFileInfo file(path), wanted(saved);
        return file.fileName() == wanted.fileName() && file.dir().canonicalPath() == wanted.dir().canonicalPath();
    };
    QString offeredFolder, offeredName;
    // The key press further down does not return until the dialog has closed, so the dialog has to
    // be worked from a timer that runs meanwhile. At 20 ms a tick, the limits are about 6 seconds
    // for it to appear and 10 seconds for the name to hold.
    QTimer poll;
    int triesBeforeShown = 0, triesShown = 0, triesHeld = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = window->findChild<QFileDialog*>(QStringLiteral("savePdfDialog"));
        if (!dialog || !dialog->isVisible()) {
            if (++triesBeforeShown > 300) {
                ADD_FAILURE() << "no save dialog";
                poll.stop();
            }
            return;
        }
        // Read on the first tick that sees the dialog, before the typed name changes what it
        // offers.
        if (offeredFolder.isEmpty()) {
            offeredFolder = dialog->directory().absolutePath();
            offeredName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        }
        if (++triesShown > 500) {
            ADD_FAILURE() << "the save dialog did not keep the chosen name: "
                          << dialog->selectedFiles().value(0).toStdString();
            poll.stop();
            // Closes the dialog, so that the blocked key press returns and the test can end.
            dialog->reject();
            return;
        }
        // The name is typed as a clerk would: choosing a file in another
        // folder would move the dialog, and the folder it is still loading
        // may put its first name back. Accept once the typed name has held.
        if (!isSaved(dialog->selectedFiles().value(0))) {
            // Starts the count again, so the name must hold on five ticks in a row, about 100 ms.
            triesHeld = 0;
            if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                nameEdit->setText(saved);
            }
            return;
        }
        if (++triesHeld < 5) {
            return;
        }
        // Stopped before accepting, so that no further tick meets a dialog that is closing.
        poll.stop();
        // QFileDialog::accept is protected, QDialog's is public. The call is virtual, so the file
        // dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start(20);
    QTest::keyClick(window->focusWidget(), Qt::Key_S, Qt::ControlModifier);
    poll.stop();

    EXPECT_EQ(offeredFolder, QDir(lastFolder.path()).absolutePath());
    EXPECT_EQ(offeredName, QStringLiteral("test job.pdf"));
    EXPECT_EQ(
        QSettings(QStringLiteral("slipforge"), QStringLiteral("slipforge")).value(QStringLiteral("preview/pdfFolder")),
        QDir(chosenFolder.path()).absolutePath());
    EXPECT_EQ(QDir(chosenFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.pdf")})
        << "a temporary file was left";
    EXPECT_EQ(report_.generations, 1) << "the shown pages are saved, not generated again";
    EXPECT_EQ(report_.afterPrints, 0);

    // A second report with the same rows serves as reference; the counters of report_ have been
    // checked by now.
    CountingReport same(100);
    const QString rendered = reference.filePath(QStringLiteral("rendered.pdf"));
    {
        docframe::PdfSink sink(rendered);
        docframe::generate(same, sink);
        sink.finish();
    }
    const QStringList savedText = readersText(saved);
    EXPECT_EQ(savedText, readersText(rendered));
    // Two empty texts would be equal too. The last row shows that the readers found the whole
    // statement.
    EXPECT_TRUE(savedText.front().contains(QStringLiteral("Row 100"))) << savedText.front().toStdString();
    EXPECT_EQ(testing::pdfPageCount(saved), pages_);
}

// A folder that cannot be written: nothing is saved and the clerk is told.
TEST_F(PreviewWindowTest, SavingIntoAMissingFolderLeavesNothingAndThrows) {
    QTemporaryDir folder;
    auto window = open(report_);
    EXPECT_THROW(window->savePdf(folder.filePath(QStringLiteral("gone/copy.pdf"))), std::exception);
    // Hidden files and folders are listed as well, so neither a temporary file nor a newly made
    // "gone" folder would escape.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The print goes to a print service that is not there: it fails while the
// printer is looked up, before any fill-in, and the window stays usable.
TEST_F(PreviewWindowTest, CtrlPPrintsAndEscCloses) {
    QTemporaryDir folder;
    // An absolute path is taken by CUPS as a local socket. This one lies in a new, empty folder,
    // so nothing can answer there.
    cupsSetServer(QFile::encodeName(folder.filePath(QStringLiteral("no-print-server.sock"))).constData());
    auto window = open(report_);
    QTest::keyClick(window->focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(report_.generations, 1);
    EXPECT_EQ(report_.afterPrints, 0);
    EXPECT_TRUE(window->lastPrintError().contains(QStringLiteral("(CUPS)"))) << window->lastPrintError().toStdString();
    // The error message still stands in front of the preview. It has to go before the preview can
    // be active again and receive Escape.
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) box->close();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000)) << "printing left the window in the back";
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Null brings back the default print service for the tests that follow in this process.
    cupsSetServer(nullptr);
}

// 1366x768 shows a whole page too small to read, so the page width is used;
// 1920x1080 shows a readable whole page.
TEST_F(PreviewWindowTest, OpensMaximisedInFrontAtAReadableZoom) {
    auto window = open(report_);
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(window->isMaximized() || window->geometry() == screen) << window->geometry().width();
    EXPECT_TRUE(window->isActiveWindow());
    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));

    const PageView& view = window->pageView();
    EXPECT_EQ(view.zoom(), PageView::Zoom::Readable);
    // The available height is without panels: a 1080 screen usually stays above 1000, a 768 one
    // cannot reach it.
    const PageView::Zoom expected = screen.height() >= 1000 ? PageView::Zoom::WholePage : PageView::Zoom::PageWidth;
    EXPECT_EQ(view.readableZoom(), expected) << screen.width() << "x" << screen.height();
    // Converts the zoom to pixels per millimetre. At 96 dpi and factor 1, nine points are 12
    // pixels high, so a factor of 0.75 just reaches the nine pixels asked for.
    const double pixelsPerMm = view.zoomFactor() * view.logicalDpiX() / 25.4;
    EXPECT_GE(9 * docframe::MmPerPoint * pixelsPerMm, 9.0);
}

TEST_F(PreviewWindowTest, WholePageIsReadableFromNinePixelsForNinePoints) {
    const double ninePointsMm = 9 * docframe::MmPerPoint;
    // The function takes pixels per millimetre. Exactly nine pixels still counts as readable, 8.9
    // does not.
    EXPECT_TRUE(PageView::wholePageIsReadable(9 / ninePointsMm));
    EXPECT_FALSE(PageView::wholePageIsReadable(8.9 / ninePointsMm));
}

TEST_F(PreviewWindowTest, SpeaksTheLanguageOfTheLocale) {
    struct Case {
        const char* locale;
        const char* title;
        const char* next;
        const char* label;
        const char* ok;
        const char* failureStart;
    };
    // Both Chinese locales expect the same texts, and the locale "C" gets English. In the labels,
    // %1 is filled with the page total.
    const Case cases[] = {
        {"zh_CN.UTF-8", "打印预览", "下一页", "第 1 页，共 %1 页", "确定", "文档未能打印或预览"},
        {"zh_TW.UTF-8", "打印预览", "下一页", "第 1 页，共 %1 页", "确定", "文档未能打印或预览"},
        {"en_US.UTF-8", "Print preview", "Next", "Page 1 of %1", "OK", "The document could not be printed"},
        {"C", "Print preview", "Next", "Page 1 of %1", "OK", "The document could not be printed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        jobrun::useLanguage(jobrun::languageOfLocale(QString::fromUtf8(test.locale)));
        auto window = open(report_);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(test.title));
        EXPECT_EQ(action(*window, "nextPage")->text(), QString::fromUtf8(test.next));
        EXPECT_EQ(pageLabel(*window), QString::fromUtf8(test.label).arg(pages_));

        const auto box = makeFailureBox(QStringLiteral("Cannot open file /tmp/a.job."));
        EXPECT_TRUE(box->text().startsWith(QString::fromUtf8(test.failureStart))) << box->text().toStdString();
        EXPECT_EQ(box->informativeText(), QStringLiteral("Cannot open file /tmp/a.job."));
        box->show();
        ASSERT_EQ(box->buttons().size(), 1);
        // Qt may mark the shortcut letter with "&" in a button's text, so the mark is removed
        // before comparing.
        EXPECT_EQ(box->buttons().front()->text().remove(QLatin1Char('&')), QString::fromUtf8(test.ok));
    }
}

// A gate in the middle of page 2: the window opens on page 1 while the rest
// is still being generated, and keeps only pages near the one on screen.
TEST_F(PreviewWindowTest, ShowsTheFirstPageWhileTheRestAreGenerated) {
    // A trial run counts the rows on page 1, so the gate's place follows the layout instead of a
    // fixed number.
    docframe::PageCollector collector;
    CountingReport probe(100);
    docframe::generate(probe, collector);
    int rowsOnPageOne = 0;
    for (const auto& item : collector.pages.front().items) rowsOnPageOne += item.name == QLatin1String("RowText");

    // Starts with no permits, so the generator waits at it until release(). The gate and the
    // counter are declared before the report and the window and thus outlive both.
    QSemaphore gate;
    int rows = 0;
    CountingReport gated(100, [&] {
        // With 30 rows on page 1, for example, the 32nd row would wait: page 1 is complete by then
        // and page 2 is not. The wait has a time limit, so a test that fails early does not block
        // the generator for good.
        if (++rows == rowsOnPageOne + 2) gate.tryAcquire(1, WaitMs);
    });
    PreviewWindow window(gated, QStringLiteral("test job"));
    window.show();
    // Checked straight after show(), without a wait: the first page must be there once the
    // constructor has returned.
    EXPECT_EQ(window.pageCount(), 1);
    EXPECT_FALSE(window.generationFinished());
    EXPECT_EQ(pageLabel(window), QStringLiteral("Page 1 of ?"));
    EXPECT_FALSE(action(window, "nextPage")->isEnabled());
    EXPECT_FALSE(action(window, "print")->isEnabled());
    gate.release();
    ASSERT_TRUE(window.waitForAllPages(WaitMs));
    EXPECT_EQ(pageLabel(window), QStringLiteral("Page 1 of %1").arg(pages_));
    EXPECT_TRUE(action(window, "print")->isEnabled());
    // The remaining pages come from the run that was held at the gate, not from a second one.
    EXPECT_EQ(gated.generations, 1);

    for (int page = 1; page <= pages_; ++page) {
        window.pageView().setCurrentPage(page);
        // repaint() paints at once, while update() would wait for the event loop. The cache is
        // therefore up to date when it is read: with page 5 shown, it may hold 4, 5 and 6.
        window.pageView().viewport()->repaint();
        for (const int kept : window.pageView().cachedPages())
            EXPECT_LE(std::abs(kept - page), 1) << "page " << kept << " kept while page " << page << " is shown";
    }
}

TEST_F(PreviewWindowTest, AGenerationThatFailsClosesTheWindowAndIsReported) {
    // The count lives inside the lambda, which is mutable for that reason. The 60th call throws,
    // in the middle of the report.
    CountingReport failsLater(100, [rows = 0]() mutable {
        if (++rows == 60) throw job::JobError("mdtTemp2: Field 'c_col41' not found");
    });
    // A failure that comes before the window is made is thrown from its
    // constructor, one that comes later from exec(); the caller sees the same.
    try {
        PreviewWindow window(failsLater, QStringLiteral("test job"));
        // Ends exec() if the failure does not close the window. With the window as context, the
        // timer is dropped when the window is destroyed first.
        QTimer::singleShot(WaitMs, &window, [&window] {
            ADD_FAILURE() << "the window stayed open";
            window.reject();
        });
        window.exec();
        FAIL() << "the failure was not reported";
    } catch (const job::JobError& error) {
        EXPECT_STREQ(error.what(), "mdtTemp2: Field 'c_col41' not found");
    }

    CountingReport failsAtOnce(10);
    // Throws before a page exists, so the failure has to come out of the constructor itself.
    failsAtOnce.BeforePrint = [](docframe::Fill&, bool&) {
        throw job::JobError("'2014-1' is not a valid integer value");
    };
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_THROW((PreviewWindow{failsAtOnce, QStringLiteral("test job")}), job::JobError);
}

} // namespace
} // namespace slipforge::app
