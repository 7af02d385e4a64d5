#include "platform/process.hpp"

#include "platform/child_process_impl.hpp"
#include "platform/path_limit.hpp"
#include "platform/secret_bytes.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"
#include "platform/win_process_start.hpp"
#include "platform/win_quote.hpp"

#include <exception>
#include <thread>

namespace vantrel::platform {

ProcessCreator create_process = CreateProcessW;

namespace {

/// How often a start that failed inside the system is tried (see ChildProcess::start).
constexpr int max_start_attempts = 3;

struct Pipe {
    UniqueWinHandle read_end;
    UniqueWinHandle write_end;
};

/// The system's cmd.exe, never one found in the working folder or on PATH.
std::wstring command_prompt() {
    wchar_t folder[MAX_PATH + 1];
    UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH)
        throw_last_error("finding the system folder");
    return std::wstring(folder, n) + L"\\cmd.exe";
}

/// A pipe whose write end only is inheritable (the child's side).
Pipe make_pipe() {
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0))
        throw_last_error("CreatePipe");
    Pipe pipe{UniqueWinHandle(read_end), UniqueWinHandle(write_end)};
    if (!SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        throw_last_error("SetHandleInformation");
    return pipe;
}

/// What the child reads: an inheritable copy of our standard input, or the null device when
/// we have none (a GUI process), so that the child reads an empty input to its end.
UniqueWinHandle child_input() {
    HANDLE ours = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE copy = nullptr;
    if (ours != nullptr && ours != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS))
        return UniqueWinHandle(copy);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    if (null_device == INVALID_HANDLE_VALUE)
        throw_last_error("opening NUL");
    return UniqueWinHandle(null_device);
}

/// A PROC_THREAD_ATTRIBUTE_HANDLE_LIST naming the only handles the child inherits. The list
/// must stay alive and unchanged until CreateProcessW returns.
class InheritedHandles {
  public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list_, 1, 0, &size))
            throw_last_error("InitializeProcThreadAttributeList");
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       static_cast<void*>(handles_.data()),
                                       handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list_);
            throw_last_error("UpdateProcThreadAttribute");
        }
    }
    ~InheritedHandles() { DeleteProcThreadAttributeList(list_); }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

  private:
    std::vector<HANDLE> handles_;
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

/// One ReadFile; 0 at the end of output.
std::size_t read_pipe(HANDLE pipe, char* buffer, std::size_t size) {
    DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (ReadFile(pipe, buffer, wanted, &got, nullptr))
        return got;
    // The pipe breaks when the last writer (the child, or its children) closes it.
    if (GetLastError() == ERROR_BROKEN_PIPE)
        return 0;
    throw_last_error("reading a child's output");
}

/// `argv` with `program` in place of argv[0].
std::vector<std::string> with_program(std::vector<std::string> argv, const std::string& program) {
    argv[0] = program;
    return argv;
}

void read_to_end(HANDLE pipe, std::string& sink) {
    char buffer[65536];
    while (std::size_t n = read_pipe(pipe, buffer, sizeof buffer))
        sink.append(buffer, n);
}

} // namespace

std::uint32_t wait_for_exit(NativeChild& process) {
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0)
        throw_last_error("waiting for a child process");
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        throw_last_error("reading a child's exit code");
    return static_cast<std::uint32_t>(code);
}

void end_process(HANDLE process) noexcept {
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process, 1);
        // TerminateProcess only starts the end: until it is over, the process may still hold
        // its files and its window.
        WaitForSingleObject(process, INFINITE);
    }
}

void end_and_wait(NativeChild& process) noexcept {
    end_process(process.get());
}

