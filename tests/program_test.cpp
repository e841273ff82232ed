// Runs the built program as a user does, and checks the exact bytes on its
// standard output and standard error, and its exit status.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cases.hpp"

namespace
{

using namespace std::string_literals;

const std::string prompt = "Enter a your email: ";

enum class Stdin { Pipe, Directory, Closed };
enum class Stdout { Pipe, Full, Closed };

struct Launch {
	Stdin in = Stdin::Pipe;
	Stdout out = Stdout::Pipe;
	rlim_t addressSpace = RLIM_INFINITY;
	bool ignoreSigpipe = false;
	std::vector<std::string> args;
	std::vector<std::string> env;
};

struct Outcome {
	std::string out;
	std::string err;
	int status; // the exit status, or 128 + the signal that ended the run
};

struct Child {
	pid_t pid;
	int in = -1;  // write end of its standard input
	int out = -1; // read end of its standard output
	int err = -1; // read end of its standard error
};

// Starts the program with the given standard streams, limits, arguments
// and environment.
Child start(const Launch &launch)
{
	int in[2], out[2], err[2];
	if (pipe(in) || pipe(out) || pipe(err))
		ADD_FAILURE() << "pipe: " << std::strerror(errno);

	std::vector<std::string> words = {EMAIL_SUFFIX_PATH};
	words.insert(words.end(), launch.args.begin(), launch.args.end());
	std::vector<char *> argv, envp;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);
	std::vector<std::string> env = launch.env;
	for (auto &e : env)
		envp.push_back(e.data());
	envp.push_back(nullptr);

	pid_t pid = fork();
	if (pid == 0) {
		// Only async-signal-safe calls from here to exec.
		signal(SIGPIPE, launch.ignoreSigpipe ? SIG_IGN : SIG_DFL);
		dup2(in[0], 0);
		dup2(out[1], 1);
		dup2(err[1], 2);
		for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
			close(fd);
		if (launch.in == Stdin::Directory) {
			int dir = open("/", O_RDONLY);
			dup2(dir, 0);
			close(dir);
		} else if (launch.in == Stdin::Closed) {
			close(0);
		}
		if (launch.out == Stdout::Full) {
			int full = open("/dev/full", O_WRONLY);
			dup2(full, 1);
			close(full);
		} else if (launch.out == Stdout::Closed) {
			close(1);
		}
		struct rlimit limit = {launch.addressSpace,
		                       launch.addressSpace};
		setrlimit(RLIMIT_AS, &limit);
		execve(argv[0], argv.data(), envp.data());
		_exit(127);
	}
	close(in[0]);
	close(out[1]);
	close(err[1]);
	return {pid, in[1], out[0], err[0]};
}

// Feeds the child its input while collecting its output, so that neither
// side can block the other, and waits for it to end.
Outcome finish(Child &child, const std::string &input)
{
	Outcome outcome;
	std::size_t written = 0;
	if (child.in >= 0 && input.empty()) {
		close(child.in);
		child.in = -1;
	}
	while (child.in >= 0 || child.out >= 0 || child.err >= 0) {
		pollfd fds[] = {{child.in, POLLOUT, 0},
		                {child.out, POLLIN, 0},
		                {child.err, POLLIN, 0}};
		if (poll(fds, 3, 30000) <= 0) {
			ADD_FAILURE() << "the program hung";
			kill(child.pid, SIGKILL);
			break;
		}
		if (fds[0].revents) {
			ssize_t n = write(child.in, input.data() + written,
			                  input.size() - written);
			if (n > 0)
				written += static_cast<std::size_t>(n);
			// A program that has stopped reading is not an error.
			if (n < 0 || written == input.size()) {
				close(child.in);
				child.in = -1;
			}
		}
		std::string *sinks[] = {&outcome.out, &outcome.err};
		int *fdsOf[] = {&child.out, &child.err};
		for (int i = 0; i < 2; i++) {
			if (!fds[i + 1].revents)
				continue;
			char buffer[65536];
			ssize_t n = read(*fdsOf[i], buffer, sizeof buffer);
			if (n > 0) {
				sinks[i]->append(buffer,
				                 static_cast<std::size_t>(n));
			} else {
				close(*fdsOf[i]);
				*fdsOf[i] = -1;
			}
		}
	}
	int status = 0;
	waitpid(child.pid, &status, 0);
	outcome.status =
	    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return outcome;
}

Outcome run(const std::string &input, const Launch &launch = {})
{
	Child child = start(launch);
	return finish(child, input);
}

class ProgramTest : public testing::Test
{
      protected:
	// A child that stops reading must not end the test process.
	void SetUp() override
	{
		signal(SIGPIPE, SIG_IGN);
	}
};

struct DialogueCase {
	const char *name;
	std::string input;
	std::string answer; // what follows the prompt on standard output
};

std::ostream &operator<<(std::ostream &os, const DialogueCase &c)
{
	const std::size_t shown = 40;
	if (c.input.size() <= shown)
		return os << printable(c.input);
	return os << printable(c.input.substr(0, shown)) << "... ("
	          << c.input.size() << " bytes)";
}

const std::string mebibyteWord =
    "x" + std::string(1 << 20, 'y') + "@" + std::string(1 << 20, 'z');

