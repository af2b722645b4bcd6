// Whether a window manager runs, as the window asks before it waits for one
// to maximize it: the root window's _NET_SUPPORTING_WM_CHECK names a window
// that names itself. A window manager that ended, killed or crashed, leaves
// the property behind on a server that keeps running, naming a window that
// is gone; taken for a running one, it made every GO wait 0.4 s in vain.
// And whether it says it maximizes windows, which GO then waits for longer.

#include "window/qt/x11/x11windowmanager.h"
#include "window/qt/x11/xcbreply.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <string_view>
#include <vector>

using Velmora::XcbOwned;

namespace {

// A connection of the test's own, which sets and clears the property.
class RootProperty {
public:
    RootProperty()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        constexpr std::string_view name = "_NET_SUPPORTING_WM_CHECK";
        const XcbOwned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        check_ = atom != nullptr ? atom->atom : xcb_atom_t{ XCB_ATOM_NONE };
    }
    RootProperty(const RootProperty&) = delete;
    RootProperty& operator=(const RootProperty&) = delete;
    RootProperty(RootProperty&&) = delete;
    RootProperty& operator=(RootProperty&&) = delete;
    ~RootProperty()
    {
        Clear();
        xcb_disconnect(connection_);
    }

    [[nodiscard]] bool IsValid() const { return check_ != XCB_ATOM_NONE; }

    // A window of this connection's, with the property naming `names`.
    xcb_window_t NewWindow()
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }
    void Name(xcb_window_t on, xcb_window_t names)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, on, check_, XCB_ATOM_WINDOW, 32, 1, &names);
    }
    void NameOnRoot(xcb_window_t names) { Name(root_, names); }
    void Destroy(xcb_window_t window) { xcb_destroy_window(connection_, window); }
    // The root's _NET_SUPPORTED, listing the atoms named.
    void Support(const QStringList& names)
    {
        std::vector<xcb_atom_t> atoms;
        for (const QString& name : names) {
            atoms.push_back(Atom(name.toStdString()));
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    void Clear()
    {
        xcb_delete_property(connection_, root_, check_);
        xcb_delete_property(connection_, root_, Atom("_NET_SUPPORTED"));
    }
    void Sync() { const XcbOwned<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    xcb_atom_t Atom(std::string_view name)
    {
        const XcbOwned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        return atom != nullptr ? atom->atom : xcb_atom_t{ XCB_ATOM_NONE };
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t check_ = XCB_ATOM_NONE;
};

} // namespace

class X11WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnlyWhereTheCheckWindowNamesItself_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("runs");
        QTest::newRow("no property") << "none" << false;
        QTest::newRow("a window that names itself") << "itself" << true;
        QTest::newRow("a window that is gone") << "gone" << false;
        QTest::newRow("a window that names none") << "unnamed" << false;
        QTest::newRow("a window that names another") << "another" << false;
    }

    void runsOnlyWhereTheCheckWindowNamesItself()
    {
        QFETCH(QString, check);
        QFETCH(bool, runs);
        RootProperty property;
        QVERIFY(property.IsValid());
        if (check != "none") {
            const xcb_window_t window = property.NewWindow();
            if (check == "itself" || check == "gone") {
                property.Name(window, window);
            } else if (check == "another") {
                property.Name(window, property.NewWindow());
            }
            property.NameOnRoot(window);
            if (check == "gone") {
                property.Destroy(window);
            }
        }
        property.Sync();
        QCOMPARE(Velmora::WindowManagerRuns(), runs);
    }

    // A window manager that says it maximizes windows is waited for longer
    // at GO; it must say so for both directions.
    void maximizesWhereTheRootListsBothMaximizedStates_data()
    {
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<bool>("maximizes");
        const QString vertical = QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT");
        const QString horizontal = QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ");
        const QString state = QStringLiteral("_NET_WM_STATE");
        QTest::newRow("no list") << QStringList{} << false;
        QTest::newRow("both, among others") << QStringList{ state, vertical, QStringLiteral("_NET_ACTIVE_WINDOW"), horizontal }
                                            << true;
        QTest::newRow("only vertical") << QStringList{ state, vertical } << false;
        QTest::newRow("only horizontal") << QStringList{ horizontal } << false;
        QTest::newRow("full screen only") << QStringList{ state, QStringLiteral("_NET_WM_STATE_FULLSCREEN") } << false;
    }

    void maximizesWhereTheRootListsBothMaximizedStates()
    {
        QFETCH(QStringList, supported);
        QFETCH(bool, maximizes);
        RootProperty property;
        QVERIFY(property.IsValid());
        if (!supported.isEmpty()) {
            property.Support(supported);
        }
        property.Sync();
        QCOMPARE(Velmora::WindowManagerMaximizes(), maximizes);
    }

    // A real window manager, killed where it stands: the server keeps its
    // property.
    void aKilledWindowManagerNoLongerRuns()
    {
        QProcess openbox;
        openbox.start(QStringLiteral("openbox"), {});
        QVERIFY(openbox.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Velmora::WindowManagerRuns(), 10000);
        QVERIFY(Velmora::WindowManagerMaximizes());
        ::kill(static_cast<pid_t>(openbox.processId()), SIGKILL);
        QVERIFY(openbox.waitForFinished());
        QTRY_VERIFY(!Velmora::WindowManagerRuns());
    }
};

QTEST_MAIN(X11WindowManagerTest)
#include "x11_window_manager_test.moc"
