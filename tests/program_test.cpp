// Runs the built program as a user does, and checks the exact bytes on its
// standard output and standard error, and its exit status.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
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

// The child's standard output: a pipe that the test reads, /dev/full, none
// at all, or the same file as its standard input, as at a terminal.
enum class Stdout { Pipe, Full, Closed, Stdin };

// The child's standard input: the pipe that finish() feeds, nothing at all,
// or any other descriptor of the test's, handed over as it is.
constexpr int fedPipe = -1;
constexpr int closedStdin = -2;

struct Launch {
	int in = fedPipe;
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

// The emulator, and its arguments, that run a program built for another
// machine, by name, as CMake runs the tests themselves; none for a native
// build.
const std::vector<std::string> emulator = {
#ifdef EMAIL_SUFFIX_EMULATOR
    EMAIL_SUFFIX_EMULATOR
#endif
};

// The variables of the tests' own environment that set the emulator up,
// whatever environment the program is given: wine's own, such as its
// prefix, and TMPDIR, where wine's server keeps its socket.
const char *const emulatorVariables[] = {"WINE", "TMPDIR="};

// A Windows program has no SIGPIPE, and reads a Windows console, where a
// terminal is not one.
#ifdef EMAIL_SUFFIX_WINDOWS
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// Each run of these tests names the program that it runs, so that a record
// of the tests' output, such as CTest's JUnit file, shows what was tested.
class ProgramUnderTest : public testing::Environment
{
	void SetUp() override
	{
		std::cout << "program under test: " << EMAIL_SUFFIX_PATH
		          << std::endl;
	}
};
[[maybe_unused]] const testing::Environment *const programUnderTest =
    testing::AddGlobalTestEnvironment(new ProgramUnderTest);

// How long a test waits for the program to do its next thing, and for a
// whole run: far longer than any run takes, so that a program that hangs
// or loops fails in seconds.
// An emulated program runs many times slower, and more so on a busy
// machine, so it is given longer, within CTest's timeout.
const int patienceMs = emulator.empty() ? 5000 : 30000;
const std::chrono::seconds runLimit{emulator.empty() ? 30 : 100};

// Starts the program with the given standard streams, limits, arguments
// and environment.
Child start(const Launch &launch)
{
	int in[2], out[2], err[2];
	if (pipe(in) || pipe(out) || pipe(err))
		ADD_FAILURE() << "pipe: " << std::strerror(errno);

	std::vector<std::string> words = {EMAIL_SUFFIX_PATH};
	words.insert(words.begin(), emulator.begin(), emulator.end());
	words.insert(words.end(), launch.args.begin(), launch.args.end());
	std::vector<char *> argv, envp;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);
	std::vector<std::string> env = launch.env;
	for (char **variable = environ; !emulator.empty() && *variable;
	     variable++)
		for (const char *prefix : emulatorVariables)
			if (std::strncmp(*variable, prefix,
			                 std::strlen(prefix)) == 0)
				env.push_back(*variable);
	for (auto &e : env)
		envp.push_back(e.data());
	envp.push_back(nullptr);

