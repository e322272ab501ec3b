// The end-to-end tests' runner on Windows: tremvale.exe started with
// CreateProcessW, its standard input and output on pipes made here (a pipe
// handed in from elsewhere may not tell how much it holds).

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "testing/program_runner.h"
#include "platform/windows_text.h"

#ifndef TREMVALE_EXECUTABLE
#error "TREMVALE_EXECUTABLE must name the built program"
#endif

namespace tremvale {
namespace {

// `argument` quoted for the command line as the C runtime splits it.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      quoted.append(backslashes * 2 + 1, L'\\');
    else
      quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

bool StartsWithNoCase(std::wstring_view entry, std::wstring_view prefix) {
  if (entry.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (towupper(entry[i]) != prefix[i])
      return false;
  return true;
}

// A drive mapping of the user's, or an emulator's configuration file,
// would stand in for the test's own drives.
bool IsDriveVariable(std::wstring_view entry) {
  return StartsWithNoCase(entry, L"TREMVALE_DRIVE_") || StartsWithNoCase(entry, L"TREMVALE_DOSBOX_CONF=");
}

// The child's environment block: the parent's, less any drive mapping,
// plus the test's own.
std::wstring ChildEnvironment(const std::map<std::string, std::string>& extra) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry && *entry; entry += wcslen(entry) + 1) {
    if (!IsDriveVariable(entry)) {
      block += entry;
      block += L'\0';
    }
  }
  if (strings)
    FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : extra) {
    block += WideText(name + "=" + value);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const ProgramOptions& options) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput, parentInput, parentOutput, childOutput;
  if (!CreatePipe(&childInput, &parentInput, &inherited, 0) ||
      !CreatePipe(&parentOutput, &childOutput, &inherited, 0))
    std::abort();
  // Only the child's ends go to the child.
  SetHandleInformation(parentInput, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(parentOutput, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine = QuotedArgument(WideText(TREMVALE_EXECUTABLE));
  for (const std::string& argument : arguments)
    commandLine += L" " + QuotedArgument(WideText(argument));
  std::wstring environment = ChildEnvironment(options.environment);
  std::wstring directory = options.directory.empty() ? std::wstring() : options.directory.wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = childOutput;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup, &process))
    std::abort();
  CloseHandle(process.hThread);
  CloseHandle(childInput);
  CloseHandle(childOutput);
  process_ = process.hProcess;
  pid_ = pid_t(process.dwProcessId);
  inputHandle_ = parentInput;
  outputHandle_ = parentOutput;
}

RunningProgram::~RunningProgram() {
  if (status_ < 0 && process_ != nullptr) {
    TerminateProcess(process_, 1);
    Finish();
  }
  if (outputHandle_ != nullptr)
    CloseHandle(outputHandle_);
  if (process_ != nullptr)
    CloseHandle(process_);
}

RunningProgram::ReadResult RunningProgram::ReadSome(int timeoutMs) {
  // A pipe cannot be waited on: it is looked at in short steps.
  ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(outputHandle_, nullptr, 0, nullptr, &available, nullptr))
      return READ_ENDED;
    if (available > 0)
      break;
    if (GetTickCount64() >= deadline)
      return READ_TIMED_OUT;
    Sleep(2);
  }
  char buffer[4096];
  DWORD got = 0;
  if (!ReadFile(outputHandle_, buffer, sizeof buffer, &got, nullptr) || got == 0)
    return READ_ENDED;
  output_.append(buffer, got);
  return READ_GOT_DATA;
}

void RunningProgram::SendInput(std::string_view text) {
  DWORD written = 0;
  if (inputHandle_ != nullptr && !text.empty())
    WriteFile(inputHandle_, text.data(), DWORD(text.size()), &written, nullptr);
  // A child that has gone fails the write; Finish reports how it ended.
}

void RunningProgram::CloseInput() {
  if (inputHandle_ != nullptr)
    CloseHandle(inputHandle_);
  inputHandle_ = nullptr;
}

void RunningProgram::Signal(int) { TerminateProcess(process_, 1); }

int RunningProgram::Finish() {
  if (status_ >= 0)
    return status_;
  CloseInput();
  // A run that hangs is a failure of its own: end it rather than the test suite.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadSome(1000) != READ_ENDED) {
    if (std::chrono::steady_clock::now() > deadline) {
      TerminateProcess(process_, 1);
      break;
    }
  }
  WaitForSingleObject(process_, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process_, &code);
  status_ = int(code & 0xFF) == int(code) ? int(code) : 128 + int(code & 0x7F);
  return status_;
}

}  // namespace tremvale
