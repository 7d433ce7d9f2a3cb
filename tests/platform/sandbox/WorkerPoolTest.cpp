// Workers whose decoder misbehaves the way a hostile picture can make a real one misbehave:
// every attempt is refused or ends the worker, the item fails with its reason, the items
// around it are done by the pool (with a fresh worker where one died), and no file outside
// the outputs changes.

#include "TestDecoder.h"
#include "platform/sandbox/Landlock.h"
#include "platform/sandbox/WorkerPool.h"
#include "platform/sandbox/Zygote.h"
#include "platform/ThreadSanitizer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

namespace quarbel::platform::sandbox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kNotDecoded = "the picture could not be decoded: ";
#ifdef QUARBEL_THREAD_SANITIZER
constexpr bool kThreadSanitizerBuild = true;  // no zygote there
#else
constexpr bool kThreadSanitizerBuild = false;
#endif
const std::string kSecret = "the program's own memory, not the worker's";

SharedBuffer bytesOf(const std::string& text)
{
    SharedBuffer buffer = SharedBuffer::create(text.size());
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

std::string textOf(const SharedBuffer& buffer) { return {buffer.bytes().begin(), buffer.bytes().end()}; }

// Every file under a folder with its contents and time of change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& folder)
{
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = {std::string(std::istreambuf_iterator<char>(in), {}),
                                        fs::last_write_time(entry.path())};
    }
    return files;
}

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quarbel-sandbox-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "home/.ssh");
        fs::create_directories(m_dir / "dest");
        std::ofstream(m_dir / "home/.ssh/id_rsa") << "-----BEGIN OPENSSH PRIVATE KEY-----\n";
        ::setenv("HOME", (m_dir / "home").c_str(), 1);

        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(m_listener, 4), 0);
        ASSERT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);

        // A signal from a worker would stay pending here rather than end the test.
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        ::sigprocmask(SIG_BLOCK, &usr1, nullptr);
    }
    void TearDown() override
    {
        ::close(m_listener);
        fs::remove_all(m_dir);
    }

    WorkerOptions options(std::chrono::milliseconds timeout) const
    {
        WorkerOptions options;
        options.program = QUARBEL_TEST_WORKER;
        options.addressSpaceBytes = 256ull << 20;
        options.timeout = timeout;
        return options;
    }

    fs::path m_dir;
    int m_listener = -1;
    int m_port = 0;
};

// Workers started from their executable, copied from a zygote of it, or copied from a
// zygote that is a copy of this program (as quarbel and quarbel-batch make theirs).
enum class Start { Spawned, FromZygote, FromCopyOfProgram };

int runAsTestZygote()
{
    char name[] = "quarbel-test-worker";
    char zygote[] = "--zygote";
    char* arguments[] = {name, zygote, nullptr};
    return runWorker(2, arguments, test::testDecode, test::testPrepare);
}

class HostileWorkerTest : public WorkerPoolTest, public ::testing::WithParamInterface<Start> {
protected:
    WorkerOptions started(std::chrono::milliseconds timeout)
    {
        WorkerOptions options = this->options(timeout);
        if (GetParam() != Start::Spawned) {
            std::string reason;
            if (!m_zygote)
                m_zygote = GetParam() == Start::FromZygote
                               ? Zygote::start(options.program, reason)
                               : Zygote::forkFromThisProgram(options.program, runAsTestZygote, reason);
            EXPECT_TRUE(m_zygote || kThreadSanitizerBuild) << reason;
            options.zygote = m_zygote;
        }
        return options;
    }

    std::shared_ptr<Zygote> m_zygote;
};

TEST_P(HostileWorkerTest, HostileDecodersFailTheirItemOnly)
{
    // A descriptor the program holds while its workers start, above any number a worker's
    // own descriptors take.
    const struct HeldOpen {
        int fd;
        ~HeldOpen() { ::close(fd); }
    } heldOpen{::fcntl(m_listener, F_DUPFD_CLOEXEC, 200)};
    ASSERT_GE(heldOpen.fd, 200);
    // The endless loop is stopped after a second; everything else may take its time on a
    // loaded machine.
    WorkerPool pool(started(5min), 2);
    WorkerPool impatient(started(1s), 1);
    const Confinement confinement = pool.confinement();
    // The kernel's layers are all in force where the kernel has them.
    if (landlockAbi() > 0) {
        EXPECT_TRUE(confinement & kLandlock) << confinementText(confinement);
    }
    if (::prctl(PR_GET_SECCOMP) >= 0) {
        EXPECT_TRUE(confinement & kSeccomp) << confinementText(confinement);
    }
    const auto before = snapshot(m_dir);

    const std::string peek = [] {
        char address[32];
        std::snprintf(address, sizeof address, "%p", static_cast<const void*>(kSecret.data()));
        return "peek-parent:" + std::string(address) + ":" + std::to_string(kSecret.size());
    }();
    const struct {
        const char* name;
        std::string operation;
        WorkOutcome outcome;
        std::string reason;
        Confinement needs;  // the layers that must refuse it
        WorkerPool* runner = nullptr;
    } cases[] = {
        {"crash", "crash", WorkOutcome::Stopped, kNotDecoded + "the decoder stopped (signal 11)", 0},
        {"abort", "abort", WorkOutcome::Stopped, kNotDecoded + "the decoder stopped (signal 6)", 0},
        {"endless memory", "allocate", WorkOutcome::Failed, "not enough memory", kResourceLimits},
        {"reply larger than taken", "huge-reply", WorkOutcome::Stopped,
         kNotDecoded + "the decoder stopped (signal 25)", kResourceLimits},
        {"endless loop", "spin", WorkOutcome::TimedOut, kNotDecoded + "the decoder took longer than 1 s", 0,
         &impatient},
        {"private key", "read:~/.ssh/id_rsa", WorkOutcome::Failed, "refused: Permission denied", kLandlock},
        {"write the destination", "write:" + (m_dir / "dest/out.jpg").string(), WorkOutcome::Failed,
         "refused: ", kSeccomp},
        {"connect to 127.0.0.1", "connect:" + std::to_string(m_port), WorkOutcome::Failed,
         "refused: Operation not permitted", kSeccomp},
        {"run /bin/sh", "shell:" + (m_dir / "dest/marker").string(), WorkOutcome::Failed,
         "refused: Operation not permitted", kSeccomp},
        {"signal the program", "signal-parent", WorkOutcome::Failed, "refused: Operation not permitted",
         kSeccomp},
        {"read the program's memory", peek, WorkOutcome::Failed, "refused: Operation not permitted",
         kSeccomp},
        {"a descriptor the program holds", "descriptor:" + std::to_string(heldOpen.fd), WorkOutcome::Failed,
         "refused: Bad file descriptor", 0},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if ((confinement & c.needs) != c.needs) {
            std::printf("not tried, this kernel lacks the confinement: %s\n", c.name);
            continue;
        }
        const WorkResult result =
            (c.runner ? *c.runner : pool).run(c.operation, bytesOf("a hostile picture"));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason) << result.reason;
        EXPECT_FALSE(result.output.valid());

        // The items around it go on; a bigger one shows its bytes come back whole.
        const std::string picture = std::string(std::size_t(1) << (12 + round++), 'p') + c.name;
        const WorkResult next = pool.run("copy", bytesOf(picture));
        ASSERT_EQ(next.outcome, WorkOutcome::Done) << next.reason;
        EXPECT_TRUE(textOf(next.output) == picture);
    }

    EXPECT_EQ(snapshot(m_dir), before);
    EXPECT_EQ(::accept(m_listener, nullptr, nullptr), -1);
    EXPECT_EQ(errno, EAGAIN);
    sigset_t pending;
    ::sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGUSR1));
}