ChildProcess ChildProcess::start(const std::vector<std::string>& argv, const std::string& cwd,
                                 OutputMode mode) {
    if (argv.empty())
        throw_windows_error(ERROR_INVALID_PARAMETER, "starting a process with no program");
    // The program is the path as given: with no application name CreateProcessW would search
    // our folder, the working folder, the system folders and PATH for the first word.
    // Windows runs a batch file through cmd.exe, which reads the command line by rules of its
    // own ('&', '|', '%NAME%'...): we start cmd.exe ourselves with a line quoted for it.
    const bool batch = is_batch_file(argv[0]);
    // Neither a program nor a working folder may reach MAX_PATH: their short names reach the
    // same files. The child's own argv[0] stays as given.
    const std::string startable = child_program(argv[0]);
    const std::string working_folder = child_working_folder(cwd);
    const std::wstring program = batch ? command_prompt() : widen(startable);
    // The line may carry a password (signtool's "/p"): our copies are wiped however this ends.
    std::string joined = batch ? join_batch_command_line(with_program(argv, startable))
                               : join_windows_command_line(argv);
    std::wstring command_line = widen(joined);
    wipe_string(joined);
    struct WipeLine {
        std::wstring& line;
        ~WipeLine() { wipe_memory(line.data(), line.capacity() * sizeof(wchar_t)); }
    } wipe_line{command_line};
    // cmd.exe would run the batch file elsewhere than asked: refused, nothing is started.
    std::wstring folder =
        widen(batch ? batch_working_folder(argv[0], working_folder) : working_folder);

    Pipe out = make_pipe();
    Pipe err;
    if (mode == OutputMode::separate)
        err = make_pipe();
    UniqueWinHandle input = child_input();

    HANDLE error_handle = mode == OutputMode::separate ? err.write_end.get() : out.write_end.get();
    // Each handle once: a repeated entry makes CreateProcessW fail.
    std::vector<HANDLE> inherited{input.get(), out.write_end.get()};
    if (error_handle != out.write_end.get())
        inherited.push_back(error_handle);
    InheritedHandles handle_list(std::move(inherited));

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = out.write_end.get();
    startup.StartupInfo.hStdError = error_handle;
    startup.lpAttributeList = handle_list.get();

    PROCESS_INFORMATION info{};
    for (int attempt = 1;; ++attempt) {
        if (create_process(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info))
            break;
        // wine reports a child whose Unix process ended before its start-up reached the wine
        // server (its loader died in its first milliseconds, seen now and then on a loaded
        // machine) as STATUS_INTERNAL_ERROR: "Internal error". Nothing of the program ran, so
        // starting it again is safe; a failure that stays is reported as it is.
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == max_start_attempts)
            throw_last_error(argv[0]);
        Sleep(100 * attempt);
    }
    CloseHandle(info.hThread);

    auto impl = std::make_unique<Impl>();
    impl->child.reset(info.hProcess);
    impl->out = std::move(out.read_end);
    impl->err = std::move(err.read_end);
    // Our copies of the child's ends close when `out`, `err` and `input` go: the child holds
    // the only write ends, so its end of output is our end of file.
    return ChildProcess(std::move(impl));
}

std::size_t ChildProcess::read(char* buffer, std::size_t size) {
    if (!impl_->out || size == 0)
        return 0;
    return read_pipe(impl_->out.get(), buffer, size);
}

void ChildProcess::read_both(std::string& out, std::string& err) {
    // Anonymous pipes have no overlapped mode: stderr gets a thread of its own, so that a
    // child filling one pipe while we wait on the other cannot stall.
    std::exception_ptr err_failure;
    HANDLE err_pipe = impl_->err.get();
    std::thread err_reader([&] {
        try {
            if (err_pipe != nullptr)
                read_to_end(err_pipe, err);
        } catch (...) {
            err_failure = std::current_exception();
        }
    });
    try {
        if (impl_->out)
            read_to_end(impl_->out.get(), out);
    } catch (...) {
        // The reader thread returns when the child's stderr closes: end the child first. Its
        // pipe handle stays open until the thread is done with it.
        TerminateProcess(impl_->child.get(), 1);
        err_reader.join();
        throw;
    }
    err_reader.join();
    impl_->out.reset();
    impl_->err.reset();
    if (err_failure)
        std::rethrow_exception(err_failure);
}

void ensure_standard_fds() noexcept {}

} // namespace vantrel::platform