	pid_t pid = fork();
	if (pid == 0) {
		// From here to exec, only calls that are safe in the child of
		// a single-threaded parent: async-signal-safe ones, and
		// setrlimit.
		signal(SIGPIPE, launch.ignoreSigpipe ? SIG_IGN : SIG_DFL);
		dup2(launch.in >= 0 ? launch.in : in[0], 0);
		dup2(out[1], 1);
		dup2(err[1], 2);
		for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
			close(fd);
		if (launch.in == closedStdin)
			close(0);
		if (launch.out == Stdout::Full) {
			int full = open("/dev/full", O_WRONLY);
			dup2(full, 1);
			close(full);
		} else if (launch.out == Stdout::Closed) {
			close(1);
		} else if (launch.out == Stdout::Stdin) {
			dup2(0, 1);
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
	if (launch.in != fedPipe) {
		close(in[1]);
		in[1] = -1;
	}
	return {pid, in[1], out[0], err[0]};
}

// Reads from the child's standard output, or from the descriptor given,
// until it holds at least the given number of bytes, it ends, or the
// program keeps it waiting longer than the patience given.
std::string readOutput(int from, std::size_t size, int patience = patienceMs)
{
	std::string seen;
	while (seen.size() < size) {
		pollfd ready = {from, POLLIN, 0};
		if (poll(&ready, 1, patience) <= 0)
			break;
		char buffer[64];
		ssize_t n = read(from, buffer, sizeof buffer);
		if (n <= 0)
			break;
		seen.append(buffer, static_cast<std::size_t>(n));
	}
	return seen;
}

// Under wine, the lines that wine writes itself on the program's standard
// error, a class and a channel first, as "0024:err:virtual:...", are not
// the program's: they go to the test's own output, where a launch that wine
// failed says why.
void setWineLinesApart(std::string &err)
{
	static const std::regex wineLine(
	    "([0-9a-f]{4}:)?(err|fixme|warn|trace):[^ :]+:.*\n?");
	std::string program;
	for (std::size_t start = 0, end; start < err.size(); start = end) {
		end = err.find('\n', start);
		end = end == std::string::npos ? err.size() : end + 1;
		const std::string line = err.substr(start, end - start);
		if (std::regex_match(line, wineLine))
			std::cout << "wine wrote: " << line
			          << (line.back() == '\n' ? "" : "\n");
		else
			program += line;
	}
	err = program;
}

// Feeds the child its input as the pipe takes it, while collecting its
// output, so that neither side can block the other, and waits for it to
// end. A program that keeps the test waiting, runs too long or writes far
// more than a run can is killed.
Outcome finish(Child &child, const std::string &input)
{
	Outcome outcome;
	const auto deadline = std::chrono::steady_clock::now() + runLimit;
	// A run writes little more than its input on standard output, and a
	// line on standard error; far more is a program that repeats itself.
	const std::size_t most[] = {input.size() + (1 << 20), 4096};
	std::size_t written = 0;
	if (child.in >= 0 && input.empty()) {
		close(child.in);
		child.in = -1;
	}
	if (child.in >= 0)
		fcntl(child.in, F_SETFL, O_NONBLOCK);
	const char *fault = nullptr;
	while (!fault && (child.in >= 0 || child.out >= 0 || child.err >= 0)) {
		pollfd fds[] = {{child.in, POLLOUT, 0},
		                {child.out, POLLIN, 0},
		                {child.err, POLLIN, 0}};
		if (poll(fds, 3, patienceMs) <= 0)
			fault = "the program hung";
		else if (std::chrono::steady_clock::now() > deadline)
			fault = "the program ran too long";
		if (fds[0].revents) {
			ssize_t n = write(child.in, input.data() + written,
			                  input.size() - written);
			if (n > 0)
				written += static_cast<std::size_t>(n);
			// A program that has stopped reading is not an error.
			if ((n < 0 && errno != EAGAIN) ||
			    written == input.size()) {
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
			if (sinks[i]->size() > most[i])
				fault =
				    "the program wrote far more than a run can";
		}
	}
	int status = 0;
	for (int waited = 0;
	     !fault && waitpid(child.pid, &status, WNOHANG) == 0;
	     waited += 10) {
		if (waited >= patienceMs)
			fault = "the program did not end";
		usleep(10000);
	}
	if (fault) {
		ADD_FAILURE() << fault;
		kill(child.pid, SIGKILL);
		waitpid(child.pid, &status, 0);
	}
	for (int fd : {child.in, child.out, child.err})
		if (fd >= 0)
			close(fd);
	outcome.status =
	    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	if (windows)
		setWineLinesApart(outcome.err);
	// The start of what a runaway program wrote is enough to show.
	for (std::string *stream : {&outcome.out, &outcome.err})
		if (fault && stream->size() > 100)
			stream->resize(100);
	return outcome;
}

Outcome run(const std::string &input, const Launch &launch = {})
{
	Child child = start(launch);
	return finish(child, input);
}

// Returns a descriptor of a new file that holds the bytes, open at its
// start; the file has no name.
int fileHolding(const std::string &bytes)
{
	const char *tmpdir = std::getenv("TMPDIR");
	std::string path =
	    std::string(tmpdir ? tmpdir : "/tmp") + "/email-suffix-test-XXXXXX";
	const int file = mkstemp(path.data());
	if (file < 0)
		ADD_FAILURE()
		    << "mkstemp " << path << ": " << std::strerror(errno);
	unlink(path.c_str());
	EXPECT_EQ(write(file, bytes.data(), bytes.size()),
	          static_cast<ssize_t>(bytes.size()));
	lseek(file, 0, SEEK_SET);
	return file;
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
	return os << head(c.input);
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
    // Windows' C runtime takes 0x1A, Ctrl-Z, for the end of a text file.
    {"CtrlZIsAWordByte",
     "a@b\x1a"
     "c d\n",
     "@b\x1a"
     "c\n"},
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
	// The program takes no options: arguments, even ones that look like
	// options, or one that looks like the word, change nothing.
	Launch arguments;
	arguments.args = {"--help", "-x", "extra"};
	Launch addressArgument;
	addressArgument.args = {"x@y"};
	// A program that looked the environment's locale up would fail on one
	// that is not installed.
	Launch uninstalledLocale;
	uninstalledLocale.env = {"LC_ALL=xx_XX.UTF-8", "LANG=xx_XX.UTF-8"};
	// A file is read as a pipe is.
	Launch fromFile;
	fromFile.in = fileHolding(c.input);
	const std::pair<const char *, Launch> launches[] = {
	    {"no arguments, no environment", Launch{}},
	    {"arguments", arguments},
	    {"an address as its one argument", addressArgument},
	    {"a locale that is not installed", uninstalledLocale},
	    {"from a file", fromFile},
	};
	for (const auto &[label, launch] : launches) {
		SCOPED_TRACE(label);
		Outcome outcome = run(c.input, launch);
		EXPECT_EQ(outcome.out, prompt + c.answer);
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
	}
	close(fromFile.in);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(dialogueCases),
                         CaseName());

// A program at the other end of a pipe must see the prompt before it
// writes anything.
TEST_F(ProgramTest, PromptIsReadableBeforeInput)
{
	Child child = start({});
	EXPECT_EQ(readOutput(child.out, prompt.size()), prompt);

	Outcome outcome = finish(child, "ab@cd\n");
	EXPECT_EQ(outcome.out, "@cd\n");
	EXPECT_EQ(outcome.status, 0);
}

// The program at a terminal, which is its standard input and output; the
// test types on the terminal's other side and reads there what the terminal
// shows: the echo of what was typed, and what the program wrote.
class AtATerminal : public ProgramTest
{
      protected:
	int terminal = -1;
	Child child{};

	void SetUp() override
	{
		ProgramTest::SetUp();
		if (windows)
			GTEST_SKIP()
			    << "a Windows program reads a Windows console, "
			       "and a pseudo-terminal is not one: wine shows "
			       "it a console of its own, which writes escape "
			       "sequences and drops Ctrl-D and Ctrl-Z";
		terminal = posix_openpt(O_RDWR | O_NOCTTY);
		const int keyboard =
		    terminal >= 0 && grantpt(terminal) == 0 &&
		            unlockpt(terminal) == 0
		        ? open(ptsname(terminal), O_RDWR | O_NOCTTY)
		        : -1;
		if (keyboard < 0)
			GTEST_SKIP()
			    << "no pseudo-terminal can be opened here, as "
			       "in a root without /dev/pts: "
			    << std::strerror(errno);
		Launch launch;
		launch.in = keyboard;
		launch.out = Stdout::Stdin;
		child = start(launch);
		close(keyboard);
		// What is typed before the program reads is echoed at once, so
		// the test types only once the prompt is there.
		EXPECT_EQ(readOutput(terminal, prompt.size()), prompt);
	}

	void TearDown() override
	{
		if (terminal >= 0)
			close(terminal);
	}

	// Types the keys given, waits for the program to end, and returns
	// what the terminal showed after the prompt. Once it has ended, all
	// that it wrote is there to read at once.
	std::string typeAndEnd(const std::string &keys, std::size_t shown)
	{
		EXPECT_EQ(write(terminal, keys.data(), keys.size()),
		          static_cast<ssize_t>(keys.size()));
		Outcome outcome = finish(child, "");
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
		std::string screen = readOutput(terminal, shown);
		return screen + readOutput(terminal, std::string::npos, 0);
	}
};

// Enter on an empty line leaves the program waiting for a word, and Ctrl-D
// ends the input: the answer is an empty line.
TEST_F(AtATerminal, CtrlDEndsAnEmptyInput)
{
	EXPECT_EQ(write(terminal, "\n", 1), 1);
	EXPECT_EQ(readOutput(terminal, 2), "\r\n");
	EXPECT_EQ(readOutput(terminal, 1, 300), "")
	    << "the program answered an empty line at once";
	EXPECT_EQ(typeAndEnd("\x04", 2), "\r\n");
}

// The answer stands where the echo of the typed word left the cursor: on
// the next line after Enter, and right after the word after Ctrl-D, which
// the terminal does not echo. Ctrl-D hands over the word typed so far, and
// a second one ends the input, and so the word.
struct TypedCase {
	const char *name;
	std::string keys;
	std::string screen; // what the terminal shows after the prompt
};

std::ostream &operator<<(std::ostream &os, const TypedCase &c)
{
	return os << head(c.keys);
}

const TypedCase typedCases[] = {
    {"EnterPutsTheAnswerOnTheNextLine", "ann@ex\n", "ann@ex\r\n@ex\r\n"},
    {"CtrlDPutsItOnTheSameLine", "ann@ex\x04\x04", "ann@ex@ex\r\n"},
};

class Typed : public AtATerminal, public testing::WithParamInterface<TypedCase>
{
};

TEST_P(Typed, AnswerFollowsTheEcho)
{
	const TypedCase &c = GetParam();
	EXPECT_EQ(typeAndEnd(c.keys, c.screen.size()), c.screen);
}

INSTANTIATE_TEST_SUITE_P(Keys, Typed, testing::ValuesIn(typedCases),
                         CaseName());

TEST_F(ProgramTest, EmptyOrUnreadableStdinIsAnEmptyWord)
{
	const int devNull = open("/dev/null", O_RDONLY);
	const int directory = open("/", O_RDONLY);
	const std::pair<const char *, int> inputs[] = {
	    {"/dev/null", devNull},
	    {"a directory", directory},
	    {"closed", closedStdin},
	};
	for (const auto &[label, in] : inputs) {
		SCOPED_TRACE(label);
		Launch launch;
		launch.in = in;
		Outcome outcome = run("", launch);
		EXPECT_EQ(outcome.out, prompt + "\n");
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
	}
	close(devNull);
	close(directory);
}

// What the program leaves of its standard input for the next command: from
// a file, exactly the bytes after the word; from a pipe, whatever it did
// not read ahead.
struct RestCase {
	const char *name;
	bool fromPipe;
	std::string bytes;
	off_t startAt;                    // where the file's offset starts
	std::vector<std::string> answers; // one run each, on the same file
	std::string rest;                 // what cat finds afterwards
};

std::ostream &operator<<(std::ostream &os, const RestCase &c)
{
	return os << head(c.bytes);
}

const std::string longRest = " " + std::string(100000, 'r') + "\n";
const std::string longWord = "w@" + std::string(20000, 'w');

const RestCase restCases[] = {
    {"SpaceEndsWord", false, "ab@cd rest\nnext\n", 0, {"@cd"}, " rest\nnext\n"},
    {"LineFeedEndsWord", false, "ab@cd\nnext\n", 0, {"@cd"}, "\nnext\n"},
    {"CarriageReturnEndsWord", false, "ab@cd\r\nnext", 0, {"@cd"}, "\r\nnext"},
    {"WordAtEndOfFile", false, "\n ab@cd", 0, {"@cd"}, ""},
    {"WhiteSpaceOnly", false, " \t\n\n", 0, {""}, ""},
    {"RestLongerThanReadBuffer",
     false,
     "ab@cd" + longRest,
     0,
     {"@cd"},
     longRest},
    {"WordLongerThanReadBuffer",
     false,
     longWord + " rest",
     0,
     {longWord.substr(1)},
     " rest"},
    {"SuccessiveRunsTakeSuccessiveWords",
     false,
     "a@1\nb@2 c@3\n",
     0,
     {"@1", "@2", "@3"},
     "\n"},
    {"StartsWhereTheOffsetIs", false, "xx@yy ab@cd rest", 6, {"@cd"}, " rest"},
    {"PipeAnswersAsBefore", true, "ab@cd rest\n", 0, {"@cd"}, ""},
};

class Rest : public ProgramTest, public testing::WithParamInterface<RestCase>
{
      protected:
	void TearDown() override
	{
		if (source >= 0)
			close(source);
	}

	// Returns the read end of a pipe that holds the bytes, or a file
	// that holds them, open at the given offset.
	int openSource(const RestCase &c)
	{
		int ends[2] = {-1, -1};
		if (c.fromPipe) {
			if (pipe(ends))
				ADD_FAILURE()
				    << "pipe: " << std::strerror(errno);
			source = ends[0];
			EXPECT_EQ(
			    write(ends[1], c.bytes.data(), c.bytes.size()),
			    static_cast<ssize_t>(c.bytes.size()));
			close(ends[1]);
		} else {
			source = fileHolding(c.bytes);
			lseek(source, c.startAt, SEEK_SET);
		}
		return source;
	}

	int source = -1;
};

TEST_P(Rest, IsLeftForTheNextCommand)
{
	const RestCase &c = GetParam();
	Launch launch;
	launch.in = openSource(c);
	for (const std::string &answer : c.answers) {
		Outcome outcome = run("", launch);
		EXPECT_EQ(outcome.out, prompt + answer + "\n");
		EXPECT_EQ(outcome.err, "");
		EXPECT_EQ(outcome.status, 0);
	}
	std::string rest;
	char buffer[65536];
	for (ssize_t n; (n = read(launch.in, buffer, sizeof buffer)) > 0;)
		rest.append(buffer, static_cast<std::size_t>(n));
	EXPECT_EQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rest, testing::ValuesIn(restCases), CaseName());

// Standard input is a pipe that stays open and empty, so a program that
// went on to read after a failed prompt would hang; a directory makes the
// read fail, so a message taken from the wrong call would name that.
struct WriteFailureCase {
	const char *name;
	Stdout out;
	bool stdinDirectory;
	std::string message;
};

std::ostream &operator<<(std::ostream &os, const WriteFailureCase &c)
{
	return os << c.name;
}

const WriteFailureCase writeFailureCases[] = {
    {"FullDevice", Stdout::Full, false,
     "email-suffix: write error: No space left on device\n"},
    {"ClosedStdout", Stdout::Closed, false,
     "email-suffix: write error: Bad file descriptor\n"},
    {"FullDeviceStdinDirectory", Stdout::Full, true,
     "email-suffix: write error: No space left on device\n"},
};

class WriteFailure : public ProgramTest,
                     public testing::WithParamInterface<WriteFailureCase>
{
};

TEST_P(WriteFailure, IsReportedAtOnceWithStatusOne)
{
	const int directory = open("/", O_RDONLY);
	Launch launch;
	launch.out = GetParam().out;
	launch.in = GetParam().stdinDirectory ? directory : fedPipe;
	Child child = start(launch);
	// finish() leaves alone what it is not given.
	int stdinKeptOpen = child.in;
	child.in = -1;
	Outcome outcome = finish(child, "");
	if (stdinKeptOpen >= 0)
		close(stdinKeptOpen);
	close(directory);
	EXPECT_EQ(outcome.err, GetParam().message);
	EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure,
                         testing::ValuesIn(writeFailureCases), CaseName());

// The prompt gets through and the reader goes away before the result is
// written. SIGPIPE ends the program, as it ends other filters; where it is
// ignored, as some shells and services leave it, or on Windows, which has
// none, the write fails with EPIPE and that is reported.
TEST_F(ProgramTest, ReaderThatGoesAwayEndsTheRun)
{
	struct {
		bool ignoreSigpipe;
		std::string err;
		int status;
	} const cases[] = {
	    {false, windows ? "email-suffix: write error: Broken pipe\n" : "",
	     windows ? 1 : 128 + SIGPIPE},
	    {true, "email-suffix: write error: Broken pipe\n", 1},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.ignoreSigpipe ? "SIGPIPE ignored"
		                             : "SIGPIPE by default");
		Launch launch;
		launch.ignoreSigpipe = c.ignoreSigpipe;
		Child child = start(launch);
		EXPECT_EQ(readOutput(child.out, prompt.size()), prompt);
		close(child.out);
		child.out = -1;
		Outcome outcome = finish(child, "ab@cd\n");
		EXPECT_EQ(outcome.err, c.err);
		EXPECT_EQ(outcome.status, c.status);
	}
}

// A word that runs out of memory while it is read, or later while it is
// copied, is reported, never answered as far as it got.
struct OutOfMemoryCase {
	const char *name;
	rlim_t addressSpace;
	std::size_t wordSize;
};

std::ostream &operator<<(std::ostream &os, const OutOfMemoryCase &c)
{
	return os << c.wordSize << "-byte word in " << c.addressSpace
	          << " bytes";
}

const OutOfMemoryCase outOfMemoryCases[] = {
    {"WordLargerThanMemory", 64 << 20, 128 << 20},
    // Growing a word of 64 MiB moves it from a buffer of 60 MiB to one of
    // 120 MiB, which do not fit together, while a copy of the 60 MiB read
    // so far would: a program that noticed the failure only after the
    // read answers an empty line.
    {"WhileTheWordIsRead", 160 << 20, 64 << 20},
};

class OutOfMemory : public ProgramTest,
                    public testing::WithParamInterface<OutOfMemoryCase>
{
};

TEST_P(OutOfMemory, IsReported)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
	GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
#endif
#endif
	if (!emulator.empty())
		GTEST_SKIP() << "the emulator manages the program's memory "
		                "itself, so an address-space limit does not "
		                "bind the program as it does natively";
	Launch launch;
	launch.addressSpace = GetParam().addressSpace;
	Outcome outcome =
	    run(std::string(GetParam().wordSize, 'a') + "@b\n", launch);
	EXPECT_EQ(outcome.out, prompt);
	EXPECT_EQ(outcome.err, "email-suffix: out of memory\n");
	EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory,
                         testing::ValuesIn(outOfMemoryCases), CaseName());

// The word has no length limit of its own: one far longer than any buffer
// or plausible cap is read to its end.
TEST_F(ProgramTest, WordHasNoLengthLimit)
{
	Outcome outcome = run(std::string(std::size_t{128} << 20, 'a') + "@b");
	EXPECT_EQ(outcome.out, prompt + "@b\n");
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.status, 0);
}

} // namespace