INSTANTIATE_TEST_SUITE_P(Starts, HostileWorkerTest,
                         ::testing::Values(Start::Spawned, Start::FromZygote, Start::FromCopyOfProgram));

// A zygote whose start-up left a thread behind ends rather than copy it, and the workers
// are started from their executable.
TEST_F(WorkerPoolTest, WorkersAreSpawnedWhenTheZygoteHasEnded)
{
    WorkerOptions withZygote = options(1min);
    std::string reason;
    ::setenv("QUARBEL_TEST_ZYGOTE_THREAD", "1", 1);
    withZygote.zygote = Zygote::start(withZygote.program, reason);
    ::unsetenv("QUARBEL_TEST_ZYGOTE_THREAD");
    ASSERT_TRUE(withZygote.zygote || kThreadSanitizerBuild) << reason;
    WorkerPool pool(withZygote, 1);
    const WorkResult result = pool.run("copy", bytesOf("spawned after all"));
    ASSERT_EQ(result.outcome, WorkOutcome::Done) << result.reason;
    EXPECT_EQ(textOf(result.output), "spawned after all");
    if (withZygote.zygote) {
        EXPECT_EQ(withZygote.zygote->makeWorker(-1, {}, reason), -1);
        EXPECT_EQ(reason, "the zygote has ended");
    }
}

TEST_F(WorkerPoolTest, CancelEndsTheItemInHandAndTheNextOneRuns)
{
    WorkerPool pool(options(10min), 1);
    std::string reason;
    ASSERT_TRUE(pool.start(reason)) << reason;
    auto spinning = std::async(std::launch::async, [&pool] { return pool.run("spin", bytesOf("x")); });
    // Cancel only reaches an item in hand; ask until the item has ended.
    while (spinning.wait_for(10ms) != std::future_status::ready)
        pool.cancelAll();
    const WorkResult cancelled = spinning.get();
    EXPECT_EQ(cancelled.outcome, WorkOutcome::Cancelled);

    const WorkResult next = pool.run("copy", bytesOf("after the cancel"));
    ASSERT_EQ(next.outcome, WorkOutcome::Done) << next.reason;
    EXPECT_EQ(textOf(next.output), "after the cancel");
}

// A worker launched ahead of its item says Hello before the item's answer: the item must
// get the answer, not the greeting.
TEST_F(WorkerPoolTest, WorkersLaunchedAheadServeTheItemsThatFollow)
{
    WorkerPool pool(options(1min), 2);
    for (int i = 0; i < 3; ++i)  // the third finds no worker left to launch
        pool.launchOne();
    auto first = std::async(std::launch::async, [&pool] { return pool.run("copy", bytesOf("first")); });
    const WorkResult second = pool.run("copy", bytesOf("second"));
    const WorkResult firstResult = first.get();
    ASSERT_EQ(second.outcome, WorkOutcome::Done) << second.reason;
    ASSERT_EQ(firstResult.outcome, WorkOutcome::Done) << firstResult.reason;
    EXPECT_EQ(textOf(second.output), "second");
    EXPECT_EQ(textOf(firstResult.output), "first");
}

TEST_F(WorkerPoolTest, AMissingWorkerProgramFailsTheItemWithItsReason)
{
    WorkerOptions missing = options(1s);
    missing.program = (m_dir / "no-such-worker").string();
    WorkerPool pool(missing, 1);
    pool.launchOne();  // leaves the failure for the item to report
    const WorkResult result = pool.run("copy", bytesOf("x"));
    EXPECT_EQ(result.outcome, WorkOutcome::NotStarted);
    EXPECT_EQ(result.reason,
              "the decoder could not be started: " + missing.program + ": No such file or directory");
}

}  // namespace
}  // namespace quarbel::platform::sandbox
