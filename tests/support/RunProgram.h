// Runs the built game as a separate process, as a user would: its exit code, its terminal output, its files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pebble::test {

struct ProgramRun {
  int exitCode = -1;  // 128 + n when killed by signal n
  std::string out, err;
};

inline std::string ReadFileText(const std::filesystem::path& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A running copy of the game; output goes to files in pScratch. pEnv entries override the environment (an empty
// value unsets the variable). A pMaxFileBytes above 0 makes every write past that size in any file fail with EFBIG,
// as a full disk would fail it.
class Program {
 public:
  Program(const std::vector<std::string>& pArgs, const std::filesystem::path& pScratch,
          const std::map<std::string, std::string>& pEnv = {}, long pMaxFileBytes = 0) {
    static int serial = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(serial++);
    _Out = pScratch / ("out-" + tag);
    _Err = pScratch / ("err-" + tag);
    _Pid = ::fork();
    if (_Pid == 0) {
      for (const auto& [name, value] : pEnv)
        value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
      int out = ::open(_Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(_Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (pMaxFileBytes > 0) {
        const rlimit limit{static_cast<rlim_t>(pMaxFileBytes), static_cast<rlim_t>(pMaxFileBytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the signal ending the process
      }
      std::vector<char*> argv{const_cast<char*>(PEBBLETON_EXE)};
      for (const std::string& a : pArgs) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(PEBBLETON_EXE, argv.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (_Pid > 0 && !_Done) {
      ::kill(_Pid, SIGKILL);
      Wait(10);
    }
  }
  void Signal(int pSignal) { ::kill(_Pid, pSignal); }
  // Waits at most pSeconds; nullopt when it has not ended by then (it is killed on destruction).
  std::optional<ProgramRun> Wait(double pSeconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(pSeconds);
    int status = 0;
    while (::waitpid(_Pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _Done = true;
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFileText(_Out);
    run.err = ReadFileText(_Err);
    return run;
  }

 private:
  pid_t _Pid = -1;
  bool _Done = false;
  std::filesystem::path _Out, _Err;
};

inline ProgramRun RunProgram(const std::vector<std::string>& pArgs, const std::filesystem::path& pScratch,
                             const std::map<std::string, std::string>& pEnv = {}) {
  Program p(pArgs, pScratch, pEnv);
  std::optional<ProgramRun> run = p.Wait();
  return run.value_or(ProgramRun{});
}

}  // namespace pebble::test
