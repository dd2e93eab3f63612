// The one launcher of the kov2 program for tests: runs it as a child process
// with its own arguments, environment and working directory, output captured
// in files; plus small file helpers.
#ifndef KOV_TESTS_SUPPORT_KOV_PROCESS_H
#define KOV_TESTS_SUPPORT_KOV_PROCESS_H

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

extern char **environ;

namespace kovtest {

inline void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string Fixture(const std::string &name) {
  return ReadFile(std::string(KOV_TEST_DIR) + "/fixtures/" + name);
}

// Permission bits of a path, or -1 when it does not exist.
inline int ModeOf(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

inline bool PathExists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Names of the entries of a directory (not recursive).
inline std::vector<std::string> ListDir(const std::string &path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(path, ec)) {
    names.push_back(e.path().filename().string());
  }
  return names;
}

struct RunResult {
  bool exited = false;  // ended through exit()
  int status = -1;      // exit status when exited
  int signal = 0;       // terminating signal otherwise
  bool timed_out = false;
  std::string out, err;
};

// How to start kov2 (or another program): its arguments, environment changes
// (a value of nullopt unsets the variable) and working directory.
struct RunSetup {
  std::string program = KOV_BINARY;
  std::vector<std::string> args;
  std::map<std::string, std::optional<std::string>> env;
  std::string cwd;
  int timeout_ms = 60000;
};

// A running kov2 (or other) process whose output goes to files in a private
// directory.
class KovProcess {
 public:
  explicit KovProcess(const RunSetup &setup) : setup_(setup) {
    out_path_ = io_dir_ / "stdout";
    err_path_ = io_dir_ / "stderr";
    std::vector<std::string> envs;
    for (char **e = environ; *e != nullptr; e++) {
      std::string kv = *e;
      std::string key = kv.substr(0, kv.find('='));
      if (setup.env.count(key) == 0) envs.push_back(kv);
    }
    for (const auto &[key, value] : setup.env) {
      if (value.has_value()) envs.push_back(key + "=" + *value);
    }
    std::vector<std::string> args = {setup.program};
    args.insert(args.end(), setup.args.begin(), setup.args.end());
    // Built before the fork: the child of a test program that may run other
    // threads (the GL driver's) only makes system calls.
    std::vector<char *> argv, envp;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto &e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
      int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int in = open("/dev/null", O_RDONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }

  ~KovProcess() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }

  void Signal(int s) { kill(pid_, s); }

  // What the process has written to its standard output and error so far.
  std::string Output() const { return ReadFile(out_path_) + ReadFile(err_path_); }

  // Waits until the process has installed handlers for every given signal
  // (read from /proc); false when it ended or the time ran out first.
  bool WaitForHandlers(const std::vector<int> &signals, int timeout_ms = 30000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        bool all = true;
        for (int s : signals) all = all && (mask & (1ULL << (s - 1))) != 0;
        if (all) return true;
      }
      if (waitpid(pid_, &wstatus_, WNOHANG) == pid_) {
        done_ = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  RunResult Wait() {
    RunResult r;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(setup_.timeout_ms);
    int &st = wstatus_;
    while (!done_) {
      pid_t w = waitpid(pid_, &st, WNOHANG);
      if (w == pid_) {
        done_ = true;
        break;
      }
      if (std::chrono::steady_clock::now() > until) {
        r.timed_out = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &st, 0);
        done_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(st)) {
      r.exited = true;
      r.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
      r.signal = WTERMSIG(st);
    }
    r.out = ReadFile(out_path_);
    r.err = ReadFile(err_path_);
    return r;
  }

 private:
  RunSetup setup_;
  TempDir io_dir_;
  std::string out_path_, err_path_;
  pid_t pid_ = -1;
  int wstatus_ = 0;
  bool done_ = false;
};

// The bundled data directory of the source tree.
inline std::string KovDataDir() {
  return std::string(KOV_SOURCE_DIR) + "/data";
}

// kov2 with HOME and the working directory in home, the bundled data, the
// null sound driver and, unless with_display is false, the test's display
// (without one, start-up stops after the options are installed).
inline RunSetup KovSetup(const TempDir &home, std::vector<std::string> args, bool with_display) {
  RunSetup setup;
  setup.args = std::move(args);
  setup.env["HOME"] = home.path();
  setup.env["KOV2_DATA"] = KovDataDir();
  setup.env["ALSOFT_DRIVERS"] = std::string("null");
  if (!with_display) setup.env["DISPLAY"] = std::nullopt;
  setup.cwd = home.path();
  return setup;
}

// The per-user options file of a kov2 run with HOME in home.
inline std::string OptionsPath(const TempDir &home) {
  return home / ".config/kov2/kov2.ini";
}

inline RunResult RunKov(const RunSetup &setup) {
  KovProcess p(setup);
  return p.Wait();
}

}  // namespace kovtest

#endif
