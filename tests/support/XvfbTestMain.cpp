// Test entry for suites that drive real windows: starts a private X server
// (Xvfb, on a display number it picks itself) of the size SLIPFORGE_TEST_SCREEN
// asks for (WIDTHxHEIGHT, default 1366x768), runs the tests on Qt's xcb
// platform against it and stops it by its process id. Settings go to a
// private folder. The session bus is one that does not exist: on X, Qt's
// accessibility asks the session bus for a screen reader, and with no bus
// named libdbus forks dbus-launch to start one, which (besides leaving the
// test) deadlocks the forked child under AddressSanitizer when another
// thread holds the allocator's lock at the fork. Exits 77 (skipped) when Xvfb
// is not installed.
#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SkipStatus = 77;
constexpr int StartTimeoutMs = 20000;

struct XServer {
    pid_t pid = -1;
    QByteArray display;
};

bool xvfbInstalled() {
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray& folder : path.split(':'))
        if (!folder.isEmpty() && access((folder + "/Xvfb").constData(), X_OK) == 0) return true;
    return false;
}

// Xvfb writes the display number it took to -displayfd once it accepts clients.
XServer startXvfb(const QByteArray& screen) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // A test run that dies must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const QByteArray fd = QByteArray::number(ready[1]);
        const QByteArray geometry = screen + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", geometry.constData(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    XServer server{pid, {}};
    // The number and its line end come in two writes; the server dies if the
    // second finds the pipe closed.
    QByteArray number;
    pollfd wait{ready[0], POLLIN, 0};
    while (pid > 0 && !number.endsWith('\n') && number.size() < 16 && poll(&wait, 1, StartTimeoutMs) == 1) {
        char byte;
        if (read(ready[0], &byte, 1) != 1) break;
        number += byte;
    }
    if (number.endsWith('\n')) server.display = ":" + number.trimmed();
    close(ready[0]);
    return server;
}

void stopXvfb(const XServer& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    for (int waited = 0; waited < 100; ++waited) {
        if (waitpid(server.pid, nullptr, WNOHANG) == server.pid) return;
        usleep(50000);
    }
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!xvfbInstalled()) {
        std::puts("Xvfb is not installed (run scripts/setup.sh); skipping");
        return SkipStatus;
    }
    QByteArray screen = qgetenv("SLIPFORGE_TEST_SCREEN");
    if (screen.isEmpty()) screen = "1366x768";
    const XServer server = startXvfb(screen);
    if (server.display.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start within %d ms\n", StartTimeoutMs);
        stopXvfb(server);
        return 1;
    }
    int status;
    {
        QTemporaryDir home;
        qputenv("DISPLAY", server.display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + home.filePath(QStringLiteral("no-session-bus")).toLocal8Bit());
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    stopXvfb(server);
    return status;
}
