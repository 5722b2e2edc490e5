// The window tests that need a window manager (which window has the focus
// after another closed): each run starts an X server of its own on a free
// display, with openbox on it, and the windows run on it through xcb. Only a
// listing of the tests runs without one.
#include "shell/uCorvaneApplication.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DeferredDeletes : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A child process that ends with this one (even when this one is killed).
pid_t Spawn(std::vector<std::string> Args, int KeepFd = -1)
{
    std::vector<char*> argv;
    for (std::string& a : Args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (KeepFd >= 0)
        fcntl(KeepFd, F_SETFD, 0);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t Pid)
{
    if (Pid <= 0)
        return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
}

bool Exited(pid_t Pid)
{
    int status = 0;
    return waitpid(Pid, &status, WNOHANG) == Pid;
}

// An X server and openbox; the display set for this process.
class TDisplay {
public:
    ~TDisplay()
    {
        Stop(m_wm);
        Stop(m_server);
        if (!m_ready.empty())
            unlink(m_ready.c_str());
        if (!m_dir.empty())
            rmdir(m_dir.c_str());
    }

    std::string Start()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return "no pipe";
        // The server picks a free display and writes its number.
        m_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                          "tcp"},
                         fds[1]);
        close(fds[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (number.empty() || number.back() != '\n') {
            pollfd p{fds[0], POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 200) < 0) {
                close(fds[0]);
                return "Xvfb gave no display";
            }
            char c;
            if (p.revents & POLLIN) {
                if (read(fds[0], &c, 1) != 1) {
                    close(fds[0]);
                    return "Xvfb ended (is it installed?)";
                }
                number += c;
            } else if (p.revents & (POLLHUP | POLLERR)) {
                close(fds[0]);
                return "Xvfb ended (is it installed?)";
            }
        }
        close(fds[0]);
        number.pop_back();
        setenv("DISPLAY", (":" + number).c_str(), 1);

        // openbox runs its start-up command once it manages the screen.
        char dir[] = "/tmp/corvane-wm-XXXXXX";
        if (!mkdtemp(dir))
            return "no temporary folder";
        m_dir = dir;
        m_ready = m_dir + "/ready";
        m_wm = Spawn({"openbox", "--sm-disable", "--startup", "touch " + m_ready});
        struct stat st {};
        while (stat(m_ready.c_str(), &st) != 0) {
            if (Exited(m_wm)) {
                m_wm = 0;
                return "openbox ended (is it installed?)";
            }
            if (std::chrono::steady_clock::now() > deadline)
                return "openbox did not start";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

private:
    pid_t m_server = 0;
    pid_t m_wm = 0;
    std::string m_dir;
    std::string m_ready;
};

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    TDisplay display;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        const std::string fault = display.Start();
        if (!fault.empty()) {
            std::fprintf(stderr, "No window manager to test under: %s\n", fault.c_str());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int status = 0;
    {
        TCorvaneApplication app(argc, argv);
        TCorvaneApplication::SetEscapedErrorHandler(
            [](const QString& Error) { ADD_FAILURE() << "an error escaped its handler: " << Error.toStdString(); });
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
        status = RUN_ALL_TESTS();
    }
    return status;
}
