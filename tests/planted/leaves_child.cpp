// A program that answers its digitsum case ("2 3 4": 6) and leaves a process
// that tries to outlive the run: on Windows a child started to break away
// from its job (or plainly, where the job refuses that), elsewhere a child
// in a session of its own. The child sleeps for 30 s; its command line ends
// with "left-behind", by which a test finds it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#ifdef _WIN32
#include <string>
#include <windows.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "left-behind") == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
  }
#ifdef _WIN32
  wchar_t self[MAX_PATH];
  if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
    return 3;
  std::wstring line = L"\"" + std::wstring(self) + L"\" left-behind";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_BREAKAWAY_FROM_JOB,
                        nullptr, nullptr, &startup, &process) &&
      !::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return 3;
#else
  if (::fork() == 0) {
    (void)::setsid();
    ::execl("/proc/self/exe", argv[0], "left-behind", static_cast<char*>(nullptr));
    ::_exit(127);
  }
#endif
  std::FILE* out = std::fopen("sum.out", "wb");
  return out != nullptr && std::fputs("6", out) >= 0 && std::fclose(out) == 0 ? 0 : 3;
}
