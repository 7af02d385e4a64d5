#pragma once
// The application object: the window's widgets and state, one operation per user action.

#include "app/core/host_config.hpp"
#include "app/ui_queue.hpp"
#include "build/core/build_request.hpp"
#include "platform/run_host.hpp"
#include "signing/core/signing_request.hpp"
#include "tk/interp.hpp"
#include "widgets/drop_input.hpp"
#include "widgets/file_list.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::widgets {
class PlaceholderEntry;
}

namespace vantrel::app {

/// A file-dialog filter: its name and pattern.
using FileFilter = std::pair<std::string, std::string>;

/// Lives on the UI thread; owns every widget and every piece of state of both pages. Members
/// that a worker may call say so; all others are UI thread only.
class CompilerApp {
  public:
    /// Builds the whole window on the interpreter's main window "." (file drops already set up:
    /// widgets::setup_file_drops).
    CompilerApp(Tcl_Interp* interp, HostConfig host);
    /// Closes the UI queue, so tasks still posted by workers are dropped, and waits for running
    /// workers to end (tests; the program itself ends with _Exit and never gets here).
    ~CompilerApp();
    CompilerApp(const CompilerApp&) = delete;
    CompilerApp& operator=(const CompilerApp&) = delete;

    // ---- shell -------------------------------------------------------------------------
    tk::Interp tk;
    const HostConfig host;
    const std::string master = ".";
    /// The script to build, as the bytes the system names it by (tk::to_native); "" for none.
    std::string _current_script_path;
    std::optional<std::string> logo;
    std::optional<std::string> window_icon; ///< the icon photo (Darwin, Linux) or .ico path
    std::string notebook;
    std::string tab_compiler;
    std::string tab_seal;

    /// Queues `task` for the UI thread. Any thread.
    void post_to_ui(UiQueue::Task task);
    bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }
    std::shared_ptr<UiQueue> ui_queue() const { return ui_; }

    /// Runs `work` on a new detached worker thread; throws (std::system_error) when no thread
    /// can be started. Tests replace it to see such a failure.
    std::function<void(std::function<void()>)> start_worker;

    std::string _make_clear_btn(const std::string& parent, std::function<void()> command);
    std::string _make_secondary_btn(const std::string& parent, const std::string& text,
                                    std::function<void()> command);
    std::string _make_primary_btn(const std::string& parent, const std::string& text,
                                  std::function<void()> command);

    /// The open-file dialogs. Return the chosen path(s) as text, the form Tcl shows them in
    /// (a request converts them once, tk::to_native); nothing when cancelled.
    std::optional<std::string> ask_open_file(const std::vector<FileFilter>& filters,
                                             const std::string& title = {});
    std::vector<std::string> ask_open_files(const std::string& title);
    /// The illustration both drop zones show: loaded at the first call, then the same photo
    /// image; nothing when it cannot be shown.
    const std::optional<std::string>& drop_zone_image();

    // ---- build page --------------------------------------------------------------------
    std::string script_path_label;
    /// The drop zones' illustration, loaded by the first zone that asks (drop_zone_image).
    std::optional<std::string> dnd_image_ref;
    std::string progress_label;
    std::string progress_var; ///< name of the Tcl variable behind the bar
    std::string progress_bar;
    std::string log;
    std::string compile_button;
    std::string _last_compiled_exe;

    void handle_drop(const std::string& data);
    void select_script();
    /// Makes `path` (the system's bytes) the script to build and shows it in the drop zone.
    void _set_script_path(const std::string& path);
    /// Forgets the script and shows the zone's hint.
    void clear_script();
    /// Any thread: at once on the UI thread, posted from a worker.
    void update_log(const std::string& text);
    /// Any thread: posted.
    void _set_progress(double value, const std::string& label = {});
    void _reset_progress();

    build::BuildRequest build_request();
    void compile_thread();
    /// The build run. Worker thread.
    void compile_script(const build::BuildRequest& request);
    bool build_running() const { return build_running_; }

