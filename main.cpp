// email-suffix: ask for an e-mail address, read one word from standard input
// and print the part of it from its first "@" on, or an empty line when the
// word has none.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

std::string extractAfter(std::string str, char key);

// A run whose output was lost must not look like a success.
static int writeError()
{
#ifdef _WIN32
	// Windows has no SIGPIPE, and its C runtime takes a pipe whose reader
	// has gone for an invalid argument: say what happened, as elsewhere.
	const DWORD failure = GetLastError();
	if (failure == ERROR_NO_DATA || failure == ERROR_BROKEN_PIPE ||
	    failure == ERROR_PIPE_NOT_CONNECTED)
		errno = EPIPE;
#endif
	std::fprintf(stderr, "email-suffix: write error: %s\n",
	             std::strerror(errno));
	return 1;
}

// Called by operator new when an allocation fails, wherever it happens; the
// standard library would otherwise swallow the failure while reading and
// carry on with a truncated word.
static void outOfMemory()
{
	std::fputs("email-suffix: out of memory\n", stderr);
	std::_Exit(1);
}

int main()
{
	std::set_new_handler(outOfMemory);
#ifdef _WIN32
	// In the C runtime's text mode, each line feed written would gain a
	// carriage return, and a 0x1A byte read would end the input. In binary
	// mode the streams carry their bytes as they are, as elsewhere; at a
	// console, Ctrl-Z at the start of a line still ends the input.
	_setmode(_fileno(stdin), _O_BINARY);
	_setmode(_fileno(stdout), _O_BINARY);
	_setmode(_fileno(stderr), _O_BINARY);
#endif
	// Synchronised with C's stdio, std::cin takes each byte with a call of
	// getc(); unsynchronised, it copies from its own buffer, which reads a
	// large word several times faster.
	std::ios::sync_with_stdio(false);

	std::string userInput;
	// std::cin is tied to std::cout and would flush the prompt before the
	// read anyway; flushing it here lets a prompt that cannot be written be
	// reported at once, before the program waits for input.
	std::cout << "Enter a your email: " << std::flush;
	if (!std::cout)
		return writeError();

	// End of input, or a read error, ends the word where it happened: a
	// standard input that cannot be read at all leaves the word empty.
	std::cin >> userInput;
	// The stream reads ahead in blocks. Where standard input can seek, its
	// offset goes back to the white space that ended the word, so that the
	// next command reading the same file starts there. GNU libstdc++'s
	// unsynchronised std::cin does that with tellg() and seekg(); libc++'s
	// reads through the C library's stdin, where tellg() fails and glibc
	// sets the offset back when the program exits. A pipe or a terminal
	// cannot seek and keeps what was read; after a word that ended the
	// input there is nothing to give back, and tellg() fails.
	std::streampos wordEnd = std::cin.tellg();
	if (wordEnd != std::streampos(-1))
		std::cin.seekg(wordEnd);

	std::string result = extractAfter(userInput, '@');
	std::cout << result << '\n' << std::flush;
	if (!std::cout)
		return writeError();
	return 0;
}

std::string extractAfter(std::string str, char key)
{
	std::string newString;
	if (str.empty())
		return newString;

	bool didFind = false;
	for (std::string::size_type x = 0; x < str.size() && !didFind; x++) {
		if (str[x] == key) {
			didFind = true;
			// Every byte from the key on belongs to the result, so
			// they go in with one append: byte by byte, the appends
			// cost more than all the reading of a large word.
			newString.append(str, x, std::string::npos);
		}
	}
	return newString;
}