const DialogueCase dialogueCases[] = {
    {"Address", "ab@cd\n", "@cd\n"},
    {"LeadingBlanksAndSecondWord", "  ab@cd ef\n", "@cd\n"},
    {"NoAt", "abc\n", "\n"},
    {"NoInput", "", "\n"},
    {"WhiteSpaceOnly", "\t\n", "\n"},
    {"NoFinalLineFeed", "a@b@c", "@b@c\n"},
    {"AtAlone", "@\n", "@\n"},
    {"CarriageReturnEndsWord", "ab@cd\r\n", "@cd\n"},
    {"VerticalTabEndsWord", "\v\va@b\vc\n", "@b\n"},
    {"FormFeedEndsWord", "\f\fa@b\fc\n", "@b\n"},
    {"TabEndsWord", "\ta@b\tc\n", "@b\n"},
    {"OtherControlAndHighBytesAreWordBytes",
     "a@\xa0\x85\x1c\x1d\x1e\x1f\x01\x7f\xff\n",
     "@\xa0\x85\x1c\x1d\x1e\x1f\x01\x7f\xff\n"},
    {"ZeroBytesCarried", "a\0b@c\0d\n"s, "@c\0d\n"s},
    {"Utf8Carried", "j\xc3\xb6rg@\xc3\xa9t\xc3\xa9.fr\n",
     "@\xc3\xa9t\xc3\xa9.fr\n"},
    {"WordLongerThanAnyBuffer", mebibyteWord + " rest\n",
     mebibyteWord.substr(mebibyteWord.find('@')) + "\n"},
};

class Dialogue : public ProgramTest,
                 public testing::WithParamInterface<DialogueCase>
{
};

TEST_P(Dialogue, PrintsTailFromFirstAt)
{
	const DialogueCase &c = GetParam();
	// Arguments and a locale with other white space change nothing: the
	// word still ends only at POSIX white space.
	Launch argumentsAndLocale;
	argumentsAndLocale.args = {"--help", "-x", "extra"};
	argumentsAndLocale.env = {"LC_ALL=C.UTF-8", "LANG=C.UTF-8",
	                          "POSIXLY_CORRECT=1"};
	for (const Launch &launch : {Launch{}, argumentsAndLocale}) {
		SCOPED_TRACE(launch.args.empty()
		                 ? "no arguments, no environment"
		                 : "arguments and a UTF-8 locale");
		Outcome outcome = run(c.input, launch);
		EXPECT_EQ(printable(outcome.out), printable(prompt + c.answer));
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(dialogueCases),
                         CaseName());

// A program at the other end of a pipe must see the prompt before it
// writes anything.
TEST_F(ProgramTest, PromptIsReadableBeforeInput)
{
	Child child = start({});
	std::string seen;
	while (seen.size() < prompt.size()) {
		pollfd ready = {child.out, POLLIN, 0};
		if (poll(&ready, 1, 10000) <= 0)
			break;
		char buffer[64];
		ssize_t n = read(child.out, buffer, sizeof buffer);
		if (n <= 0)
			break;
		seen.append(buffer, static_cast<std::size_t>(n));
	}
	EXPECT_EQ(printable(seen), printable(prompt));

	Outcome outcome = finish(child, "ab@cd\n");
	EXPECT_EQ(outcome.out, "@cd\n");
	EXPECT_EQ(outcome.status, 0);
}

TEST_F(ProgramTest, UnreadableStdinIsAnEmptyWord)
{
	for (Stdin in : {Stdin::Directory, Stdin::Closed}) {
		SCOPED_TRACE(in == Stdin::Directory ? "a directory" : "closed");
		Launch launch;
		launch.in = in;
		Outcome outcome = run("", launch);
		EXPECT_EQ(outcome.out, prompt + "\n");
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
	}
}

struct WriteFailureCase {
	const char *name;
	Stdout out;
	std::string message;
};

std::ostream &operator<<(std::ostream &os, const WriteFailureCase &c)
{
	return os << c.name;
}

const WriteFailureCase writeFailureCases[] = {
    {"FullDevice", Stdout::Full,
     "email-suffix: write error: No space left on device\n"},
    {"ClosedStdout", Stdout::Closed,
     "email-suffix: write error: Bad file descriptor\n"},
};

class WriteFailure : public ProgramTest,
                     public testing::WithParamInterface<WriteFailureCase>
{
};

TEST_P(WriteFailure, IsReportedWithStatusOne)
{
	Launch launch;
	launch.out = GetParam().out;
	Outcome outcome = run("ab@cd\n", launch);
	EXPECT_EQ(outcome.err, GetParam().message);
	EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure,
                         testing::ValuesIn(writeFailureCases), CaseName());

// The prompt gets through and the reader goes away before the result is
// written. With SIGPIPE ignored, as some shells and services leave it, the
// write fails with EPIPE instead of killing the program.
TEST_F(ProgramTest, FailedWriteOfResultIsReported)
{
	Launch launch;
	launch.ignoreSigpipe = true;
	Child child = start(launch);
	char buffer[64];
	ASSERT_EQ(read(child.out, buffer, prompt.size()),
	          static_cast<ssize_t>(prompt.size()));
	close(child.out);
	child.out = -1;
	Outcome outcome = finish(child, "ab@cd\n");
	EXPECT_EQ(outcome.err, "email-suffix: write error: Broken pipe\n");
	EXPECT_EQ(outcome.status, 1);
}

TEST_F(ProgramTest, RunningOutOfMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
	GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
#endif
#endif
	Launch launch;
	launch.addressSpace = 64 << 20;
	Outcome outcome = run(std::string(128 << 20, 'a') + "@b\n", launch);
	EXPECT_EQ(printable(outcome.out), printable(prompt));
	EXPECT_EQ(outcome.err, "email-suffix: out of memory\n");
	EXPECT_EQ(outcome.status, 1);
}

} // namespace