    // ---- icon and data inputs ----------------------------------------------------------
    std::unique_ptr<widgets::PlaceholderEntry> icon_box;
    std::string data_listbox;
    void select_icon();
    /// Add: the files chosen in the open-file dialog, appended as add_data_files does.
    void select_data();
    /// A drop on the data list: every dropped file or folder, appended as add_data_files does.
    void handle_data_drop(const std::string& data);
    /// Appends each of `names` (text, as Tcl shows them; build_request converts them) to the
    /// data list, in order, unless an item with exactly its text is listed already; the
    /// placeholder item goes first. Nothing is logged: the list shows what was added.
    void add_data_files(const std::vector<std::string>& names);
    void clear_data_files();
    /// The files the data list holds, as shown (empty while it shows its placeholder).
    std::vector<std::string> listed_data_files();

    // ---- signing page ------------------------------------------------------------------
    std::string seal_mode;      ///< name of the Tcl variable holding the mode
    std::string _seal_exe_path; ///< the executable to sign, as the system's bytes; "" for none
    std::string seal_exe_label;
    std::string seal_cert_frame;
    std::unique_ptr<widgets::PlaceholderEntry> seal_cert_box;
    std::unique_ptr<widgets::PlaceholderEntry> seal_pass_box;
    std::string seal_pub_frame;
    std::unique_ptr<widgets::PlaceholderEntry> seal_pub_box;
    std::string _seal_sign_btn;
    std::string seal_log;
    std::string seal_mode_combo;

    void _seal_mode_changed();
    void _seal_exe_drop(const std::string& data);
    /// As _set_script_path and clear_script, for the executable to sign.
    void _seal_set_exe(const std::string& path);
    void _seal_clear_exe();
    void _seal_browse_exe();
    void _seal_browse_cert();
    void _autofill_seal_exe();
    /// Any thread, like update_log.
    void _seal_log(const std::string& text);

    /// The signing request: the inputs as they are now.
    signing::SigningRequest seal_request();
    /// The sign button: refuses a press while a run is going on, else starts a signing worker
    /// with the request taken now and returns at once.
    void _seal_thread();
    bool seal_running() const { return seal_running_; }
    /// The signing run and its two modes. Worker thread; they read only `host` and report
    /// through _seal_log.
    void _seal_sign(const signing::SigningRequest& request);
    void _seal_sign_cert(const std::string& exe, const std::string& signtool,
                         const signing::SigningRequest& request);
    void _seal_sign_self(const std::string& exe, const std::string& signtool,
                         const signing::SigningRequest& request);
    /// Full path of signtool in the host's SDK folders or on the search path; "" when none.
    /// Any thread; reads only `host`.
    std::string _find_signtool() const;

  private:
    /// `host` as the build and signing runs take it, file names shown as the window shows them.
    /// Any thread.
    platform::RunHost run_host() const;
    /// Unless `running` is set (then logs `refusal` through `log`): sets it and runs `work` on
    /// a new worker, which clears it through the UI queue when done. A worker that cannot
    /// start clears it again and logs "FATAL ERROR: {e}". UI thread only.
    void start_exclusive_worker(bool& running, const std::string& refusal,
                                void (CompilerApp::*log)(const std::string&),
                                std::function<void()> work);
    void build_header();
    void build_styles();
    void build_notebook();
    void build_compiler_tab();
    void build_icon_and_data_rows(const std::string& form);
    void build_seal_tab();
    void build_seal_mode_row(const std::string& tab);
    void build_seal_exe_rows(const std::string& tab);
    void build_seal_cert_rows(const std::string& tab);
    void build_seal_publisher_row(const std::string& tab);
    /// A new button's path below `parent`: `kind` and a number no other button has.
    std::string button_path(const std::string& parent, const char* kind);
    /// The window's Browse and Clear buttons, for the drop inputs.
    widgets::ButtonMakers button_makers();
    void append_to_log(const std::string& pane, const std::string& text);

    widgets::DropInput script_input_;
    widgets::DropInput seal_input_;
    widgets::FileList data_list_;
    std::shared_ptr<UiQueue> ui_;
    std::thread::id ui_thread_;
    int buttons_made_ = 0;                      // UI thread only
    bool build_running_ = false;                // UI thread only
    bool seal_running_ = false;                 // UI thread only
    bool dnd_image_loaded_ = false;             // UI thread only
    std::shared_ptr<std::atomic<int>> workers_; // running workers, for the destructor
};

} // namespace vantrel::app
