/*
 * Starts a program with posix_spawnp, waits for it and reduces the outcome to one number; the
 * ImageMagick helpers build their argument lists and go through the same call.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

int runProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the call.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: the child is waited for only if it started, and status is read only once
    // waitpid has filled it.
    if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool haveImageMagick()
{
    return runProgram({"convert", "-version"}) == 0;
}

int convertPicture(const std::string& source, const std::string& options, const std::string& out)
{
    std::vector<std::string> args = {"convert", source};
    std::istringstream words(options);
    for (std::string word; words >> word;)
        args.push_back(word);
    // Options "-depth 8 BMP3:" end in the single argument BMP3:out, while a trailing space or
    // empty options leave the path an argument of its own.
    bool prefixed = !options.empty() && options.back() != ' ';
    if (prefixed)
        args.back() += out;
    else
        args.push_back(out);
    return runProgram(args);
}
