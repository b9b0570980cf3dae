/*
 * Finds an executable built next to the running one and runs it to its end, returning its exit
 * status. On Windows it builds one quoted command line for CreateProcessW. Elsewhere it hands an
 * argument array and the current environment to posix_spawn, then waits with waitpid.
 */
#include "support/OtherProgram.h"

#ifdef _WIN32
#include "platform/SystemFileSystem.h"

#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace passerelle::test {

std::filesystem::path programBesideThisOne(const std::string& name) {
#ifdef _WIN32
    return std::filesystem::path(executableFolder()) / (name + ".exe");
#else
    // The running executable's own path, resolved through /proc/self/exe.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
#endif
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
#ifdef _WIN32
    // The program comes first and each argument is wrapped in double quotes, so a path with spaces
    // stays one argument.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const auto& argument : arguments)
        line += L" \"" + std::filesystem::path(argument).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Both handles are closed once the exit code has been read.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
#else
    // argv[0] is the program path. The strings are copied because posix_spawn takes non-const char
    // pointers.
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A program ended by a signal also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
#endif
}

} // namespace passerelle::test
